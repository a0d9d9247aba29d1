// The pictures of the demo's item icons and legend symbols, drawn in
// palette indices (see demo_items.h) and lit from the upper left.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/support/demo/demo_items.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

namespace {

using namespace itemink;

constexpr int kIconCell = 32;
constexpr int kSymbolCell = 12;
constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x = 0;
  double y = 0;
};

// Adds the dithered level of v to ramp, clamped so the result stays within the ramp's eight
// entries, ramp to ramp + 7, whatever dither returns.
int shadeOf(int ramp, double v, int x, int y) { return ramp + std::clamp(dither(v, x, y), 0, 7); }

// A lit disc or ellipse.
void disc(PixelCanvas& c, double cx, double cy, double rx, double ry, int ramp, double bright) {
  c.fillEllipse(cx, cy, rx, ry, [&](int x, int y) {
    // dx and dy are the pixel centre's offsets scaled by the radii, so the rim lies at distance 1.
    // At the upper-left point (-0.6, -0.8) the term 0.6dx + 0.8dy is -1, giving bright + 2.2; the
    // opposite point gets bright - 2.2.
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return shadeOf(ramp, bright - 2.2 * (0.6 * dx + 0.8 * dy), x, y);
  });
}

// Pixels whose centres lie between radii r0 and r1 of (cx, cy) take `index`
// where already drawn.
void ring(PixelCanvas& c, double cx, double cy, double r0, double r1, int index) {
  // Scans the square around the outer radius with one extra pixel on each side, so truncation
  // toward zero cannot drop an edge pixel.
  for (int y = static_cast<int>(cy - r1) - 1; y <= static_cast<int>(cy + r1) + 1; ++y) {
    for (int x = static_cast<int>(cx - r1) - 1; x <= static_cast<int>(cx + r1) + 1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d >= r0 && d <= r1 && c.drawn(x, y)) c.set(x, y, index);
    }
  }
}

// A stroke from a to b whose radius runs from ra to rb, lit across.
void stroke(PixelCanvas& c, Pt a, Pt b, double ra, double rb, int ramp, double bright) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // The floor keeps the division finite when a equals b: then t is 0 for every pixel and the
  // stroke becomes a disc of radius ra.
  const double len2 = std::max(dx * dx + dy * dy, 1e-9);
  const double r = std::max(ra, rb);
  // The painted box is the segment's bounds widened by the larger radius plus one pixel.
  c.paint(static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)),
          static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)),
          static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)),
          static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)), [&](int x, int y) {
            const double px = x + 0.5 - a.x;
            const double py = y + 0.5 - a.y;
            // t is where the pixel projects onto the segment, clamped to its ends so the tips come
            // out round. (ex, ey) is the offset from that nearest point, and radius tapers
            // linearly from ra at a to rb at b.
            const double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
            const double ex = px - t * dx;
            const double ey = py - t * dy;
            const double radius = ra + (rb - ra) * t;
            const double d = std::hypot(ex, ey);
            // A radius of 0 or less paints nothing, even at distance 0.
            if (d > radius || radius <= 0) return -1;
            // Across the stroke: the side towards the upper left is lit.
            const double side = (-ex * 0.6 - ey * 0.8) / std::max(radius, 0.5);
            return shadeOf(ramp, bright + 1.8 * side, x, y);
          });
}

// A leaf: a lens from a to b, widest (half width w) in the middle.
void leaf(PixelCanvas& c, Pt a, Pt b, double w, int ramp, double bright) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len = std::max(std::hypot(dx, dy), 1e-9);
  c.paint(static_cast<int>(std::min(a.x, b.x) - w - 1), static_cast<int>(std::min(a.y, b.y) - w - 1),
          static_cast<int>(std::max(a.x, b.x) + w + 2), static_cast<int>(std::max(a.y, b.y) + w + 2),
          [&](int x, int y) {
            const double px = x + 0.5 - a.x;
            const double py = y + 0.5 - a.y;
            // t is not clamped here: pixels projecting before a or past b are skipped, so the lens
            // ends in points.
            const double t = (px * dx + py * dy) / (len * len);
            if (t < 0 || t > 1) return -1;
            // across is the signed perpendicular distance from the axis. The half width w·sin(πt)
            // is 0 at both ends and w at t = 0.5; for w = 3 and t = 0.25 it is about 2.12.
            const double across = (px * dy - py * dx) / len;
            const double half = w * std::sin(kPi * t);
            if (std::abs(across) > half) return -1;
            // The midrib is darker.
            if (std::abs(across) < 0.5 && t > 0.1 && t < 0.85) return ramp + 2;
            // The side with positive across is shaded 1.8 levels above the other.
            return shadeOf(ramp, bright + (across > 0 ? 1.0 : -0.8), x, y);
          });
}

