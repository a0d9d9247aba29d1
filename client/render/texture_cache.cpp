/*
 * Maps names to owned Textures and makes each on first request: load() decodes image files,
 * create() uploads raw RGBA, and updateFromRGBA() reuses or replaces an entry. Each texture joins
 * the renderer's TextureRegistry on insertion, and the accounting methods sum width x height x 4
 * per entry. A lookup by name comes first, so a second call with other data returns the first
 * texture.
 */
#include "client/render/texture_cache.h"

#include <SDL_image.h>

#include <stdexcept>
#include <utility>

#include "client/assets/asset_pack.h"

namespace tavrin {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Width and height above 0 and a buffer of exactly width x height x 4 bytes.
void checkPixels(const char* operation, const std::string& name, int width, int height,
                 const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0) {
    throw std::runtime_error(std::string(operation) + ": bad size for '" + name + "'");
  }
  // The 64-bit product keeps sizes such as 40000 x 40000 x 4, beyond int, from wrapping and
  // matching a short buffer.
  const std::uint64_t expected = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 4;
  if (static_cast<std::uint64_t>(rgba.size()) != expected) {
    throw std::runtime_error(std::string(operation) + ": pixel buffer size does not match '" + name + "'");
  }
}

}  // namespace

TextureCache::TextureCache(Renderer* renderer) : renderer_(renderer) {}

Texture& TextureCache::load(const std::string& path) {
  if (auto it = entries_.find(path); it != entries_.end()) return it->second;

  SDL_Renderer* sdlRenderer = renderer_ ? renderer_->get() : nullptr;
  SDL_Texture* texture = nullptr;
  // The pack is tried first; when the read fails, is empty, or SDL_image cannot decode it, the
  // disk path is tried next.
  if (assets_ && sdlRenderer) {
    std::vector<std::uint8_t> bytes;
    if (assets_->read(path, bytes) && !bytes.empty()) {
      // The stream points into bytes, which outlives the decode; passing 1 makes SDL_image free
      // the stream itself.
      if (SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
        texture = IMG_LoadTexture_RW(sdlRenderer, stream, 1);
      }
    }
  }
  if (!texture) {
    // Without a renderer the disk path is skipped and this message is what the throw below
    // reports.
    if (!sdlRenderer) SDL_SetError("no renderer");
    else texture = IMG_LoadTexture(sdlRenderer, path.c_str());
  }
  if (!texture) throw std::runtime_error("Failed to load texture '" + path + "': " + SDL_GetError());
  return entries_.emplace(path, Texture(texture, renderer_->textureRegistry())).first->second;
}

Texture& TextureCache::create(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
  // A short buffer must never reach SDL, which would read past its end.
  checkPixels("create", name, width, height, rgba);

  // SDL_PIXELFORMAT_ABGR8888 with a width x 4 pitch matches the R, G, B, A byte layout that
  // checkPixels sized.
  SDL_Texture* raw = renderer_ ? SDL_CreateTexture(renderer_->get(), SDL_PIXELFORMAT_ABGR8888,
                                                   SDL_TEXTUREACCESS_STATIC, width, height)
                               : nullptr;
  if (!raw) {
    if (!renderer_) SDL_SetError("no renderer");
    throw std::runtime_error("Failed to create texture '" + name + "': " + SDL_GetError());
  }
  SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
  if (SDL_UpdateTexture(raw, nullptr, rgba.data(), width * 4) != 0) {
    // The message is copied before SDL_DestroyTexture so the upload's error is the one reported;
    // the texture is destroyed here because no Texture owns it yet.
    const std::string error = SDL_GetError();
    SDL_DestroyTexture(raw);
    throw std::runtime_error("Failed to upload pixel data for '" + name + "': " + error);
  }
  return entries_.emplace(name, Texture(raw, renderer_->textureRegistry())).first->second;
}

Texture& TextureCache::updateFromRGBA(const std::string& name, int width, int height,
                                      const std::vector<std::uint8_t>& rgba) {
  // The buffer is checked even when a same-sized texture exists, so bad input never reaches
  // SDL_UpdateTexture.
  checkPixels("updateFromRGBA", name, width, height, rgba);
  if (auto it = entries_.find(name); it != entries_.end()) {
    Texture& texture = it->second;
    if (texture.width() == width && texture.height() == height) {
      if (SDL_UpdateTexture(texture.get(), nullptr, rgba.data(), width * 4) != 0) {
        throw std::runtime_error("updateFromRGBA: upload failed for '" + name + "': " + SDL_GetError());
      }
      return texture;
    }
    // Erasing destroys the old texture and voids references to it; if create then throws, the name
    // stays absent.
    entries_.erase(it);
  }
  return create(name, width, height, rgba);
}

bool TextureCache::remove(const std::string& name) { return entries_.erase(name) > 0; }

std::uint64_t TextureCache::totalBytes() const {
  std::uint64_t total = 0;
  for (const auto& [name, texture] : entries_) total += textureBytes(texture);
  return total;
}

void TextureCache::bytesByPrefix(const std::vector<std::string>& prefixes, std::vector<std::uint64_t>& sums,
                                 std::uint64_t& otherBytes, std::vector<std::uint64_t>* counts) const {
  sums.assign(prefixes.size(), 0);
  if (counts) counts->assign(prefixes.size(), 0);
  otherBytes = 0;
  for (const auto& [name, texture] : entries_) {
    const std::uint64_t bytes = textureBytes(texture);
    bool matched = false;
    // Only the first matching prefix counts: with {"ui/", "ui/icons/"} the name "ui/icons/a" adds
    // to "ui/" alone, and an empty prefix matches every name.
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
      if (startsWith(name, prefixes[i])) {
        sums[i] += bytes;
        if (counts) ++(*counts)[i];
        matched = true;
        break;
      }
    }
    if (!matched) otherBytes += bytes;
  }
}

void TextureCache::listUnmatched(const std::vector<std::string>& prefixes, std::vector<TextureSizeEntry>& out) const {
  out.clear();
  for (const auto& [name, texture] : entries_) {
    bool matched = false;
    for (const std::string& prefix : prefixes) {
      if (startsWith(name, prefix)) {
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back({name, textureBytes(texture)});
  }
}

}  // namespace tavrin
