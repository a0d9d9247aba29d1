// Pictures of the demo installation around the title screen, as PNG files
// drawn by code with DejaVu Sans for the lettering (left out when that font
// is not installed): the three story pages ("assets/ui/story_1.png" ..
// "story_3.png") and the three credits pages ("assets/ui/credits_1.png" ..
// "credits_3.png"), 1280 x 720 sheets of parchment on dark wood, each with
// a picture and its lines; the mouse cursor ("assets/ui/cursor.png", 32 x
// 32, its tip at (10, 5)) and the window icon ("assets/textures/app_icon.png",
// 64 x 64).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test::demo {

// (relative path, PNG bytes), in writing order.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoTitlePictures();

}  // namespace tavrin::test::demo