// Even-odd rule: a horizontal ray from (x, y) toggles inside at each edge it crosses to the right
// of the point. An empty polygon yields false, because the loop never runs.
bool insidePolygon(const std::vector<Pt>& poly, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& p = poly[i];
    const Pt& q = poly[j];
    // The straddle test guarantees p.y and q.y differ, so the division never divides by zero.
    if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) inside = !inside;
  }
  return inside;
}

void polygon(PixelCanvas& c, const std::vector<Pt>& poly, const std::function<int(int x, int y)>& shade) {
  // Reads poly[0], so the polygon must have at least one point.
  double x0 = poly[0].x, x1 = poly[0].x, y0 = poly[0].y, y1 = poly[0].y;
  for (const Pt& p : poly) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // Each pixel in the floored and ceiled bounding box is tested at its centre. Pixels outside
  // return -1, and pixels inside take the caller's shade.
  c.paint(static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)) + 1,
          static_cast<int>(std::ceil(y1)) + 1, [&](int x, int y) {
            return insidePolygon(poly, x + 0.5, y + 0.5) ? shade(x, y) : -1;
          });
}

// Shading of a flat body lit from the left: bright at x0, dark at x1.
std::function<int(int, int)> sideLit(int ramp, double x0, double x1, double bright) {
  return [=](int x, int y) {
    // t runs from 0 at x0 to 1 at x1, and the span is at least 1 to avoid dividing by zero. For
    // sideLit(kSteel, 4, 28, 3.0) at x = 16, t = 12.5/24 ≈ 0.52, giving level 3 + 1.5 - 1.56 ≈
    // 2.94.
    const double t = std::clamp((x + 0.5 - x0) / std::max(x1 - x0, 1.0), 0.0, 1.0);
    return shadeOf(ramp, bright + 1.5 - 3.0 * t, x, y);
  };
}

std::optional<EpfFrameSpec> finish(PixelCanvas& c) {
  // The outline is drawn before trimming so that it falls inside the trimmed frame.
  c.outline(kOutline);
  EpfFrameSpec frame;
  // The whole canvas is offered to trimmedFrame. A failure from it becomes std::nullopt for the
  // caller.
  if (!trimmedFrame(c, 0, 0, c.width(), c.height(), 0, frame)) return std::nullopt;
  return frame;
}

// --- icons ----------------------------------------------------------------------

void drawCoin(PixelCanvas& c, double cx, double cy, double r, int ramp) {
  disc(c, cx, cy, r, r, ramp, 4.5);
  ring(c, cx, cy, r * 0.55, r * 0.72, ramp + 2);
  // For the single coin (r = 7.5 at 16, 16) the highlight lands on pixel (12, 12).
  c.set(static_cast<int>(cx - r * 0.45), static_cast<int>(cy - r * 0.5), kWhite);
}

void drawFlatCoin(PixelCanvas& c, double cx, double cy) {
  // An unlit copy of the face, one pixel lower, is drawn first. The face then covers all of it but
  // a rim along the bottom edge.
  c.fillEllipse(cx, cy + 1, 6, 3, [&](int x, int y) { return shadeOf(kGold, 1.5, x, y); });
  disc(c, cx, cy, 6, 3, kGold, 5);
  // The ring is circular while the face is a 6 x 3 ellipse, and only drawn pixels are recoloured,
  // so the ring only touches the coin face where the circle crosses it.
  ring(c, cx, cy, 3.6, 4.2, kGold + 3);
}

