// The demo's signpost: a post under a board cut as an arrow pointing right,
// with marks standing for its letters. The signposts that offer the world
// map are NPCs wearing it as their look (monster kSignpost, demo_monsters.h),
// so a click anywhere on the drawn board or post finds them.
#pragma once

#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {

// The board in the local coordinates of the signpost's cell (0..47 across
// and down; rows above the cell are negative): columns [x0, x1), rows
// [y0, y1), the arrow's tip included. Most of it lies over the cell above.
struct SignpostBoard {
  int x0, y0, x1, y1;
};
inline constexpr SignpostBoard kSignpostBoard{6, -12, 44, 4};

// The client draws an NPC's feet 4 pixels below the centre of its cell:
// the post stands there, a little higher in its cell than the map objects
// stand, so that the shadow the renderer casts from the feet starts at the
// foot of the post.
inline constexpr int kSignpostFeetX = 24;
inline constexpr int kSignpostFeetY = 28;

// The signpost's picture in the monster palette (wood ramp 24..31, outline
// 1, ground shadow 80), its left and top relative to the feet.
EpfFrameSpec signpostPicture();

}  // namespace tavrin::test::demo
