// Item properties supplied by the map server as named metadata blobs, merged
// into one table keyed by the item name (ASCII case ignored).
//
// A blob, after inflation (integers big-endian):
//   u16 entry count; per entry: byte name length, name bytes, u16 value
//   count (at most 256), per value: u16 length, bytes.
// A blob must be consumed exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/assets/fnv1a.h"

namespace tavrin::net {

inline constexpr std::size_t kMaxMetadataValues = 256;

struct ItemMetadataEntry {
  std::string name;                 // as last received
  std::vector<std::string> values;  // at most kMaxMetadataValues

  // The value at index, or an empty text when there is none.
  const std::string& property(int index) const;
  // The value at index as a decimal integer with one optional leading sign;
  // `fallback` for an empty, malformed or out-of-range value.
  std::int64_t intProperty(int index, std::int64_t fallback) const;
};

struct ItemMetadata {
  std::vector<ItemMetadataEntry> entries;  // in order of first arrival
  std::unordered_map<std::string, std::size_t, Fnv1aHash> positions;  // lowerAscii(name) -> index

  const ItemMetadataEntry* find(std::string_view name) const;
};

// Only 'A'..'Z' become 'a'..'z'; every other byte stays.
std::string lowerAscii(std::string_view text);

// Parses a whole inflated blob and merges it: entries with an empty name are
// skipped, a known name takes the new spelling and values. False, with
// nothing merged, for a blob of fewer than 2 bytes, a length past the end, a
// value count above 256 or bytes left over.
bool parseMetadataBlob(ItemMetadata& metadata, std::span<const std::uint8_t> bytes);

}  // namespace tavrin::net
