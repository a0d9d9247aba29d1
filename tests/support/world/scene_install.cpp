/*
 * Writes the tile archives of the scene tests: palettes and all-zero palette tables, an object
 * table, the ground frames and the object tile frames. Each frame is a solid block of a single
 * palette index, so a test can tell from a pixel's colour which tile was drawn.
 */
#include "tests/support/world/scene_install.h"

#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"
#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin::test {
namespace {

// Every one of the width x height pixels holds the same palette index.
EpfFrameSpec solidFrame(int left, int top, int width, int height, std::uint8_t index) {
  return epfFrame(left, top, width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, index));
}

// A 0 x 0 frame, so that tile number draws nothing.
EpfFrameSpec emptyFrame() { return epfFrame(0, 0, 0, 0, {}); }

}  // namespace

void writeSceneTileData(const std::filesystem::path& root) {
  const auto data = root / "assets" / "data";
  std::filesystem::create_directories(data);

  // Each record lists the tile numbers that make up an object. Object 3 spans the 14 tiles from 4
  // to 17, and object 5 repeats tile 0 between tiles 7 and 8.
  std::vector<ObjectRecordSpec> objects(kSceneObjectCount);
  objects[0].tiles = {0};
  objects[1].tiles = {1};
  objects[2].tiles = {2, 3};
  for (std::uint16_t t = 4; t <= 17; ++t) objects[3].tiles.push_back(t);
  objects[4].tiles = {25};
  objects[5].tiles = {7, 0, 8};

  writeDatArchiveFile((data / "tile.dat").string(),
                      {
                          {"tile.pal", makePaletteFile(rampPalette(1))},
                          {"tile.tbl", makePaletteTable(std::vector<std::uint16_t>(kSceneGroundTableSize, 0))},
                          {"TileC.pal", makePaletteFile(rampPalette(2))},
                          {"TILEC.TBL", makePaletteTable(std::vector<std::uint16_t>(kSceneObjectTableSize, 0))},
                          {"SObj.tbl", makeObjectTable(objects)},
                      });

  std::vector<EpfFrameSpec> ground;
  // The loop runs through kBadGroundTile inclusive. Tiles 0 and 4 are empty, kBadGroundTile uses
  // index 60, and every other tile takes its index from kGroundColourIndex.
  for (int tile = 0; tile <= kBadGroundTile; ++tile) {
    if (tile == 0 || tile == 4) {
      ground.push_back(emptyFrame());
    } else if (tile == kBadGroundTile) {
      ground.push_back(solidFrame(0, 0, 48, 48, 60));
    } else {
      ground.push_back(solidFrame(0, 0, 48, 48, kGroundColourIndex[tile]));
    }
  }
  writeDatArchiveFile((data / "tile0.dat").string(), {{"tile0.epf", makeEpfSprite(ground)}});

  std::vector<EpfFrameSpec> objectTiles;
  for (int tile = 0; tile < kSceneObjectTableSize; ++tile) {
    if (tile == 0) {
      objectTiles.push_back(emptyFrame());
    } else if (tile == 2) {
      // Tile 2 starts 10 rows down and is 38 rows high, so its top 10 rows stay transparent while
      // its bottom edge still lies on row 48.
      objectTiles.push_back(solidFrame(0, 10, 48, 38, static_cast<std::uint8_t>(100 + tile)));
    } else {
      // Object tile n is filled with index 100 + n, so each object tile has its own colour.
      objectTiles.push_back(solidFrame(0, 0, 48, 48, static_cast<std::uint8_t>(100 + tile)));
    }
  }
  writeDatArchiveFile((data / "tilec0.dat").string(), {{"tilec0.epf", makeEpfSprite(objectTiles)}});
}

}  // namespace tavrin::test
