/*
 * Draws every demo map object into a PixelCanvas in the local coordinates of its base cell and
 * returns it with the column span its tiles cover. drawObject dispatches on the key's Thing to one
 * private routine per kind. Each routine builds its shapes from fills, lines and per-pixel paint
 * callbacks, and shades them through dither, unit and hash32 with a fixed seed per kind and
 * variant. Most routines add the outline only after all filling, so it traces the finished
 * silhouette. A house is always drawn whole on a wider canvas; the key's part only picks which
 * column span is returned.
 */
#include "tests/support/demo/demo_objects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/demo/demo_ground.h"
#include "tests/support/demo/demo_palette.h"

namespace tavrin::test::demo {

namespace {

constexpr int T = kTileSize;

// Three cells wide and four tall with the origin at (T, 3T), so local x runs from -T to 2T - 1 and
// y from -3T to T - 1: the base cell, one cell on each side and three cells above it.
PixelCanvas standardCanvas() { return PixelCanvas(3 * T, 4 * T, T, 3 * T); }

// Foliage shades from darkest to brightest: the forest ramp, then the top
// of the grass ramp for sunlit leaves.
int leafIndex(int level) {
  static constexpr std::array<int, 10> leaves = {ink::kForest + 0, ink::kForest + 1, ink::kForest + 2, ink::kForest + 3,
                                                 ink::kForest + 4, ink::kForest + 5, ink::kForest + 6, ink::kGrass + 5,
                                                 ink::kGrass + 6,  ink::kGrass + 7};
  // Out-of-range levels saturate: a dithered value of 11 picks index 9, the brightest grass shade,
  // and -2 picks the darkest forest shade.
  return leaves[static_cast<std::size_t>(std::clamp(level, 0, 9))];
}

// Light comes from the upper left: +1 on the lit side of a round shape,
// -1 on the far side.
double lightOf(double dx, double dy, double r) { return (-dx * 0.55 - dy * 0.8) / r; }

// Walks every canvas pixel in local coordinates (from -originX to width - originX) and erases
// those outside the columns [x0, x1).
void eraseOutsideColumns(PixelCanvas& c, int x0, int x1) {
  for (int y = -c.originY(); y < c.height() - c.originY(); ++y) {
    for (int x = -c.originX(); x < c.width() - c.originX(); ++x) {
      if (x < x0 || x >= x1) c.erase(x, y);
    }
  }
}

// An ellipse of the crown: centre and radii in local pixels.
struct Blob {
  double x, y, rx, ry;
};

// Each foliage pixel sums the base brightness, its light across the whole crown (centre cx, cy,
// radius), its light within its own blob and a clump noise, then dithers the total to one of the
// ten leaf shades.
void foliage(PixelCanvas& c, const std::vector<Blob>& blobs, double cx, double cy, double radius, double brightness,
             std::uint32_t seed) {
  for (const Blob& b : blobs) {
    c.fillEllipse(b.x, b.y, b.rx, b.ry, [&](int x, int y) {
      const double whole = lightOf(x - cx, y - cy, radius);
      const double local = lightOf(x - b.x, y - b.y, std::max(b.rx, b.ry));
      // The offsets keep negative local coordinates above zero before the cast to unsigned, and
      // the division by 3 makes the noise change in 3x3 clumps.
      const double clump = unit(static_cast<std::uint32_t>(x + 64) / 3, static_cast<std::uint32_t>(y + 256) / 3, seed);
      const double v = brightness + 2.0 * whole + 1.6 * local + (clump - 0.5) * 1.6;
      return leafIndex(dither(v, x, y));
    });
  }
}

// The paint box is widened by three columns on each side to leave room for the root flare. Pixels
// outside the flared edges are left untouched (-1).
void trunk(PixelCanvas& c, int x0, int x1, int yTop, int yBottom, std::uint32_t seed) {
  const int w = x1 - x0;
  c.paint(x0 - 3, yTop, x1 + 3, yBottom, [&](int x, int y) {
    // Roots flare over the last six rows.
    const int flare = std::max(0, y - (yBottom - 6)) / 2;
    if (x < x0 - flare || x >= x1 + flare) return -1;
    const double u = static_cast<double>(x - (x0 - flare)) / (w + 2 * flare);
    // u runs from 0 at the left edge to nearly 1 at the right, so v falls from 4.6 to about 1.2
    // and the left side stays lit.
    double v = 4.6 - u * 3.4;
    // About 22% of the 1x3 noise cells are darkened, which gives vertical bark streaks.
    if (unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) / 3, seed) < 0.22) v -= 1.2;
    return ink::kWood + std::clamp(dither(v, x, y), 0, 7);
  });
}