void drawPotion(PixelCanvas& c, int liquid) {
  // Body and neck of glass.
  disc(c, 16, 20, 8.5, 8.5, kGlass, 4.5);
  c.fillRect(14, 7, 19, 13, kGlass + 4);
  c.fillRect(14, 7, 15, 13, kGlass + 6);
  // The liquid fills the lower part of the body.
  c.paint(7, 17, 26, 30, [&](int x, int y) {
    // The liquid keeps pixels within 7.6 of the body's centre, about a pixel inside the 8.5 glass
    // disc. The paint box starting at y = 17 gives it a flat surface.
    if (std::hypot(x + 0.5 - 16, y + 0.5 - 20) > 7.6) return -1;
    return shadeOf(liquid, 4.5 - 0.35 * (y - 17) - 0.15 * (x - 12), x, y);
  });
  // Sparkles in the liquid, each on its own entry of the cycling ramp.
  const int sparkles[][3] = {{11, 21, 0}, {14, 25, 2}, {18, 20, 4}, {20, 24, 6}, {13, 19, 3}, {17, 23, 7}, {21, 21, 1}};
  for (const auto& s : sparkles) c.set(s[0], s[1], kSparkle + s[2]);
  // Highlight on the glass and the cork.
  c.set(11, 15, kWhite);
  c.set(12, 14, kWhite);
  c.set(10, 16, kGlass + 7);
  c.fillRect(13, 3, 20, 7, kWood + 4);
  c.fillRect(13, 3, 15, 7, kWood + 6);
  c.fillRect(18, 3, 20, 7, kWood + 2);
}

void drawApple(PixelCanvas& c) {
  disc(c, 13.5, 18.5, 7, 8, kRed, 4.2);
  // The right lobe is drawn second at a lower level, so it covers the overlap and reads as the
  // shaded side.
  disc(c, 18.5, 18.5, 7, 8, kRed, 3.6);
  c.set(16, 11, kRed + 1);
  c.set(15, 11, kRed + 2);
  stroke(c, {16, 11}, {17.5, 5}, 1.0, 0.8, kWood, 3);
  leaf(c, {18, 8}, {25, 5}, 2.2, kGreen, 4);
  c.set(11, 14, kWhite);
  c.set(11, 15, kRed + 7);
  c.set(12, 14, kRed + 7);
}

void drawScroll(PixelCanvas& c) {
  c.paint(7, 8, 26, 25, [&](int x, int y) { return shadeOf(kParchment, 5.5 - 0.12 * (x - 7) - 0.05 * (y - 8), x, y); });
  for (const int top : {5, 23}) {
    c.paint(5, top, 28, top + 4, [&](int x, int y) {
      // across goes from -0.75 on a roller's first row to 0.75 on its fourth, so each roller is
      // shaded from top to bottom like a cylinder.
      const double across = (y + 0.5 - (top + 2)) / 2.0;
      return shadeOf(kParchment, 4.5 - 2.5 * across - 0.08 * (x - 5), x, y);
    });
    c.set(5, top + 1, kParchment + 1);
    c.set(27, top + 2, kParchment + 1);
  }
  const int lines[][2] = {{10, 23}, {10, 20}, {10, 22}, {10, 17}};
  // Four ink lines of writing at y = 11, 14, 17 and 20, ending at x = 23, 20, 22 and 17.
  for (int i = 0; i < 4; ++i) c.line(lines[i][0], 11 + 3 * i, lines[i][1], 11 + 3 * i, kInk);
  disc(c, 21.5, 21, 2.6, 2.6, kRed, 3.5);
  c.set(21, 21, kSeal);
}

void drawSword(PixelCanvas& c, bool iron) {
  if (iron) {
    // The iron blade tapers from radius 2.2 at the hilt to 0.4 at the tip. The edge line,
    // crossguard, grip and pommel are drawn over it in that order.
    stroke(c, {10, 22}, {27.5, 4.5}, 2.2, 0.4, kSteel, 4.8);
    c.line(12, 20, 24, 8, kSteel + 6);
    stroke(c, {5.5, 18.5}, {13.5, 26.5}, 1.5, 1.5, kGold, 4.5);
    stroke(c, {8, 24}, {4.5, 27.5}, 1.3, 1.3, kLeather, 4);
    disc(c, 3.8, 28.2, 1.9, 1.9, kGold, 5);
  } else {
    stroke(c, {10, 22}, {26.5, 5.5}, 2.0, 1.2, kWood, 5);
    stroke(c, {6.5, 19.5}, {12.5, 25.5}, 1.4, 1.4, kWood, 3);
    // The grip is wrapped in cloth: a dye colours it.
    stroke(c, {8, 24}, {4.5, 27.5}, 1.4, 1.4, kCloth, 4.5);
    disc(c, 3.8, 28.2, 1.7, 1.7, kWood, 3.5);
  }
}

