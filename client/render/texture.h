// Move-only owner of one SDL texture with its size.
#pragma once

#include <SDL.h>

namespace tavrin {

class Texture {
 public:
  // Takes ownership. Throws std::runtime_error on a null pointer or when the
  // texture's size cannot be read (the texture is destroyed then).
  explicit Texture(SDL_Texture* texture);
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  SDL_Texture* get() const { return texture_; }
  // How many textures are alive in the process: none may be left when the
  // renderer that made them goes.
  static int liveCount();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tavrin
