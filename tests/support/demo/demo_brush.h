// The brush of the demo's figures (characters, monsters, the pony): points,
// shaded round shapes and points lit from the upper left, and the trimmed
// frame of a finished picture.
#pragma once

#include <optional>
#include <vector>

#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin::test::demo {

struct Pt {
  double x = 0;
  double y = 0;
};

inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }

// The figures (the characters, the human-shaped monsters and the pony that
// carries the characters) are drawn from skeletons given in units of a small
// figure, kFigureScale pixels each, so they all stand at one size: u() turns
// units into pixels.
inline constexpr double kFigureScale = 1.4;
constexpr double u(double v) { return v * kFigureScale; }
inline Pt u(Pt p) { return p * kFigureScale; }
inline Pt u(double x, double y) { return Pt{x, y} * kFigureScale; }

// Entry `ramp` + 0..7 of an eight-colour ramp for brightness `v`, dithered.
int shadeOf(int ramp, double v, int x, int y);

// Light from the upper left: +1 on the lit side of a round shape.
double lightOf(double dx, double dy, double r);

// A shaded ellipse.
void blob(PixelCanvas& c, Pt centre, double rx, double ry, int ramp, double bright);

// A tapering point from a base of half width `half` to its tip.
void spike(PixelCanvas& c, Pt base, Pt tip, double half, int ramp, double bright);

// `blank` with the drawn pixels of `c` mirrored about the picture's
// vertical axis (local x becomes -1 - x).
PixelCanvas mirroredInto(const PixelCanvas& c, PixelCanvas blank);

// The drawn pixels of a picture, trimmed, with left and top relative to the
// feet. Nothing when no pixel is drawn.
std::optional<EpfFrameSpec> trimmedPicture(const PixelCanvas& c);

// Eight shades from dark to light, evenly spaced, into
// colours[first .. first + 7]: the ramps of the figures' palettes.
void figureRamp(std::vector<PaletteColor>& colours, int first, PaletteColor dark, PaletteColor light);

}  // namespace tavrin::test::demo
