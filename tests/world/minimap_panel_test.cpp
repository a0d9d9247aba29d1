// Geometry of the minimap panel and the full map: steps, scroll, mappings,
// the fitted picture, the hovered cell and the placed labels.
#include "client/world/minimap_panel.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(MinimapPanelGeometry, ZoomAndOpacityStepsClampToTheirRange) {
  struct Case {
    int step;
    int cell;
    int dot;
    int percent;
  };
  // Steps are clamped to 0..4 for cell and dot sizes, while opacity already bottoms out at 25%
  // from step 3.
  const Case cases[] = {{-3, 3, 3, 100}, {0, 3, 3, 100}, {1, 4, 3, 75}, {2, 6, 4, 50},
                        {3, 9, 6, 25},   {4, 14, 9, 25}, {9, 14, 9, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    EXPECT_EQ(minimapCellSize(c.step), c.cell);
    EXPECT_EQ(minimapDotSize(minimapCellSize(c.step)), c.dot);
    EXPECT_EQ(minimapOpacityPercent(c.step), c.percent);
  }
}

TEST(MinimapPanelGeometry, ScrollFollowsThePlayerInsideLargeMapsAndCentresSmallOnes) {
  struct Case {
    int cells;
    double player;
    int expected;
  };
  // Zoom 4 (14 px per cell), horizontal extent 160.
  const Case cases[] = {
      {20, 0.0, 0},                // clamped at the left edge
      {20, 10 * 48 + 24, 67},      // 14 * 504 / 48 - 80
      {20, 19 * 48 + 24, 120},     // clamped at D * W - 160
      {10, 5 * 48, -10},           // 140 px wide: centred
      {0, 5 * 48, 14 * 5 - 80},    // no map size: no clamping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    // Scroll is 14 * player pixel / 48 minus the half extent 80, clamped to the range 0..cells *
    // 14 - 160. For example, 14 * 504 / 48 - 80 = 67. A map narrower than 160 is centred instead,
    // at (140 - 160) / 2 = -10.
    EXPECT_EQ(minimapScroll(14, c.player, c.cells, 160, 80), c.expected);
  }
  // Vertically, 8 cells of 14 make 112 pixels against an extent of 142, so the map is centred at
  // (112 - 142) / 2 = -15.
  EXPECT_EQ(minimapScroll(14, 4 * 48, 8, 142, 71), -15);
}

TEST(MinimapPanelGeometry, VisibleCellsStayInsideTheMap) {
  // A negative scroll would start before cell 0, so the range is clamped to columns 0..9 and rows
  // 0..7.
  const CellRange centred = minimapVisibleCells(14, -10, -15, 10, 8);
  EXPECT_EQ(centred.c0, 0);
  EXPECT_EQ(centred.c1, 9);
  EXPECT_EQ(centred.r0, 0);
  EXPECT_EQ(centred.r1, 7);
  // Start cells are scroll / 14 and end cells are (extent + scroll) / 14, with an extent of 160
  // across and 142 down.
  const CellRange scrolled = minimapVisibleCells(14, 67, 30, 20, 15);
  EXPECT_EQ(scrolled.c0, 4);
  EXPECT_EQ(scrolled.c1, 16);  // (160 + 67) / 14
  EXPECT_EQ(scrolled.r0, 2);
  EXPECT_EQ(scrolled.r1, 12);  // (142 + 30) / 14
  EXPECT_TRUE(minimapVisibleCells(14, 0, 0, 0, 0).empty());
}

TEST(MinimapPanelGeometry, MappingPlacesCellsAtTheCentreOfTheirSpan) {
  // A mapping holds an origin, a pixel extent and a cell count per axis. On the panel each cell is
  // 14 pixels wide, so cell 0 centres at 34 + 7.
  const MapMapping panel{34, 57, 14, 1, 14, 1};
  EXPECT_EQ(mapCellCentre(panel, 0, 0).x, 41);
  EXPECT_EQ(mapCellCentre(panel, 5, 4).y, 57 + 56 + 7);
  const MapMapping full{281, 78, 717, 10, 574, 8};
  // Span edges fall at extent * i / cells. Cell 5 runs from 358 to 430, so its centre is 358 + 72
  // / 2. Vertically, cell 4 runs from 287 to 358, so its centre is 287 + 35.
  EXPECT_EQ(mapCellCentre(full, 5, 4).x, 281 + 358 + 36);
  EXPECT_EQ(mapCellCentre(full, 5, 4).y, 78 + 287 + 35);
}

