// See-through strips: the ellipse radii and ring alphas, the strips of a
// slice (exact cover, order, merging, the edge cases), when the world pass
// uses them, and the faded slice read back from the canvas.
#include "client/world/see_through.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

using Strips = std::vector<SeeThroughStrip>;

Strips build(SeeThroughRect rect, SeeThroughFocus focus, int minAlpha = 100, int rowStep = 8) {
  Strips out{{1, 2, 3, 4, 5}};  // left over from a slice before: emptied first
  buildSeeThroughStrips(out, rect, focus, minAlpha, rowStep);
  return out;
}

TEST(SeeThroughStrips, RadiiShrinkByCubeRootsOfTwelfths) {
  const std::array<int, 13> hundred = {100, 97, 94, 90, 87, 83, 79, 74, 69, 62, 55, 43, 0};
  EXPECT_EQ(seeThroughRadii(100), hundred);
  EXPECT_EQ(seeThroughRadii(0), (std::array<int, 13>{}));
  EXPECT_EQ(seeThroughRadii(-7), (std::array<int, 13>{}));
  EXPECT_EQ(seeThroughRadii(1), (std::array<int, 13>{1}));
  // Each radius is the largest n with 12 n^3 <= (12 - k) r^3, also where a
  // floating cube root would round the wrong way and where r^3 passes 64 bits.
  for (int r : {2, 3, 12, 24, 48, 99, 101, 250, 999, 12345, 2000000, 2147483647}) {
    const auto radii = seeThroughRadii(r);
    EXPECT_EQ(radii[0], r);
    EXPECT_EQ(radii[12], 0);
    for (int k = 1; k < 12; ++k) {
      using Wide = unsigned __int128;
      const Wide n = static_cast<Wide>(radii[static_cast<std::size_t>(k)]);
      const Wide limit = Wide(12 - k) * Wide(r) * Wide(r) * Wide(r);
      EXPECT_TRUE(12 * n * n * n <= limit) << "r " << r << " k " << k;
      EXPECT_TRUE(12 * (n + 1) * (n + 1) * (n + 1) > limit) << "r " << r << " k " << k;
      EXPECT_LE(radii[static_cast<std::size_t>(k)], radii[static_cast<std::size_t>(k - 1)]);
    }
  }
}

