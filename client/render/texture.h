// Move-only owner of one SDL texture with its size.
//
// A texture made through a Renderer (Renderer::adopt) is not destroyed the
// moment its owner lets it go: it goes to that renderer, which destroys it
// after presenting the frame. Destroying a texture that draws still queued
// in the frame use makes SDL submit the queue first, one submission per
// texture; deferred, a frame keeps one batch however many textures go.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

// Textures let go of during a frame, destroyed by their renderer once the
// frame is presented.
using TextureReleaseList = std::vector<SDL_Texture*>;

class Texture {
 public:
  // Takes ownership. Throws std::runtime_error on a null pointer or when the
  // texture's size cannot be read (the texture is destroyed then).
  explicit Texture(SDL_Texture* texture);
  // Likewise; when destroyed, the texture goes to `releaseList` while that
  // list lives (its renderer destroys it later), else it is destroyed at once.
  Texture(SDL_Texture* texture, std::weak_ptr<TextureReleaseList> releaseList);
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  SDL_Texture* get() const { return texture_; }
  // How many textures are alive in the process (handed to a release list
  // and not yet destroyed counts as alive): none may be left when the
  // renderer that made them goes.
  static int liveCount();
  // Textures made and destroyed in the process so far.
  static std::uint64_t createdCount();
  static std::uint64_t destroyedCount();
  // Destroys every texture of the list and empties it.
  static void destroyReleased(TextureReleaseList& list);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release() noexcept;

  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::weak_ptr<TextureReleaseList> releaseList_;
};

}  // namespace tavrin
