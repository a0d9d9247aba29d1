// Map objects of the demo: trees, bushes, rocks, flowers, reeds, lily pads,
// a well, fences, stone walls and houses (the signposts are NPCs, see
// demo_signpost_art.h). Each is drawn whole into one picture in the local
// coordinates of the cell it stands on (its base cell, local rows 0..47;
// rows above are negative), and is then cut into the column of 48-pixel
// tiles that the object table stacks upward from that cell. A house is four
// such columns cut from one picture.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

enum class Thing { Oak, Pine, Bush, Boulder, Pebble, Flowers, Reeds, LilyPad, Well, Fence, Wall, House };

struct ObjectKey {
  Thing thing = Thing::Oak;
  // Oak 0..1, Flowers 0..2, House 0..1 (roof and door), Wall: the mask of
  // wall neighbours (side::kN | kE | kS | kW).
  int variant = 0;
  // House: the column 0..3, left to right.
  int part = 0;

  std::string name() const;
  bool operator<(const ObjectKey& other) const;
};

inline constexpr int kHouseColumns = 4;
// Rows of cells a house's picture covers, its base row included; only the
// base row (the front wall) is blocked.
inline constexpr int kHouseDepth = 3;
// Column of the door, by house variant.
int houseDoorColumn(int variant);

struct ObjectArt {
  PixelCanvas canvas;
  int x0 = 0;  // local columns of this object's tiles: [x0, x1)
  int x1 = kTileSize;
  // Local x of the left edge of the cell the object stands on (a house
  // column: its offset from the house's first column).
  int cellX = 0;
  // Edge walls of the base cell (bit 0 bottom, 1 top, 2 left, 3 right).
  std::uint8_t edgeWalls = 0;
};

ObjectArt drawObject(const ObjectKey& key);

// Whether the object's cell is closed to walking (a fence only walls an
// edge; flowers, reeds and lily pads do not block by themselves).
bool blocksCell(Thing thing);

}  // namespace tavrin::test::demo