TEST(SeeThroughStrips, RingAlphasRiseFromTheMinimumOutwards) {
  const struct {
    int minAlpha;
    std::array<std::uint8_t, 12> alphas;
  } cases[] = {
      {100, {249, 236, 223, 210, 197, 184, 171, 158, 145, 132, 119, 106}},
      {255, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {300, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {0, {244, 223, 202, 181, 159, 138, 117, 96, 74, 53, 32, 11}},
      {-20, {244, 223, 202, 181, 159, 138, 117, 96, 74, 53, 32, 11}},
      // 251 would be the outer ring: 250 and above become opaque.
      {150, {255, 242, 233, 224, 216, 207, 198, 189, 181, 172, 163, 154}},
      {240, {255, 255, 255, 255, 249, 248, 247, 246, 244, 243, 242, 241}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seeThroughRingAlphas(c.minAlpha), c.alphas) << "minAlpha " << c.minAlpha;
  }
}

TEST(SeeThroughStrips, SlicesOutsideTheFocusBoxOrEmptyAreOneOpaqueCopyOrNothing) {
  const SeeThroughFocus feet{500, 400, 100, 100};
  const struct {
    SeeThroughRect rect;
    Strips expected;
  } cases[] = {
      {{0, 0, 48, 48}, {{0, 48, 0, 48, 255}}},                 // far away
      {{352, 380, 48, 48}, {{380, 48, 352, 400, 255}}},        // x + w = cx - rx: touching is outside
      {{600, 380, 48, 48}, {{380, 48, 600, 648, 255}}},        // x = cx + rx
      {{480, 252, 48, 48}, {{252, 48, 480, 528, 255}}},        // y + h = cy - ry
      {{480, 500, 48, 48}, {{500, 48, 480, 528, 255}}},        // y = cy + ry
      {{480, 380, 0, 48}, {}},
      {{480, 380, 48, 0}, {}},
      {{480, 380, -5, 48}, {}},
      // In the box but below the outer ellipse: every band is one opaque
      // strip and they merge into one.
      {{580, 480, 30, 30}, {{480, 30, 580, 610, 255}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build(c.rect, feet), c.expected)
        << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
  }
}

TEST(SeeThroughStrips, TheFeetColumnBelongsToTheInnermostRingAndTheRightSideReachesOneFurther) {
  // One band whose middle row is the feet row: the half-widths are the radii.
  const Strips strips = build({-50, -1, 100, 2}, {0, 0, 100, 100}, 100, 2);
  const Strips expected = {{-1, 2, -50, -43, 119}, {-1, 2, -43, 44, 106}, {-1, 2, 44, 50, 119}};
  EXPECT_EQ(strips, expected);

  // A full band through the middle of radii 100: 255 | rings 0..11 | 11..0 | 255.
  const Strips wide = build({-120, -4, 240, 8}, {0, 0, 100, 100}, 100, 8);
  const std::array<int, 13> r = {100, 97, 94, 90, 87, 83, 79, 74, 69, 62, 55, 43, 0};
  const auto alphas = seeThroughRingAlphas(100);
  Strips band{{-4, 8, -120, -100, 255}};
  for (std::size_t k = 0; k < 11; ++k) band.push_back({-4, 8, -r[k], -r[k + 1], alphas[k]});
  band.push_back({-4, 8, -43, 44, alphas[11]});
  for (std::size_t k = 11; k-- > 0;) band.push_back({-4, 8, r[k + 1] + 1, r[k] + 1, alphas[k]});
  band.push_back({-4, 8, 101, 120, 255});
  EXPECT_EQ(wide, band);
}

TEST(SeeThroughStrips, MinAlphaOpaqueGivesOneStripPerRunOfIdenticalBands) {
  EXPECT_EQ(build({440, 320, 130, 150}, {500, 400, 100, 100}, 255, 8), (Strips{{320, 150, 440, 570, 255}}));
  // rowStep 0 is taken as 1.
  const SeeThroughRect rect{450, 350, 96, 90};
  EXPECT_EQ(build(rect, {500, 400, 100, 100}, 100, 0), build(rect, {500, 400, 100, 100}, 100, 1));
  EXPECT_EQ(build(rect, {500, 400, 100, 100}, 100, -3), build(rect, {500, 400, 100, 100}, 100, 1));
}

// The alpha a pixel of band middle row m gets, found per pixel: the
// innermost ellipse holding it (the feet column counts as inside every
// ellipse that reaches the band), its ring's alpha, or opaque.
struct Rings {
  explicit Rings(const SeeThroughFocus& f, int minAlpha)
      : rxs(seeThroughRadii(f.rx)), rys(seeThroughRadii(f.ry)), alphas(seeThroughRingAlphas(minAlpha)) {}
  std::array<int, 13> rxs;
  std::array<int, 13> rys;
  std::array<std::uint8_t, 12> alphas;
};

int expectedAlpha(int px, int m, const SeeThroughFocus& f, const Rings& rings) {
  const auto& rxs = rings.rxs;
  const auto& rys = rings.rys;
  const auto& alphas = rings.alphas;
  const std::int64_t d = std::llabs(static_cast<std::int64_t>(f.cy) - m);
  int alpha = 255;
  for (std::size_t k = 0; k < 12; ++k) {
    const std::int64_t rx = rxs[k];
    const std::int64_t ry = rys[k];
    if (rx <= 0 || ry <= 0 || d >= ry) break;
    std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(ry * ry - d * d)));
    while (root * root > ry * ry - d * d) --root;
    while ((root + 1) * (root + 1) <= ry * ry - d * d) ++root;
    const std::int64_t half = rx * root / ry;
    if (half == 0) break;
    const std::int64_t dx = static_cast<std::int64_t>(px) - f.cx;
    if (dx < 0 ? -dx > half : dx > half) break;
    alpha = alphas[k];
  }
  return alpha;
}

TEST(SeeThroughStrips, StripsCoverTheSliceOnceInOrderWithEachPixelsRingAlpha) {
  const SeeThroughRect rect{400, 300, 150, 120};
  int checked = 0;
  for (int rx : {1, 7, 60, 100, 333}) {
    for (int ry : {1, 13, 100, 250}) {
      for (int rowStep : {1, 3, 8, 50}) {
        for (const auto& [cx, cy] : {std::pair{475, 360}, std::pair{401, 419}, std::pair{560, 290}, std::pair{380, 430}}) {
          const SeeThroughFocus focus{cx, cy, rx, ry};
          SCOPED_TRACE(testing::Message() << "rx " << rx << " ry " << ry << " step " << rowStep << " at " << cx << ","
                                          << cy);
          const Strips strips = build(rect, focus, 100, rowStep);
          const Rings rings(focus, 100);
          std::vector<int> cover(static_cast<std::size_t>(rect.w * rect.h), 0);
          std::vector<int> alphaAt(cover.size(), -1);
          for (std::size_t i = 0; i < strips.size(); ++i) {
            const SeeThroughStrip& s = strips[i];
            ASSERT_GT(s.height, 0);
            ASSERT_LT(s.x0, s.x1);
            ASSERT_GE(s.x0, rect.x);
            ASSERT_LE(s.x1, rect.x + rect.w);
            ASSERT_GE(s.y, rect.y);
            ASSERT_LE(s.y + s.height, rect.y + rect.h);
            EXPECT_GE(s.alpha, 106);
            if (i > 0) {
              const SeeThroughStrip& p = strips[i - 1];
              // Top to bottom, and left to right within a band; neighbours
              // of one alpha in a band are one strip.
              EXPECT_TRUE(p.y < s.y || (p.y == s.y && p.x1 <= s.x0));
              EXPECT_FALSE(p.y == s.y && p.x1 == s.x0 && p.alpha == s.alpha);
            }
            for (int y = s.y; y < s.y + s.height; ++y) {
              for (int x = s.x0; x < s.x1; ++x) {
                const std::size_t at = static_cast<std::size_t>((y - rect.y) * rect.w + (x - rect.x));
                ++cover[at];
                alphaAt[at] = s.alpha;
              }
            }
          }
          for (int y = rect.y; y < rect.y + rect.h; ++y) {
            const int t = rect.y + (y - rect.y) / rowStep * rowStep;
            const int b = std::min(rect.y + rect.h - t, rowStep);
            for (int x = rect.x; x < rect.x + rect.w; ++x) {
              const std::size_t at = static_cast<std::size_t>((y - rect.y) * rect.w + (x - rect.x));
              if (cover[at] != 1 || alphaAt[at] != expectedAlpha(x, t + b / 2, focus, rings)) {
                FAIL() << "pixel " << x << "," << y << " covered " << cover[at] << " times, alpha " << alphaAt[at]
                       << " where " << expectedAlpha(x, t + b / 2, focus, rings) << " was due";
              }
            }
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_EQ(checked, 5 * 4 * 4 * 4);
}

TEST(SeeThroughStrips, TheOutputKeepsItsCapacityFromSliceToSlice) {
  Strips out;
  buildSeeThroughStrips(out, {0, 0, 200, 200}, {100, 100, 100, 100}, 100, 1);
  const std::size_t capacity = out.capacity();
  const auto* data = out.data();
  ASSERT_GT(out.size(), 100u);
  buildSeeThroughStrips(out, {0, 0, 48, 48}, {900, 900, 100, 100}, 100, 8);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(out.capacity(), capacity);
  EXPECT_EQ(out.data(), data);
}

TEST(SeeThroughStrips, UsedOnlyForSlicesNearTheDrawnPlayerThatStandInFrontOfIt) {
  // Feet at (500, 400), the player on row 8.
  const struct {
    SeeThroughRect rect;
    bool drawn;
    int objectRow;
    bool used;
  } cases[] = {
      {{450, 300, 96, 144}, true, 9, true},    // a row below the player's: in front
      {{450, 300, 96, 144}, false, 9, false},  // the player is not drawn (yet)
      {{450, 300, 96, 144}, true, 7, false},   // a row above: behind the player
      {{450, 300, 96, 144}, true, 8, true},    // the player's row, the feet over it
      {{501, 300, 96, 144}, true, 8, false},   // the player's row, the feet beside it
      {{500, 300, 96, 144}, true, 8, true},    // ... the feet on its first column
      {{404, 300, 96, 144}, true, 8, false},   // ... and just past its last one
      {{600, 300, 96, 144}, true, 9, false},   // x = feet x + 100: outside the box
      {{599, 300, 96, 144}, true, 9, true},
      {{450, 156, 96, 144}, true, 9, false},   // y + h = feet y - 100
      {{450, 157, 96, 144}, true, 9, true},
      {{450, 300, 0, 144}, true, 9, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seeThroughApplies(c.rect, c.drawn, 500, 400, c.objectRow, 8, 100), c.used)
        << c.rect.x << "," << c.rect.y << " row " << c.objectRow << (c.drawn ? "" : " not drawn");
  }
}

// A 200 x 200 opaque red slice drawn over black, the player's feet at its
// middle.
class SeeThroughRender : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    std::vector<std::uint8_t> red(200 * 200 * 4, 0);
    for (std::size_t i = 0; i < red.size(); i += 4) {
      red[i] = 255;
      red[i + 3] = 255;
    }
    slice.object = true;
    slice.texture = &app->textures->create("see-through-slice", 200, 200, red);
    slice.x = 200;
    slice.y = 200;
    slice.w = 200;
    slice.h = 200;
    slice.objectRow = 6;
    app->movement->playerPixelY = 5 * 48 + 24;  // row 5
    app->mapScene->selfFootX = 300;
    app->mapScene->selfFootY = 300;
    app->mapScene->selfRectValid = true;
  }
  int redAt(int x, int y) { return static_cast<int>(canvasRgb(x, y) & 0xFF); }
  void draw() {
    clearCanvas();
    app->drawObjectSlice(slice);
  }
  DrawRecord slice;
};

TEST_F(SeeThroughRender, TheSliceInFrontFadesInRingsAroundTheFeet) {
  draw();
  const struct {
    int x, y, alpha;
  } pixels[] = {
      {300, 300, 106},  // the feet: the innermost ring
      {343, 300, 106},  // its right edge reaches one column further than the left
      {257, 300, 106},
      {256, 300, 119},
      {350, 300, 119},
      {250, 300, 119},
      {380, 300, 184},
      {300, 250, 119},  // the band of rows 248..255 has its middle row 252
      {202, 300, 249},  // the outermost ring
      {247, 204, 255},     // beyond it, above
      {205, 205, 255},  // the corners
      {395, 395, 255},
  };
  for (const auto& p : pixels) EXPECT_NEAR(redAt(p.x, p.y), p.alpha, 1) << p.x << "," << p.y;
  EXPECT_EQ(canvasRgb(199, 300), 0u);  // nothing outside the slice
  EXPECT_EQ(canvasRgb(400, 300), 0u);
}

TEST_F(SeeThroughRender, TheSliceIsWholeAndOpaqueBehindThePlayerOrWithoutIt) {
  const auto opaque = [&] {
    draw();
    for (const auto& [x, y] : {std::pair{300, 300}, std::pair{250, 300}, std::pair{205, 205}}) {
      EXPECT_EQ(redAt(x, y), 255) << x << "," << y;
    }
  };
  slice.objectRow = 4;  // behind the player
  opaque();
  slice.objectRow = 6;
  app->mapScene->selfRectValid = false;  // the player is not drawn yet
  opaque();
  app->mapScene->selfRectValid = true;
  app->mapScene->selfFootX = 520;  // far to the right of it
  opaque();
}

TEST_F(SeeThroughRender, TheSeeThroughOptionDrawsEverySliceAtOneAlpha) {
  app->options[kOptionSeeThrough] = true;
  draw();
  for (const auto& [x, y] : {std::pair{300, 300}, std::pair{250, 300}, std::pair{205, 205}}) {
    EXPECT_NEAR(redAt(x, y), 130, 1) << x << "," << y;
  }
  slice.objectRow = 4;
  draw();
  EXPECT_NEAR(redAt(205, 205), 130, 1);
}

}  // namespace
}  // namespace tavrin::core
