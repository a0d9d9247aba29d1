// A client installation whose tile data draws: the tile archive with its
// palettes and tables, one ground tile archive and one object tile archive,
// with tiles of known colours, sizes and defects.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tavrin::test {

// Ground tiles (tile0.dat, palette 0 of tile.pal = rampPalette(1), whose
// colour k is (k, 255 - k, k ^ 1)): tiles 1, 2, 3 and 5 are 48 x 48 in the
// single colour index kGroundColourIndex[tile]; tiles 0 and 4 have no
// pixels; tile 6 has a frame but lies past the palette table (6 entries),
// so it cannot be decoded; tiles from 7 have no frame at all.
inline constexpr int kSceneGroundTableSize = 6;
inline constexpr std::uint8_t kGroundColourIndex[6] = {0, 10, 20, 30, 0, 50};
inline constexpr int kBadGroundTile = 6;

// Object tiles (tilec0.dat, palette 0 of TileC.pal = rampPalette(2)):
// tiles 1..19 are 48 x 48 in colour index 100 + tile, except tile 2, which
// is 48 x 38 at left 0, top 10; tile 0 has no pixels; tiles from 20 lie
// past the table and have no frame.
inline constexpr int kSceneObjectTableSize = 20;

// Objects of SObj.tbl (tiles listed from the base up):
//   1: {1}
//   2: {2, 3}
//   3: {4, 5, ..., 17} (14 tiles)
//   4: {25} (a tile that cannot be decoded)
//   5: {7, 0, 8} (an empty middle tile)
inline constexpr int kSceneObjectCount = 6;

void writeSceneTileData(const std::filesystem::path& root);

}  // namespace tavrin::test
