// Move-only owner of one SDL texture with its size, and the registry of the
// textures alive on one renderer.
#pragma once

#include <SDL.h>

namespace tavrin {

class Texture;

// Every texture alive on one renderer. SDL frees a renderer's textures with
// the renderer, so a handle that outlived it would later destroy freed
// memory; the renderer releases what is still registered first, and such a
// handle is left empty. Main thread only.
class TextureRegistry {
 public:
  TextureRegistry() = default;
  TextureRegistry(const TextureRegistry&) = delete;
  TextureRegistry& operator=(const TextureRegistry&) = delete;
  ~TextureRegistry();

  // Destroys every texture still registered and empties its handle.
  void releaseAll();
  int count() const { return count_; }

 private:
  friend class Texture;
  Texture* head_ = nullptr;
  int count_ = 0;
};

class Texture {
 public:
  // Takes ownership of a texture made on the renderer that keeps `registry`.
  // Throws std::runtime_error on a null pointer or when the texture's size
  // cannot be read (the texture is destroyed then).
  Texture(SDL_Texture* texture, TextureRegistry& registry);
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  // Null once its renderer released it.
  SDL_Texture* get() const { return texture_; }
  // How many textures are alive in the process: none may be left when the
  // renderer that made them goes.
  static int liveCount();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  friend class TextureRegistry;
  // Destroys the texture and leaves the registry; the handle is empty after.
  void release() noexcept;
  // Takes `other`'s texture and its place in the registry.
  void takeOver(Texture& other) noexcept;

  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  // Set exactly while texture_ is: the registry and the neighbours in it.
  TextureRegistry* registry_ = nullptr;
  Texture* prev_ = nullptr;
  Texture* next_ = nullptr;
};

}  // namespace tavrin