void drawOak(PixelCanvas& c, int variant) {
  // The seed depends on the variant, so the two oaks get different hollows and leaf clumps.
  const std::uint32_t seed = 1000 + static_cast<std::uint32_t>(variant);
  trunk(c, 19, 29, -20, 44, seed);
  std::vector<Blob> blobs;
  if (variant == 0) {
    blobs = {{24, -46, 28, 24}, {4, -32, 15, 13},  {44, -32, 15, 13},
             {12, -64, 17, 15}, {36, -66, 17, 15}, {24, -80, 14, 10}};
  } else {
    blobs = {{24, -40, 24, 21}, {8, -28, 13, 11}, {40, -30, 13, 11}, {22, -60, 18, 14}, {34, -50, 12, 12}};
  }
  foliage(c, blobs, 24, -50, 36, 4.2, seed);
  // A few darker hollows in the crown.
  for (int k = 0; k < 6; ++k) {
    // Hollows land at x 6..41 and y -70..-27, and only where the pixel and its diagonal neighbour
    // are already drawn, so no dark speck is left floating outside the crown.
    const int x = 6 + static_cast<int>(hash32(seed, k, 1) % 36);
    const int y = -70 + static_cast<int>(hash32(seed, k, 2) % 44);
    if (c.drawn(x, y) && c.drawn(x + 2, y + 1)) {
      c.set(x, y, leafIndex(1));
      c.set(x + 1, y, leafIndex(1));
      c.set(x + 1, y + 1, leafIndex(0));
    }
  }
  c.outline(ink::kOutline);
  c.groundShadow(26, 43, 20, 6, ink::kShadow);
}

void drawPine(PixelCanvas& c) {
  const std::uint32_t seed = 1100;
  trunk(c, 21, 27, 0, 44, seed);
  struct Tier {
    int apex, base, half;
  };
  // Each tier is an apex row, a base row and the half-width at the base. They are painted from the
  // lowest tier up, so each tier is painted after the one below it.
  const std::array<Tier, 4> tiers = {{{-34, 22, 26}, {-58, 0, 21}, {-80, -24, 16}, {-100, -48, 11}}};
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    const Tier& t = tiers[i];
    c.paint(24 - t.half - 2, t.apex, 24 + t.half + 2, t.base + 1, [&](int x, int y) {
      // Half-width grows linearly from 0 at the apex to half at the base. For the first tier at y
      // = -6: 26 * 28 / 56 = 13.
      const double reach = t.half * static_cast<double>(y - t.apex) / (t.base - t.apex);
      const double dx = x + 0.5 - 24;
      if (std::abs(dx) > reach) return -1;
      // Saw-tooth lower edge.
      const int tooth = ((x + 60) % 6 < 3) ? 0 : 2;
      if (y > t.base - tooth) return -1;
      double v = 3.4 - 2.4 * dx / std::max(1.0, reach) * 0.6 + (unit(x + 64, y + 256, seed, 3) - 0.5) * 1.2;
      if (y > t.base - 5) v -= 1.2;  // the underside of the tier is in shade
      if (y - t.apex < 4) v += 1.0;  // the tip catches light
      return ink::kPine + std::clamp(dither(v, x, y), 0, 7);
    });
  }
  c.outline(ink::kOutline);
  c.groundShadow(27, 42, 18, 6, ink::kShadow);
}

void drawBush(PixelCanvas& c) {
  const std::uint32_t seed = 1200;
  foliage(c, {{24, 28, 17, 13}, {12, 34, 10, 9}, {36, 34, 10, 9}, {24, 20, 10, 8}}, 24, 28, 20, 4.8, seed);
  for (int k = 0; k < 7; ++k) {
    const int x = 10 + static_cast<int>(hash32(seed, k, 1) % 28);
    const int y = 18 + static_cast<int>(hash32(seed, k, 2) % 20);
    // A berry needs foliage under both of its diagonal corners.
    if (!c.drawn(x, y) || !c.drawn(x + 1, y + 1)) continue;
    c.set(x, y, ink::kRed);
    c.set(x + 1, y, ink::kBerry);
    c.set(x, y + 1, ink::kBerry);
    c.set(x + 1, y + 1, ink::kBerry);
  }
  c.outline(ink::kOutline);
  c.groundShadow(26, 43, 19, 5, ink::kShadow);
}