void drawWoodenShield(PixelCanvas& c) {
  disc(c, 16, 16, 12.5, 12.5, kWood, 4.2);
  for (const int x : {11, 16, 21}) {
    for (int y = 4; y < 29; ++y) {
      // Three plank seams are drawn at x = 11, 16 and 21, but only inside radius 11, so they stop
      // short of the rim.
      if (c.drawn(x, y) && std::hypot(x + 0.5 - 16, y + 0.5 - 16) < 11) c.set(x, y, kWood + 1);
    }
  }
  ring(c, 16, 16, 11, 12.6, kSteel + 3);
  ring(c, 16, 16, 11.3, 11.9, kSteel + 5);
  disc(c, 16, 16, 3.2, 3.2, kSteel, 5);
}

void drawIronShield(PixelCanvas& c) {
  const std::vector<Pt> outer = {{4.5, 4.5}, {27.5, 4.5}, {27.5, 14}, {16, 29.5}, {4.5, 14}};
  const std::vector<Pt> inner = {{7, 7}, {25, 7}, {25, 13.5}, {16, 26}, {7, 13.5}};
  polygon(c, outer, sideLit(kSteel, 4, 28, 3.0));
  // The inner pentagon is painted over the outer one at a higher level, leaving a border about two
  // pixels wide as a bevel.
  polygon(c, inner, sideLit(kSteel, 6, 26, 4.5));
  // A red cross on the face.
  c.fillRect(15, 9, 18, 22, kRed + 4);
  c.fillRect(10, 12, 23, 15, kRed + 4);
  c.fillRect(15, 9, 16, 22, kRed + 6);
}

void drawHerb(PixelCanvas& c) {
  c.line(16, 27, 10, 12, kGreen + 1);
  c.line(16, 27, 17, 9, kGreen + 1);
  c.line(16, 27, 23, 13, kGreen + 1);
  leaf(c, {12, 17}, {6, 6}, 3.0, kGreen, 4.5);
  leaf(c, {17, 15}, {17, 3}, 3.2, kGreen, 5);
  leaf(c, {21, 17}, {27, 7}, 3.0, kGreen, 3.8);
  // A cloth band ties the three stems together above their shared base at (16, 27).
  c.fillRect(14, 22, 19, 25, kCloth + 5);
  c.set(17, 3, kWhite);
  c.set(16, 4, kWhite);
  c.set(18, 4, kWhite);
}

void drawMap(PixelCanvas& c) {
  c.paint(4, 6, 29, 27, [&](int x, int y) {
    // Ragged corners.
    if ((x == 4 || x == 28) && (y == 6 || y == 26)) return -1;
    double v = 5.2 - 0.06 * (x - 4);
    if (x == 12 || x == 20) v -= 1.6;  // folds
    return shadeOf(kParchment, v, x, y);
  });
  disc(c, 11.5, 17, 4.5, 3.2, kLake, 4);
  for (int i = 0; i <= 9; ++i) {
    // Only even i place a dot, at (7, 24), (11, 21), (15, 18), (19, 15) and (23, 12). The trail
    // ends beside the cross drawn next.
    if (i % 2 == 0) c.set(7 + 2 * i, 24 - i * 3 / 2, kInk);
  }
  c.line(20, 9, 24, 13, kSeal);
  c.line(24, 9, 20, 13, kSeal);
}

void drawRobe(PixelCanvas& c) {
  const std::vector<Pt> robe = {{11, 4},   {21, 4},  {29.5, 13}, {26, 17}, {22.5, 13.5}, {24.5, 29},
                                {7.5, 29}, {9.5, 13.5}, {6, 17},   {2.5, 13}};
  // The cloth ramp: a dye recolours the whole robe.
  polygon(c, robe, sideLit(kCloth, 3, 29, 3.8));
  for (int y = 4; y < 9; ++y) {
    // The collar narrows downward: on row 4 it spans x 13..18, and on row 8 only 15..16. Only robe
    // pixels are recoloured.
    for (int x = 16 - (8 - y) / 2 - 1; x <= 16 + (8 - y) / 2; ++x) {
      if (c.drawn(x, y)) c.set(x, y, kCloth + 1);
    }
  }
  c.fillRect(10, 16, 23, 18, kLeather + 3);
  c.set(16, 16, kGold + 6);
  c.set(16, 17, kGold + 4);
}

