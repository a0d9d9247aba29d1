#include "client/render/item_icons.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

// Pixels of overhang per side at scale 1.
constexpr double kOverhang = 6.0;

// Rounded half away from zero and kept within the int range; 0 for a value
// that is not a number.
int roundToInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 1 << 28;
  return static_cast<int>(std::round(std::clamp(v, -kLimit, kLimit)));
}

// Crops one axis: the drawn length `drawn` of a source `length` long at
// scale s, when more than `allowed` pixels would be drawn.
void cropAxis(int length, double s, long long allowed, int& drawn, int& sourceStart, int& sourceLength) {
  sourceStart = 0;
  sourceLength = length;
  if (!(s > 0) || allowed >= drawn) return;
  sourceLength = std::clamp(roundToInt(static_cast<double>(allowed) / s), 1, std::max(1, length));
  sourceStart = (length - sourceLength) / 2;
  drawn = roundToInt(sourceLength * s);
}

}  // namespace

ItemIconPlacement placeItemIcon(const SDL_Rect& box, int width, int height, double scaleX, double scaleY) {
  const double s = std::min(scaleX, scaleY);
  int dw = roundToInt(width * s);
  int dh = roundToInt(height * s);
  const long long allowedW = box.w + 2LL * roundToInt(scaleX * kOverhang);
  const long long allowedH = box.h + 2LL * roundToInt(scaleY * kOverhang);

  ItemIconPlacement out;
  cropAxis(width, s, allowedW, dw, out.source.x, out.source.w);
  cropAxis(height, s, allowedH, dh, out.source.y, out.source.h);
  const int tw = std::max(1, dw);
  const int th = std::max(1, dh);
  out.target = SDL_Rect{box.x + (box.w - tw) / 2, box.y + (box.h - th) / 2, tw, th};
  return out;
}

}  // namespace tavrin
