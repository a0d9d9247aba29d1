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
  ++destroyedTextures;
}

}  // namespace

TextureRegistry::~TextureRegistry() { releaseAll(); }

void TextureRegistry::releaseAll() {
  while (head_) head_->release();
  destroyReleased();
}

void TextureRegistry::destroyReleased() {
  for (SDL_Texture* texture : released_) destroyNow(texture);
  released_.clear();
}

Texture::Texture(SDL_Texture* texture, TextureRegistry& registry) : texture_(texture) {
  if (!texture_) throw std::runtime_error("Texture constructed with a null SDL_Texture*");
  if (SDL_QueryTexture(texture_, nullptr, nullptr, &width_, &height_) != 0) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    width_ = height_ = 0;
    throw std::runtime_error(std::string("SDL_QueryTexture failed: ") + SDL_GetError());
  }
  ++liveTextures;
  ++createdTextures;
  registry_ = &registry;
  next_ = registry.head_;
  if (next_) next_->prev_ = this;
  registry.head_ = this;
  ++registry.count_;
}

Texture::Texture(Texture&& other) noexcept { takeOver(other); }

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    release();
    takeOver(other);
  }
  return *this;
}

Texture::~Texture() { release(); }

void Texture::release() noexcept {
  if (!texture_) return;
  try {
    registry_->released_.push_back(texture_);
  } catch (...) {
    destroyNow(texture_);  // no room to keep it: destroyed at once after all
  }
  --liveTextures;
  if (prev_) {
    prev_->next_ = next_;
  } else {
    registry_->head_ = next_;
  }
  if (next_) next_->prev_ = prev_;
  --registry_->count_;
  texture_ = nullptr;
  width_ = height_ = 0;
  registry_ = nullptr;
  prev_ = next_ = nullptr;
}

void Texture::takeOver(Texture& other) noexcept {
  texture_ = std::exchange(other.texture_, nullptr);
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  registry_ = std::exchange(other.registry_, nullptr);
  prev_ = std::exchange(other.prev_, nullptr);
  next_ = std::exchange(other.next_, nullptr);
  if (!texture_) return;
  if (prev_) {
    prev_->next_ = this;
  } else {
    registry_->head_ = this;
  }
  if (next_) next_->prev_ = this;
}

int Texture::liveCount() { return liveTextures.load(); }

std::uint64_t Texture::createdCount() { return createdTextures.load(); }

std::uint64_t Texture::destroyedCount() { return destroyedTextures.load(); }

}  // namespace tavrin
