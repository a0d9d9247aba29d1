// The grid of one game map: per cell a ground tile, a passability value and
// a map object.
//
// Byte form (big-endian): u16 width W, u16 height H, then W*H cells in
// row-major order, each u16 ground, u16 passability (0 = walkable),
// u16 object (0 = none). Bytes after the last cell are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavrin {

struct MapCell {
  int ground = 0;
  bool walkable = true;  // always passability == 0
  int object = 0;
  int passability = 0;
};

class MapFile {
 public:
  MapFile() = default;
  // Parses `bytes`; messages name the source "<in-memory buffer>".
  explicit MapFile(const std::vector<std::uint8_t>& bytes);

  // Replaces width, height and cells with the parsed grid; returns the
  // position after the last cell. Throws std::runtime_error ("MapFile: ...")
  // and leaves the map unchanged on a bad header or short data.
  std::uint64_t parse(std::span<const std::uint8_t> bytes, const std::string& sourceName);

  // A map of the given size, every cell zero and walkable. Throws
  // std::runtime_error unless both dimensions are above 0.
  static MapFile createEmpty(int width, int height);

  // std::out_of_range unless 0 <= x < width and 0 <= y < height.
  MapCell& at(int x, int y);
  const MapCell& at(int x, int y) const;

  // Stores the three values; coordinates outside the map are ignored.
  void setCell(int x, int y, int ground, int passability, int object);

  // The byte form above (the low 16 bits of every value).
  std::vector<std::uint8_t> serialize() const;

  int width = 0;
  int height = 0;
  std::vector<MapCell> cells;  // row-major, cell (x, y) at y * width + x

 private:
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

}  // namespace tavrin
