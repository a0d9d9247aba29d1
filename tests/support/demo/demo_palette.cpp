#include "tests/support/demo/demo_palette.h"

#include <cmath>

namespace tavrin::test::demo {

namespace {

PaletteColor rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Eight shades from `dark` to `light` with a slight curve towards the light
// end, so mid shades do not go muddy.
void ramp(std::vector<PaletteColor>& colours, int first, PaletteColor dark, PaletteColor light) {
  for (int i = 0; i < 8; ++i) {
    const double t = std::pow(i / 7.0, 0.85);
    auto lerp = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    colours[static_cast<std::size_t>(first + i)] =
        rgb(lerp(dark.r, light.r), lerp(dark.g, light.g), lerp(dark.b, light.b));
  }
}

}  // namespace

std::vector<PaletteColor> demoColours() {
  std::vector<PaletteColor> c(256);
  // Unused entries: a plain grey ramp, so a stray index is visible but calm.
  for (int i = 0; i < 256; ++i) c[static_cast<std::size_t>(i)] = rgb(i / 2 + 40, i / 2 + 40, i / 2 + 40);
  c[0] = rgb(0, 0, 0);
  c[ink::kOutline] = rgb(24, 18, 16);
  c[ink::kShadow] = rgb(28, 40, 24);
  c[ink::kWhite] = rgb(250, 250, 244);

  ramp(c, ink::kGrass, rgb(30, 66, 28), rgb(150, 204, 88));
  ramp(c, ink::kForest, rgb(16, 36, 22), rgb(74, 124, 54));
  ramp(c, ink::kDirt, rgb(66, 44, 28), rgb(196, 156, 104));
  ramp(c, ink::kSand, rgb(146, 118, 76), rgb(248, 232, 176));
  ramp(c, ink::kStone, rgb(46, 48, 56), rgb(206, 204, 198));
  ramp(c, ink::kWood, rgb(44, 28, 18), rgb(170, 118, 68));
  ramp(c, ink::kRoofRed, rgb(74, 24, 20), rgb(222, 104, 72));
  ramp(c, ink::kPlaster, rgb(118, 100, 80), rgb(248, 240, 216));
  ramp(c, ink::kPine, rgb(12, 40, 38), rgb(74, 140, 104));
  ramp(c, ink::kMoss, rgb(40, 60, 30), rgb(126, 158, 70));
  ramp(c, ink::kSlate, rgb(36, 42, 60), rgb(146, 160, 186));
  ramp(c, ink::kGlass, rgb(20, 36, 64), rgb(180, 220, 240));

  c[ink::kRed] = rgb(214, 48, 52);
  c[ink::kYellow] = rgb(246, 212, 64);
  c[ink::kPetalWhite] = rgb(244, 240, 232);
  c[ink::kPurple] = rgb(150, 84, 196);
  c[ink::kPink] = rgb(238, 132, 176);
  c[ink::kBlue] = rgb(92, 130, 230);
  c[ink::kOrange] = rgb(240, 140, 48);
  c[ink::kBerry] = rgb(168, 24, 48);

  // Water depth ramp: deep, mid, shallow, light, then foam.
  ramp(c, ink::kWater, rgb(20, 54, 104), rgb(126, 196, 226));
  c[ink::kWater + 7] = rgb(228, 244, 250);
  // Shimmer ramp: mostly the plain water colour with one travelling glint.
  const PaletteColor plain = c[ink::kWater + 3];
  const PaletteColor bright = rgb(96, 160, 210);
  const PaletteColor glint = rgb(190, 228, 246);
  const PaletteColor shimmer[ink::kShimmerLength] = {plain, plain, plain, bright, glint, bright, plain, plain};
  for (int i = 0; i < ink::kShimmerLength; ++i) c[static_cast<std::size_t>(ink::kShimmer + i)] = shimmer[i];
  return c;
}

std::vector<PaletteSpec> groundPalettes() {
  PaletteSpec land{demoColours(), {}};
  PaletteSpec water{
      demoColours(),
      {{static_cast<std::uint8_t>(ink::kShimmer), static_cast<std::uint8_t>(ink::kShimmer + ink::kShimmerLength - 1)}}};
  return {land, water};
}

std::vector<PaletteSpec> objectPalettes() { return groundPalettes(); }

}  // namespace tavrin::test::demo
