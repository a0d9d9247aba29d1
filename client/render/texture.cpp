/*
 * Counts live textures and ties each Texture into its renderer's TextureRegistry through an
 * intrusive doubly linked list whose head sits in the registry. Construction pushes at the head,
 * release() unlinks and destroys, and a move hands the node over by repointing its neighbours, so
 * the registry reaches every live handle.
 */
#include "client/render/texture.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

namespace tavrin {
namespace {

std::atomic<int> liveTextures{0};

}  // namespace

TextureRegistry::~TextureRegistry() { releaseAll(); }

void TextureRegistry::releaseAll() {
  while (head_) head_->release();
}

Texture::Texture(SDL_Texture* texture, TextureRegistry& registry) : texture_(texture) {
  if (!texture_) throw std::runtime_error("Texture constructed with a null SDL_Texture*");
  if (SDL_QueryTexture(texture_, nullptr, nullptr, &width_, &height_) != 0) {
    // The constructor owns the texture even when it throws, so it destroys it first.
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    width_ = height_ = 0;
    throw std::runtime_error(std::string("SDL_QueryTexture failed: ") + SDL_GetError());
  }
  ++liveTextures;
  registry_ = &registry;
  next_ = registry.head_;
  if (next_) next_->prev_ = this;
  registry.head_ = this;
  ++registry.count_;
}

Texture::Texture(Texture&& other) noexcept { takeOver(other); }

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    // The old texture is destroyed and unlinked before taking other's place, so this object never
    // sits in the list twice.
    release();
    takeOver(other);
  }
  return *this;
}

Texture::~Texture() { release(); }

void Texture::release() noexcept {
  if (!texture_) return;
  SDL_DestroyTexture(texture_);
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
  // An empty source has no node to relink.
  if (!texture_) return;
  if (prev_) {
    prev_->next_ = this;
  } else {
    registry_->head_ = this;
  }
  if (next_) next_->prev_ = this;
}

int Texture::liveCount() { return liveTextures.load(); }

}  // namespace tavrin
