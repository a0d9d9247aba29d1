/*
 * Provides deterministic hashing and ordered dithering for procedural shading, plus the
 * PixelCanvas drawing surface and the functions that turn a canvas into sprite frames. The canvas
 * keeps two row-major buffers, palette indices and a drawn flag, addressed by local coordinates
 * shifted by the origin, along with a running bounding box of set pixels. Every drawing call ends
 * in set, which clips, marks the pixel drawn and grows the box; paint is the shared loop behind
 * rectangles and ellipses. groundFrame, objectFrame and trimmedFrame read the canvas back through
 * at and drawn, so a picture must be finished before it is framed.
 */
#include "tests/support/demo/pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

namespace {

// Alternating xor-shifts and odd multiplies spread each input bit across the word; all arithmetic
// wraps modulo 2^32.
std::uint32_t mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

}  // namespace

// The four inputs are folded in a fixed order, each offset by its own constant before mixing.
// Swapped arguments therefore generally hash differently, and trailing zero arguments still pass
// through a mixing round.
std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  std::uint32_t h = mix(a + 0x9E3779B9u);
  h = mix(h ^ (b + 0x85EBCA6Bu));
  h = mix(h ^ (c + 0xC2B2AE35u));
  h = mix(h ^ (d + 0x27D4EB2Fu));
  return h;
}

double unit(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Keeps the top 24 bits and divides by 2^24, giving a multiple of 2^-24 from 0 up to just below
  // 1; 24 bits fit a double exactly.
  return static_cast<double>(hash32(a, b, c, d) >> 8) / static_cast<double>(1u << 24);
}

int dither(double v, int x, int y) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The threshold is (rank + 0.5) / 16 for the pixel's place in the repeating 4 x 4 pattern. For
  // example, v = 2.25 becomes 3 only where the threshold reaches 0.75, which is ranks 12 to 15,
  // four pixels in sixteen.
  const double threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0;
  return static_cast<int>(std::floor(v + threshold));
}

// The bounds start inverted, with min past the far edge and max before the near one. The first set
// therefore replaces them, and drawnBounds sees an empty canvas while minX_ > maxX_.
PixelCanvas::PixelCanvas(int width, int height, int originX, int originY)
    : width_(width),
      height_(height),
      originX_(originX),
      originY_(originY),
      indices_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      drawn_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0),
      minX_(width - originX),
      minY_(height - originY),
      maxX_(-originX - 1),
      maxY_(-originY - 1) {}

bool PixelCanvas::inside(int x, int y) const {
  const int cx = x + originX_;
  const int cy = y + originY_;
  return cx >= 0 && cy >= 0 && cx < width_ && cy < height_;
}

// Meaningful only where inside is true; callers check that first.
std::size_t PixelCanvas::offset(int x, int y) const {
  return static_cast<std::size_t>(y + originY_) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x + originX_);
}

bool PixelCanvas::drawn(int x, int y) const { return inside(x, y) && drawn_[offset(x, y)] != 0; }

std::uint8_t PixelCanvas::at(int x, int y) const { return drawn(x, y) ? indices_[offset(x, y)] : 0; }

void PixelCanvas::set(int x, int y, int index) {
  if (!inside(x, y)) return;
  indices_[offset(x, y)] = static_cast<std::uint8_t>(std::clamp(index, 0, 255));
  drawn_[offset(x, y)] = 1;
  minX_ = std::min(minX_, x);
  minY_ = std::min(minY_, y);
  maxX_ = std::max(maxX_, x);
  maxY_ = std::max(maxY_, y);
}

bool PixelCanvas::drawnBounds(int& x0, int& y0, int& x1, int& y1) const {
  if (minX_ > maxX_) return false;
  x0 = minX_;
  y0 = minY_;
  x1 = maxX_ + 1;
  y1 = maxY_ + 1;
  return true;
}

// Bounds are not shrunk here, which is why drawnBounds may report a larger box after erasing.
void PixelCanvas::erase(int x, int y) {
  if (!inside(x, y)) return;
  indices_[offset(x, y)] = 0;
  drawn_[offset(x, y)] = 0;
}

// Clipping first means shade is only called for pixels set would keep. Pixels go row by row, top
// to bottom, so a shade that reads the canvas sees pixels drawn earlier in the same pass.
void PixelCanvas::paint(int x0, int y0, int x1, int y1, const std::function<int(int, int)>& shade) {
  x0 = std::max(x0, -originX_);
  y0 = std::max(y0, -originY_);
  x1 = std::min(x1, width_ - originX_);
  y1 = std::min(y1, height_ - originY_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const int index = shade(x, y);
      if (index >= 0) set(x, y, index);
    }
  }
}

