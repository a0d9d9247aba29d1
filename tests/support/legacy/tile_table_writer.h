// Writes the tile tables: the palette table (u32 LE count, count u16 LE
// values) and the object table (u32 LE count; object 0 as {n, one tile
// byte, 6 bytes}; object j >= 1 as {n, n u16 LE tiles, 6 bytes}).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tavrin::test {

std::vector<std::uint8_t> makePaletteTable(const std::vector<std::uint16_t>& values);

struct ObjectRecordSpec {
  // Tiles as stored: the object's own cell first, then upward. Object 0
  // stores only the count and the low byte of its first tile.
  std::vector<std::uint16_t> tiles;
  // The 6 bytes closing the record.
  std::array<std::uint8_t, 6> trailer{};
};

std::vector<std::uint8_t> makeObjectTable(const std::vector<ObjectRecordSpec>& objects);

}  // namespace tavrin::test
