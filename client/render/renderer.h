// The one SDL renderer and the drawing operations every routine goes through.
// Drawing calls return SDL's result and never throw; creation failures throw.
#pragma once

#include <SDL.h>

#include <string>

#include "client/render/color.h"
#include "client/render/font.h"
#include "client/render/texture.h"
#include "client/render/window.h"

namespace tavrin {

class Renderer {
 public:
  // Tries `driverName` first when it is not empty (accelerated, vsync), then
  // lets SDL choose. Throws "Failed to create renderer: <SDL error>".
  Renderer(Window& window, const std::string& driverName);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();

  SDL_Renderer* get() const { return renderer_; }
  // Name of the driver SDL really chose; empty when it could not be read.
  const std::string& name() const { return name_; }
  // The textures made on this renderer; those still alive when it goes are
  // released with it.
  TextureRegistry& textureRegistry() { return textures_; }

  void clear();
  void present();
  void setClip(const SDL_Rect& rect);
  void resetClip();

  int fillRect(int x, int y, int w, int h, Color color);
  int drawRect(int x, int y, int w, int h, Color color);
  void fillRoundedRect(int x, int y, int w, int h, int radius, Color color);

  int draw(const Texture& texture, int x, int y);
  int drawWithAlpha(const Texture& texture, int x, int y, int alpha);
  int drawScaled(const Texture& texture, int x, int y, int w, int h);
  int drawScaledWithAlpha(const Texture& texture, int x, int y, int w, int h, int alpha);
  int copy(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst);
  int copyWithAlpha(const Texture& texture, const SDL_Rect* src, const SDL_Rect* dst, int alpha);
  int drawRotated(const Texture& texture, int x, int y, double angle, int centerX, int centerY,
                  Uint8 alpha);

  // Blended (anti-aliased) text; an empty text renders as one space.
  Texture renderText(const resource::Font& font, const std::string& text, Color color);
  // Solid (one colour, no anti-aliasing) text; an empty text renders as one space.
  Texture renderTextSolid(const resource::Font& font, const std::string& text, Color color);

 private:
  SDL_Renderer* renderer_ = nullptr;
  std::string name_;
  TextureRegistry textures_;
};

}  // namespace tavrin
