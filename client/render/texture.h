// Move-only owner of one SDL texture with its size, and the registry of the
// textures alive on one renderer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tavrin {

class Texture;

// Every texture alive on one renderer. SDL frees a renderer's textures with
// the renderer, so a handle that outlived it would later destroy freed
// memory; the renderer releases what is still registered first, and such a
// handle is left empty. Main thread only.
//
// A texture let go of is not destroyed at once: the registry keeps it until
// its renderer has presented the frame (destroyReleased). Destroying a
// texture that draws still queued in the frame use makes SDL submit the
// queue first, one submission per texture; deferred, a frame keeps its one
// batch however many textures go.
class TextureRegistry {
 public:
  TextureRegistry() = default;
  TextureRegistry(const TextureRegistry&) = delete;
  TextureRegistry& operator=(const TextureRegistry&) = delete;
  ~TextureRegistry();

  // Destroys every texture still registered and every one let go of, and
  // empties the handles.
  void releaseAll();
  // Destroys the textures let go of since the last call.
  void destroyReleased();
  int count() const { return count_; }
  // Textures let go of and not yet destroyed.
  std::size_t releasedCount() const { return released_.size(); }

 private:
  friend class Texture;
  Texture* head_ = nullptr;
  int count_ = 0;
  std::vector<SDL_Texture*> released_;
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
  // How many texture handles are alive in the process: none may be left
  // when the renderer that made them goes.
  static int liveCount();
  // Textures made and textures destroyed (by SDL) in the process so far.
  static std::uint64_t createdCount();
  static std::uint64_t destroyedCount();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  friend class TextureRegistry;
  // Hands the texture to the registry to destroy and leaves it; the handle
  // is empty after.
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