// The edge radius wobbles with the angle, by up to about 0.19 of the normalised radius. The seed %
// 7 phase makes each rock's outline differ.
void rock(PixelCanvas& c, double cx, double cy, double rx, double ry, std::uint32_t seed, bool moss) {
  c.paint(static_cast<int>(cx - rx - 2), static_cast<int>(cy - ry - 2), static_cast<int>(cx + rx + 3),
          static_cast<int>(cy + ry + 3), [&](int x, int y) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            const double angle = std::atan2(dy, dx);
            const double edge = 1 + 0.12 * std::sin(3 * angle + seed % 7) + 0.07 * std::sin(5 * angle + 1.3);
            const double r = std::hypot(dx, dy);
            if (r > edge) return -1;
            // Flat facets: the light term quantised in three steps.
            const double light = lightOf(x - cx, (y - cy) * 1.3, std::max(rx, ry));
            // The light term is rounded to whole steps before scaling, so each face gets one flat
            // shade plus a little noise.
            double v = 3.5 + std::round(light * 1.5) * 1.2 + (unit(x + 64, y + 64, seed) - 0.5) * 0.8;
            // The lower part of the rock, below 0.55 of its vertical radius, is in shade.
            if (dy > 0.55) v -= 1.0;
            // Moss only grows on the upper part (dy < -0.35), in 2x2 noise cells, at about 60%
            // coverage.
            if (moss && dy < -0.35 &&
                unit(static_cast<std::uint32_t>(x + 64) / 2, static_cast<std::uint32_t>(y + 64) / 2, seed, 5) < 0.6) {
              return ink::kMoss + std::clamp(dither(v, x, y), 2, 7);
            }
            return ink::kStone + std::clamp(dither(v, x, y), 1, 7);
          });
}

void drawBoulder(PixelCanvas& c) {
  rock(c, 24, 30, 20, 15, 1300, true);
  // A crack.
  c.line(20, 22, 24, 30, ink::kStone + 1);
  c.line(24, 30, 22, 37, ink::kStone + 1);
  c.outline(ink::kOutline);
  c.groundShadow(26, 44, 20, 4, ink::kShadow);
}

void drawPebble(PixelCanvas& c) {
  rock(c, 20, 36, 10, 7, 1310, false);
  rock(c, 32, 39, 6, 4, 1311, false);
  c.outline(ink::kOutline);
  c.groundShadow(26, 44, 14, 3, ink::kShadow);
}

void drawFlowers(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 1400 + static_cast<std::uint32_t>(variant);
  static constexpr std::array<std::array<int, 2>, 3> petals = {
      {{ink::kRed, ink::kPink}, {ink::kYellow, ink::kPetalWhite}, {ink::kPurple, ink::kBlue}}};
  // A variant outside 0..2 is clamped to the nearest colour pair.
  const auto& colours = petals[static_cast<std::size_t>(std::clamp(variant, 0, 2))];
  // Clumps on a loose grid, so the blooms neither pile up nor leave holes.
  for (int k = 0; k < 9; ++k) {
    // Nine clumps on a 3x3 grid of 14 by 13 pixel cells, each jittered by 0..8 columns and 0..6
    // rows. Clump 4 lands at x 20..28, y 21..27.
    const int x = 6 + (k % 3) * 14 + static_cast<int>(hash32(seed, k, 1) % 9);
    const int y = 8 + (k / 3) * 13 + static_cast<int>(hash32(seed, k, 2) % 7);
    c.line(x, y + 2, x, y + 7, ink::kGrass + 1);
    c.set(x + 1, y + 5, ink::kGrass + 3);
    c.set(x - 1, y + 6, ink::kGrass + 2);
    const int petal = colours[static_cast<std::size_t>(hash32(seed, k, 3) % 2)];
    // The two overlapping rectangles make a plus-shaped bloom around (x, y). The centre and a
    // white highlight are then set over it.
    c.fillRect(x - 1, y - 2, x + 2, y + 3, petal);
    c.fillRect(x - 2, y - 1, x + 3, y + 2, petal);
    c.set(x, y, variant == 1 ? ink::kOrange : ink::kYellow);
    c.set(x - 1, y - 1, ink::kWhite);
  }
}

