// Ground tiles of the demo: 48 x 48 pictures of grass, forest floor, dirt,
// sand, cobbles and water, drawn procedurally into palette indices, and the
// blended edges between two grounds for the sides and corners of a cell
// whose neighbours are of another kind.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

enum class Ground { Grass, Forest, Dirt, Sand, Cobble, Water };

// The plain picture of a ground; `variant` picks one of a few looks.
PixelCanvas plainGround(Ground ground, int variant);
// How many plain variants each ground has.
int groundVariants(Ground ground);

// Neighbour mask of a cell: a bit is set when that neighbour is of the same
// kind (or the map ends there).
namespace side {
inline constexpr int kN = 1, kE = 2, kS = 4, kW = 8, kNE = 16, kSE = 32, kSW = 64, kNW = 128;
inline constexpr int kAll = 255;
}  // namespace side

// Clears the diagonal bits that cannot matter: a diagonal counts only when
// both sides next to it are set.
int normaliseMask(int mask);

// A cell of `over` whose missing neighbours are filled with `under` along
// those sides (and in the notches of missing diagonals).
PixelCanvas edgedGround(Ground over, Ground under, int mask);
// The same from the plain pictures (variant 0) of the two grounds.
PixelCanvas edgedGround(Ground over, Ground under, int mask, const PixelCanvas& overPicture,
                        const PixelCanvas& underPicture);

}  // namespace tavrin::test::demo
