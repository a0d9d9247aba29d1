#include "client/render/texture.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

namespace tavrin {
namespace {

std::atomic<int> liveTextures{0};
std::atomic<std::uint64_t> createdTextures{0};
std::atomic<std::uint64_t> destroyedTextures{0};

void destroyNow(SDL_Texture* texture) {
  SDL_DestroyTexture(texture);
  --liveTextures;
  ++destroyedTextures;
}

}  // namespace

Texture::Texture(SDL_Texture* texture) : texture_(texture) {
  if (!texture_) throw std::runtime_error("Texture constructed with a null SDL_Texture*");
  if (SDL_QueryTexture(texture_, nullptr, nullptr, &width_, &height_) != 0) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    width_ = height_ = 0;
    throw std::runtime_error(std::string("SDL_QueryTexture failed: ") + SDL_GetError());
  }
  ++liveTextures;
  ++createdTextures;
}

Texture::Texture(SDL_Texture* texture, std::weak_ptr<TextureReleaseList> releaseList) : Texture(texture) {
  releaseList_ = std::move(releaseList);
}

Texture::Texture(Texture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      releaseList_(std::move(other.releaseList_)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    release();
    texture_ = std::exchange(other.texture_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    releaseList_ = std::move(other.releaseList_);
  }
  return *this;
}

Texture::~Texture() { release(); }

void Texture::release() noexcept {
  if (!texture_) return;
  SDL_Texture* texture = std::exchange(texture_, nullptr);
  if (const std::shared_ptr<TextureReleaseList> list = releaseList_.lock()) {
    try {
      list->push_back(texture);
      return;
    } catch (...) {
      // No room to remember it: destroyed at once after all.
    }
  }
  destroyNow(texture);
}

int Texture::liveCount() { return liveTextures.load(); }

std::uint64_t Texture::createdCount() { return createdTextures.load(); }

std::uint64_t Texture::destroyedCount() { return destroyedTextures.load(); }

void Texture::destroyReleased(TextureReleaseList& list) {
  for (SDL_Texture* texture : list) destroyNow(texture);
  list.clear();
}

}  // namespace tavrin