void drawReeds(PixelCanvas& c) {
  const std::uint32_t seed = 1500;
  for (int k = 0; k < 9; ++k) {
    const int x = 6 + static_cast<int>(hash32(seed, k, 1) % 36);
    // Heights are 18..39 pixels and the lean is -2..2 columns at the tip.
    const int h = 18 + static_cast<int>(hash32(seed, k, 2) % 22);
    const int lean = static_cast<int>(hash32(seed, k, 3) % 5) - 2;
    const int shade = ink::kMoss + 2 + static_cast<int>(hash32(seed, k, 4) % 4);
    c.line(x, 46, x + lean, 46 - h, shade);
    // A second stroke, one shade darker and two pixels shorter, thickens each reed.
    c.line(x + 1, 46, x + 1 + lean, 48 - h, shade - 1);
    // Every third reed (k = 0, 3, 6) gets a 3x6 wooden head at its tip.
    if (k % 3 == 0) c.fillRect(x + lean - 1, 46 - h, x + lean + 2, 52 - h, ink::kWood + 2);
  }
}

void drawLilyPad(PixelCanvas& c) {
  auto pad = [&](double cx, double cy, double rx, double ry) {
    c.fillEllipse(cx, cy, rx, ry, [&](int x, int y) {
      // A notch cut towards the lower right.
      const double dx = x + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      // Skips a narrow wedge in the lower-right quadrant around the line from the centre through
      // (rx, ry): |dx * ry - dy * rx| below a quarter of rx * ry.
      if (dx > 0 && dy > 0 && std::abs(dx * ry - dy * rx) < rx * ry * 0.25) return -1;
      return ink::kGrass + std::clamp(dither(3.6 + lightOf(dx, dy, rx) * 1.5, x, y), 1, 6);
    });
  };
  pad(18, 24, 11, 6);
  pad(34, 36, 7, 4);
  c.set(17, 22, ink::kPink);
  c.set(18, 21, ink::kPink);
  c.set(19, 22, ink::kPink);
  c.set(18, 22, ink::kYellow);
  // The lily pad is outlined in the darkest forest shade rather than the outline colour.
  c.outline(ink::kForest + 0);
}

void drawWell(PixelCanvas& c) {
  // Posts and roof.
  c.fillRect(8, -30, 12, 30, ink::kWood + 3);
  c.fillRect(36, -30, 40, 30, ink::kWood + 2);
  c.line(12, -22, 36, -22, ink::kWood + 1);
  c.line(24, -22, 24, 8, ink::kWood + 5);
  c.paint(0, -46, 48, -28, [&](int x, int y) {
    // The top two roof rows are inset four columns on each side. Every sixth row is a darker
    // course line.
    const int inset = (y + 46) < 2 ? 4 : 0;
    if (x < inset || x >= 48 - inset) return -1;
    const bool rowLine = (y + 46) % 6 == 5;
    return ink::kRoofRed + (rowLine ? 1 : std::clamp(dither(4.5 - (y + 46) * 0.1, x, y), 2, 6));
  });
  // Stone ring: the front half of a cylinder, the water inside.
  c.paint(4, 22, 44, 44, [&](int x, int y) {
    const double dx = (x + 0.5 - 24) / 20;
    // The ring lies between two half-ellipse curves. Its top edge runs from 22 at the centre to 30
    // at the ends, and its bottom edge from 44 at the centre to 38 at the ends.
    const double topCurve = 30 - 8 * std::sqrt(std::max(0.0, 1 - dx * dx));
    const double bottomCurve = 38 + 6 * std::sqrt(std::max(0.0, 1 - dx * dx));
    if (std::abs(dx) > 1 || y < topCurve || y > bottomCurve) return -1;
    const int row = (y - 22) / 5;
    // Courses are five rows high. Vertical joints fall every nine columns and shift four columns
    // per course.
    const bool mortar = (y - 22) % 5 == 4 || (x + row * 4) % 9 == 0;
    return mortar ? ink::kStone + 2 : ink::kStone + 4 + static_cast<int>(hash32(x / 9, row, 1600) % 2);
  });
  // The water is painted after the ring, so it covers the ring's inner top.
  c.fillEllipse(24, 30, 13, 5, [](int x, int y) { return ink::kWater + (((x + y) & 3) == 0 ? 2 : 0); });
  c.outline(ink::kOutline);
  c.groundShadow(26, 45, 20, 3, ink::kShadow);
}

