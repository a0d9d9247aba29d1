// Geometry of the minimap panel and the full map window: zoom and opacity
// steps, the panel's scroll, cell-to-pixel mappings, the fitted full map
// picture, the hovered cell and the hover label's box. Plain functions.
#pragma once

#include <SDL.h>

#include "client/render/color.h"

namespace tavrin {

inline constexpr int kMinimapZoomSteps = 5;
inline constexpr int kMinimapOpacitySteps = 4;

// Fixed rectangles of the panel (canvas pixels).
inline constexpr SDL_Rect kMinimapToggleRect{10, 7, 32, 23};
// The toggle icon's region of the HUD frame picture (its own pixels, 1024 x 768).
inline constexpr SDL_Rect kMinimapToggleArt{8, 8, 25, 25};
inline constexpr SDL_Rect kMinimapPanelRect{20, 20, 168, 168};
inline constexpr SDL_Rect kMinimapFullButton{50, 22, 38, 18};
inline constexpr SDL_Rect kMinimapOpacityButton{91, 22, 30, 18};
inline constexpr SDL_Rect kMinimapModeButton{124, 22, 18, 18};
inline constexpr SDL_Rect kMinimapZoomOutButton{145, 22, 18, 18};
inline constexpr SDL_Rect kMinimapZoomInButton{166, 22, 18, 18};
inline constexpr SDL_Rect kMinimapMapArea{24, 42, 160, 142};

// Fixed rectangles of the full map window.
inline constexpr SDL_Rect kFullMapPlateRect{235, 8, 809, 704};
inline constexpr SDL_Rect kFullMapOkRect{935, 664, 90, 30};
inline constexpr SDL_Rect kFullMapNamePlate{479, 26, 320, 40};
inline constexpr SDL_Rect kFullMapCoordPlate{254, 666, 208, 26};
inline constexpr SDL_Rect kFullMapArea{254, 78, 771, 574};

// Panel pixels per cell of zoom step `zoom` (clamped to 0..4).
int minimapCellSize(int zoom);
// Opacity percent of step `opacity` (clamped to 0..3).
int minimapOpacityPercent(int opacity);
// Dot side of the panel for `cellSize` pixels per cell: 2 * D / 3, at least 3.
int minimapDotSize(int cellSize);

// Places cell (cx, cy) at the centre of its span:
// x = left + mulX * cx / divX + (mulX * (cx + 1) / divX - mulX * cx / divX) / 2.
struct MapMapping {
  int left = 0;
  int top = 0;
  int mulX = 1;
  int divX = 1;
  int mulY = 1;
  int divY = 1;
};
SDL_Point mapCellCentre(const MapMapping& mapping, int cx, int cy);

// Scroll of the panel along one axis: `cellSize` pixels per cell, the
// player's world pixel, the map's size in cells, the visible extent and
// half of it. Scrolls within the map when it is larger than the extent,
// else centres it.
int minimapScroll(int cellSize, double playerPixel, int cells, int extent, int half);

// Cells of the panel's picture copy: columns c0..c1, rows r0..r1; empty when
// c1 < c0 or r1 < r0.
struct CellRange {
  int c0 = 0;
  int c1 = -1;
  int r0 = 0;
  int r1 = -1;
  bool empty() const { return c1 < c0 || r1 < r0; }
};
CellRange minimapVisibleCells(int cellSize, int sx, int sy, int width, int height);

// Where the full map draws a picture of imageWidth x imageHeight pixels.
SDL_Rect fullMapPictureRect(int imageWidth, int imageHeight);
// Full map dot side: dw * 2 / (cells * 3) kept within 6..16.
int fullMapDotSize(int displayWidth, int cells);
// The span index k in 0..cells-1 with start + extent * k / cells <= pos <
// start + extent * (k + 1) / cells; `pos` must lie in start..start+extent-1.
int fullMapSpanIndex(int pos, int start, int extent, int cells);

// The hover label's box for a name of width textWidth and a line height
// lineHeight at the mouse (mouseX, mouseY), kept on the canvas.
SDL_Rect fullMapHoverBox(int mouseX, int mouseY, int textWidth, int lineHeight);

// Camera hint position for a text of width w below `anchor`.
SDL_Point cameraHintPosition(const SDL_Rect& anchor, int w);

// True when the square of side `side` from centre - side / 2 lies wholly
// inside the bounds [left, right) x [top, bottom).
bool squareInside(int centreX, int centreY, int side, int left, int top, int right, int bottom);

// Dot colour of an entity kind: NPC, monster, any other.
Color minimapEntityColour(int kind);

// A hit test that never matches a rectangle without area.
bool rectHit(const SDL_Rect& rect, int x, int y);

}  // namespace tavrin
