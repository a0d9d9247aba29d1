// Arithmetic of the drawing helpers, kept apart from the drawing so that it
// can be checked without a window: rounded box rows, scrollbar and slider
// geometry, the cursor animation frame, the darkness curve and the scroll
// of a one-line edit field.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/render/font.h"

namespace tavrin {

// Inset from both sides of row `row` of a rounded box `height` rows high
// with corner radius `radius` (already limited to half the box).
int roundedBoxInset(int row, int height, int radius);

// The corner radius a w x h box really uses: min(min(w, h) / 2, radius),
// never below 0.
int roundedBoxRadius(int w, int h, int radius);

// The knob of a vertical slider on `track` for `position` of `maximum`
// (0 counts as 1); `reverse` puts the maximum at the top. `trackOut` gets a
// copy of the track.
void sliderKnobRect(const SDL_Rect& track, int position, int maximum, bool reverse, SDL_Rect& trackOut,
                    SDL_Rect& knobOut);

// The track art and thumb rectangles of a scrollbar over `track` whose art
// (middle width, thumb width and height) is scaled by numerator /
// denominator, rounded, at least 1 and at most the track's size. False when
// the track has no area or the scale is not above 0.
bool scrollbarGeometry(const SDL_Rect& track, int totalRows, int visibleRows, int firstRow, int numerator,
                       int denominator, int middleWidth, int thumbWidth, int thumbHeight, SDL_Rect& trackArt,
                       SDL_Rect& thumb);

// The first visible row of a list whose scrollbar thumb is dragged to
// pointer `y`: the pointer's place on the thumb's travel (clamped to it)
// scaled to the rows that can be first, rounded to nearest; 0 when every
// row fits.
int thumbDragToRow(const SDL_Rect& track, const SDL_Rect& thumb, int y, int totalRows, int visibleRows);

// Frame of an animation of `count` frames at 12 frames per second after
// `clock` seconds (never negative); 0 for no frames.
int cursorFrameIndex(double clock, int count);

// Darkness alpha 0..255 of the map's light level.
int fadeAlpha(int light);

// TTF width, in the font's own pixels, of the first min(n, size) bytes of
// `text`; 0 without an open font, for n = 0, an empty text or a failed
// measurement.
int textPrefixWidth(const resource::Font* font, const std::string& text, std::uint64_t n);

// How far a one-line field of `viewWidth` pixels scrolls its text left to
// keep the caret in view.
int fieldScrollX(const resource::Font* font, const std::string& text, std::uint64_t caret, int viewWidth);

}  // namespace tavrin
