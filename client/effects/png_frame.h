// PNG pictures of image effects: the header check that accepts a file and
// the decode to RGBA when a frame is first shown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/assets/epf_sprite.h"

namespace tavrin {

// True when `data` starts with a PNG header whose width and height are both
// above 0 and at most config::kMaxEffectImageSide; only the header is read.
bool acceptEffectPng(const std::uint8_t* data, std::size_t size);

// The picture as RGBA (4 bytes per pixel, rows top to bottom) with left and
// top set to the given offsets; invalid (no pixels) when the bytes are not
// an accepted PNG or do not decode.
RgbaFrame decodeEffectPng(const std::uint8_t* data, std::size_t size, int left, int top);

}  // namespace tavrin
