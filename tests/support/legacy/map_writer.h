// Writes map grids: u16 BE width and height, then per cell in row-major
// order u16 BE ground, passability and object.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin::test {

struct MapCellSpec {
  std::uint16_t ground = 0;
  std::uint16_t passability = 0;
  std::uint16_t object = 0;
};

// `cells` row-major; cells past its end are written as zero.
std::vector<std::uint8_t> makeMapGrid(std::uint16_t width, std::uint16_t height,
                                      const std::vector<MapCellSpec>& cells);

}  // namespace tavrin::test
