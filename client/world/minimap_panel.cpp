/*
 * Pure geometry helpers for the minimap panel and the full map window, with no shared state. Table
 * lookups turn zoom and opacity steps into cell sizes and percents. Integer mappings place cells,
 * the panel's scroll and the fitted picture inside the fixed rectangles of the header. Clamps keep
 * the hover label and the camera hint within set pixel bounds. minimapScroll and
 * minimapVisibleCells both work in panel pixels at one cell size.
 */
#include "client/world/minimap_panel.h"

#include <algorithm>
#include <cstdint>

namespace tavrin {
namespace {

// Indexed by zoom step. minimapCellSize clamps the step, so an out-of-range zoom takes the nearest
// end; for example, zoom 7 gives 14.
constexpr int kZoomCellSizes[kMinimapZoomSteps] = {3, 4, 6, 9, 14};
// Step 0 is fully opaque, and each further step takes away another quarter.
constexpr int kOpacityPercents[kMinimapOpacitySteps] = {100, 75, 50, 25};

// Full map picture fit in 1/4096 steps.
constexpr std::int64_t kFitUnit = 4096;

}  // namespace

int minimapCellSize(int zoom) { return kZoomCellSizes[std::clamp(zoom, 0, kMinimapZoomSteps - 1)]; }

int minimapOpacityPercent(int opacity) {
  return kOpacityPercents[std::clamp(opacity, 0, kMinimapOpacitySteps - 1)];
}

// Example: cell size 9 gives 6, and cell size 4 gives 2, which is below 4 and becomes 3. Cell size
// 6 gives 4, which passes unchanged.
int minimapDotSize(int cellSize) {
  const int size = 2 * cellSize / 3;
  return size < 4 ? 3 : size;
}

// A cell spans mul*c/div to mul*(c+1)/div, with 64-bit products so the multiplication cannot
// overflow int. The centre is half that span past its start, so uneven spans still centre inside
// themselves. For example, mul 10, div 3, cell 1 spans 3..6 and its centre is 4. A zero divisor
// returns the origin instead of dividing.
SDL_Point mapCellCentre(const MapMapping& m, int cx, int cy) {
  const auto along = [](int origin, int mul, int div, int c) {
    if (div == 0) return origin;
    const std::int64_t a = static_cast<std::int64_t>(mul) * c / div;
    const std::int64_t b = static_cast<std::int64_t>(mul) * (c + 1) / div;
    return static_cast<int>(origin + a + (b - a) / 2);
  };
  return SDL_Point{along(m.left, m.mulX, m.divX, cx), along(m.top, m.mulY, m.divY, cy)};
}

// The player pixel is scaled by cellSize/48, and half is subtracted. A map wider than the extent
// keeps the scroll within 0..span-extent. A smaller map gets a negative scroll that centres it.
// Example, extent 160 at cell size 6: 30 cells span 180, so the scroll is clamped to 0..20; 20
// cells span 120, so the scroll is -20. A zero span leaves the raw value.
int minimapScroll(int cellSize, double playerPixel, int cells, int extent, int half) {
  int scroll = static_cast<int>(cellSize * playerPixel / 48.0) - half;
  const int span = cellSize * cells;
  if (span > 0) {
    if (span > extent) {
      scroll = std::clamp(scroll, 0, span - extent);
    } else {
      scroll = -(extent - span) / 2;
    }
  }
  return scroll;
}

// The first column is the scroll divided by the cell size, and the last is the far edge of
// kMinimapMapArea divided by it, both clamped to the map. A non-positive cell size returns the
// default empty range. Example: cell size 6, sx 20, width 30 gives c0 3 and c1 min(30, 29) = 29.
CellRange minimapVisibleCells(int cellSize, int sx, int sy, int width, int height) {
  CellRange range;
  if (cellSize <= 0) return range;
  range.c0 = std::max(sx / cellSize, 0);
  range.c1 = std::min((kMinimapMapArea.w + sx) / cellSize, width - 1);
  range.r0 = std::max(sy / cellSize, 0);
  range.r1 = std::min((kMinimapMapArea.h + sy) / cellSize, height - 1);
  return range;
}

// Scale s is the smaller of the width and height ratios in 1/4096 steps, so the aspect ratio is
// kept and the picture fits the area, then it is centred. Example, 200x100: s = min(15790, 23511)
// = 15790, which gives 770x385 at (254, 172). A scale or side that rounds below 2 becomes 1.
SDL_Rect fullMapPictureRect(int imageWidth, int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0) return SDL_Rect{kFullMapArea.x, kFullMapArea.y, 0, 0};
  std::int64_t s = std::min(kFullMapArea.w * kFitUnit / imageWidth, kFullMapArea.h * kFitUnit / imageHeight);
  if (s < 2) s = 1;
  std::int64_t dw = imageWidth * s / kFitUnit;
  std::int64_t dh = imageHeight * s / kFitUnit;
  if (dw < 2) dw = 1;
  if (dh < 2) dh = 1;
  const int w = static_cast<int>(dw);
  const int h = static_cast<int>(dh);
  return SDL_Rect{kFullMapArea.x + (kFullMapArea.w - w) / 2, kFullMapArea.y + (kFullMapArea.h - h) / 2, w, h};
}

