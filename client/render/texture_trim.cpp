/*
 * Chooses the least recently used entries of a cache family to drop and drops them with their
 * textures. trimFamily numbers each map entry by its place in a list of map iterators and passes
 * those numbers as candidate ids. It then releases and erases the entries whose ids come back.
 * trimTextureCaches runs it on both families.
 */
#include "client/render/texture_trim.h"

#include <algorithm>

#include "client/render/texture_cache.h"

namespace tavrin {

std::vector<std::uint64_t> lruEvictionList(std::vector<EvictionCandidate> candidates, std::uint64_t currentFrame,
                                           std::uint64_t budget) {
  std::vector<std::uint64_t> evicted;
  std::uint64_t total = 0;
  for (const EvictionCandidate& c : candidates) total += c.bytes;
  // Nothing is chosen while the family fits: 20 MiB of entries against a 24 MiB budget returns an
  // empty list.
  if (total <= budget) return evicted;

  // Stable, so equal stamps keep input order: stamps 5, 3, 5 for ids 0, 1, 2 sort to ids 1, 0, 2.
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

namespace {

// Evicts the least recently used entries of one cache family down to the
// family budget; `release` drops an evicted entry's textures.
std::uint64_t lastUseOf(const ActorSprite& entry) { return entry.lastUse; }
std::uint64_t lastUseOf(const EffectFrameTexture& entry) { return entry.lastUsedFrame; }

template <class Cache, class Release>
void trimFamily(Cache& cache, std::uint64_t currentFrame, Release release) {
  std::vector<typename Cache::iterator> entries;
  std::vector<EvictionCandidate> candidates;
  entries.reserve(cache.size());
  candidates.reserve(cache.size());
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    // The id is the index this iterator takes in `entries`, so a returned id leads straight back
    // to its map entry.
    candidates.push_back({entries.size(), it->second.bytes, lastUseOf(it->second)});
    entries.push_back(it);
  }
  // Erasing one entry leaves the iterators to the others valid.
  for (std::uint64_t id : lruEvictionList(std::move(candidates), currentFrame, kTextureFamilyBudget)) {
    // Textures go before the erase, while the key and entry are still readable.
    release(entries[id]->first, entries[id]->second);
    cache.erase(entries[id]);
  }
}

}  // namespace

void trimTextureCaches(TextureCache* textures, CharacterTextureCache& characters, EffectTextureCache& effects,
                       std::uint64_t currentFrame) {
  if (!textures) return;
  trimFamily(characters, currentFrame, [&](const std::string& key, const auto& entry) {
    if (entry.texture) textures->remove(kCharacterTexturePrefix + key);
    if (entry.shadow) textures->remove(kCharacterShadowPrefix + key);
  });
  trimFamily(effects, currentFrame, [&](int id, const auto& entry) {
    if (entry.loaded) textures->remove(kEffectTexturePrefix + std::to_string(id));
  });
}

}  // namespace tavrin