void drawLeatherArmour(PixelCanvas& c) {
  const std::vector<Pt> vest = {{8.5, 4.5}, {13, 4.5}, {16, 9}, {19, 4.5}, {23.5, 4.5},
                                {26, 10},   {24.5, 28}, {7.5, 28}, {6, 10}};
  polygon(c, vest, sideLit(kLeather, 6, 26, 4.0));
  // Rivets are placed at y = 12, 17 and 22 on both sides.
  for (int y = 12; y < 27; y += 5) {
    for (const int x : {10, 22}) c.set(x, y, kSteel + 6);
  }
  c.line(16, 10, 16, 27, kLeather + 1);
}

void drawChainMail(PixelCanvas& c) {
  const std::vector<Pt> mail = {{10, 4},  {22, 4},  {28.5, 10.5}, {25.5, 15.5}, {23, 12.5},
                                {23, 28}, {9, 28},  {9, 12.5},    {6.5, 15.5},  {3.5, 10.5}};
  const auto lit = sideLit(kSteel, 4, 28, 4.2);
  polygon(c, mail, [&](int x, int y) {
    // Rings: a darker pixel between every two.
    const bool gap = (x + (y / 2) % 2) % 2 == 0 && y % 2 == 1;
    // The max keeps the darkened value from falling below the first entry of the kSteel ramp.
    return gap ? std::max(kSteel, lit(x, y) - 3) : lit(x, y);
  });
  for (int x = 10; x <= 22; ++x) c.set(x, 4, kSteel + 2);
}

// --- symbols ---------------------------------------------------------------------

std::vector<Pt> starPoints(double cx, double cy, double outer, double inner) {
  std::vector<Pt> points;
  // Ten vertices alternate between the outer and inner radius every 36°. Vertex 0 is at angle
  // -π/2, straight up at (cx, cy - outer) because y grows downward.
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -kPi / 2 + i * kPi / 5;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

void drawSymbolShape(PixelCanvas& c, int shape, int ramp) {
  // The level falls along the diagonal x + y, from 7.5 at the top-left corner to 5 at x + y = 10.
  const auto lit = [&](int x, int y) { return shadeOf(ramp, 5.0 - 0.25 * (x + y - 10), x, y); };
  switch (shape) {
    case 0:  // star
      polygon(c, starPoints(6, 6.4, 5.8, 2.5), lit);
      break;
    case 1:  // heart
      disc(c, 3.5, 3.6, 2.6, 2.6, ramp, 5);
      disc(c, 8.5, 3.6, 2.6, 2.6, ramp, 4.5);
      polygon(c, {{0.9, 4.2}, {11.1, 4.2}, {6, 11}}, lit);
      // The two erased pixels cut the dip between the lobes, which the discs and triangle would
      // otherwise fill.
      c.erase(6, 1);  // the notch between the lobes
      c.erase(6, 2);
      break;
    case 2:  // shield
      polygon(c, {{1.5, 1.5}, {10.5, 1.5}, {10.5, 6}, {6, 11}, {1.5, 6}}, lit);
      c.line(6, 3, 6, 8, ramp + 1);
      break;
    case 3:  // sword
      stroke(c, {3.5, 8.5}, {10.5, 1.5}, 1.2, 0.5, ramp, 5);
      stroke(c, {1.5, 7}, {5, 10.5}, 0.9, 0.9, ramp, 3);
      break;
    case 4:  // coin
      drawCoin(c, 6, 6, 4.8, ramp);
      break;
    case 5:  // scroll
      c.fillRect(3, 2, 9, 10, ramp + 6);
      c.fillRect(2, 1, 10, 3, ramp + 4);
      c.fillRect(2, 9, 10, 11, ramp + 4);
      c.line(4, 5, 8, 5, ramp + 1);
      c.line(4, 7, 7, 7, ramp + 1);
      break;
    case 6:  // flower
      for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        disc(c, 6 + 3 * std::cos(a), 6 + 3 * std::sin(a), 1.9, 1.9, ramp, 5);
      }
      disc(c, 6, 6, 1.5, 1.5, kGold, 6);
      break;
    // Every shape number from 7 upward draws the diamond.
    default:  // diamond
      polygon(c, {{6, 0.5}, {11, 6}, {6, 11.5}, {1, 6}}, lit);
      c.line(6, 2, 9, 6, ramp + 7);
      break;
  }
}

