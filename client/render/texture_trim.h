// Byte budgets of the two texture families that grow during play (composed
// character frames and effect frames) and the per-frame trim that keeps
// them under budget by dropping their least recently used entries.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/fnv1a.h"
#include "client/render/texture.h"

namespace tavrin {

class TextureCache;

// Budget of each trimmed family: 24 MiB.
inline constexpr std::uint64_t kTextureFamilyBudget = 0x1800000;

// Name prefixes of the trimmed families in the texture cache.
inline constexpr const char* kCharacterTexturePrefix = "chartex_";
inline constexpr const char* kCharacterShadowPrefix = "charshadow_";
inline constexpr const char* kEffectTexturePrefix = "efxtex_";

// A cached actor frame: drawn with its top-left at the point minus the
// anchor, the shadow (when present) first. Pointers are owned by the
// texture cache. The character sprite cache also keeps the bytes of both
// textures and the frame that last used the entry; a look that composed to
// nothing is kept as an all-zero entry (no textures, 0 bytes, stamp 0).
struct ActorSprite {
  Texture* texture = nullptr;
  int anchorX = 0;
  int anchorY = 0;
  Texture* shadow = nullptr;
  int shadowAnchorX = 0;
  int shadowAnchorY = 0;
  std::uint64_t bytes = 0;    // frame plus shadow, width x height x 4 each
  std::uint64_t lastUse = 0;  // frame number of the last use
};

// Composition key -> frame; the textures are "chartex_" + key and
// "charshadow_" + key.
using CharacterTextureCache = std::unordered_map<std::string, ActorSprite, Fnv1aHash>;

// One effect frame; when `loaded` is set its texture is "efxtex_" + id.
// A failed decode has `loaded` clear and 0 bytes.
struct EffectFrameTexture {
  Texture* texture = nullptr;
  int offsetX = 0;
  int offsetY = 0;
  bool loaded = false;
  std::uint64_t bytes = 0;
  std::uint64_t lastUsedFrame = 0;
};

using EffectTextureCache = std::unordered_map<int, EffectFrameTexture>;

// Input of lruEvictionList: `id` indexes a key list kept by the caller.
struct EvictionCandidate {
  std::uint64_t id = 0;
  std::uint64_t bytes = 0;
  std::uint64_t lastUsedFrame = 0;
};

// Ids to evict, oldest first, until the total is within `budget`. Entries
// stamped with `currentFrame` and entries of 0 bytes are never chosen, so
// the total may stay above the budget. Equal stamps keep the input order.
std::vector<std::uint64_t> lruEvictionList(std::vector<EvictionCandidate> candidates, std::uint64_t currentFrame,
                                           std::uint64_t budget);

// The per-frame trim: keeps each family within kTextureFamilyBudget,
// removing evicted entries' textures from `textures` and the entries from
// their maps. Does nothing when `textures` is null.
void trimTextureCaches(TextureCache* textures, CharacterTextureCache& characters, EffectTextureCache& effects,
                       std::uint64_t currentFrame);

}  // namespace tavrin
