// The two tables that go with the tile sets: the palette of every tile, and
// the stacked tiles and blocking flags of every map object.
#pragma once

#include <cstdint>
#include <vector>

#include "client/assets/byte_span.h"

namespace tavrin {

// u32 LE count, then count u16 LE values; the low 15 bits of each are the
// palette index of that tile number.
class PaletteTable {
 public:
  // Throws std::runtime_error ("PaletteTable: ...").
  PaletteTable(const std::uint8_t* data, std::uint64_t size);
  explicit PaletteTable(ByteSpan bytes) : PaletteTable(bytes.data, bytes.size) {}

  std::vector<int> indices;
};

// u32 LE count, then object records. Object 0: byte n, one byte tile, 6
// bytes; object j >= 1: byte n, n u16 LE tiles (base cell first), 6 bytes.
// The flag bytes are read by a second pass that starts one byte later and
// numbers the records from 1: record {byte b, b u16, 6 bytes}, the flag
// being the last of the 6 bytes.
class ObjectTable {
 public:
  // Throws std::runtime_error ("ObjectTable: ...").
  ObjectTable(const std::uint8_t* data, std::uint64_t size);
  explicit ObjectTable(ByteSpan bytes) : ObjectTable(bytes.data, bytes.size) {}

  // Per object, its tile numbers from the top down: the last element is the
  // tile of the object's own cell.
  std::vector<std::vector<int>> tiles;
  // Per object (count + 2 entries), its blocking flag byte; 0 where none
  // was read.
  std::vector<std::uint8_t> flags;
};

}  // namespace tavrin