void drawClassSymbol(PixelCanvas& c, int which) {
  switch (which) {
    case 0:  // sword
      stroke(c, {3.5, 8.5}, {10.5, 1.5}, 1.3, 0.5, kSteel, 5);
      stroke(c, {1.5, 7}, {5, 10.5}, 0.9, 0.9, kGold, 4);
      break;
    case 1:  // flame
      leaf(c, {6, 11}, {6, 0.5}, 4.2, kRed, 5);
      leaf(c, {6, 11}, {6.5, 4}, 2.0, kGold, 6);
      break;
    case 2:  // leaf
      leaf(c, {2, 10}, {10.5, 1.5}, 3.6, kGreen, 4.5);
      break;
    case 3:  // cross
      c.fillRect(4, 1, 8, 11, kRed + 5);
      c.fillRect(1, 4, 11, 8, kRed + 5);
      c.fillRect(4, 1, 5, 11, kRed + 7);
      break;
    // Every class number from 4 upward draws the dagger.
    default:  // dagger
      stroke(c, {4.5, 7.5}, {10, 2}, 1.1, 0.4, kSteel, 5.5);
      stroke(c, {2.5, 6.5}, {5.5, 9.5}, 0.8, 0.8, kLeather, 4);
      stroke(c, {4, 8}, {2, 10}, 0.8, 0.8, kLeather, 3);
      break;
  }
}

}  // namespace

std::optional<EpfFrameSpec> itemPicture(int icon) {
  PixelCanvas c(kIconCell, kIconCell);
  switch (icon) {
    case items::kGoldCoin:
      drawCoin(c, 16, 16, 7.5, kGold);
      break;
    case items::kGoldPile:
      // Coins higher on the pile (smaller y) come later, so they cover the ones below.
      for (const Pt p : {Pt{9, 25}, Pt{17, 26}, Pt{24, 24.5}, Pt{12.5, 21}, Pt{20.5, 20.5}, Pt{16.5, 16.5},
                         Pt{10.5, 16}}) {
        drawFlatCoin(c, p.x, p.y);
      }
      break;
    case items::kRedPotion:
      drawPotion(c, kRed);
      break;
    case items::kBluePotion:
      drawPotion(c, kBlue);
      break;
    case items::kGreenPotion:
      drawPotion(c, kGreen);
      break;
    case items::kApple:
      drawApple(c);
      break;
    case items::kScroll:
      drawScroll(c);
      break;
    case items::kWoodenSword:
      drawSword(c, false);
      break;
    case items::kIronSword:
      drawSword(c, true);
      break;
    case items::kWoodenShield:
      drawWoodenShield(c);
      break;
    case items::kIronShield:
      drawIronShield(c);
      break;
    case items::kHealingHerb:
      drawHerb(c);
      break;
    case items::kOldMap:
      drawMap(c);
      break;
    case items::kClothRobe:
      drawRobe(c);
      break;
    case items::kLeatherArmour:
      drawLeatherArmour(c);
      break;
    case items::kChainMail:
      drawChainMail(c);
      break;
    default:
      // Unknown icon numbers produce no picture.
      return std::nullopt;
  }
  return finish(c);
}

std::optional<EpfFrameSpec> symbolPicture(int index) {
  if (index < 0 || index >= symbols::kCount) return std::nullopt;
  // The first kShapes × 4 indices are shapes. Indices from there up to kFirstClass have no
  // picture.
  if (index >= symbols::kShapes * 4 && index < symbols::kFirstClass) return std::nullopt;
  PixelCanvas c(kSymbolCell, kSymbolCell);
  if (index >= symbols::kFirstClass) {
    drawClassSymbol(c, index - symbols::kFirstClass);
  } else {
    const int ramps[] = {kGold, kRed, kBlue, kGreen};
    // index / kShapes picks the colour ramp and index % kShapes the shape. For example, index
    // kShapes + 2 is the shield in kRed.
    drawSymbolShape(c, index % symbols::kShapes, ramps[index / symbols::kShapes]);
  }
  return finish(c);
}

}  // namespace tavrin::test::demo
