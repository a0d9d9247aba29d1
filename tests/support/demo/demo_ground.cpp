/*
 * Draws the demo's 48-pixel ground tiles as palette indices and builds the blended edge tiles
 * between two grounds. plainGround clamps the variant, then hands a fresh canvas to one draw
 * function per ground. Each of those lays down a noisy fill and then scatters details placed by
 * hash32 from a seed for that variant. edgedGround first decides, pixel by pixel, whether a pixel
 * belongs to the over ground, using the normalised neighbour mask. It then copies each pixel from
 * the over or under picture and paints rims where that decision changes between neighbours.
 */
#include "tests/support/demo/demo_ground.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/demo/demo_palette.h"

namespace tavrin::test::demo {

namespace {

constexpr int T = kTileSize;

// Keeps the result in 0..47 for negative input too: wrap(-1) is ((-1 % 48) + 48) % 48 = 47.
// Details that cross one edge of the tile therefore come back on the opposite side.
int wrap(int v) { return ((v % T) + T) % T; }

// Value noise on a lattice of `cell` pixels that wraps every 48 pixels, so
// neighbouring tiles of one ground meet without a seam.
double valueNoise(int x, int y, int cell, std::uint32_t seed) {
  // There are n lattice cells per tile (6 for cell 8, 4 for cell 12). The corners are taken modulo
  // n, so the corner past the last cell is the first one again.
  const int n = T / cell;
  const double fx = static_cast<double>(wrap(x)) / cell;
  const double fy = static_cast<double>(wrap(y)) / cell;
  const int ix = static_cast<int>(fx);
  const int iy = static_cast<int>(fy);
  const double tx = fx - ix;
  const double ty = fy - iy;
  auto corner = [&](int cx, int cy) {
    return unit(static_cast<std::uint32_t>(cx % n), static_cast<std::uint32_t>(cy % n), seed, 77);
  };
  // Smoothstep easing of the fraction. For x = 50 and cell 8: wrap gives 2, fx = 0.25, ix = 0, and
  // sx = 0.0625 * 2.5 = 0.15625.
  const double sx = tx * tx * (3 - 2 * tx);
  const double sy = ty * ty * (3 - 2 * ty);
  const double top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
  const double bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Rounds the offset to the nearest shade and clamps it into [lo, hi]. For example, base ramp with
// value 3.2 gives ramp + 3.
int shadeOf(int base, double value, int lo, int hi) {
  return std::clamp(base + static_cast<int>(std::lround(value)), lo, hi);
}

// Fills with `ramp` shades around `centre`: patches of value noise plus a
// fine dither.
// The patches come from `patchSeed`, shared by the variants of a ground so
// that they continue from one cell into the next.
void noisyFill(PixelCanvas& c, int ramp, double centre, double patch, double grain, std::uint32_t seed,
               std::uint32_t patchSeed, int lo, int hi) {
  c.paint(0, 0, T, T, [&](int x, int y) {
    // Noise is centred on zero, so `patch` and `grain` are full spreads. With patch 1.8, the patch
    // noise moves the shade by at most 0.9 either way.
    const double v = (valueNoise(x, y, 8, patchSeed) - 0.5) * patch + (unit(x, y, seed, 1) - 0.5) * grain;
    return shadeOf(ramp, centre + v, ramp + lo, ramp + hi);
  });
}

void drawGrass(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 100 + static_cast<std::uint32_t>(variant);
  noisyFill(c, ink::kGrass, 3.2, 1.8, 1.3, seed, 100, 1, 6);
  // Blade count grows with the variant: 22, 27, 32 or 37. Each blade is three pixels stacked
  // upwards from (x, y), wrapped at the top edge.
  const int blades = 22 + variant * 5;
  for (int k = 0; k < blades; ++k) {
    const int x = static_cast<int>(hash32(seed, k, 1) % T);
    const int y = static_cast<int>(hash32(seed, k, 2) % T);
    c.set(x, wrap(y), ink::kGrass + 1);
    c.set(x, wrap(y - 1), ink::kGrass + 2);
    c.set(x, wrap(y - 2), ink::kGrass + 6);
    if (hash32(seed, k, 3) % 3 == 0) c.set(wrap(x + 1), wrap(y - 2), ink::kGrass + 7);
  }
  if (variant == 3) {  // tufts of taller grass
    for (int k = 0; k < 3; ++k) {
      // Tufts stay 6 pixels clear of the left edge and 8 clear of the top. Their strokes reach at
      // most 3 pixels sideways and 4 up, so they never need wrapping.
      const int x = 6 + static_cast<int>(hash32(seed, k, 6) % (T - 12));
      const int y = 8 + static_cast<int>(hash32(seed, k, 7) % (T - 12));
      for (int b = -2; b <= 2; ++b) {
        const int h = 4 - std::abs(b);
        c.line(x + b, y, x + b + b / 2, y - h, ink::kGrass + 1);
        c.set(x + b + b / 2, y - h, ink::kGrass + 5);
      }
    }
  }
  if (variant == 2) {
    for (int k = 0; k < 5; ++k) {
      // Flowers sit 3 to 44 across and down, so their petals one pixel away stay inside the tile.
      const int x = 3 + static_cast<int>(hash32(seed, k, 4) % (T - 6));
      const int y = 3 + static_cast<int>(hash32(seed, k, 5) % (T - 6));
      const int petal = k % 2 ? ink::kPetalWhite : ink::kYellow;
      c.set(x, y - 1, petal);
      c.set(x - 1, y, petal);
      c.set(x + 1, y, petal);
      c.set(x, y + 1, ink::kGrass + 1);
      c.set(x, y, ink::kYellow);
    }
  }
}

void drawForest(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 200 + static_cast<std::uint32_t>(variant);
  noisyFill(c, ink::kForest, 2.6, 2.0, 1.2, seed, 200, 1, 5);
  for (int k = 0; k < 26; ++k) {
    const int x = static_cast<int>(hash32(seed, k, 1) % T);
    const int y = static_cast<int>(hash32(seed, k, 2) % T);
    // hash32(seed, k, 3) % 4 picks the detail. The leaf leaves y unwrapped, since it only moves
    // sideways.
    switch (hash32(seed, k, 3) % 4) {
      case 0:  // leaf
        c.set(x, y, ink::kDirt + 4);
        c.set(wrap(x + 1), y, ink::kDirt + 3);
        break;
      case 1:  // twig
        c.set(x, y, ink::kWood + 2);
        c.set(wrap(x + 1), wrap(y + 1), ink::kWood + 2);
        c.set(wrap(x + 2), wrap(y + 1), ink::kWood + 3);
        break;
      case 2:  // moss light
        c.set(x, y, ink::kMoss + 5);
        break;
      default:  // fern tuft
        c.set(x, y, ink::kForest + 6);
        c.set(wrap(x - 1), wrap(y - 1), ink::kForest + 5);
        c.set(wrap(x + 1), wrap(y - 1), ink::kForest + 5);
        break;
    }
  }
}

void drawDirt(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 300 + static_cast<std::uint32_t>(variant);
  noisyFill(c, ink::kDirt, 4.3, 1.6, 1.2, seed, 300, 2, 6);
  for (int k = 0; k < 14; ++k) {
    const int x = static_cast<int>(hash32(seed, k, 1) % T);
    const int y = static_cast<int>(hash32(seed, k, 2) % T);
    c.set(x, y, ink::kStone + 5);
    if (k % 3 == 0) c.set(wrap(x + 1), y, ink::kStone + 4);
    c.set(x, wrap(y + 1), ink::kDirt + 2);
  }
  // Wheel ruts: two faint darker lines.
  if (variant == 1) {
    for (int x = 0; x < T; ++x) {
      // Each rut pixel is drawn with probability 0.7, broken into dashes along rows 14 and 33.
      if (unit(x, 1, seed) < 0.7) c.set(x, 14, ink::kDirt + 3);
      if (unit(x, 2, seed) < 0.7) c.set(x, 33, ink::kDirt + 3);
    }
  }
}

void drawSand(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 400 + static_cast<std::uint32_t>(variant);
  noisyFill(c, ink::kSand, 4.4, 1.2, 1.4, seed, 400, 2, 6);
  for (int k = 0; k < 20; ++k) {
    const int x = static_cast<int>(hash32(seed, k, 1) % T);
    const int y = static_cast<int>(hash32(seed, k, 2) % T);
    c.set(x, y, k % 4 == 0 ? ink::kSand + 7 : ink::kSand + 2);
  }
  if (variant == 1) {  // a shell
    c.set(30, 20, ink::kPetalWhite);
    c.set(31, 20, ink::kPetalWhite);
    c.set(30, 21, ink::kSand + 3);
  }
}

void drawCobble(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 500 + static_cast<std::uint32_t>(variant);
  // The mortar shows in the last row of each 8-pixel band and in the last column of each stone.
  c.fillRect(0, 0, T, T, ink::kStone + 1);  // mortar
  // Each width list sums to 48, so a course of stones spans exactly one tile and wraps cleanly
  // into the next.
  static const std::vector<std::vector<int>> rows = {{12, 12, 12, 12}, {10, 14, 10, 14}, {16, 16, 16},
                                                     {14, 10, 12, 12}, {12, 16, 8, 12},  {16, 12, 10, 10}};
  for (int r = 0; r < 6; ++r) {
    // The variant rotates which width list each of the six courses uses, two lists further on per
    // variant.
    const auto& widths = rows[static_cast<std::size_t>((r + variant * 2) % 6)];
    // Each course starts at a staggered x: 5 pixels further per course plus 3 per variant. Stones
    // running past 47 wrap to the left edge.
    int x = (r * 5 + variant * 3) % T;
    for (std::size_t s = 0; s < widths.size(); ++s) {
      const int w = widths[s];
      const int shade = ink::kStone + 3 + static_cast<int>(hash32(seed, r, static_cast<std::uint32_t>(s)) % 3);
      for (int yy = 0; yy < 7; ++yy) {
        for (int xx = 0; xx < w - 1; ++xx) {
          // Skipping the four corner pixels rounds the stone. The top and left get the lit shade,
          // the bottom and right a dark shade, and about 8% of pixels are pitted dark.
          const bool corner = (yy == 0 || yy == 6) && (xx == 0 || xx == w - 2);
          if (corner) continue;
          int index = shade;
          if (yy == 0 || xx == 0) index = shade + 1;
          if (yy == 6 || xx == w - 2) index = ink::kStone + 2;
          if (unit(wrap(x + xx), r * 8 + yy, seed) < 0.08) index = ink::kStone + 2;
          c.set(wrap(x + xx), r * 8 + yy, index);
        }
      }
      x += w;
    }
  }
}

void drawWater(PixelCanvas& c, int variant) {
  const std::uint32_t seed = 600 + static_cast<std::uint32_t>(variant);
  c.paint(0, 0, T, T, [&](int x, int y) {
    // The patch noise uses the fixed seed 600 for every variant, so water tiles of different
    // variants still meet smoothly. The base stays within kWater + 1..kWater + 3.
    const double v = (valueNoise(x, y, 12, 600) - 0.5) * 1.6 + (unit(x, y, seed, 1) - 0.5) * 0.9;
    return shadeOf(ink::kWater, 2.3 + v, ink::kWater + 1, ink::kWater + 3);
  });
  // Ripples: short dashes in the cycling ramp; each dash's colours are in
  // ramp order, so the glint runs along the dash as the palette rotates.
  for (int k = 0; k < 14; ++k) {
    const int x = static_cast<int>(hash32(seed, k, 1) % T);
    const int y = static_cast<int>(hash32(seed, k, 2) % T);
    const int length = 4 + static_cast<int>(hash32(seed, k, 3) % 5);
    const int phase = static_cast<int>(hash32(seed, k, 4) % ink::kShimmerLength);
    for (int i = 0; i < length; ++i) {
      // Consecutive pixels take consecutive shimmer indices starting at `phase`, wrapping around
      // the ramp length.
      c.set(wrap(x + i), y, ink::kShimmer + (phase + i) % ink::kShimmerLength);
    }
  }
}

struct EdgeStyle {
  double depth = 9;      // band width of the under ground
  double amplitude = 3;  // waviness of the border
  double fuzz = 0;       // dithered width of the border
  // Rims on either side of the border: indices, or -1 for none.
  std::function<int(int, int)> rimOver;
  std::function<int(int, int)> rimUnder;
};

// Picks the band shape and rims from the `over` ground. Forest and Grass share one wide, fuzzy
// style.
EdgeStyle styleFor(Ground over, Ground under) {
  EdgeStyle s;
  switch (over) {
    case Ground::Water:
      s.depth = 8;
      s.amplitude = 3;
      // The water's rim cycles through the shimmer ramp along the diagonal, one step every two
      // pixels of x + y.
      s.rimOver = [](int x, int y) { return ink::kShimmer + ((x + y) / 2) % ink::kShimmerLength; };
      s.rimUnder = [](int, int) { return ink::kSand + 3; };  // wet sand
      break;
    case Ground::Dirt:
      s.depth = 7;
      s.amplitude = 2.5;
      s.fuzz = 1.5;
      s.rimOver = [](int, int) { return ink::kDirt + 3; };
      s.rimUnder = [](int, int) { return ink::kGrass + 1; };
      break;
    case Ground::Sand:
      s.depth = 10;
      s.amplitude = 3.5;
      s.fuzz = 2.5;
      s.rimOver = [](int, int) { return -1; };
      s.rimUnder = [](int, int) { return -1; };
      break;
    case Ground::Cobble:
      s.depth = 3;
      s.amplitude = 0;
      s.rimOver = [](int, int) { return ink::kStone + 6; };  // kerb
      s.rimUnder = [](int, int) { return ink::kGrass + 0; };
      break;
    case Ground::Forest:
    case Ground::Grass:
      s.depth = 11;
      s.amplitude = 4;
      s.fuzz = 5;
      s.rimOver = [](int, int) { return -1; };
      s.rimUnder = [](int, int) { return -1; };
      break;
  }
  (void)under;
  return s;
}

// Depth of the band along a side at position t (0..47); the same function
// for every tile, so bands of neighbouring cells line up.
double bandDepth(const EdgeStyle& s, int sideIndex, double t) {
  // Both sine terms repeat every 48 pixels, so a band's depth at t = 0 equals its depth at t = 48.
  // sideIndex shifts their phases so each side waves differently. The depth stays within depth ±
  // amplitude: grass, for instance, ranges from 7 to 15.
  const double a = 2 * std::numbers::pi * t / T;
  return s.depth + s.amplitude * (0.6 * std::sin(a + sideIndex * 1.7) + 0.4 * std::sin(2 * a + sideIndex * 0.9));
}

}  // namespace

int groundVariants(Ground ground) {
  switch (ground) {
    case Ground::Grass:
      return 4;
    case Ground::Cobble:
      return 3;
    default:
      return 2;
  }
}

PixelCanvas plainGround(Ground ground, int variant) {
  PixelCanvas c(T, T);
  // An out-of-range variant becomes the nearest valid one. Water with variant 5 draws variant 1,
  // and -2 draws variant 0.
  variant = std::clamp(variant, 0, groundVariants(ground) - 1);
  switch (ground) {
    case Ground::Grass:
      drawGrass(c, variant);
      break;
    case Ground::Forest:
      drawForest(c, variant);
      break;
    case Ground::Dirt:
      drawDirt(c, variant);
      break;
    case Ground::Sand:
      drawSand(c, variant);
      break;
    case Ground::Cobble:
      drawCobble(c, variant);
      break;
    case Ground::Water:
      drawWater(c, variant);
      break;
  }
  return c;
}

int normaliseMask(int mask) {
  using namespace side;
  // Bits above the eight neighbours are dropped. For example, kN | kNE (17) becomes 1, because kE
  // is not set.
  mask &= kAll;
  if (!(mask & kN) || !(mask & kE)) mask &= ~kNE;
  if (!(mask & kS) || !(mask & kE)) mask &= ~kSE;
  if (!(mask & kS) || !(mask & kW)) mask &= ~kSW;
  if (!(mask & kN) || !(mask & kW)) mask &= ~kNW;
  return mask;
}

PixelCanvas edgedGround(Ground over, Ground under, int mask) {
  return edgedGround(over, under, mask, plainGround(over, 0), plainGround(under, 0));
}

PixelCanvas edgedGround(Ground over, Ground under, int mask, const PixelCanvas& top, const PixelCanvas& bottom) {
  using namespace side;
  mask = normaliseMask(mask);
  // A cell with every neighbour alike is the over picture unchanged, with no rims.
  if (mask == kAll) return top;
  const EdgeStyle style = styleFor(over, under);
  // The fuzz seed differs for each over and under pair.
  const std::uint32_t seed = 900 + static_cast<std::uint32_t>(over) * 16 + static_cast<std::uint32_t>(under);

  std::vector<bool> inside(T * T, true);
  const double r = style.depth * 0.8 + 4;  // outer corner rounding radius
  const double d = style.depth;
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      // The dither shifts every edge test of this pixel by the same random amount, within ±fuzz /
      // 2.
      const double fuzz = (unit(x, y, seed) - 0.5) * style.fuzz;
      bool in = true;
      // Sides are numbered N 0, E 1, S 2, W 3 for bandDepth. The north and south bands vary along
      // x, the west and east bands along y.
      if (!(mask & kN) && py < bandDepth(style, 0, px) + fuzz) in = false;
      if (!(mask & kS) && T - py < bandDepth(style, 2, px) + fuzz) in = false;
      if (!(mask & kW) && px < bandDepth(style, 3, py) + fuzz) in = false;
      if (!(mask & kE) && T - px < bandDepth(style, 1, py) + fuzz) in = false;
      // Round the outer corners where two sides are missing.
      auto outerCorner = [&](bool missing, double cx, double cy, double qx, double qy) {
        if (!missing) return;
        if (qx < 0 || qy < 0) return;
        // Applies only to pixels on the corner's side of the circle centre, where qx and qy are
        // both at least 0. For grass, d = 11 and r = 12.8, so the centre sits at 23.8, close to
        // the tile's middle.
        if (std::hypot(px - cx, py - cy) > r + fuzz) in = false;
      };
      outerCorner(!(mask & kN) && !(mask & kW), d + r, d + r, d + r - px, d + r - py);
      outerCorner(!(mask & kN) && !(mask & kE), T - d - r, d + r, px - (T - d - r), d + r - py);
      outerCorner(!(mask & kS) && !(mask & kW), d + r, T - d - r, d + r - px, py - (T - d - r));
      outerCorner(!(mask & kS) && !(mask & kE), T - d - r, T - d - r, px - (T - d - r), py - (T - d - r));
      // Notches of the missing diagonals.
      auto notch = [&](bool missing, double cx, double cy) {
        // Where both sides are present but the diagonal neighbour is not, a quarter disc is cut
        // around the tile corner. Its radius is 1.1 * depth, 12.1 for grass.
        if (missing && std::hypot(px - cx, py - cy) < d * 1.1 + fuzz) in = false;
      };
      notch((mask & kN) && (mask & kW) && !(mask & kNW), 0, 0);
      notch((mask & kN) && (mask & kE) && !(mask & kNE), T, 0);
      notch((mask & kS) && (mask & kW) && !(mask & kSW), 0, T);
      notch((mask & kS) && (mask & kE) && !(mask & kSE), T, T);
      inside[static_cast<std::size_t>(y * T + x)] = in;
    }
  }

  auto in = [&](int x, int y, bool self) {
    // Outside the tile, a neighbour counts as the pixel's own state. Rims therefore appear only
    // where the shape changes inside the tile, never along its outer edge.
    if (x < 0 || y < 0 || x >= T || y >= T) return self;
    return static_cast<bool>(inside[static_cast<std::size_t>(y * T + x)]);
  };
  PixelCanvas out(T, T);
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < T; ++x) {
      const bool self = in(x, y, true);
      const bool border = in(x - 1, y, self) != self || in(x + 1, y, self) != self || in(x, y - 1, self) != self ||
                          in(x, y + 1, self) != self;
      // Both pictures are read at every x and y in 0..47, so they must cover the whole tile.
      int index = self ? top.at(x, y) : bottom.at(x, y);
      if (border) {
        // A border pixel on the over side takes the over rim, and one on the under side takes the
        // under rim. A rim value of -1 keeps the picture's pixel.
        const int rim = self ? style.rimOver(x, y) : style.rimUnder(x, y);
        if (rim >= 0) index = rim;
      }
      out.set(x, y, index);
    }
  }
  return out;
}

}  // namespace tavrin::test::demo
