// HUD geometry and text rules: art mapping, gauge arithmetic, number and
// coordinate labels, label fitting, the timer text and clock, and the
// popup menu layout.
#include <gtest/gtest.h>

#include <string>

#include "client/hud/hud_layout.h"

namespace tavrin {
namespace {

// SDL_Rect has no equality operator, so all four fields are compared here.
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(HudLayout, InfoLabelsSitAtTheirCanvasRectangles) {
  const SDL_Rect expected[4] = {{1067, 15, 125, 17}, {1195, 15, 55, 17}, {1066, 36, 111, 18}, {1180, 36, 70, 18}};
  for (int i = 0; i < 4; ++i) {
    const SDL_Rect& r = hudInfoLabelRects()[static_cast<std::size_t>(i)];
    EXPECT_TRUE(sameRect(r, expected[i])) << i << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  // Checks one art-to-canvas point on each axis: art x 812 maps to canvas 1051, and art y 729 maps
  // to 683.
  EXPECT_EQ(hudArtX(812), 1051);
  EXPECT_EQ(hudArtY(729), 683);
}

TEST(HudLayout, GaugeFractionOfValueAndMaximum) {
  struct Case {
    std::uint32_t value, maximum;
    bool drawn;
    int width;  // gauge pixels
  };
  const Case cases[] = {
      {0, 100, true, 0},       // empty: nothing visible
      {100, 100, true, 136},   // full
      {250, 100, true, 136},   // over the maximum stays full
      {50, 100, true, 68},     //
      {5, 0, false, 0},        // maximum 0: no gauge at all
      {0xFFFFFFFFu, 0xFFFFFFFFu, true, 136},  // read unsigned
  };
  // When drawn is false, gaugeFraction returns an empty optional, and the width is checked only
  // when a fraction exists.
  for (const Case& c : cases) {
    const auto f = gaugeFraction(c.value, c.maximum);
    ASSERT_EQ(f.has_value(), c.drawn) << c.value << "/" << c.maximum;
    if (f) {
      EXPECT_EQ(hudGaugeWidth(*f), c.width) << c.value << "/" << c.maximum;
    }
  }
}

TEST(HudLayout, GaugeRectanglesGrowLeftFromTheRightEdge) {
  struct Case {
    double fraction;
    int width;  // 0: not drawn
  };
  // Of 136 pixels, 0.05 gives 6.8 and expects 7, while 0.06 gives 8.16 and expects 8, so widths
  // round to nearest. Yet 0.01 gives 1.36 and expects 0, so so thin a sliver is not drawn.
  // Negative and over-one fractions end at 0 and 136.
  const Case cases[] = {{0.01, 0}, {0.05, 7}, {0.06, 8}, {1.0, 136}, {1.5, 136}, {-0.05, 0}, {0.0, 0}};
  for (const Case& c : cases) {
    const SDL_Rect r = hudGaugeRect(659, c.fraction);
    EXPECT_EQ(r.w, c.width) << c.fraction;
    if (c.width > 0) {
      // The right edge stays at 1261, so x is 1261 minus the width.
      EXPECT_EQ(r.x + r.w, 1261);
      EXPECT_EQ(r.y, 617);
      EXPECT_EQ(r.h, 15);
    }
  }
  for (int artY : {659, 678, 716}) EXPECT_EQ(hudGaugeRect(artY, 1.0).h, 15) << artY;
  // 50 gives 68, half of 136, so the argument reads as a percentage; 150 and -5 end at full and
  // empty.
  EXPECT_EQ(hudGaugeWidth(experienceFraction(150)), 136);
  EXPECT_EQ(hudGaugeWidth(experienceFraction(-5)), 0);
  EXPECT_EQ(hudGaugeWidth(experienceFraction(50)), 68);
}

TEST(HudLayout, NumberLabelsEndAtTheRightButNeverPassTheLeftLimit) {
  const auto& specs = hudBarLabelSpecs();
  // With 40 the label ends at 1254. With 500 it would start far left, so it is held at the limit
  // 1126. Specs 4 and 5 show the same clamp: 90 lands only 23 left of 20.
  EXPECT_EQ(hudBarLabelX(specs[0], 40), 1214);
  EXPECT_EQ(hudBarLabelX(specs[0], 500), 1126);
  EXPECT_EQ(hudBarLabelX(specs[4], 20), 1170);
  EXPECT_EQ(hudBarLabelX(specs[4], 90), 1147);
  EXPECT_EQ(hudBarLabelX(specs[5], 20), 1234);
  EXPECT_EQ(hudBarLabelX(specs[5], 90), 1211);
}

TEST(HudLayout, TileCoordinatesAreThreeDigits) {
  // Values are clamped to 0..999 and zero-padded to three digits.
  const std::pair<int, const char*> cases[] = {{7, "007"}, {1234, "999"}, {0, "000"}, {-3, "000"}, {999, "999"}, {42, "042"}};
  for (const auto& [tile, text] : cases) EXPECT_EQ(formatTileCoordinate(tile), text) << tile;
}

TEST(HudLayout, LabelsAreCutAtWholeCharactersWithAnEllipsis) {
  // Every character, one byte or several, is 10 pixels wide.
  const WidthMeasurer measure = [](const std::string& s) {
    int chars = 0;
    // Bytes whose top bits are 10 are UTF-8 continuation bytes, so each code point counts once.
    for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
    return chars * 10;
  };
  EXPECT_EQ(fitHudLabel("Kelmo", 50, measure), "Kelmo");
  // "Kelmorin" is 80 pixels. "Kel..." is six characters, exactly 60, so the ellipsis counts toward
  // the width.
  EXPECT_EQ(fitHudLabel("Kelmorin", 60, measure), "Kel...");
  // Five two-byte characters make 50 pixels. One character plus "..." fits 40, and the cut never
  // splits a byte sequence.
  EXPECT_EQ(fitHudLabel("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 40, measure), "\xC3\xA9...");
  EXPECT_EQ(fitHudLabel("\xE6\x97\xA5", 5, measure), "");  // one character that does not fit even cut
  EXPECT_EQ(fitHudLabel("ab", 20, measure), "ab");
  EXPECT_EQ(fitHudLabel("", 100, measure), "");
}

TEST(HudLayout, TimerTextCountsUpOrDown) {
  struct Case {
    int mode;
    std::uint32_t target;
    double elapsed;
    const char* text;
  };
  // Mode 2 counts down from target and mode 1 counts up. Down, 0.5 s left shows "00:01" and 3599.5
  // shows "01:00:00", so remaining time rounds up. Up, 59.9 shows 59 seconds. The hour field
  // appears once the shown value reaches 3600, or always in mode 1.
  const Case cases[] = {
      {2, 59, 0.0, "00:59"},      {2, 3600, 0.0, "01:00:00"}, {1, 600, 59.9, "00:00:59"},
      {2, 59, 58.5, "00:01"},     {2, 59, 80.0, "00:00"},     {1, 100000, 3725.0, "01:02:05"},
      {2, 7200, 3600.5, "01:00:00"}, {2, 3660, 61.0, "59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatTimerText(c.mode, c.target, c.elapsed), c.text) << c.mode << " " << c.target;
}

TEST(HudLayout, TimerClockStepsAreClampedAndEndAtTheTarget) {
  int mode = 2;
  double clock = 0.0;
  // A 2.0 s step advances only 0.25, and a negative step adds nothing.
  advanceHudTimer(mode, 10, clock, 2.0);
  EXPECT_DOUBLE_EQ(clock, 0.25);
  advanceHudTimer(mode, 10, clock, -1.0);
  EXPECT_DOUBLE_EQ(clock, 0.25);
  EXPECT_EQ(mode, 2);
  clock = 9.9;
  // Reaching the target sets mode to 0, after which the clock no longer moves.
  advanceHudTimer(mode, 10, clock, 0.1);
  EXPECT_EQ(mode, 0);
  const double stopped = clock;
  advanceHudTimer(mode, 10, clock, 0.1);
  EXPECT_DOUBLE_EQ(clock, stopped);
}

TEST(HudLayout, PopupMenuSitsAboveItsAnchorWithinTheCanvas) {
  const SDL_Rect anchor{972, 681, 79, 22};
  const PopupMenuLayout menu = layoutPopupMenu(anchor, 60, 18, 1280, 720);
  // padding max(5, 79/8) = 9; gap max(3, 18/5) = 3; width max(79, 78) = 79.
  EXPECT_EQ(menu.padding, 9);
  // Height 114 is six 18-pixel rows plus a 3-pixel gap above and below. The box ends 2 pixels
  // above the anchor: 681 - 116 = 565.
  EXPECT_TRUE(sameRect(menu.box, SDL_Rect{972, 681 - 114 - 2, 79, 114}));
  for (int i = 0; i < 6; ++i) {
    // Rows are inset 2 pixels on each side of the 79-wide box.
    EXPECT_TRUE(sameRect(menu.rows[static_cast<std::size_t>(i)], SDL_Rect{974, 565 + 3 + i * 18, 75, 18})) << i;
  }
  // A very wide label pushes the box right so that it stays on the canvas.
  const PopupMenuLayout wide = layoutPopupMenu(SDL_Rect{5, 681, 79, 22}, 400, 18, 1280, 720);
  EXPECT_EQ(wide.box.x, 0);
  // 418 is the 400-pixel label plus 9 pixels of padding on each side.
  EXPECT_EQ(wide.box.w, 418);
  const PopupMenuLayout high = layoutPopupMenu(SDL_Rect{1200, 10, 79, 22}, 10, 18, 1280, 720);
  // There is no room above an anchor at y 10, so the box is held at the top edge.
  EXPECT_EQ(high.box.y, 0);
  EXPECT_EQ(high.box.x, 1200);
  // No anchor: nothing.
  const PopupMenuLayout none = layoutPopupMenu(SDL_Rect{972, 681, 0, 22}, 60, 18, 1280, 720);
  EXPECT_EQ(none.box.w, 0);
  EXPECT_EQ(none.rows[0].w, 0);
}

}  // namespace
}  // namespace tavrin
