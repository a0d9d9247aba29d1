/*
 * Parses inflated item metadata blobs with a cursor that checks every read against the bytes left,
 * and merges the entries into a table keyed by lowerAscii of each name, so find ignores ASCII
 * case. parseMetadataBlob builds every entry in a local list first and merges only after the whole
 * blob was read with no byte left over, so a blob that fails leaves the table as it was.
 */
#include "client/net/item_metadata.h"

#include <limits>

namespace tavrin::net {

namespace {

// Returned by reference for a missing index, so it must outlive every caller; at namespace scope
// it lasts for the whole program.
const std::string kNoValue;

// A cursor over an inflated blob; every read checks the bytes left.
struct BlobReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  bool u8(std::size_t& out) {
    if (at >= bytes.size()) return false;
    out = bytes[at++];
    return true;
  }
  bool u16(std::size_t& out) {
    // at only moves forward after a read that fit, so it never passes size and this subtraction
    // cannot wrap.
    if (bytes.size() - at < 2) return false;
    out = (std::size_t{bytes[at]} << 8) | bytes[at + 1];
    at += 2;
    return true;
  }
  bool text(std::size_t n, std::string& out) {
    if (bytes.size() - at < n) return false;
    out.assign(reinterpret_cast<const char*>(bytes.data() + at), n);
    at += n;
    return true;
  }
};

}  // namespace

const std::string& ItemMetadataEntry::property(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return kNoValue;
  return values[static_cast<std::size_t>(index)];
}

std::int64_t ItemMetadataEntry::intProperty(int index, std::int64_t fallback) const {
  const std::string& text = property(index);
  if (text.empty()) return fallback;
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') ++i;
  if (i == text.size()) return fallback;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return fallback;
    const int digit = c - '0';
    // Checks before multiplying that value * 10 + digit stays within the int64 maximum. With value
    // 922337203685477580, digit 7 is accepted and gives the maximum, while digit 8 gives fallback.
    if (value > (kMax - digit) / 10) return fallback;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

const ItemMetadataEntry* ItemMetadata::find(std::string_view name) const {
  const auto it = positions.find(lowerAscii(name));
  return it == positions.end() ? nullptr : &entries[it->second];
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool parseMetadataBlob(ItemMetadata& metadata, std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return false;
  BlobReader r{bytes};
  std::size_t count = 0;
  // Cannot fail: the size check above guarantees the two count bytes.
  r.u16(count);
  std::vector<ItemMetadataEntry> parsed;
  for (std::size_t k = 0; k < count; ++k) {
    ItemMetadataEntry entry;
    std::size_t nameLength = 0;
    std::size_t valueCount = 0;
    if (!r.u8(nameLength) || !r.text(nameLength, entry.name) || !r.u16(valueCount)) return false;
    if (valueCount > kMaxMetadataValues) return false;
    entry.values.resize(valueCount);
    for (std::string& value : entry.values) {
      std::size_t length = 0;
      if (!r.u16(length) || !r.text(length, value)) return false;
    }
    parsed.push_back(std::move(entry));
  }
  if (r.at != bytes.size()) return false;

  for (ItemMetadataEntry& entry : parsed) {
    if (entry.name.empty()) continue;
    std::string key = lowerAscii(entry.name);
    const auto known = metadata.positions.find(key);
    if (known != metadata.positions.end()) {
      // A known name keeps its position in entries and takes the new spelling and values.
      metadata.entries[known->second] = std::move(entry);
    } else {
      metadata.positions.emplace(std::move(key), metadata.entries.size());
      metadata.entries.push_back(std::move(entry));
    }
  }
  return true;
}

}  // namespace tavrin::net
