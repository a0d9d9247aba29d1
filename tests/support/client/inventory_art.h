// Items page art for tests: an interface archive holding "iteminv.epf"
// (frame 0 the grid page, frame 1 the list page, each 192 x 287 in one
// colour) and its palette.
#pragma once

#include <cstdint>
#include <string>

namespace tavrin::test {

// The colours of the two pages' pixels (r, g, b).
inline constexpr std::uint8_t kGridArtRgb[3] = {200, 40, 40};
inline constexpr std::uint8_t kListArtRgb[3] = {40, 200, 40};

// The bytes of a "bint0.dat" with the items page art.
std::string inventoryPageArchive();

}  // namespace tavrin::test
