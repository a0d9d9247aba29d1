// Scaling of RGBA pictures in memory, done once where a picture would
// otherwise be drawn scaled in every frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tavrin {

// An RGBA picture, 4 bytes a pixel, rows without padding.
struct RgbaImage {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
};

// Copies the `from` rectangle of `source` into the `to` rectangle of
// `target`, scaled to it: each target pixel takes the source pixel under its
// centre. The parts of either rectangle outside its picture are left out
// (the scale stays that of the whole rectangles); an empty rectangle copies
// nothing.
void scaleRgbaNearest(const RgbaImage& source, const SDL_Rect& from, RgbaImage& target, const SDL_Rect& to);

}  // namespace tavrin
