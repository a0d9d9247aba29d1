// Where a fitted item icon goes: centred in its box at the smaller scale,
// overhanging by up to 6 scaled pixels a side, cropped evenly beyond that.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "client/render/item_icons.h"

// SDL_Rect lives in the global namespace, so its comparison and printer do
// too (gtest finds them by argument-dependent lookup).
inline bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
  // Field-by-field equality and a printer let EXPECT_EQ compare rects and show them on failure.
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
inline std::ostream& operator<<(std::ostream& out, const SDL_Rect& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace tavrin {
namespace {

// Each case gives the expected source crop and target rect. At scale 1 in a 32 box at most 32 + 2
// x 6 = 44 pixels draw, so a 48-wide icon loses 2 columns a side and its target starts 6 left of
// the box. At scale 1.5 in a 30 box the overhang is round(9), giving 48 target pixels from 32
// source pixels with 4 cropped each side.
TEST(ItemIconPlacement, CentresOverhangsAndCropsEvenly) {
  const struct {
    const char* what;
    SDL_Rect box;
    int w;
    int h;
    double sx;
    double sy;
    SDL_Rect source;
    SDL_Rect target;
  } cases[] = {
      {"fits inside", {100, 200, 32, 32}, 20, 10, 1, 1, {0, 0, 20, 10}, {106, 211, 20, 10}},
      {"40 in 32 overhangs 4 a side", {100, 200, 32, 32}, 40, 40, 1, 1, {0, 0, 40, 40}, {96, 196, 40, 40}},
      {"44 in 32 overhangs the full 6", {100, 200, 32, 32}, 44, 44, 1, 1, {0, 0, 44, 44}, {94, 194, 44, 44}},
      {"48 in 32 keeps the middle 44", {100, 200, 32, 32}, 48, 48, 1, 1, {2, 2, 44, 44}, {94, 194, 44, 44}},
      {"45 in 32: the odd pixel goes right", {0, 0, 32, 32}, 45, 45, 1, 1, {0, 0, 44, 44}, {-6, -6, 44, 44}},
      {"wide icon cropped in width only", {0, 0, 32, 32}, 60, 20, 1, 1, {8, 0, 44, 20}, {-6, 6, 44, 20}},
      {"scale 2: 40 in 64", {100, 200, 64, 64}, 40, 40, 2, 2, {0, 0, 40, 40}, {92, 192, 80, 80}},
      {"scale 2: 48 in 64 keeps 44", {100, 200, 64, 64}, 48, 48, 2, 2, {2, 2, 44, 44}, {88, 188, 88, 88}},
      {"the smaller scale draws, each axis overhangs by its own",
       {0, 0, 64, 32}, 40, 40, 2, 1, {0, 0, 40, 40}, {12, -4, 40, 40}},
      {"overhang of round(6 x 1.5) = 9", {0, 0, 30, 30}, 40, 40, 1.5, 1.5, {4, 4, 32, 32}, {-9, -9, 48, 48}},
      {"half pixels round away from zero", {0, 0, 40, 40}, 15, 15, 1.5, 1.5, {0, 0, 15, 15}, {8, 8, 23, 23}},
      {"scale 0 draws one pixel, uncropped", {0, 0, 32, 32}, 40, 40, 0, 1, {0, 0, 40, 40}, {15, 15, 1, 1}},
      {"a negative scale likewise", {0, 0, 32, 32}, 40, 40, -2, -2, {0, 0, 40, 40}, {15, 15, 1, 1}},
      {"an empty box crops to its overhang", {10, 10, 0, 0}, 40, 40, 1, 1, {14, 14, 12, 12}, {4, 4, 12, 12}},
      {"a tiny scale keeps at least one source pixel", {0, 0, -20, -20}, 40, 40, 0.01, 0.01, {19, 19, 1, 1},
       {-10, -10, 1, 1}},
  };
  for (const auto& c : cases) {
    // Only the smaller of sx and sy scales the drawing. The 64 x 32 case therefore draws 40 x 40,
    // centred at x 12 and overhanging 4 at the top and bottom.
    const ItemIconPlacement p = placeItemIcon(c.box, c.w, c.h, c.sx, c.sy);
    EXPECT_EQ(p.source, c.source) << c.what;
    EXPECT_EQ(p.target, c.target) << c.what;
  }
}

// For NaN and infinite scales only bounds are checked: a target of at least one pixel each way and
// a source inside the 40-wide icon.
TEST(ItemIconPlacement, ScalesThatAreNotNumbersDrawOnePixel) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  for (const auto& [sx, sy] : {std::pair{nan, 1.0}, std::pair{1.0, nan}, std::pair{inf, inf}}) {
    const ItemIconPlacement p = placeItemIcon(SDL_Rect{0, 0, 32, 32}, 40, 40, sx, sy);
    EXPECT_GE(p.target.w, 1);
    EXPECT_GE(p.target.h, 1);
    EXPECT_GE(p.source.w, 1);
    EXPECT_LE(p.source.x + p.source.w, 40);
    EXPECT_GE(p.source.x, 0);
  }
}

}  // namespace
}  // namespace tavrin
