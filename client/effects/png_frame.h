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

// True when every chunk from the signature up to "IEND" (or the end of the
// bytes) lies inside the bytes. A chunk that claims more bytes than follow
// it marks a damaged file, which is not decoded: the decoder would reserve
// the claimed length before finding the data missing.
bool pngChunksFit(const std::uint8_t* data, std::size_t size);

// The picture as RGBA (4 bytes per pixel, rows top to bottom) with left and
// top set to the given offsets; invalid (no pixels) when the bytes are not
// an accepted PNG, a chunk does not fit (see pngChunksFit) or the pixels do
// not decode.
RgbaFrame decodeEffectPng(const std::uint8_t* data, std::size_t size, int left, int top);

}  // namespace tavrin
