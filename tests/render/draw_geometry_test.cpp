// Arithmetic of the drawing helpers: darkness curve, slider knob, scrollbar
// geometry, cursor frames and rounded box rows.
#include "client/render/draw_geometry.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(DarknessCurve, StepsThenFalls) {
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},   {1, 25},  {2, 51},  {3, 76}, {10, 255},
                                       {11, 180}, {100, 108}, {231, 0}, {232, 0}, {255, 0}};
  for (const auto& [light, alpha] : cases) EXPECT_EQ(fadeAlpha(light), alpha) << light;
}

TEST(SliderKnob, SizeTravelAndDirection) {
  SDL_Rect track{10, 20, 5, 100};
  SDL_Rect copy{}, knob{};
  sliderKnobRect(track, 0, 10, false, copy, knob);
  EXPECT_TRUE(sameRect(copy, track));
  // 5 * 13 / 5 = 13 wide, 13 * 38 / 13 = 38 high; travel 62.
  EXPECT_TRUE(sameRect(knob, SDL_Rect{10 + 2 - 6, 20, 13, 38}));
  sliderKnobRect(track, 99, 10, false, copy, knob);  // beyond the maximum: the end
  EXPECT_EQ(knob.y, 20 + 62);
  sliderKnobRect(track, 10, 10, true, copy, knob);  // reversed: the maximum at the top
  EXPECT_EQ(knob.y, 20);
  sliderKnobRect(track, 1, 0, false, copy, knob);  // maximum 0 counts as 1
  EXPECT_EQ(knob.y, 20 + 62);
  sliderKnobRect(SDL_Rect{0, 0, 1, 5}, 0, 1, false, copy, knob);  // narrow groove, short track
  EXPECT_EQ(knob.w, 6);
  EXPECT_EQ(knob.h, 12);
  EXPECT_EQ(knob.y, 0);
}

TEST(ScrollbarGeometry, ThumbPositionAndScaledArt) {
  SDL_Rect art{}, thumb{};
  ASSERT_TRUE(scrollbarGeometry(SDL_Rect{100, 50, 20, 200}, 100, 10, 45, 1, 1, 8, 12, 20, art, thumb));
  EXPECT_TRUE(sameRect(art, SDL_Rect{106, 50, 8, 200}));
  EXPECT_TRUE(sameRect(thumb, SDL_Rect{104, 50 + 180 * 45 / 90, 12, 20}));
  // All rows visible: the thumb sits at the top.
  ASSERT_TRUE(scrollbarGeometry(SDL_Rect{100, 50, 20, 200}, 5, 10, 3, 1, 1, 8, 12, 20, art, thumb));
  EXPECT_EQ(thumb.y, 50);
  // Scaled 3/2 with rounding: 8 -> 12, 12 -> 18, 20 -> 30.
  ASSERT_TRUE(scrollbarGeometry(SDL_Rect{0, 0, 40, 300}, 10, 5, 5, 3, 2, 8, 12, 20, art, thumb));
  EXPECT_EQ(art.w, 12);
  EXPECT_EQ(thumb.w, 18);
  EXPECT_EQ(thumb.h, 30);
  EXPECT_EQ(thumb.y, 270);
  // Thumb art taller than the track: as tall as the track, never moving.
  ASSERT_TRUE(scrollbarGeometry(SDL_Rect{0, 0, 10, 15}, 50, 5, 30, 1, 1, 8, 12, 20, art, thumb));
  EXPECT_EQ(thumb.h, 15);
  EXPECT_EQ(thumb.w, 10);
  EXPECT_EQ(thumb.y, 0);
  EXPECT_FALSE(scrollbarGeometry(SDL_Rect{0, 0, 0, 15}, 1, 1, 0, 1, 1, 8, 12, 20, art, thumb));
  EXPECT_FALSE(scrollbarGeometry(SDL_Rect{0, 0, 5, 15}, 1, 1, 0, 0, 1, 8, 12, 20, art, thumb));
}

TEST(ThumbDrag, PointerAlongTheTravelPicksTheNearestFirstRow) {
  const SDL_Rect track{0, 100, 10, 230};
  const SDL_Rect thumb{0, 0, 10, 20};  // travel 210
  struct Case {
    int y, total, visible, row;
  };
  const Case cases[] = {
      {100 + 105, 282, 245, 19},  // 18.5 rounds up
      {100 + 57, 282, 245, 10},   // 10.04
      {100 + 3, 282, 245, 1},     // 0.53
      {100 + 2, 282, 245, 0},     // 0.35
      {100 + 210, 282, 245, 37},  // the end of the travel
      {20, 282, 245, 0},          // above the track
      {900, 282, 245, 37},        // below it: the last first row
      {100 + 105, 10, 10, 0},     // everything fits
      {100 + 105, 4, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thumbDragToRow(track, thumb, c.y, c.total, c.visible), c.row) << c.y << " " << c.total;
  }
  // A thumb as tall as the track still has a travel of one pixel.
  EXPECT_EQ(thumbDragToRow(SDL_Rect{0, 0, 10, 20}, SDL_Rect{0, 0, 10, 20}, 0, 50, 10), 0);
  EXPECT_EQ(thumbDragToRow(SDL_Rect{0, 0, 10, 20}, SDL_Rect{0, 0, 10, 20}, 1, 50, 10), 40);
}

TEST(CursorFrames, TwelvePerSecondWrappingAndNeverNegative) {
  EXPECT_EQ(cursorFrameIndex(0.0, 8), 0);
  EXPECT_EQ(cursorFrameIndex(0.25, 8), 3);
  EXPECT_EQ(cursorFrameIndex(1.0, 8), 4);
  EXPECT_EQ(cursorFrameIndex(-0.1, 8), 7);
  EXPECT_EQ(cursorFrameIndex(1e300, 8), 0);
  EXPECT_EQ(cursorFrameIndex(1.0, 0), 0);
}

TEST(RoundedBoxRows, CornerInsetsAndRadiusLimit) {
  EXPECT_EQ(roundedBoxRadius(40, 10, 100), 5);
  EXPECT_EQ(roundedBoxRadius(40, 1, 100), 0);
  EXPECT_EQ(roundedBoxRadius(40, 40, -3), 0);
  // Radius 5: rows 0..4 have d = 4..0, rows 5.. none until the bottom five.
  const int top[] = {2, 1, 0, 0, 0};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(roundedBoxInset(row, 20, 5), top[row]) << row;
  EXPECT_EQ(roundedBoxInset(10, 20, 5), 0);
  EXPECT_EQ(roundedBoxInset(19, 20, 5), 2);
  EXPECT_EQ(roundedBoxInset(15, 20, 5), 0);
}

}  // namespace
}  // namespace tavrin
