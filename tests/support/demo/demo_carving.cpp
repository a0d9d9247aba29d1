/*
 * Builds the 256-colour palette of the demo's carved interface art and the steps that paint with
 * it on a PixelCanvas. Most palette sections are eight-shade ramps that ramp interpolates between
 * two end colours, so a painting step picks a shade by passing a ramp's first index and a darkness
 * value to shadeOf. The texture steps (wood, parchment) add sine waves, per-pixel noise from unit
 * and the smoothed noise of smooth. The ornament steps draw an outline-coloured shape first and a
 * shaded one on top, so the order of fills decides what shows. letter draws text into a temporary
 * Picture and turns its alpha into ramp shades, and wholeFrame flattens a finished canvas into one
 * frame, with a stencil only when some pixel was left undrawn.
 */
#include "tests/support/demo/demo_carving.h"

#include <algorithm>
#include <cmath>

namespace tavrin::test::demo::carving {
namespace {

// Each channel is narrowed to uint8_t, so callers keep the values within 0..255.
PaletteColor rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Eight shades from `light` to `dark`.
void ramp(PaletteSpec& p, int first, PaletteColor light, PaletteColor dark) {
  for (int i = 0; i < 8; ++i) {
    // t steps 0, 1/7, ..., 1, so shade 0 is exactly `light` and shade 7 exactly `dark`.
    const double t = i / 7.0;
    // Adding 0.5 before truncating rounds to the nearest value. For parchment red (246 to 178) at
    // i = 1: 246 - 68/7 = 236.29, plus 0.5 truncates to 236. The result stays between the two end
    // values, so it always fits a byte.
    const auto channel = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t + 0.5); };
    // Writes entries first..first+7 with no bounds check, so the vector must already hold them
    // (carvingPalette resizes before any ramp).
    p.colors[static_cast<std::size_t>(first + i)] = {channel(light.r, dark.r), channel(light.g, dark.g),
                                                     channel(light.b, dark.b)};
  }
}

// Value noise in 0..1, smooth over cells of `cell` pixels.
double smooth(int x, int y, int cell, int seed) {
  // Coordinates in cells. floor sends negatives down, so x = -5 with cell 18 gives fx = -0.28, ix
  // = -1 and tx = 0.72.
  const double fx = static_cast<double>(x) / cell;
  const double fy = static_cast<double>(y) / cell;
  const int ix = static_cast<int>(std::floor(fx));
  const int iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  // Hashes a lattice corner. The 4096 offset keeps corner indices non-negative before the unsigned
  // cast, for positions down to 4096 cells left of or above the origin.
  const auto at = [seed](int i, int j) {
    return unit(static_cast<std::uint32_t>(i + 4096), static_cast<std::uint32_t>(j + 4096),
                static_cast<std::uint32_t>(seed), 77);
  };
  // Smoothstep 3t² - 2t³ has zero slope at the corners, so neighbouring cells join without
  // creases: tx = 0.25 gives sx = 0.156 and tx = 0.5 gives 0.5.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  // Bilinear mix of the four corners, so the result never leaves the range of the corner values.
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

}  // namespace

