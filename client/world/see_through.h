// See-through strips: a map object slice drawn in front of the player is
// copied as horizontal strips, each with an alpha of its own, so that it
// fades in soft concentric rings around the player's feet and the player
// stays visible behind trees, walls and roofs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tavrin::core {

// One strip of a slice, in screen pixels: rows [y, y + height), columns
// [x0, x1).
struct SeeThroughStrip {
  int y = 0;
  int height = 0;
  int x0 = 0;
  int x1 = 0;
  std::uint8_t alpha = 255;
  bool operator==(const SeeThroughStrip&) const = default;
};

// The centre and radii of the faded ellipse, in screen pixels.
struct SeeThroughFocus {
  int cx = 0;
  int cy = 0;
  int rx = 0;
  int ry = 0;
};

// A slice's screen rectangle.
struct SeeThroughRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

inline constexpr int kSeeThroughRings = 12;

// The radii of the thirteen nested ellipses for an outer radius r: r, then
// floor(r * cbrt((12 - k) / 12)) for k = 1 .. 11 (integer search), then 0;
// all 0 below 1.
std::array<int, kSeeThroughRings + 1> seeThroughRadii(int r);

// The alphas of rings 0 (outermost) .. 11 for a minimum alpha 0..255 (a
// value outside is clamped); 250 and above become 255.
std::array<std::uint8_t, kSeeThroughRings> seeThroughRingAlphas(int minAlpha);

// Fills `out` (emptied first; its capacity is kept) with the strips of the
// slice `rect` around `focus`: rows top to bottom in bands of `rowStep`
// (below 1: 1) rows, left to right within a band, neighbours of one alpha
// merged across and identical bands merged down. A slice that does not meet
// the focus box is one opaque strip; an empty one has none.
void buildSeeThroughStrips(std::vector<SeeThroughStrip>& out, const SeeThroughRect& rect,
                           const SeeThroughFocus& focus, int minAlpha, int rowStep);

// Whether the frame's world pass draws a slice as strips: the player was
// already drawn in this pass, the slice meets the box `reach` pixels around
// the feet point on each side, and the object stands on a row below the
// player's, or on the player's row with the feet over it.
bool seeThroughApplies(const SeeThroughRect& rect, bool playerDrawn, int feetX, int feetY, int objectRow,
                       int playerRow, int reach);

}  // namespace tavrin::core
