// The map grid: every cell read, and the byte form written back must be
// the bytes that were read.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "client/assets/map_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/map_writer.h"

namespace tavrin::fuzz {

int fuzzMapGrid(const std::uint8_t* data, std::size_t size) {
  MapFile map;
  std::uint64_t end = 0;
  try {
    // The return value is the offset where the grid ended. Bytes after it are not part of the
    // grid.
    end = map.parse(std::span<const std::uint8_t>(data, size), "fuzz input");
  } catch (const std::runtime_error&) {
    // A refused grid must leave the map as default-built, with no partial size or cells.
    fuzzCheck(map.width == 0 && map.height == 0 && map.cells.empty(), "a refused grid changed the map");
    return 0;
  }
  fuzzCheck(end <= size, "the parse ended past the input");
  fuzzCheck(map.cells.size() == std::size_t(map.width) * std::size_t(map.height), "cell count is not width * height");
  std::uint64_t sum = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const MapCell& cell = map.at(x, y);
      // walkable is derived: it holds exactly when passability is 0.
      fuzzCheck(cell.walkable == (cell.passability == 0), "walkable does not follow passability");
      sum += static_cast<std::uint64_t>(cell.ground + cell.object);
    }
  }
  fuzzConsume(sum);
  const std::vector<std::uint8_t> written = map.serialize();
  // Round trip: serialize must reproduce the first end bytes of the input exactly. Trailing bytes
  // after the grid are not expected back.
  fuzzCheck(written.size() == end && std::equal(written.begin(), written.end(), data),
            "the grid written back differs from the grid read");
  return 0;
}

FuzzSeeds mapGridSeeds() {
  using test::MapCellSpec;
  std::vector<MapCellSpec> cells;
  for (std::uint16_t i = 0; i < 12; ++i) {
    // Each spec holds three values: i * 37; 1 on every third cell, else 0; and 500 + i on every
    // fourth cell, else 0.
    cells.push_back({static_cast<std::uint16_t>(i * 37), static_cast<std::uint16_t>(i % 3 == 0 ? 1 : 0),
                     static_cast<std::uint16_t>(i % 4 == 0 ? 500 + i : 0)});
  }
  std::vector<std::uint8_t> trailing = test::makeMapGrid(2, 2, cells);
  // Two extra bytes after a 2 x 2 grid check that parsing stops at the grid's end and that the
  // written form leaves them out.
  trailing.insert(trailing.end(), {0xDE, 0xAD});
  // The seeds are a plain 4 x 3 grid, a 1 x 1 grid with every field at 0xFFFF, a grid of width 0,
  // and the grid with trailing bytes.
  return {
      test::makeMapGrid(4, 3, cells),
      test::makeMapGrid(1, 1, {{0xFFFF, 0xFFFF, 0xFFFF}}),
      test::makeMapGrid(0, 5, {}),
      trailing,
  };
}

}  // namespace tavrin::fuzz
