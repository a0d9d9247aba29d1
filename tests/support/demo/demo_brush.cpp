/*
 * Shading and shape helpers for the demo figures on a PixelCanvas. Brightness values become
 * dithered entries of an eight-colour ramp, and blob and spike compute brightness from a light
 * direction or from position along a point. mirroredInto and trimmedPicture turn a finished canvas
 * into a flipped copy or a cropped sprite frame, and figureRamp fills the palette entries the
 * ramps index.
 */
#include "tests/support/demo/demo_brush.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavrin::test::demo {

// The dithered step of v is clamped to 0..7, so a brightness far out of range still picks the
// ramp's first or last entry.
int shadeOf(int ramp, double v, int x, int y) { return ramp + std::clamp(dither(v, x, y), 0, 7); }

// A dot product with a direction pointing up and left, divided by r: at dx = 0, dy = -r the value
// is 0.8, and at the centre it is 0.
double lightOf(double dx, double dy, double r) { return (-dx * 0.55 - dy * 0.8) / r; }

void blob(PixelCanvas& c, Pt centre, double rx, double ry, int ramp, double bright) {
  c.fillEllipse(centre.x, centre.y, rx, ry, [&](int x, int y) {
    // Pixel centres are measured from the shape's centre; dividing by the larger radius keeps the
    // light term within about ±1 across the shape before the 2.2 scale.
    return shadeOf(ramp, bright + 2.2 * lightOf(x + 0.5 - centre.x, y + 0.5 - centre.y, std::max(rx, ry)), x, y);
  });
}

void spike(PixelCanvas& c, Pt base, Pt tip, double half, int ramp, double bright) {
  const Pt d = tip - base;
  const double len2 = d.x * d.x + d.y * d.y;
  const double len = std::sqrt(len2);
  // The painted box is the segment's bounds widened by half plus one pixel; the lambda returns -1
  // for pixels not in the point.
  c.paint(static_cast<int>(std::floor(std::min(base.x, tip.x) - half - 1)),
          static_cast<int>(std::floor(std::min(base.y, tip.y) - half - 1)),
          static_cast<int>(std::ceil(std::max(base.x, tip.x) + half + 1)),
          static_cast<int>(std::ceil(std::max(base.y, tip.y) + half + 1)), [&](int x, int y) {
            const Pt p{x + 0.5 - base.x, y + 0.5 - base.y};
            // t is the projection onto base to tip, 0 at the base and 1 at the tip; across is the
            // signed distance from that axis.
            const double t = (p.x * d.x + p.y * d.y) / len2;
            if (t < 0 || t > 1) return -1;
            const double across = (p.x * d.y - p.y * d.x) / len;
            // The allowed width shrinks linearly toward the tip: at t = 0.5 with half 4, pixels up
            // to 2 from the axis are inside.
            if (std::abs(across) > half * (1 - t)) return -1;
            return shadeOf(ramp, bright + 1.2 * t - across / half, x, y);
          });
}

std::optional<EpfFrameSpec> trimmedPicture(const PixelCanvas& c) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  EpfFrameSpec frame;
  // A canvas with nothing drawn and a failed trim both give nullopt.
  if (!c.drawnBounds(x0, y0, x1, y1) || !trimmedFrame(c, x0, y0, x1, y1, 0, frame)) return std::nullopt;
  return frame;
}

PixelCanvas mirroredInto(const PixelCanvas& c, PixelCanvas blank) {
  PixelCanvas out = std::move(blank);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!c.drawnBounds(x0, y0, x1, y1)) return out;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // x mirrors to -1 - x, so x 0 lands at -1 and x -3 at 2; only drawn pixels are copied, and
      // blank keeps its other pixels.
      if (c.drawn(x, y)) out.set(-1 - x, y, c.at(x, y));
    }
  }
  return out;
}

void figureRamp(std::vector<PaletteColor>& colours, int first, PaletteColor dark, PaletteColor light) {
  for (int i = 0; i < 8; ++i) {
    const double t = i / 7.0;
    const auto channel = [t](std::uint8_t x, std::uint8_t y) {
      // Linear mix rounded to nearest: for dark 58 and light 204, entry 3 gets 58 + 146 × 3/7 +
      // 0.5 = 121.07, stored as 121.
      return static_cast<std::uint8_t>(x + (y - x) * t + 0.5);
    };
    colours[static_cast<std::size_t>(first + i)] = {channel(dark.r, light.r), channel(dark.g, light.g),
                                                    channel(dark.b, light.b)};
  }
}

}  // namespace tavrin::test::demo