// Example: display width 770 over 100 cells gives 1540/300 = 5, which is raised to 6.
int fullMapDotSize(int displayWidth, int cells) {
  if (cells <= 0) return 6;
  return std::clamp(displayWidth * 2 / (cells * 3), 6, 16);
}

// Starts from the proportional guess and then steps k up or down until edge(k) <= pos < edge(k+1).
// The edges are floored, so the guess can land one span off. Example: start 0, extent 10, cells 3
// gives edges 0, 3, 6, 10; pos 6 guesses 1, then edge(2) = 6 moves k to 2.
int fullMapSpanIndex(int pos, int start, int extent, int cells) {
  if (cells <= 0 || extent <= 0) return 0;
  const auto edge = [&](int k) {
    return start + static_cast<int>(static_cast<std::int64_t>(extent) * k / cells);
  };
  int k = static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(pos - start) * cells / extent, 0,
                                                    cells - 1));
  while (k < cells - 1 && edge(k + 1) <= pos) ++k;
  while (k > 0 && edge(k) > pos) --k;
  return k;
}

// The box sits 14 pixels below and right of the mouse. It flips left or up when it would pass 1276
// or 716, then x is clamped to 4..1260-textWidth and y to 4..708-lineHeight. The inner max pins an
// oversized label at 4.
SDL_Rect fullMapHoverBox(int mouseX, int mouseY, int textWidth, int lineHeight) {
  SDL_Rect box{mouseX + 14, mouseY + 14, textWidth + 16, lineHeight + 8};
  if (mouseX + textWidth + 30 > 1276) box.x = mouseX - textWidth - 30;
  if (mouseY + lineHeight + 22 > 716) box.y = mouseY - lineHeight - 22;
  box.x = std::min(std::max(box.x, 4), std::max(1260 - textWidth, 4));
  box.y = std::min(std::max(box.y, 4), std::max(708 - lineHeight, 4));
  return box;
}

// Left-aligned with the anchor, clamped to 6..1042-w (6 for a text wider than that), and placed 6
// pixels below the anchor.
SDL_Point cameraHintPosition(const SDL_Rect& anchor, int w) {
  return SDL_Point{std::min(std::max(anchor.x, 6), std::max(1042 - w, 6)), anchor.y + anchor.h + 6};
}

bool squareInside(int centreX, int centreY, int side, int left, int top, int right, int bottom) {
  const int x = centreX - side / 2;
  const int y = centreY - side / 2;
  return x >= left && y >= top && x + side <= right && y + side <= bottom;
}

// Kinds 2 and 1 get their own colours, and every other value falls to the third.
Color minimapEntityColour(int kind) {
  if (kind == 2) return 0xff5adc3cu;
  if (kind == 1) return 0xff3c3cebu;
  return 0xffff9650u;
}

bool rectHit(const SDL_Rect& rect, int x, int y) {
  return rect.w > 0 && rect.h > 0 && x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

}  // namespace tavrin