void drawFence(PixelCanvas& c) {
  for (int rail : {27, 37}) {
    c.fillRect(0, rail, T, rail + 3, ink::kWood + 4);
    c.fillRect(0, rail + 2, T, rail + 3, ink::kWood + 2);
  }
  // Posts are painted after the rails, so they stand in front of them.
  for (int post : {2, 22, 42}) {
    c.fillRect(post, 20, post + 4, 46, ink::kWood + 3);
    c.fillRect(post, 20, post + 1, 46, ink::kWood + 5);
    c.set(post + 1, 19, ink::kWood + 3);
    c.set(post + 2, 19, ink::kWood + 3);
  }
  c.outline(ink::kOutline);
  // Erasing trims everything, outline included, to the cell's own columns [0, T).
  eraseOutsideColumns(c, 0, T);
}

void drawWall(PixelCanvas& c, int mask) {
  const bool above = mask & side::kN;
  const bool below = mask & side::kS;
  const bool left = mask & side::kW;
  const bool right = mask & side::kE;
  const std::uint32_t seed = 1800;
  // The top of the wall: flagstones with moss.
  c.paint(0, -16, T, below ? T : 0, [&](int x, int y) {
    // The +64 keeps the row index non-negative for y down to -16. Odd courses are shifted six
    // columns.
    const int row = (y + 64) / 8;
    const int col = (x + (row % 2) * 6) / 12;
    const bool seam = (y + 64) % 8 == 7 || (x + (row % 2) * 6) % 12 == 11;
    if (seam) return ink::kStone + 3;
    if (unit(static_cast<std::uint32_t>(x) / 3, static_cast<std::uint32_t>(y + 64) / 3, seed, 1) < 0.12) {
      return ink::kMoss + 4;
    }
    return ink::kStone + 5 +
           static_cast<int>(hash32(static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(row), seed) % 2);
  });
  if (!below) {
    // The face: courses of blocks, darker towards the foot.
    c.paint(0, 0, T, T, [&](int x, int y) {
      const int row = y / 8;
      const int shift = (row % 2) * 8;
      const bool mortar = y % 8 == 7 || (x + shift) % 16 == 15;
      if (mortar) return ink::kStone + 1;
      const int block = static_cast<int>(
          hash32(static_cast<std::uint32_t>((x + shift) / 16), static_cast<std::uint32_t>(row), seed, 2) % 2);
      // The block hash adds 0 or 1, the shade darkens by one level every 24 rows, and the first
      // row of each course gets +1. For example, y = 16 with block 1 gives 4 + 1 - 0.67 + 1 =
      // 5.33.
      const double v = 4.0 + block - y / 24.0 + (y % 8 == 0 ? 1 : 0);
      return ink::kStone + std::clamp(dither(v, x, y), 1, 6);
    });
    c.fillRect(0, 0, T, 1, ink::kStone + 7);  // lip of the top
    c.fillRect(0, T - 1, T, T, ink::kOutline);
  }
  // Outline edges are drawn only on sides without a wall neighbour, so adjoining wall cells join
  // without a seam.
  if (!above) c.fillRect(0, -17, T, -16, ink::kOutline);
  const int bottom = T;
  if (!left) {
    c.fillRect(0, -17, 1, bottom, ink::kOutline);
    c.fillRect(1, -16, 2, below ? T : 0, ink::kStone + 7);
  }
  if (!right) {
    c.fillRect(T - 1, -17, T, bottom, ink::kOutline);
    // A darker column down the right side of the face, drawn only where a face exists.
    if (!below) c.fillRect(T - 2, 1, T - 1, T - 1, ink::kStone + 2);
  }
}

