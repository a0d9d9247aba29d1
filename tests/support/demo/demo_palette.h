// The colours of the demo tiles: one 256-colour table laid out in ramps of
// eight shades (darkest first), shared by the ground and object palettes.
// The water palette is the same table with a colour-cycling range over the
// shimmer ramp, so that water drawn with it glints as the range rotates.
#pragma once

#include <vector>

#include "tests/support/legacy/palette_writer.h"

namespace tavrin::test::demo {

namespace ink {
inline constexpr int kOutline = 1;  // near black, warm
inline constexpr int kShadow = 2;   // ground shadow under objects
inline constexpr int kWhite = 3;
inline constexpr int kGrass = 16;    // 16..23
inline constexpr int kForest = 24;   // 24..31
inline constexpr int kDirt = 32;     // 32..39
inline constexpr int kSand = 40;     // 40..47
inline constexpr int kStone = 48;    // 48..55
inline constexpr int kWood = 56;     // 56..63
inline constexpr int kRoofRed = 64;  // 64..71
inline constexpr int kPlaster = 72;  // 72..79
inline constexpr int kPine = 80;     // 80..87
inline constexpr int kMoss = 88;     // 88..95
inline constexpr int kSlate = 96;    // 96..103
inline constexpr int kGlass = 104;   // 104..111
// Single flower colours.
inline constexpr int kRed = 112;
inline constexpr int kYellow = 113;
inline constexpr int kPetalWhite = 114;
inline constexpr int kPurple = 115;
inline constexpr int kPink = 116;
inline constexpr int kBlue = 117;
inline constexpr int kOrange = 118;
inline constexpr int kBerry = 119;
// Water: a cycling shimmer ramp and a fixed depth ramp.
inline constexpr int kShimmer = 192;  // 192..199, the cycling range
inline constexpr int kShimmerLength = 8;
inline constexpr int kWater = 200;  // 200..207, deep to foam
}  // namespace ink

// The 256 colours.
std::vector<PaletteColor> demoColours();

// The ground palettes: 0 for land, 1 for water (with its cycling range).
inline constexpr int kLandPalette = 0;
inline constexpr int kWaterPalette = 1;
std::vector<PaletteSpec> groundPalettes();
// The object palettes: 0 for everything, 1 for objects standing in water.
std::vector<PaletteSpec> objectPalettes();

}  // namespace tavrin::test::demo