PaletteSpec carvingPalette() {
  PaletteSpec p;
  // Must come before the ramps, which write by index. Entries past the last ramp (117 and up) keep
  // whatever resize gave them.
  p.colors.resize(256);
  p.colors[0] = rgb(0, 0, 0);
  p.colors[kOutline] = rgb(36, 22, 10);
  ramp(p, kParchment, rgb(246, 234, 198), rgb(178, 146, 100));
  ramp(p, kWood, rgb(172, 118, 64), rgb(54, 33, 16));
  ramp(p, kWell, rgb(92, 64, 36), rgb(22, 14, 8));
  ramp(p, kGold, rgb(255, 238, 164), rgb(112, 78, 28));
  // This ramp and the kButtonInk and kDigitInk ramps run from a plate colour to an ink colour, so
  // the fully covered pixels that letter writes at shade 7 get the ink.
  ramp(p, kCaption, rgb(58, 37, 18), rgb(244, 212, 134));
  ramp(p, kWater, rgb(168, 214, 236), rgb(22, 52, 94));
  ramp(p, kGreen, rgb(152, 198, 98), rgb(28, 62, 26));
  p.colors[kRedInk] = rgb(162, 40, 30);
  p.colors[kWhite] = rgb(255, 250, 236);
  ramp(p, kGaugeRed, rgb(255, 156, 136), rgb(104, 14, 10));
  ramp(p, kGaugeBlue, rgb(156, 212, 255), rgb(16, 48, 118));
  ramp(p, kGaugeGreen, rgb(176, 240, 142), rgb(20, 88, 30));
  ramp(p, kGaugeCream, rgb(216, 186, 126), rgb(98, 70, 34));
  p.colors[kGaugeEdge] = rgb(30, 18, 8);
  ramp(p, kButtonInk, rgb(118, 80, 42), rgb(255, 234, 166));
  ramp(p, kDigitInk, rgb(70, 40, 14), rgb(255, 228, 124));
  ramp(p, kDarkInk, rgb(236, 220, 180), rgb(44, 26, 10));
  return p;
}

void wood(PixelCanvas& c, int x0, int y0, int x1, int y1, int seed, bool vertical, int rampFirst, double darkness) {
  c.paint(x0, y0, x1, y1, [=](int x, int y) {
    const int along = vertical ? y : x;
    const int across = vertical ? x : y;
    const int plank = 26;
    // The cross-grain coordinate is cut into 26-pixel planks. row is kept non-negative and index
    // counts planks, so across = -3 gives row 23 and index -1.
    const int row = ((across % plank) + plank) % plank;
    const int index = (across - row) / plank;
    // Two sines along the grain bend the grain lines. The plank index shifts the phase, so
    // neighbouring planks do not repeat each other.
    const double wave = across + 3.2 * std::sin(along * 0.013 + seed + index * 1.7) + 1.3 * std::sin(along * 0.051 + seed * 2.3);
    // Sums the base darkness, a banding sine of the bent coordinate, per-pixel noise keyed to
    // along / 7 (streaks 7 pixels long along the grain) and plank-seeded smooth noise.
    double v = darkness + 0.85 * std::sin(wave * 1.25) +
               0.9 * (unit(static_cast<std::uint32_t>(along / 7 + 999), static_cast<std::uint32_t>(across),
                           static_cast<std::uint32_t>(seed)) - 0.5) +
               0.6 * (smooth(along, across, 40, seed + index) - 0.5);
    // The seam is assigned rather than added to, so it comes out equally dark whatever the noise.
    // Rows 1 and 25 flank it on either side.
    if (row == 0) v = darkness + 3.0;         // the seam
    else if (row == 1) v -= 1.2;              // its lit edge
    else if (row == plank - 1) v += 1.2;      // the shadow above the next seam
    return shadeOf(rampFirst, v, x, y);
  });
}

void parchment(PixelCanvas& c, int x0, int y0, int x1, int y1, int seed) {
  c.paint(x0, y0, x1, y1, [=](int x, int y) {
    // Distance in pixels to the nearest side of the rectangle, 0 on the border itself.
    const int edge = std::min({x - x0, x1 - 1 - x, y - y0, y1 - 1 - y});
    double v = 0.7 + 1.7 * smooth(x, y, 18, seed) + 0.5 * unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                                               static_cast<std::uint32_t>(seed));
    // Only the outer five pixels darken: edge 0 adds 2.25 and edge 4 adds 0.45.
    if (edge < 5) v += (5 - edge) * 0.45;
    return shadeOf(kParchment, v, x, y);
  });
}

