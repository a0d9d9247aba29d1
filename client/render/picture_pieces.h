// A picture with clear parts (a frame around a view, a panel's cut-outs)
// drawn in pieces: its opaque parts copied without blending, the parts
// neither opaque nor clear blended, and the clear ones not drawn at all.
// Copying is several times cheaper than blending for the software renderer,
// and clear pixels cost nothing.
#pragma once

#include <SDL.h>

#include <vector>

#include "client/render/rgba_scale.h"

namespace tavrin {

struct PicturePieces {
  std::vector<SDL_Rect> opaque;       // every pixel's alpha is 255
  std::vector<SDL_Rect> translucent;  // every pixel's alpha is between 1 and 254
};

// The rectangles that cover every pixel of `picture` that is not clear, each
// pixel once: the runs of one kind in a row, merged with the same runs in
// the rows below. Empty for a picture whose pixels do not fill its size.
PicturePieces splitByAlpha(const RgbaImage& picture);

}  // namespace tavrin
