#include "client/render/texture.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

namespace tavrin {
namespace {

std::atomic<int> liveTextures{0};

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
}

Texture::Texture(Texture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this != &other) {
    if (texture_) {
      SDL_DestroyTexture(texture_);
      --liveTextures;
    }
    texture_ = std::exchange(other.texture_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

Texture::~Texture() {
  if (texture_) {
    SDL_DestroyTexture(texture_);
    --liveTextures;
  }
}

int Texture::liveCount() { return liveTextures.load(); }

}  // namespace tavrin