TEST(MinimapPanelGeometry, FullMapPictureFitsTheMapArea) {
  // A picture of 770 x 462 keeps the 100:60 ratio exactly.
  const SDL_Rect r = fullMapPictureRect(100, 60);  // s = 31580
  EXPECT_EQ(r.x, 254);
  EXPECT_EQ(r.y, 134);
  EXPECT_EQ(r.w, 770);
  EXPECT_EQ(r.h, 462);
  const SDL_Rect tall = fullMapPictureRect(10, 8);
  EXPECT_EQ(tall.w, 717);
  EXPECT_EQ(tall.h, 574);
  EXPECT_EQ(tall.x, 281);
  // A one-pixel-wide strip still gets a column.
  const SDL_Rect strip = fullMapPictureRect(1, 5000);  // s = 470
  // The width is kept at one pixel rather than dropping to zero, while a map of zero width gives
  // an empty rect.
  EXPECT_EQ(strip.w, 1);
  EXPECT_EQ(strip.h, 573);
  EXPECT_EQ(fullMapPictureRect(0, 5).w, 0);
}

TEST(MinimapPanelGeometry, SpanIndexMatchesItsDefinitionEverywhere) {
  for (const int cells : {1, 3, 7, 10, 255}) {
    for (const int extent : {1, 5, 462, 771}) {
      for (int pos = 100; pos < 100 + extent; ++pos) {
        const int k = fullMapSpanIndex(pos, 100, extent, cells);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, cells);
        // Spans can be empty when there are more cells than pixels; the
        // found one holds the pixel or is the nearest non-empty one below.
        if (extent >= cells) {
          // Span k covers pixels from 100 + extent * k / cells up to, but not including, 100 +
          // extent * (k + 1) / cells.
          ASSERT_LE(100 + extent * k / cells, pos) << cells << " " << extent;
          ASSERT_LT(pos, 100 + extent * (k + 1) / cells) << cells << " " << extent;
        }
      }
    }
  }
  EXPECT_EQ(fullMapDotSize(717, 10), 16);
  EXPECT_EQ(fullMapDotSize(770, 255), 6);
  EXPECT_EQ(fullMapDotSize(770, 60), 8);
}

TEST(MinimapPanelGeometry, HoverLabelFlipsAwayFromTheCanvasEdges) {
  struct Case {
    int mx, my, w, h;
    SDL_Rect expected;
  };
  const Case cases[] = {
      {300, 200, 80, 20, {314, 214, 96, 28}},
      {1200, 200, 80, 20, {1090, 214, 96, 28}},   // opens to the left
      {300, 690, 80, 20, {314, 648, 96, 28}},     // opens upwards
      {20, 10, 2000, 20, {4, 24, 2016, 28}},      // too wide: held at 4
  };
  for (const Case& c : cases) {
    // The box is the label plus 16 by 8 and sits 14 pixels right of and below the cursor. Near the
    // canvas edges it flips left or up, as in 1200 - 14 - 96 = 1090 and 690 - 14 - 28 = 648. A box
    // too wide for either side is held at x 4.
    const SDL_Rect r = fullMapHoverBox(c.mx, c.my, c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x) << c.mx;
    EXPECT_EQ(r.y, c.expected.y) << c.mx;
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

TEST(MinimapPanelGeometry, CameraHintSitsBelowItsAnchor) {
  EXPECT_EQ(cameraHintPosition(kMinimapPanelRect, 200).x, 20);
  EXPECT_EQ(cameraHintPosition(kMinimapPanelRect, 200).y, 194);
  EXPECT_EQ(cameraHintPosition(kMinimapToggleRect, 100).y, 36);
  // A hint that would run past the right edge moves left, and one wider than the canvas is held at
  // x 6.
  EXPECT_EQ(cameraHintPosition(SDL_Rect{1000, 0, 10, 10}, 300).x, 742);
  EXPECT_EQ(cameraHintPosition(SDL_Rect{0, 0, 10, 10}, 2000).x, 6);
}

TEST(MinimapPanelGeometry, SquaresAndHitsNeedRoom) {
  // The square's corner is the centre minus size / 2, here 41 - 6 = 35. That corner must not pass
  // the left bound 34, and corner + size must not pass the right bound.
  EXPECT_TRUE(squareInside(41, 49, 13, 34, 42, 184, 184));
  EXPECT_FALSE(squareInside(41, 49, 13, 36, 42, 184, 184));   // crosses the left bound
  EXPECT_FALSE(squareInside(178, 49, 13, 24, 42, 184, 184));  // 172 + 13 > 184
  EXPECT_TRUE(squareInside(177, 49, 13, 24, 42, 184, 184));
  // A rect of zero width is never hit, even at its own corner.
  EXPECT_FALSE(rectHit(SDL_Rect{10, 10, 0, 5}, 10, 10));
  EXPECT_TRUE(rectHit(kMinimapZoomInButton, 166, 22));
  EXPECT_FALSE(rectHit(kMinimapZoomInButton, 184, 22));
}

}  // namespace
}  // namespace tavrin
