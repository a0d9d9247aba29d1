/*
 * Cuts a slice rectangle into horizontal strips whose alpha falls off in twelve nested elliptical
 * rings around a focus point. seeThroughRadii shrinks the outer radii by an exact integer
 * cube-root search, and seeThroughRingAlphas spreads alphas from near opaque down to a minimum.
 * buildSeeThroughStrips walks the slice in row bands, cuts each band at the rings' half-widths at
 * the band's middle row, and merges equal neighbours across and equal bands down.
 * seeThroughApplies separately decides whether a slice is drawn this way at all.
 */
#include "client/world/see_through.h"

#include <algorithm>
#include <cstdlib>

namespace tavrin::core {

namespace {

using Wide = unsigned __int128;

// The largest n >= 0 with 12 * n^3 <= (12 - k) * r^3.
int scaledRadius(int r, int k) {
  // 128-bit products let every int r be cubed and multiplied by 12 exactly, so the search compares
  // integers instead of a rounded cube root.
  const Wide limit = Wide(12 - k) * Wide(r) * Wide(r) * Wide(r);
  std::int64_t lo = 0;
  std::int64_t hi = r;
  while (lo < hi) {
    // Mid is rounded up so that lo = mid always advances and the loop ends. Example, r 100, k 6:
    // 12*79^3 = 5,916,468 <= 6,000,000, but 80 gives 6,144,000, so the result is 79.
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (Wide(12) * Wide(mid) * Wide(mid) * Wide(mid) <= limit) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return static_cast<int>(lo);
}

// The largest n with n * n <= v.
std::int64_t isqrt(std::int64_t v) {
  if (v <= 0) return 0;
  std::int64_t lo = 0;
  // 3037000499 is the largest value whose square fits in a signed 64-bit integer, so mid * mid
  // cannot overflow.
  std::int64_t hi = std::min<std::int64_t>(v, 3037000499);
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (mid * mid <= v) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace

std::array<int, kSeeThroughRings + 1> seeThroughRadii(int r) {
  std::array<int, kSeeThroughRings + 1> radii{};
  if (r < 1) return radii;
  radii[0] = r;
  // The loop stops at 11, so radii[12] keeps its zero from value-initialisation as the innermost
  // edge.
  for (int k = 1; k < kSeeThroughRings; ++k) radii[static_cast<std::size_t>(k)] = scaledRadius(r, k);
  return radii;
}

std::array<std::uint8_t, kSeeThroughRings> seeThroughRingAlphas(int minAlpha) {
  minAlpha = std::clamp(minAlpha, 0, 255);
  std::array<std::uint8_t, kSeeThroughRings> alphas{};
  for (int k = 0; k < kSeeThroughRings; ++k) {
    int a = 255;
    // Ring k gets minAlpha plus (23-2k)/24 of the gap to 255, rounded by +12. Example, minAlpha 0:
    // ring 0 gets 5877/24 = 244, and ring 11 gets 267/24 = 11.
    if (minAlpha != 255) a = std::min(255, minAlpha + ((23 - 2 * k) * (255 - minAlpha) + 12) / 24);
    // Near-opaque values become exactly 255, so they can merge with the opaque margins in segment.
    if (a >= 250) a = 255;
    alphas[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(a);
  }
  return alphas;
}

void buildSeeThroughStrips(std::vector<SeeThroughStrip>& out, const SeeThroughRect& rect,
                           const SeeThroughFocus& focus, int minAlpha, int rowStep) {
  out.clear();
  const int x = rect.x;
  const int y = rect.y;
  const int w = rect.w;
  const int h = rect.h;
  if (w < 1 || h < 1) return;
  const int cx = focus.cx;
  const int cy = focus.cy;
  // The box test is done in 64 bits, so cx + rx and x + w cannot overflow.
  const bool meets = static_cast<std::int64_t>(x) < std::int64_t{cx} + focus.rx &&
                     std::int64_t{cx} - focus.rx < std::int64_t{x} + w &&
                     static_cast<std::int64_t>(y) < std::int64_t{cy} + focus.ry &&
                     std::int64_t{cy} - focus.ry < std::int64_t{y} + h;
  if (!meets) {
    out.push_back({y, h, x, x + w, 255});
    return;
  }
  const auto rxs = seeThroughRadii(focus.rx);
  const auto rys = seeThroughRadii(focus.ry);
  const auto alphas = seeThroughRingAlphas(minAlpha);
  const int step = std::max(rowStep, 1);
  const int right = x + w;

  std::size_t lastBand = 0;      // where the band to compare with starts in `out`
  std::size_t lastBandCount = 0;  // its strips; 0 before the first band
  std::array<std::int64_t, kSeeThroughRings + 1> hw{};
  // t is 64-bit, so t += step cannot overflow near the int limit. b shortens the last band when h
  // is not a multiple of the step.
  for (std::int64_t t = y; t < std::int64_t{y} + h; t += step) {
    const int b = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h - t, step));
    const std::int64_t m = t + b / 2;
    const std::int64_t d = std::llabs(cy - m);
    for (std::size_t k = 0; k <= kSeeThroughRings; ++k) {
      const std::int64_t rxk = rxs[k];
      const std::int64_t ryk = rys[k];
      // The half-width of ellipse k at vertical distance d is rx*sqrt(ry^2-d^2)/ry in integers,
      // and 0 once d reaches ry. Example: rx 40, ry 20, d 12 gives isqrt(256) = 16, and 40*16/20 =
      // 32.
      hw[k] = rxk > 0 && ryk > 0 && d < ryk ? rxk * isqrt(ryk * ryk - d * d) / ryk : 0;
      // Each ellipse lies inside the one before: integer rounding never
      // lets an inner half-width pass an outer one, so the rings tile the
      // band exactly once.
      if (k > 0) hw[k] = std::min(hw[k], hw[k - 1]);
    }
    const std::size_t bandStart = out.size();
    // Clips each piece to the slice, then extends the previous strip when it touches and has the
    // same alpha. The bandStart check keeps it from extending a strip of the band above.
    const auto segment = [&](std::int64_t from, std::int64_t to, std::uint8_t alpha) {
      from = std::max<std::int64_t>(from, x);
      to = std::min<std::int64_t>(to, right);
      if (from >= to) return;
      if (out.size() > bandStart && out.back().alpha == alpha && out.back().x1 == from) {
        out.back().x1 = static_cast<int>(to);
        return;
      }
      out.push_back({static_cast<int>(t), b, static_cast<int>(from), static_cast<int>(to), alpha});
    };
    // Left pieces end before cx, and right pieces start at cx. The +1 makes a half-width h reach
    // column cx+h, mirroring cx-h on the left, while half 0 maps to cx so empty rings give empty
    // pieces.
    const auto rightEdge = [&](std::int64_t half) { return half == 0 ? std::int64_t{cx} : cx + half + 1; };
    // Pieces are emitted in this order: opaque left margin, rings outer to inner, rings inner to
    // outer, opaque right margin. This keeps the strips in left-to-right order.
    segment(x, cx - hw[0], 255);
    for (std::size_t k = 0; k < kSeeThroughRings; ++k) segment(cx - hw[k], cx - hw[k + 1], alphas[k]);
    for (std::size_t k = kSeeThroughRings; k-- > 0;) segment(rightEdge(hw[k + 1]), rightEdge(hw[k]), alphas[k]);
    segment(rightEdge(hw[0]), right, 255);

    const std::size_t count = out.size() - bandStart;
    // Compared against the last kept band. When the two match, the kept strips grow by b rows and
    // the new band is dropped, so bands beyond every ellipse collapse into one tall strip.
    bool same = lastBandCount > 0 && count == lastBandCount;
    for (std::size_t i = 0; same && i < count; ++i) {
      const SeeThroughStrip& a = out[lastBand + i];
      const SeeThroughStrip& n = out[bandStart + i];
      same = a.x0 == n.x0 && a.x1 == n.x1 && a.alpha == n.alpha;
    }
    if (same) {
      for (std::size_t i = 0; i < count; ++i) out[lastBand + i].height += b;
      out.resize(bandStart);
    } else {
      lastBand = bandStart;
      lastBandCount = count;
    }
  }
}

bool seeThroughApplies(const SeeThroughRect& rect, bool playerDrawn, int feetX, int feetY, int objectRow,
                       int playerRow, int reach) {
  if (!playerDrawn || rect.w < 1 || rect.h < 1) return false;
  const bool meets = rect.x < feetX + reach && feetX - reach < rect.x + rect.w && rect.y < feetY + reach &&
                     feetY - reach < rect.y + rect.h;
  if (!meets) return false;
  return objectRow > playerRow || (objectRow == playerRow && feetX >= rect.x && feetX < rect.x + rect.w);
}

}  // namespace tavrin::core
