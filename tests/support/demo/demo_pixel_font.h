// A small bitmap font of capitals for lettering on the demo's indexed
// interface art (button labels, captions, window titles): 5 x 7 glyphs of
// our own, the same on every machine, drawn one pixel wider for weight.
#pragma once

#include <string>

#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

// Width in pixels of `text` at `scale` (letters a..z are drawn as capitals;
// a character without a glyph takes the place of a space).
int pixelTextWidth(const std::string& text, int scale = 1);
inline constexpr int kPixelTextHeight = 7;  // at scale 1

// Draws `text` with its top-left corner at (x, y) in `ink`; with a shadow
// index of 0 or more, a copy one step (scale pixels) down and right first.
void pixelText(PixelCanvas& c, const std::string& text, int x, int y, int scale, int ink, int shadow = -1);

// The same, centred on column cx.
void pixelTextCentred(PixelCanvas& c, const std::string& text, int cx, int y, int scale, int ink, int shadow = -1);

}  // namespace tavrin::test::demo
