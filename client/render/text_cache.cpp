/*
 * Implements TextCache as a hash map from font serial, colour, quality and text to entries holding
 * an optional texture and its byte cost. find and insert stamp an entry with the current frame.
 * endFrame evicts the oldest unstamped entries and then advances the frame. Lookups take a
 * KeyView, so a string_view is hashed and compared without building a Key.
 */
#include "client/render/text_cache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/assets/fnv1a.h"

namespace tavrin {

// Mixes the text's FNV-1a hash with the multiplied font serial and colour-plus-quality, then folds
// the high bits down.
std::size_t TextCache::Hash::operator()(const KeyView& k) const noexcept {
  std::uint64_t h = fnv1a64(k.text);
  h ^= k.fontSerial * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<std::uint64_t>(k.colour) << 1 | static_cast<std::uint64_t>(k.quality)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

TextCache::Entry* TextCache::find(const KeyView& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastFrame = frame_;
  return &it->second;
}

TextCache::Entry& TextCache::insert(const KeyView& key, std::optional<Texture> texture) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(Key{key.fontSerial, key.colour, key.quality, std::string(key.text)}, Entry{}).first;
  }
  Entry& entry = it->second;
  bytes_ -= entry.bytes;
  entry.texture = std::move(texture);
  entry.bytes = entry.texture ? static_cast<std::size_t>(entry.texture->width()) *
                                    static_cast<std::size_t>(entry.texture->height()) * 4
                              : 0;
  // The key's own bytes count too, so that failed or empty texts are bounded.
  entry.bytes += key.text.size() + sizeof(Key);
  bytes_ += entry.bytes;
  entry.lastFrame = frame_;
  // Zero means no failure, since frame_ starts at 1.
  entry.failedFrame = entry.texture ? 0 : frame_;
  return entry;
}

void TextCache::endFrame() {
  if (overBounds(bytes_, entries_.size())) {
    std::vector<std::pair<std::uint64_t, const Key*>> old;
    old.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) {
      if (entry.lastFrame < frame_) old.emplace_back(entry.lastFrame, &key);
    }
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Eviction stops at three quarters of each bound: for 3072 entries that is 2304. Entries drawn
    // in the ending frame are never candidates, so the cache may stay over its bounds.
    const std::size_t byteTarget = limits_.maxBytes / 4 * 3;
    const std::size_t entryTarget = limits_.maxEntries / 4 * 3;
    for (const auto& [frame, key] : old) {
      if (bytes_ <= byteTarget && entries_.size() <= entryTarget) break;
      const auto it = entries_.find(*key);
      bytes_ -= it->second.bytes;
      entries_.erase(it);
    }
  }
  ++frame_;
}

void TextCache::clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace tavrin
