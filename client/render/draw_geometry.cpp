/*
 * Computes the insets, rectangles, indices and widths the drawing code needs without touching a
 * renderer, so each result depends only on its arguments and, for text, on a font's remembered
 * measurements. Products that could pass the int range go through 64-bit values, and divisions are
 * guarded against zero or negative ranges.
 */
#include "client/render/draw_geometry.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace tavrin {

int roundedBoxRadius(int w, int h, int radius) { return std::max(0, std::min(std::min(w, h) / 2, radius)); }

// d is the row's distance from the corner circle's centre, and the inset is the radius less the
// half-chord there. Example, radius 4: row 0 has d 3, and sqrt(7) rounds to 3, giving inset 1; row
// 3 has d 0 and inset 0.
int roundedBoxInset(int row, int height, int radius) {
  int d;
  if (row < radius) {
    d = radius - 1 - row;
  } else if (row >= height - radius) {
    d = row - (height - radius);
  } else {
    return 0;
  }
  const double span = std::sqrt(static_cast<double>(std::max(0, radius * radius - d * d)));
  return radius - static_cast<int>(std::lround(span));
}

void sliderKnobRect(const SDL_Rect& track, int position, int maximum, bool reverse, SDL_Rect& trackOut,
                    SDL_Rect& knobOut) {
  trackOut = track;
  // The knob is 13/5 of the track's width (at least 6) and 38/13 as tall as wide, clamped from 12
  // up to the track height. Example: a track 10 x 100 at 50 of 100 gives a knob 26 x 76, travel 24
  // and offset 12.
  const int knobWidth = std::max(6, track.w * 13 / 5);
  const int knobHeight = std::clamp(knobWidth * 38 / 13, 12, std::max(12, track.h));
  const int travel = std::max(0, track.h - knobHeight);
  const int m = std::max(1, maximum);
  const int p = std::clamp(position, 0, m);
  const int offset = static_cast<int>(static_cast<std::int64_t>(travel) * p / m);
  knobOut.x = track.x + track.w / 2 - knobWidth / 2;
  knobOut.y = reverse ? track.y + travel - offset : track.y + offset;
  knobOut.w = knobWidth;
  knobOut.h = knobHeight;
}

bool scrollbarGeometry(const SDL_Rect& track, int totalRows, int visibleRows, int firstRow, int numerator,
                       int denominator, int middleWidth, int thumbWidth, int thumbHeight, SDL_Rect& trackArt,
                       SDL_Rect& thumb) {
  if (track.w <= 0 || track.h <= 0 || numerator <= 0 || denominator <= 0) return false;
  const auto scaled = [&](int v, int limit) {
    // Rounds numerator x v / denominator to nearest, then clamps it to 1..limit; 3/2 of 5 gives 8.
    const std::int64_t s = (static_cast<std::int64_t>(numerator) * v + denominator / 2) / denominator;
    return static_cast<int>(std::clamp<std::int64_t>(s, 1, std::max(limit, 1)));
  };
  const int artWidth = scaled(middleWidth, track.w);
  const int tw = scaled(thumbWidth, track.w);
  const int th = scaled(thumbHeight, track.h);
  trackArt = SDL_Rect{track.x + (track.w - artWidth) / 2, track.y, artWidth, track.h};
  const int range = std::max(0, totalRows - visibleRows);
  int thumbY = track.y;
  if (range > 0) {
    const std::int64_t room = std::max(0, track.h - th);
    thumbY = track.y + static_cast<int>(room * std::clamp(firstRow, 0, range) / range);
  }
  thumb = SDL_Rect{track.x + (track.w - tw) / 2, thumbY, tw, th};
  return true;
}

int thumbDragToRow(const SDL_Rect& track, const SDL_Rect& thumb, int y, int totalRows, int visibleRows) {
  const std::int64_t range = static_cast<std::int64_t>(totalRows) - visibleRows;
  if (range <= 0) return 0;
  const std::int64_t travel = std::max<std::int64_t>(1, static_cast<std::int64_t>(track.h) - thumb.h);
  const std::int64_t offset = std::clamp<std::int64_t>(static_cast<std::int64_t>(y) - track.y, 0, travel);
  // Example: a track 100 high, a thumb 20 high, the pointer 40 below the top and 50 scrollable
  // rows give travel 80 and row (2000 + 40) / 80 = 25.
  return static_cast<int>((range * offset + travel / 2) / travel);
}

int cursorFrameIndex(double clock, int count) {
  if (count <= 0) return 0;
  const double steps = clock * 12.0;
  // A non-finite or huge step count would overflow the cast, so it gives frame 0. A negative
  // remainder is wrapped: clock -0.1 with 5 frames gives frame 4.
  if (!std::isfinite(steps) || std::fabs(steps) > 1e15) return 0;
  const long long step = static_cast<long long>(steps);
  long long index = step % count;
  if (index < 0) index += count;
  return static_cast<int>(index);
}

int fadeAlpha(int light) {
  // Levels 1 to 10 ramp up to 255. Levels 11 to 231 fall from 180 toward 0 by 190 x (232 - light)
  // / 232.
  if (light <= 0 || light > 231) return 0;
  if (light <= 10) return light * 255 / 10;
  return std::clamp(190 * (232 - light) / 232, 0, 190);
}

int textPrefixWidth(const resource::Font* font, const std::string& text, std::uint64_t n) {
  if (font == nullptr || font->get() == nullptr || n == 0 || text.empty()) return 0;
  return font->width(text.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(n, text.size()))));
}

int fieldScrollX(const resource::Font* font, const std::string& text, std::uint64_t caret, int viewWidth) {
  if (viewWidth <= 0) return 0;
  // Takes the lesser of the text's and the caret's overhang past the view. A caret beyond the view
  // stays at its right edge, and a caret within the first viewWidth pixels gives 0.
  const int whole = std::max(0, textPrefixWidth(font, text, text.size()) - viewWidth);
  const int toCaret = std::max(0, textPrefixWidth(font, text, caret) - viewWidth);
  return std::min(whole, toCaret);
}

}  // namespace tavrin
