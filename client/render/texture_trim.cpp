#include "client/render/texture_trim.h"

#include <algorithm>

#include "client/render/texture_cache.h"

namespace tavrin {

std::vector<std::uint64_t> lruEvictionList(std::vector<EvictionCandidate> candidates, std::uint64_t currentFrame,
                                           std::uint64_t budget) {
  std::vector<std::uint64_t> evicted;
  std::uint64_t total = 0;
  for (const EvictionCandidate& c : candidates) total += c.bytes;
  if (total <= budget) return evicted;

  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const EvictionCandidate& a, const EvictionCandidate& b) {
                     return a.lastUsedFrame < b.lastUsedFrame;
                   });
  for (const EvictionCandidate& c : candidates) {
    if (total <= budget) break;
    if (c.lastUsedFrame == currentFrame || c.bytes == 0) continue;
    evicted.push_back(c.id);
    total -= c.bytes;
  }
  return evicted;
}

void trimTextureCaches(TextureCache* textures, CharacterTextureCache& characters, EffectTextureCache& effects,
                       std::uint64_t currentFrame) {
  if (!textures) return;

  {
    std::vector<std::string> keys;
    std::vector<EvictionCandidate> candidates;
    keys.reserve(characters.size());
    candidates.reserve(characters.size());
    for (const auto& [key, entry] : characters) {
      candidates.push_back({keys.size(), entry.bytes, entry.lastUsedFrame});
      keys.push_back(key);
    }
    for (std::uint64_t id : lruEvictionList(std::move(candidates), currentFrame, kTextureFamilyBudget)) {
      const std::string& key = keys[id];
      auto it = characters.find(key);
      if (it == characters.end()) continue;
      if (it->second.sprite.texture) textures->remove(kCharacterTexturePrefix + key);
      if (it->second.sprite.shadow) textures->remove(kCharacterShadowPrefix + key);
      characters.erase(it);
    }
  }

  {
    std::vector<int> keys;
    std::vector<EvictionCandidate> candidates;
    keys.reserve(effects.size());
    candidates.reserve(effects.size());
    for (const auto& [id, entry] : effects) {
      candidates.push_back({keys.size(), entry.bytes, entry.lastUsedFrame});
      keys.push_back(id);
    }
    for (std::uint64_t index : lruEvictionList(std::move(candidates), currentFrame, kTextureFamilyBudget)) {
      const int id = keys[index];
      auto it = effects.find(id);
      if (it == effects.end()) continue;
      if (it->second.loaded) textures->remove(kEffectTexturePrefix + std::to_string(id));
      effects.erase(it);
    }
  }
}

}  // namespace tavrin
