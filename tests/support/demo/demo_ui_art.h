// Interface pictures of the demo installation: the splash, the title screen
// background, the title button and the login form's dialog box, as PNG files.
// Drawn by code (gradients, shapes) with DejaVu Sans for the lettering; the
// lettering is left out when that font is not installed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

// (relative path, PNG bytes) of every interface picture, in writing order.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoUiPictures();

// An RGBA picture as a PNG file (8-bit RGBA, no interlace).
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace tavrin::test::demo
