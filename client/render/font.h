// One TrueType font opened at one point size.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace tavrin::resource {

class Font {
 public:
  // Throws std::runtime_error "Font: failed to load '<path>': <SDL error>".
  Font(const std::string& path, int pointSize);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  TTF_Font* get() const { return font_; }

 private:
  TTF_Font* font_ = nullptr;
};

}  // namespace tavrin::resource
