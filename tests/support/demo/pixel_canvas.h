// A small indexed-colour canvas for drawing the demo tiles procedurally:
// palette indices plus a drawn mask, addressed in cell-local coordinates
// where (0, 0) is the top-left pixel of the cell the picture belongs to.
// Pictures may reach past the cell (tree crowns, roofs): the canvas covers
// the local rectangle [-originX, width - originX) x [-originY, height - originY).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {

// Deterministic integer hash of up to four values (same result everywhere).
std::uint32_t hash32(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0);
// hash32 mapped to [0, 1).
double unit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0);
// Ordered (4 x 4 Bayer) dithering of a fractional shade: floor(v) or
// floor(v) + 1 in the proportion of the fraction.
int dither(double v, int x, int y);

class PixelCanvas {
 public:
  PixelCanvas(int width, int height, int originX = 0, int originY = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  int originX() const { return originX_; }
  int originY() const { return originY_; }

  bool inside(int x, int y) const;
  bool drawn(int x, int y) const;       // false outside
  std::uint8_t at(int x, int y) const;  // 0 outside or undrawn
  void set(int x, int y, int index);    // ignored outside; index clamped to 0..255
  void erase(int x, int y);

  // Calls `shade` for every pixel of [x0, x1) x [y0, y1) (clipped to the
  // canvas); a result of 0..255 draws that index, a negative one leaves the
  // pixel as it is.
  void paint(int x0, int y0, int x1, int y1, const std::function<int(int x, int y)>& shade);
  void fillRect(int x0, int y0, int x1, int y1, int index);
  // Filled ellipse centred on (cx, cy) with radii rx, ry.
  void fillEllipse(double cx, double cy, double rx, double ry, const std::function<int(int x, int y)>& shade);
  void line(int x0, int y0, int x1, int y1, int index);

  // Draws `index` on every undrawn pixel that touches a drawn one on a side.
  void outline(int index);
  // A dithered oval of shadow on the ground: `index` on every other pixel
  // of the ellipse that nothing is drawn on yet.
  void groundShadow(double cx, double cy, double rx, double ry, int index);

  // A rectangle [x0, x1) x [y0, y1) holding every drawn pixel (it may be
  // larger after erasing); false when nothing was ever drawn.
  bool drawnBounds(int& x0, int& y0, int& x1, int& y1) const;

 private:
  std::size_t offset(int x, int y) const;

  int width_;
  int height_;
  int originX_;
  int originY_;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> drawn_;  // 1 where drawn
  // Local bounds of everything set so far; empty while minX_ > maxX_.
  int minX_;
  int minY_;
  int maxX_;
  int maxY_;
};

// The frame of a full cell (48 x 48 at 0, 0), every pixel drawn: the form of
// a ground tile. Undrawn pixels are written as index 0.
EpfFrameSpec groundFrame(const PixelCanvas& canvas);

// The frame of the part of `canvas` that falls in local rows
// [-48 * level, 48 - 48 * level), trimmed to its drawn pixels, with its left
// and top relative to the top-left of the cell that part is drawn in (the
// cell `level` rows above the base cell). Nothing when no pixel is drawn.
bool objectFrame(const PixelCanvas& canvas, int level, EpfFrameSpec& out);

// Same, for a column of the picture: only local columns [x0, x1).
bool objectFrame(const PixelCanvas& canvas, int level, int x0, int x1, EpfFrameSpec& out);

// The drawn pixels of `canvas` within local columns [x0, x1) and rows
// [y0, y1), trimmed, with the left relative to the local origin and the top
// relative to local row `topOrigin`. False when no pixel there is drawn.
bool trimmedFrame(const PixelCanvas& canvas, int x0, int y0, int x1, int y1, int topOrigin, EpfFrameSpec& out);

inline constexpr int kTileSize = 48;

}  // namespace tavrin::test::demo