void recess(PixelCanvas& c, int x0, int y0, int x1, int y1) {
  // The grain is inset one pixel so the rim fills below surround it. x0 + y0 seeds it, so wells at
  // different places get different grain.
  wood(c, x0 + 1, y0 + 1, x1 - 1, y1 - 1, x0 + y0, false, kWell, 4.2);
  // The outline goes on the top and left and the lit kWood + 1 on the bottom and right. Each of
  // the four fills spans the full side, so the later lit fills take the top-right and bottom-left
  // corners.
  c.fillRect(x0, y0, x1, y0 + 1, kOutline);
  c.fillRect(x0, y0, x0 + 1, y1, kOutline);
  c.fillRect(x0, y1 - 1, x1, y1, kWood + 1);
  c.fillRect(x1 - 1, y0, x1, y1, kWood + 1);
  // The inner shadow row and column come after the rim, one pixel inside it.
  c.fillRect(x0 + 1, y0 + 1, x1 - 1, y0 + 2, kWell + 7);
  c.fillRect(x0 + 1, y0 + 1, x0 + 2, y1 - 1, kWell + 7);
}

void stud(PixelCanvas& c, int cx, int cy, int r) {
  // The outline ellipse is one pixel larger, so a ring of it stays around the gold. Both are
  // centred on the pixel centre (cx + 0.5, cy + 0.5).
  c.fillEllipse(cx + 0.5, cy + 0.5, r + 1, r + 1, [](int, int) { return kOutline; });
  c.fillEllipse(cx + 0.5, cy + 0.5, r, r, [=](int x, int y) {
    // The offset from the pixel centre to the stud centre reduces to (x - cx, y - cy). The shade
    // value falls by up to 3.2 as lightOf grows.
    return shadeOf(kGold, 3.6 - 3.2 * lightOf(x + 0.5 - cx - 0.5, y + 0.5 - cy - 0.5, r), x, y);
  });
}

void goldRule(PixelCanvas& c, int x0, int x1, int y) {
  c.fillRect(x0, y, x1, y + 1, kGold + 1);
  c.fillRect(x0, y + 1, x1, y + 2, kGold + 5);
}

void triangle(PixelCanvas& c, Pt a, Pt b, Pt d, int index) {
  // The sign of the 2D cross product tells which side of the line p→q the point r lies on.
  const auto side = [](Pt p, Pt q, Pt r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const int x0 = static_cast<int>(std::floor(std::min({a.x, b.x, d.x})));
  const int y0 = static_cast<int>(std::floor(std::min({a.y, b.y, d.y})));
  // The box runs from the floored minimum to the ceiling of the maximum plus one, so a vertex at a
  // whole coordinate still gets its pixel.
  const int x1 = static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}))) + 1;
  const int y1 = static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))) + 1;
  c.paint(x0, y0, x1, y1, [&](int x, int y) {
    const Pt p{x + 0.5, y + 0.5};
    const double s1 = side(a, b, p), s2 = side(b, d, p), s3 = side(d, a, p);
    // A pixel centre counts as inside when all three signs agree either way, so both windings
    // fill. Zero counts as inside, so edge pixels are included.
    const bool in = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return in ? index : -1;
  });
}