void drawHouse(PixelCanvas& c, int variant) {
  // Variant 0 has a red roof; any other variant uses slate.
  const int roof = variant == 0 ? ink::kRoofRed : ink::kSlate;
  const int width = kHouseColumns * T;  // 192
  const std::uint32_t seed = 1900 + static_cast<std::uint32_t>(variant);
  // Walls: plaster between timber posts, on a stone footing.
  c.paint(2, -14, width - 2, 46, [&](int x, int y) {
    const double v = 5.4 - (y < 0 ? 2.0 : 0.0) + (unit(x, y + 64, seed) - 0.5) * 0.9;
    return ink::kPlaster + std::clamp(dither(v, x, y), 2, 7);
  });
  // Posts stand at both ends and in the middle of the wall.
  for (int post : {2, width / 2 - 2, width - 6}) c.fillRect(post, -14, post + 4, 42, ink::kWood + 1);
  c.fillRect(2, 38, width - 2, 42, ink::kWood + 1);
  c.paint(0, 42, width, 48, [&](int x, int y) {
    const bool mortar = y == 44 || (x + (y > 44 ? 5 : 0)) % 10 == 9;
    return mortar ? ink::kStone + 1 : ink::kStone + 3 + static_cast<int>(hash32(x / 10, y / 3, seed) % 2);
  });
  const int door = houseDoorColumn(variant);
  for (int col = 0; col < kHouseColumns; ++col) {
    const int cx = col * T + 24;
    // The door column gets planks, two battens, a yellow handle and a stone step. Every other
    // column gets a window.
    if (col == door) {
      c.fillRect(cx - 12, 2, cx + 12, 44, ink::kWood + 0);
      c.paint(cx - 10, 4, cx + 10, 44, [&](int x, int y) {
        if ((x - (cx - 10)) % 5 == 4) return ink::kWood + 1;
        return ink::kWood + std::clamp(dither(4.2 - (y - 4) / 30.0, x, y), 2, 6);
      });
      c.fillRect(cx - 10, 14, cx + 10, 16, ink::kWood + 1);
      c.fillRect(cx - 10, 32, cx + 10, 34, ink::kWood + 1);
      c.fillRect(cx + 5, 24, cx + 7, 26, ink::kYellow);
      c.fillRect(cx - 14, 44, cx + 14, 48, ink::kStone + 5);  // step
      continue;
    }
    // A window: frame, glass lit from the upper left, glazing bars, sill.
    c.fillRect(cx - 11, 2, cx + 11, 24, ink::kWood + 1);
    c.paint(cx - 9, 4, cx + 9, 22, [&](int x, int y) {
      const double v = 5.5 - ((x - (cx - 9)) + (y - 4)) / 8.0;
      return ink::kGlass + std::clamp(dither(v, x, y), 1, 7);
    });
    c.fillRect(cx - 1, 4, cx + 1, 22, ink::kWood + 2);
    c.fillRect(cx - 9, 12, cx + 9, 14, ink::kWood + 2);
    c.fillRect(cx - 12, 24, cx + 12, 27, ink::kWood + 4);
    if (variant == 1) {  // a flower box
      // Flower box pixels alternate red and yellow by (x / 3) % 2.
      for (int x = cx - 10; x < cx + 10; x += 3) c.set(x, 23, (x / 3) % 2 ? ink::kRed : ink::kYellow);
    }
  }
  // Roof: shingles in offset courses on a hipped slope with overhanging eaves.
  const int eave = -2;
  const int ridge = -100;
  c.paint(-8, ridge, width + 8, eave, [&](int x, int y) {
    // The hip: the inset grows 0.24 columns per row above the eave. At the ridge (y = -100) the
    // inset is 98 * 0.24 = 23.5, so the top course spans about x 16..175, which matches the ridge
    // cap's 16..width - 16.
    const double inset = (eave - y) * 0.24;
    if (x < -8 + inset || x >= width + 8 - inset) return -1;
    const int course = (y - ridge) / 8;
    const int offset = (course % 2) * 7;
    // Courses are eight rows high with shingles 14 columns wide, and odd courses are offset by
    // seven. The +64 keeps the division and modulo non-negative for x down to -8.
    const int shingle = (x + 64 + offset) / 14;
    const int inCourse = (y - ridge) % 8;
    // The bottom row of each course and each shingle's left seam get fixed shades. The last three
    // rows of a course are darkened as the overlap's shadow.
    if (inCourse == 7) return roof + 1;
    if ((x + 64 + offset) % 14 == 0) return roof + 2;
    const double v = 5.0 - (y - ridge) / 60.0 +
                     (hash32(static_cast<std::uint32_t>(shingle), static_cast<std::uint32_t>(course), seed) % 3) * 0.5 -
                     0.5 - (inCourse >= 5 ? 0.8 : 0.0);
    return roof + std::clamp(dither(v, x, y), 2, 7);
  });
  c.paint(16, ridge, width - 16, ridge + 3, [&](int x, int) { return x % 6 == 0 ? roof + 3 : roof + 6; });
  // Chimney.
  const int chimney = variant == 0 ? 150 : 30;
  c.paint(chimney, -118, chimney + 16, -70, [&](int x, int y) {
    const bool mortar = (y + 118) % 6 == 5 || (x - chimney + ((y + 118) / 6 % 2) * 4) % 8 == 7;
    return mortar ? ink::kStone + 2 : ink::kRoofRed + 2 + static_cast<int>(hash32(x / 8, y / 6, seed) % 2);
  });
  c.fillRect(chimney - 2, -122, chimney + 18, -117, ink::kStone + 4);
  c.outline(ink::kOutline);
}

}  // namespace

