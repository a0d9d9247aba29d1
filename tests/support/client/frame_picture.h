// A HUD frame picture drawn by test code: frame.epf (one 1024 x 768 frame)
// and its palette frame.pal in the UI archive bint0.dat, and the RGBA the
// client decodes from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "client/render/rgba_scale.h"

namespace tavrin::test {

inline constexpr int kFramePictureWidth = 1024;
inline constexpr int kFramePictureHeight = 768;

// Palette index k of the frame's palette is (k, 255 - k, k ^ 0x5A).
// `index(x, y)` gives each pixel's palette index, or -1 where it is clear.
// Writes `dataFolder`/bint0.dat and returns the picture as the client
// decodes it: drawn pixels opaque, clear ones (0, 0, 0, 0).
RgbaImage writeFramePicture(const std::filesystem::path& dataFolder, const std::function<int(int, int)>& index);

}  // namespace tavrin::test