void medallion(PixelCanvas& c, int cx, int cy, int rx) {
  // The height is 1.15 times the width; the rose points below use the same stretch k.
  const double ry = rx * 1.15;
  const double mx = cx + 0.5, my = cy + 0.5;
  c.fillEllipse(mx, my, rx + 1, ry + 1, [](int, int) { return kOutline; });
  c.fillEllipse(mx, my, rx, ry, [=](int x, int y) {
    return shadeOf(kGold, 3.4 - 2.6 * lightOf((x + 0.5 - mx) / rx, (y + 0.5 - my) / ry, 1.0), x, y);
  });
  // The brass ring is 5 pixels wide. The parchment inside darkens with d², from the centre towards
  // its rim.
  const double inner = rx - 5;
  c.fillEllipse(mx, my, inner + 1, inner * 1.15 + 1, [](int, int) { return kOutline; });
  c.fillEllipse(mx, my, inner, inner * 1.15, [=](int x, int y) {
    const double d = std::hypot((x + 0.5 - mx) / inner, (y + 0.5 - my) / (inner * 1.15));
    return shadeOf(kParchment, 0.8 + 2.2 * d * d + 0.5 * unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 3),
                   x, y);
  });
  // The rose: four long points and four short ones, each split in a light
  // and a dark half.
  const double k = 1.15;
  for (int i = 0; i < 8; ++i) {
    // Points are 45° apart. The tip uses sin for x and -cos for y, so i = 0 points up and i = 2
    // (angle π/2) points to the right, at (mx + len, my).
    const double angle = i * M_PI / 4;
    const double len = (i % 2 == 0 ? 0.86 : 0.52) * inner;
    const double half = (i % 2 == 0 ? 0.16 : 0.12) * inner;
    const Pt tip{mx + std::sin(angle) * len, my - std::cos(angle) * len * k};
    // The two base corners lie half a point-width either side of the centre, perpendicular to the
    // point's direction.
    const Pt left{mx + std::sin(angle - M_PI / 2) * half, my - std::cos(angle - M_PI / 2) * half * k};
    const Pt right{mx + std::sin(angle + M_PI / 2) * half, my - std::cos(angle + M_PI / 2) * half * k};
    const Pt centre{mx, my};
    const bool north = i == 0;
    // Each point is two triangles, centre-left-tip and centre-tip-right, in a lighter and a darker
    // shade. The north point alone uses red ink and wood.
    triangle(c, centre, left, tip, north ? kRedInk : (i % 2 == 0 ? kGold + 1 : kGold + 2));
    triangle(c, centre, tip, right, north ? kWood + 6 : (i % 2 == 0 ? kGold + 5 : kGold + 6));
  }
  // The boss is drawn last and covers the centre, where all sixteen triangles meet.
  c.fillEllipse(mx, my, inner * 0.12 + 1, inner * 0.12 * k + 1, [](int, int) { return kOutline; });
  c.fillEllipse(mx, my, inner * 0.12, inner * 0.12 * k, [](int, int) { return kGold + 1; });
}

void letter(PixelCanvas& c, Lettering& letters, const std::string& text, int size, double cx, double cy, int rampFirst,
            int extraRows) {
  // Leaves room for two characters more than the text and 8 pixels, so the centred text is not cut
  // off at the picture's edges.
  const int w = size * static_cast<int>(text.size() + 2) + 8;
  const int h = size * 2 + 8;
  Picture pic(w, h);
  // The text is drawn in white; only its alpha is read below.
  letters.centred(pic, text, size, w / 2.0, h / 2.0, Rgba{255, 255, 255});
  // Rounded so that the picture's centre lands on (cx, cy).
  const int left = static_cast<int>(std::lround(cx - w / 2.0));
  const int top = static_cast<int>(std::lround(cy - h / 2.0));
  const std::vector<std::uint8_t>& px = pic.rgba();
  const int grow = std::max(extraRows, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int a = 0;
      // Takes the strongest alpha of this row and up to `grow` rows below it, so every stroke
      // reaches `grow` rows higher. The bound stops at the picture's last row.
      for (int below = y; below <= std::min(y + grow, h - 1); ++below) {
        // Byte 3 of each RGBA pixel, in row-major order, is its alpha.
        a = std::max<int>(a, px[(static_cast<std::size_t>(below) * w + x) * 4 + 3]);
      }
      // Alpha below 24 leaves the canvas pixel as it was.
      if (a < 24) continue;
      // Coverage maps linearly onto the eight shades: alpha 24 gives shade 1 (0.66 rounded), 128
      // gives 4 and 255 gives 7.
      c.set(left + x, top + y, rampFirst + std::clamp(static_cast<int>(std::lround(a * 7 / 255.0)), 0, 7));
    }
  }
}

EpfFrameSpec wholeFrame(const PixelCanvas& c) {
  std::vector<std::uint8_t> indices;
  std::vector<bool> mask;
  bool every = true;
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      // Row-major, one index and one drawn flag per pixel; an undrawn pixel still contributes
      // whatever at returns.
      indices.push_back(c.at(x, y));
      mask.push_back(c.drawn(x, y));
      every = every && c.drawn(x, y);
    }
  }
  // When every pixel is drawn, the frame is built without a stencil.
  if (every) return epfFrame(0, 0, c.width(), c.height(), std::move(indices));
  return epfFrame(0, 0, c.width(), c.height(), std::move(indices), encodeStencil(c.width(), c.height(), mask));
}

}  // namespace tavrin::test::demo::carving
