// Geometry and text rules of the in-game HUD: the legacy 1024x768 art
// mapped onto the 1280x720 canvas, the popup menu layout, the gauges,
// the number labels and the timer text. Plain functions, no drawing.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "client/render/text_layout.h"

namespace tavrin {

inline constexpr int kHudMenuRows = 6;
inline constexpr int kHudStripSlots = 7;

// The HUD frame picture (1024 x 768 art) on the canvas: its left 809
// columns stretched over the frame round the game view, its right column
// over the canvas's right 232 columns.
struct HudFramePart {
  SDL_Rect art;
  SDL_Rect canvas;
};
inline constexpr std::array<HudFramePart, 2> kHudFrameParts{{{{0, 0, 809, 768}, {0, 0, 1048, 720}},
                                                             {{809, 0, 215, 768}, {1048, 0, 232, 720}}}};

// Art x of the 809 left columns -> canvas x (x * 1048 / 809); art y ->
// canvas y (y * 720 / 768). Truncating.
int hudArtX(int artX);
int hudArtY(int artY);
// Right column: art x (809..1023) -> canvas x, and an inclusive art right
// edge -> canvas x one past it.
int hudColumnX(int artX);
int hudColumnEnd(int artX1);
// The canvas rectangle of an inclusive art rectangle of the right column.
SDL_Rect hudColumnRect(int artX0, int artX1, int artY0, int artY1);

struct PopupMenuLayout {
  SDL_Rect box{0, 0, 0, 0};
  std::array<SDL_Rect, kHudMenuRows> rows{};
  int padding = 0;
};
// Six rows above the anchor, right-aligned with it, kept within the bounds.
PopupMenuLayout layoutPopupMenu(const SDL_Rect& anchor, int labelWidth, int rowHeight, int boundWidth,
                                int boundHeight);

// The first of the rectangles with positive size holding the point; -1 none.
template <std::size_t N>
int firstRectAt(const std::array<SDL_Rect, N>& rects, int x, int y) {
  for (std::size_t i = 0; i < N; ++i) {
    const SDL_Rect& r = rects[i];
    if (r.w > 0 && r.h > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return static_cast<int>(i);
  }
  return -1;
}

// Gauge fill of value / maximum read as unsigned 32-bit numbers; empty when
// the maximum is 0 (no gauge).
std::optional<double> gaugeFraction(std::uint32_t value, std::uint32_t maximum);
// The experience gauge: the percentage clamped to 0..100, over 100.
double experienceFraction(int percent);
// Width in pixels of a gauge for a fraction (clamped to 0..1) of 136.
int hudGaugeWidth(double fraction);
// The canvas rectangle of a gauge at art y; zero width when it is not drawn
// (fewer than 2 pixels). It grows leftwards from x 1261.
SDL_Rect hudGaugeRect(int artY, double fraction);

// The six number labels under the gauges: art band and canvas placement.
struct HudBarLabelSpec {
  int artY = 0;
  int artHeight = 0;
  int rightEnd = 0;   // the text ends here
  int leftLimit = 0;  // and never starts left of this
};
const std::array<HudBarLabelSpec, 6>& hudBarLabelSpecs();
// x of a text `width` wide ending at rightEnd, never left of leftLimit.
int hudBarLabelX(const HudBarLabelSpec& spec, int width);

// The four info labels at the top of the right column.
const std::array<SDL_Rect, 4>& hudInfoLabelRects();

// A tile coordinate as three digits, clamped to 0..999.
std::string formatTileCoordinate(int tile);

// `text` when it fits `room`; else cut by whole UTF-8 characters from the
// end with "..." appended until it fits; empty when nothing fits.
std::string fitHudLabel(const std::string& text, int room, const WidthMeasurer& measure);

// The timer text: mode 1 counts up "hh:mm:ss"; other modes count down,
// "hh:mm:ss" from an hour up, else "mm:ss".
std::string formatTimerText(int mode, std::uint32_t targetSeconds, double elapsed);

// One frame of the running timer: adds dt clamped to 0..0.25 s and ends the
// timer (mode 0) once the target is reached. Nothing while mode is 0.
void advanceHudTimer(int& mode, std::uint32_t targetSeconds, double& clock, double dt);

}  // namespace tavrin