// Variant 0 has its door in column 2; every other variant has it in column 1.
int houseDoorColumn(int variant) { return variant == 0 ? 2 : 1; }

// Indexed by the enum's value, so the names must stay in the enum's order. For example, {House, 1,
// 3} gives "house/1/3".
std::string ObjectKey::name() const {
  static const char* names[] = {"oak",   "pine",    "bush", "boulder", "pebble", "flowers",
                                "reeds", "lilypad", "well", "fence",   "wall",   "house"};
  return std::string(names[static_cast<int>(thing)]) + "/" + std::to_string(variant) + "/" + std::to_string(part);
}

// Lexicographic by thing, then variant, then part, which gives the strict ordering that ordered
// containers need.
bool ObjectKey::operator<(const ObjectKey& other) const {
  if (thing != other.thing) return thing < other.thing;
  if (variant != other.variant) return variant < other.variant;
  return part < other.part;
}

// Flowers, reeds, lily pads and fences leave the cell open; every other kind closes it.
bool blocksCell(Thing thing) {
  switch (thing) {
    case Thing::Flowers:
    case Thing::Reeds:
    case Thing::LilyPad:
    case Thing::Fence:
      return false;
    default:
      return true;
  }
}

ObjectArt drawObject(const ObjectKey& key) {
  if (key.thing == Thing::House) {
    // One picture for the whole house; the end columns also take the eaves.
    PixelCanvas c(kHouseColumns * T + 2 * T, 4 * T, T, 3 * T);
    drawHouse(c, key.variant);
    // Part is clamped to 0..3. The first column's span is widened to -T and the last column's to
    // 5T, so the eave overhangs land in the end tiles. For example, part 0 gives [-48, 48) and
    // part 3 gives [144, 240) for T = 48.
    const int part = std::clamp(key.part, 0, kHouseColumns - 1);
    const int x0 = part == 0 ? -T : part * T;
    const int x1 = part == kHouseColumns - 1 ? (kHouseColumns + 1) * T : (part + 1) * T;
    return {std::move(c), x0, x1, part * T, 0};
  }
  PixelCanvas c = standardCanvas();
  std::uint8_t edgeWalls = 0;
  switch (key.thing) {
    case Thing::Oak:
      drawOak(c, key.variant);
      break;
    case Thing::Pine:
      drawPine(c);
      break;
    case Thing::Bush:
      drawBush(c);
      break;
    case Thing::Boulder:
      drawBoulder(c);
      break;
    case Thing::Pebble:
      drawPebble(c);
      break;
    case Thing::Flowers:
      drawFlowers(c, key.variant);
      break;
    case Thing::Reeds:
      drawReeds(c);
      break;
    case Thing::LilyPad:
      drawLilyPad(c);
      break;
    case Thing::Well:
      drawWell(c);
      break;
    case Thing::Fence:
      drawFence(c);
      edgeWalls = 0x01;  // the bottom side of the cell
      break;
    case Thing::Wall:
      drawWall(c, key.variant);
      break;
    // House is handled before the switch; this case only completes it.
    case Thing::House:
      break;
  }
  // Every other kind uses the full canvas width, -T..2T, as its column span, with the cell at
  // local x 0.
  const int x0 = -c.originX();
  const int x1 = c.width() - c.originX();
  return {std::move(c), x0, x1, 0, edgeWalls};
}

}  // namespace tavrin::test::demo
