// The carver's kit of the demo's indexed interface art (the HUD frame, its
// gauges and buttons, the options page, the scrollbars, the full map's
// plates): one palette of light-to-dark ramps (parchment, wood, the dark of
// a recess, brass, lettering, the lake, the meadow, the gauges) and the
// steps that paint with it on a PixelCanvas: wood grain, mottled
// parchment, recessed wells, brass studs, gilded rules, a compass medallion
// and lettering in DejaVu Sans (left out when that font is not installed).
#pragma once

#include <string>

#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_picture.h"
#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin::test::demo::carving {

// Palette indices; every ramp holds eight shades, lightest first, so that
// shadeOf (demo_brush.h) reads its value as a darkness.
inline constexpr int kOutline = 1;
inline constexpr int kParchment = 2;
inline constexpr int kWood = 10;
inline constexpr int kWell = 18;
inline constexpr int kGold = 26;
inline constexpr int kCaption = 34;  // a caption plate's colour .. its gold ink
inline constexpr int kWater = 42;
inline constexpr int kGreen = 50;
inline constexpr int kRedInk = 58;
inline constexpr int kWhite = 59;
inline constexpr int kGaugeRed = 60;
inline constexpr int kGaugeBlue = 68;
inline constexpr int kGaugeGreen = 76;
inline constexpr int kGaugeCream = 84;
inline constexpr int kGaugeEdge = 92;
inline constexpr int kButtonInk = 93;   // the button wood .. its light ink
inline constexpr int kDigitInk = 101;   // dark brown .. bright gold
inline constexpr int kDarkInk = 109;    // parchment .. dark brown ink

// The 256 colours.
PaletteSpec carvingPalette();

// Wood over [x0, x1) x [y0, y1): grain along x (down when `vertical`),
// planks with seams; `ramp` kWood for bare wood, kWell for a dark recess.
void wood(PixelCanvas& c, int x0, int y0, int x1, int y1, int seed, bool vertical, int ramp = kWood,
          double darkness = 3.4);
// Mottled parchment, darker towards its edges.
void parchment(PixelCanvas& c, int x0, int y0, int x1, int y1, int seed);
// A recessed well: an outline, a shadow along the top and left, a lit lip
// along the bottom and right, dark grain inside.
void recess(PixelCanvas& c, int x0, int y0, int x1, int y1);
// A brass stud centred on (cx, cy).
void stud(PixelCanvas& c, int cx, int cy, int r);
// A gilded rule from x0 to x1 at row y (two rows: light, then dark).
void goldRule(PixelCanvas& c, int x0, int x1, int y);
// A brass ring round a parchment disc with a compass rose, centred on
// (cx, cy), rx wide and rx * 1.15 high (round once the right column's art
// is stretched onto the canvas).
void medallion(PixelCanvas& c, int cx, int cy, int rx);
// A filled triangle.
void triangle(PixelCanvas& c, Pt a, Pt b, Pt d, int index);
// `text` centred on (cx, cy), `size` points: each covered pixel gets
// ramp + 0..7 by its coverage (7 fully covered); faint pixels are skipped.
// With `extraRows` every stroke is that many rows taller, grown upwards (a
// pixel takes the strongest coverage of itself and the pixels below it), so
// that a picture stretched down by dropping single rows keeps each stroke
// that runs across.
void letter(PixelCanvas& c, Lettering& letters, const std::string& text, int size, double cx, double cy, int ramp,
            int extraRows = 0);

// The drawn pixels of a canvas of w x h at (0, 0) as one frame, undrawn
// pixels transparent.
EpfFrameSpec wholeFrame(const PixelCanvas& c);

}  // namespace tavrin::test::demo::carving