void PixelCanvas::fillRect(int x0, int y0, int x1, int y1, int index) {
  paint(x0, y0, x1, y1, [index](int, int) { return index; });
}

void PixelCanvas::fillEllipse(double cx, double cy, double rx, double ry, const std::function<int(int, int)>& shade) {
  if (rx <= 0 || ry <= 0) return;
  // The box spans floor(cx - rx) to ceil(cx + rx) inclusive, and pixels are tested at their
  // centres. An ellipse at (24, 24) with radius 3 covers pixels 21 to 26 along its middle row.
  const int x0 = static_cast<int>(std::floor(cx - rx));
  const int x1 = static_cast<int>(std::ceil(cx + rx)) + 1;
  const int y0 = static_cast<int>(std::floor(cy - ry));
  const int y1 = static_cast<int>(std::ceil(cy + ry)) + 1;
  paint(x0, y0, x1, y1, [&](int x, int y) {
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0 ? shade(x, y) : -1;
  });
}

void PixelCanvas::groundShadow(double cx, double cy, double rx, double ry, int index) {
  // The spots are chosen first, so a spot set never hides the next one.
  std::vector<std::pair<int, int>> spots;
  // Only pixels with x + y even are kept, a checkerboard; an odd negative sum gives -1 here, so it
  // is skipped as well. Returning -1 keeps paint from drawing anything in this pass.
  fillEllipse(cx, cy, rx, ry, [&](int x, int y) {
    if (!drawn(x, y) && (x + y) % 2 == 0) spots.emplace_back(x, y);
    return -1;
  });
  for (const auto& [x, y] : spots) set(x, y, index);
}

// Bresenham line with one error term for all octants, endpoints included; a zero-length line sets
// one pixel. For example, (0, 0) to (3, 1) sets (0, 0), (1, 0), (2, 1), (3, 1).
void PixelCanvas::line(int x0, int y0, int x1, int y1, int index) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, index);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Scans the drawn box widened by one pixel and clipped to the canvas. All edge pixels are
// collected before any is set, so new outline pixels do not spawn a second ring.
void PixelCanvas::outline(int index) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!drawnBounds(x0, y0, x1, y1)) return;
  std::vector<std::pair<int, int>> edge;
  for (int y = std::max(y0 - 1, -originY_); y < std::min(y1 + 1, height_ - originY_); ++y) {
    for (int x = std::max(x0 - 1, -originX_); x < std::min(x1 + 1, width_ - originX_); ++x) {
      if (drawn(x, y)) continue;
      if (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)) edge.emplace_back(x, y);
    }
  }
  for (const auto& [x, y] : edge) set(x, y, index);
}

// Reads exactly the 48 x 48 cell at the local origin; at gives 0 for any pixel left undrawn.
EpfFrameSpec groundFrame(const PixelCanvas& canvas) {
  std::vector<std::uint8_t> indices;
  indices.reserve(kTileSize * kTileSize);
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) indices.push_back(canvas.at(x, y));
  }
  return epfFrame(0, 0, kTileSize, kTileSize, std::move(indices));
}

// Uses every column the canvas covers.
bool objectFrame(const PixelCanvas& canvas, int level, EpfFrameSpec& out) {
  return objectFrame(canvas, level, -canvas.originX(), canvas.width() - canvas.originX(), out);
}

bool objectFrame(const PixelCanvas& canvas, int level, int x0, int x1, EpfFrameSpec& out) {
  // Level 0 is the base cell's rows 0 to 47 and level 1 is rows -48 to -1 above it. Passing rowTop
  // as topOrigin makes each part's top relative to its own cell.
  const int rowTop = -kTileSize * level;
  return trimmedFrame(canvas, x0, rowTop, x1, rowTop + kTileSize, rowTop, out);
}

bool trimmedFrame(const PixelCanvas& canvas, int x0, int y0, int x1, int y1, int topOrigin, EpfFrameSpec& out) {
  // Inverted start bounds mean nothing drawn was found. The frame's top is minY - topOrigin: a
  // roof pixel first drawn at row -40 at level 1 (topOrigin -48) gets top 8.
  int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!canvas.drawn(x, y)) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < minX) return false;
  const int w = maxX - minX + 1;
  const int h = maxY - minY + 1;
  std::vector<std::uint8_t> indices;
  std::vector<bool> mask;
  indices.reserve(static_cast<std::size_t>(w * h));
  mask.reserve(static_cast<std::size_t>(w * h));
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      indices.push_back(canvas.at(x, y));
      // Undrawn pixels inside the trimmed box are written as index 0, and the stencil marks them
      // as not drawn.
      mask.push_back(canvas.drawn(x, y));
    }
  }
  out = epfFrame(minX, minY - topOrigin, w, h, std::move(indices), encodeStencil(w, h, mask));
  return true;
}

}  // namespace tavrin::test::demo
