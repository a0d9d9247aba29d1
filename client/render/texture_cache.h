// Every long-lived texture of the client, by name. The cache owns its
// textures; references it hands out stay valid until that name is removed.
// The cache never evicts on its own (see texture_trim.h for the budgets).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/fnv1a.h"
#include "client/render/renderer.h"
#include "client/render/texture.h"

namespace tavrin {

class AssetPack;

// One row of TextureCache::listUnmatched.
struct TextureSizeEntry {
  std::string name;
  std::uint64_t bytes = 0;
};

class TextureCache {
 public:
  // An empty cache bound to `renderer`; no asset pack until setAssetPack.
  explicit TextureCache(Renderer* renderer);
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // While no pack is attached, load() reads from disk only.
  void setAssetPack(const AssetPack* pack) { assets_ = pack; }

  // The texture named `path`: the cached one, else the pack entry decoded by
  // SDL_image, else the disk file. Throws std::runtime_error
  // "Failed to load texture '<path>': <SDL error>".
  Texture& load(const std::string& path);

  // The texture named `name`; an existing name is returned unchanged (the
  // pixels are ignored). Otherwise an ABGR8888 (bytes R, G, B, A) static
  // texture is made from `rgba`, with alpha blending unless every pixel is
  // opaque (the Renderer blends it while it draws it faded or turned),
  // which must hold exactly
  // width x height x 4 bytes. Throws std::runtime_error on a bad size, a
  // short or long buffer, or an SDL failure; nothing is inserted then.
  Texture& create(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);

  // Re-uploads `rgba` into the texture `name` when it exists with this size
  // (the same texture object stays); otherwise (re)creates it.
  Texture& updateFromRGBA(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);

  // Destroys the texture; false when there is none.
  bool remove(const std::string& name);

  // Number of cached textures.
  std::size_t count() const { return entries_.size(); }

  // Sum of width x height x 4 over all entries.
  std::uint64_t totalBytes() const;

  // Per prefix (the first one that begins the name, in list order) the byte
  // sums and optionally the counts; `otherBytes` gets the rest.
  void bytesByPrefix(const std::vector<std::string>& prefixes, std::vector<std::uint64_t>& sums,
                     std::uint64_t& otherBytes, std::vector<std::uint64_t>* counts = nullptr) const;

  // Name and bytes of every entry whose name begins with none of the prefixes.
  void listUnmatched(const std::vector<std::string>& prefixes, std::vector<TextureSizeEntry>& out) const;

 private:
  Renderer* renderer_;
  const AssetPack* assets_ = nullptr;
  std::unordered_map<std::string, Texture, Fnv1aHash> entries_;
};

// Byte size used by all accounting: width x height x 4.
inline std::uint64_t textureBytes(const Texture& texture) {
  return static_cast<std::uint64_t>(texture.width() > 0 ? texture.width() : 0) *
         static_cast<std::uint64_t>(texture.height() > 0 ? texture.height() : 0) * 4;
}

}  // namespace tavrin
