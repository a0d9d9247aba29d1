/*
 * Parses the palette table and the object table from their byte entries into plain vectors. The
 * object table makes one pass for the tile lists and a second, separately aligned pass for the
 * flag bytes.
 */
#include "client/assets/tile_tables.h"

#include <algorithm>
#include <stdexcept>

#include "client/assets/legacy_bytes.h"

namespace tavrin {
namespace {

constexpr std::uint64_t kTrailerSize = 6;
// The smallest record: a count byte and the trailer.
constexpr std::uint64_t kMinObjectRecord = 1 + kTrailerSize;

}  // namespace

PaletteTable::PaletteTable(const std::uint8_t* data, std::uint64_t size) {
  if (data == nullptr || size < 4) {
    throw std::runtime_error("PaletteTable: data too short to contain an entry count");
  }
  const std::uint64_t count = legacy::u32le(data);
  // count is at most 2^32 - 1, so 4 + 2 * count fits in 64 bits.
  if (size < 4 + 2 * count) throw std::runtime_error("PaletteTable: data shorter than the entry count declares");
  indices.resize(static_cast<std::size_t>(count));
  // The top bit of each u16 is dropped.
  for (std::uint64_t k = 0; k < count; ++k) indices[static_cast<std::size_t>(k)] = legacy::u16le(data + 4 + 2 * k) & 0x7FFF;
}

ObjectTable::ObjectTable(const std::uint8_t* data, std::uint64_t size) {
  if (data == nullptr || size < 4) {
    throw std::runtime_error("ObjectTable: data too short to contain an entry count");
  }
  const std::uint64_t count = legacy::u32le(data);

  // The lists grow as records are read, so a false count cannot ask for more
  // than the data can hold.
  tiles.reserve(static_cast<std::size_t>(std::min(count, (size - 4) / kMinObjectRecord + 1)));
  // p always points at the count byte of the next record.
  std::uint64_t p = 4;
  for (std::uint64_t j = 0; j < count; ++j) {
    if (p >= size) throw std::runtime_error("ObjectTable: data truncated before all declared entries were read");
    const std::uint64_t n = data[p];
    std::vector<int> list;
    // Object 0 always advances 2 bytes whatever n is. Its list has n entries, and only the first
    // is set from the byte.
    if (j == 0) {
      if (p + 1 >= size) throw std::runtime_error("ObjectTable: data truncated reading entry 0's single index byte");
      list.assign(static_cast<std::size_t>(n), 0);
      if (n > 0) list[0] = data[p + 1];
      p += 2;
    } else {
      if (size < p + 1 + 2 * n) throw std::runtime_error("ObjectTable: data truncated reading entry's index list");
      list.reserve(static_cast<std::size_t>(n));
      for (std::uint64_t k = 0; k < n; ++k) list.push_back(legacy::u16le(data + p + 1 + 2 * k));
      // Tiles are stored base cell first and reversed here so the base cell's tile is last.
      // Example: n = 2 with tiles 7 then 9 gives the list {9, 7}.
      std::reverse(list.begin(), list.end());
      p += 1 + 2 * n;
    }
    p += kTrailerSize;
    tiles.push_back(std::move(list));
  }

  // Every record above was read, so count is bounded by the data size.
  flags.assign(static_cast<std::size_t>(count) + 2, 0);
  // Example: when data[5] is 0, the first flag read is byte 11 and the next record is looked for
  // at byte 12.
  std::uint64_t r = size > 4 ? 5 : 4;
  for (std::uint64_t j = 1; j <= count; ++j) {
    // Short data ends this pass quietly. Flags not reached stay 0, as do entries 0 and count + 1.
    if (r >= size) break;
    const std::uint64_t b = data[r];
    const std::uint64_t flagAt = r + 2 * b + kTrailerSize;
    if (flagAt >= size) break;
    flags[static_cast<std::size_t>(j)] = data[flagAt];
    r = flagAt + 1;
  }
}

}  // namespace tavrin
