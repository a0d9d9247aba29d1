#include "client/render/font.h"

#include <stdexcept>

namespace tavrin::resource {

Font::Font(const std::string& path, int pointSize) {
  font_ = TTF_OpenFont(path.c_str(), pointSize);
  if (!font_) throw std::runtime_error("Font: failed to load '" + path + "': " + SDL_GetError());
}

Font::~Font() {
  if (font_) TTF_CloseFont(font_);
}

}  // namespace tavrin::resource
