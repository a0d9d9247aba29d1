// Scaling of RGBA pictures in memory, done once where a picture would
// otherwise be drawn scaled in every frame. Both filters step through the
// source as SDL's own software stretch does, so a picture scaled here looks
// as the renderer would have drawn it scaled.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/render/scale_filter.h"

namespace tavrin {

// An RGBA picture, 4 bytes a pixel, rows without padding.
struct RgbaImage {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// Copies the `from` rectangle of `source` into the `to` rectangle of
// `target`, scaled to it: each target pixel takes the source pixel under its
// centre, the centres stepped in 16.16 fixed point. The parts of either
// rectangle outside its picture are left out (the scale stays that of the
// whole rectangles); an empty rectangle copies nothing.
void scaleRgbaNearest(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to);

// The same with bilinear filtering: each target pixel weighs the four
// pixels of `from` around its centre (in steps of 1/128, each channel on its
// own, alpha too); centres beyond the first or last pixel's centre take the
// edge pixel, so nothing outside `from` is read. The parts of `to` outside
// the target are left out; a `from` not wholly inside the source copies
// nothing.
void scaleRgbaLinear(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to);

// scaleRgbaNearest or scaleRgbaLinear, by `filter`.
void scaleRgba(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to,
               ScaleFilter filter);

}  // namespace tavrin
