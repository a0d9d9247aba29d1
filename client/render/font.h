// One TrueType font opened at one point size in one style, with its text
// measurements remembered. A style or outline is never switched on an open
// font (SDL_ttf throws its glyph cache away at every switch): the bold and
// outlined forms are twin fonts of their own, opened on first use.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace tavrin::resource {

// Width and height of a text in a font's own pixels.
struct TextSize {
  int w = 0;
  int h = 0;
};

class Font {
 public:
  // Throws std::runtime_error "Font: failed to load '<path>': <SDL error>".
  // `style` is a mask of TTF_STYLE_*, `outline` SDL_ttf's outline in pixels.
  Font(const std::string& path, int pointSize, int style = TTF_STYLE_NORMAL, int outline = 0);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  TTF_Font* get() const { return font_; }
  int style() const { return style_; }
  int outline() const { return outline_; }
  // Tells this font apart from every other opened in the process, also from
  // a later one at the same address.
  std::uint64_t serial() const { return serial_; }

  // The same face and size in `style` with `outline`: this font itself when
  // they are its own, else its twin, opened by the first call (this font
  // again when the twin could not be opened; it is not tried again).
  const Font& variant(int style, int outline = 0) const;
  const Font& bold() const { return variant(style_ | TTF_STYLE_BOLD, outline_); }

  // TTF_SizeUTF8 of `text`, remembered: a text measured before is not
  // measured again. False (size 0) when SDL_ttf cannot measure it.
  bool measure(const std::string& text, TextSize& size) const;
  // The width alone; 0 for an empty text or a failed measurement.
  int width(const std::string& text) const;

  // Real measurements (TTF_SizeUTF8 calls) made by every font in the process.
  static std::uint64_t measurementCount();

 private:
  struct Measured {
    TextSize size;
    bool ok = false;
  };
  // Two generations of remembered measurements: when the newer fills up,
  // the older is dropped and the newer takes its place, so a font keeps at
  // most twice kMeasureGeneration texts and always the recently used ones.
  static constexpr std::size_t kMeasureGeneration = 4096;

  TTF_Font* font_ = nullptr;
  std::string path_;
  int pointSize_ = 0;
  int style_ = TTF_STYLE_NORMAL;
  int outline_ = 0;
  std::uint64_t serial_ = 0;
  mutable std::unordered_map<std::string, Measured> recent_;
  mutable std::unordered_map<std::string, Measured> older_;
  mutable std::map<std::pair<int, int>, std::unique_ptr<Font>> variants_;
};

}  // namespace tavrin::resource
