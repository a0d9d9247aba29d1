/*
 * Opens one face per style and outline, lends out twins opened on first request, and remembers
 * measurements. measure looks in the recent map, then the older one, and calls TTF_SizeUTF8 only
 * on a miss; the result, failures included, goes into the recent map. Twins are destroyed before
 * the face itself is closed.
 */
#include "client/render/font.h"

#include <SDL.h>

#include <atomic>
#include <stdexcept>

namespace tavrin::resource {
namespace {

// nextSerial numbers every constructed font; measurements counts real TTF_SizeUTF8 calls across
// all fonts.
std::atomic<std::uint64_t> nextSerial{1};
std::atomic<std::uint64_t> measurements{0};

}  // namespace

Font::Font(const std::string& path, int pointSize, int style, int outline)
    : path_(path), pointSize_(pointSize), style_(style), outline_(outline), serial_(nextSerial++) {
  font_ = TTF_OpenFont(path.c_str(), pointSize);
  if (!font_) throw std::runtime_error("Font: failed to load '" + path + "': " + SDL_GetError());
  if (style_ != TTF_STYLE_NORMAL) TTF_SetFontStyle(font_, style_);
  if (outline_ != 0) TTF_SetFontOutline(font_, outline_);
}

Font::~Font() {
  variants_.clear();
  if (font_) TTF_CloseFont(font_);
}

const Font& Font::variant(int style, int outline) const {
  if (style == style_ && outline == outline_) return *this;
  // A twin that could not be opened stays empty: it is not tried again
  // (and logged again) at every draw.
  const auto [it, first] = variants_.try_emplace({style, outline});
  if (first) {
    try {
      it->second = std::make_unique<Font>(path_, pointSize_, style, outline);
    } catch (const std::exception& e) {
      SDL_Log("%s", e.what());
    }
  }
  return it->second ? *it->second : *this;
}

bool Font::measure(const std::string& text, TextSize& size) const {
  auto it = recent_.find(text);
  if (it == recent_.end()) {
    Measured m;
    if (auto old = older_.find(text); old != older_.end()) {
      m = old->second;
    } else {
      ++measurements;
      m.ok = font_ && TTF_SizeUTF8(font_, text.c_str(), &m.size.w, &m.size.h) == 0;
      if (!m.ok) m.size = TextSize{};
    }
    // A full recent_ becomes older_, and the older generation before it is dropped. An entry just
    // taken from older_ is then reinserted into the fresh recent_.
    if (recent_.size() >= kMeasureGeneration) {
      older_ = std::move(recent_);
      recent_.clear();
    }
    it = recent_.emplace(text, m).first;
  }
  size = it->second.size;
  return it->second.ok;
}

int Font::width(const std::string& text) const {
  if (text.empty()) return 0;
  TextSize size;
  return measure(text, size) ? size.w : 0;
}

std::uint64_t Font::measurementCount() { return measurements.load(); }

}  // namespace tavrin::resource
