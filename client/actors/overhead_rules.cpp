/*
 * Pure rules behind overhead drawing. Id ranges pick a label class, colour and health-bar option.
 * updateSteadyOffset keeps a label's height stable across frames, and healthBarFillWidth sizes the
 * bar's fill. bubbleGoesBelow and bubbleCornerInset place and round speech bubbles. The only state
 * is the caller's SteadyHeight, which updateSteadyOffset changes on each call.
 */
#include "client/actors/overhead_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/shell/ui_options.h"

namespace tavrin {
namespace {

// Empty rectangles never overlap. The tests are strict, so edges that only touch do not count.
bool overlaps(const BubbleRect& a, const BubbleRect& b) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

LabelClass labelClassFor(int kind, std::uint32_t id) {
  if (kind == 1) return LabelClass::Monster;
  if (kind == 2) return LabelClass::Npc;
  if (id < 0x3FFFFFFFu) return LabelClass::Player;
  // Ids from 0x7A0A1EFF up to 0xBFFFFFFF get no label, although healthBarOptionFor still gives
  // them the monster option.
  if (id <= 0x7A0A1EFEu) return LabelClass::Monster;
  if (id <= 0xBFFFFFFFu) return LabelClass::Never;
  return LabelClass::Npc;
}

int healthBarOptionFor(std::uint32_t id) {
  if (id < 0x3FFFFFFFu) return core::kOptionPlayerHealthBar;
  if (id < 0xC0000000u) return core::kOptionMobHealthBar;
  return -1;
}

Color labelColourFor(LabelClass cls, int nameColour) {
  switch (cls) {
    case LabelClass::Monster:
      return rgba(224, 56, 52);
    case LabelClass::Npc:
      return rgba(86, 214, 96);
    default:
      break;
  }
  // Only players reach this switch. Name colours 1 to 3 pick red, blue and green; any other value
  // gives the light default.
  switch (nameColour) {
    case 1:
      return rgba(224, 56, 52);
    case 2:
      return rgba(58, 96, 214);
    case 3:
      return rgba(34, 132, 62);
    default:
      return rgba(236, 234, 224);
  }
}

void updateSteadyOffset(SteadyHeight& h, int d, bool settled) {
  if (settled) {
    // Within 24 pixels of a settled value, the higher top (the smaller d) is kept: an offset of
    // -60 stays for d -50, but d -90 replaces it. Unsettled frames only set the offset when none
    // exists yet.
    if (h.offsetSet && h.settledOffsetSet && std::abs(d - h.offset) <= 24) {
      h.offset = std::min(h.offset, d);
    } else {
      h.offset = d;
    }
    h.offsetSet = true;
    h.settledOffsetSet = true;
  } else if (!h.offsetSet) {
    h.offset = d;
    h.offsetSet = true;
  }
}

int healthBarFillWidth(double shownPercent) {
  const double p = std::clamp(shownPercent, 0.0, 100.0);
  if (p <= 0.0) return 0;
  // Any positive percent shows at least 5 pixels: 1% rounds to 0 but is clamped to 5. 50% gives
  // 16.
  return std::clamp(static_cast<int>(std::lround(p * 32.0 / 100.0)), 5, 32);
}

bool bubbleGoesBelow(const BubbleRect& above, const BubbleRect& below, int tileX, int tileY,
                     const std::vector<PlacedBubble>& placed) {
  if (placed.empty()) return false;
  bool aboveHit = false;
  bool belowHit = false;
  for (const PlacedBubble& p : placed) {
    // Only speakers within one tile on both axes count.
    if (std::abs(static_cast<long>(p.tileX) - tileX) > 1 || std::abs(static_cast<long>(p.tileY) - tileY) > 1) continue;
    if (overlaps(above, p.rect)) aboveHit = true;
    if (overlaps(below, p.rect)) belowHit = true;
  }
  return aboveHit && !belowHit;
}

int bubbleCornerInset(int row, int radius, int height) {
  int d = 0;
  if (row < radius) {
    // d is the row's distance from the corner circle's centre. With radius 4 and height 20, rows 0
    // and 19 both give d 3, so the inset is 4 - round(sqrt(7)) = 1.
    d = radius - 1 - row;
  } else if (row >= height - radius) {
    d = row + radius - height;
  } else {
    return 0;
  }
  const double inside = std::max(static_cast<double>(radius) * radius - static_cast<double>(d) * d, 0.0);
  return radius - static_cast<int>(std::lround(std::sqrt(inside)));
}

}  // namespace tavrin
