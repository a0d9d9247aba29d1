// The demo's item palettes, table, overrides and the misc.dat entries made
// of them (the pictures are in demo_item_art.cpp).
#include <cmath>

#include "tests/support/demo/demo_items.h"
#include "tests/support/legacy/item_art_writer.h"
#include "tests/support/legacy/item_table_writer.h"

namespace tavrin::test::demo {

namespace {

PaletteColor rgb(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// Eight shades from `dark` to `light`.
void ramp(std::vector<PaletteColor>& colours, int first, PaletteColor dark, PaletteColor light) {
  for (int i = 0; i < 8; ++i) {
    const double t = std::pow(i / 7.0, 0.85);
    auto lerp = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    colours[static_cast<std::size_t>(first + i)] =
        rgb(lerp(dark.r, light.r), lerp(dark.g, light.g), lerp(dark.b, light.b));
  }
}

std::vector<PaletteColor> plainColours() {
  using namespace itemink;
  std::vector<PaletteColor> c(256);
  // Unused entries: a calm grey ramp, so a stray index shows but does not glare.
  for (int i = 0; i < 256; ++i) c[static_cast<std::size_t>(i)] = rgb(i / 2 + 40, i / 2 + 40, i / 2 + 40);
  c[0] = rgb(0, 0, 0);
  c[kOutline] = rgb(26, 20, 18);
  c[kWhite] = rgb(252, 252, 246);
  c[kSeal] = rgb(190, 28, 36);
  c[kInk] = rgb(70, 46, 30);
  ramp(c, kSteel, rgb(48, 52, 62), rgb(228, 232, 240));
  ramp(c, kWood, rgb(58, 34, 18), rgb(196, 142, 84));
  ramp(c, kLeather, rgb(52, 30, 20), rgb(170, 112, 70));
  ramp(c, kGold, rgb(96, 60, 10), rgb(255, 236, 128));
  ramp(c, kParchment, rgb(128, 100, 64), rgb(250, 238, 204));
  ramp(c, kCloth, rgb(70, 64, 56), rgb(226, 218, 196));
  ramp(c, kRed, rgb(80, 10, 16), rgb(250, 110, 96));
  ramp(c, kGreen, rgb(16, 56, 20), rgb(150, 220, 96));
  ramp(c, kBlue, rgb(14, 26, 96), rgb(120, 170, 250));
  ramp(c, kGlass, rgb(70, 96, 110), rgb(222, 240, 246));
  ramp(c, kLake, rgb(24, 70, 120), rgb(130, 196, 230));
  // Sparkle: mostly dim with one bright glint that travels when the range cycles.
  const PaletteColor dim = rgb(150, 150, 170);
  const PaletteColor mid = rgb(205, 205, 225);
  const PaletteColor glint = rgb(255, 255, 255);
  const PaletteColor sparkle[kSparkleLength] = {dim, dim, mid, glint, mid, dim, dim, dim};
  for (int i = 0; i < kSparkleLength; ++i) c[static_cast<std::size_t>(kSparkle + i)] = sparkle[i];
  return c;
}

bool isPotion(int icon) {
  return icon == items::kRedPotion || icon == items::kBluePotion || icon == items::kGreenPotion;
}

}  // namespace

const std::vector<int>& demoItemIcons() {
  using namespace items;
  static const std::vector<int> icons = {kGoldCoin,    kGoldPile,      kRedPotion,  kBluePotion, kGreenPotion, kApple,
                                         kScroll,      kWoodenSword,   kIronSword,  kWoodenShield, kIronShield,
                                         kHealingHerb, kOldMap,        kClothRobe,  kLeatherArmour, kChainMail};
  return icons;
}

std::vector<PaletteSpec> demoItemPalettes() {
  using namespace itemink;
  PaletteSpec plain{plainColours(), {}};
  PaletteSpec sparkling = plain;
  sparkling.cycles = {{static_cast<std::uint8_t>(kSparkle), static_cast<std::uint8_t>(kSparkle + kSparkleLength - 1)}};
  PaletteSpec gilded = plain;
  ramp(gilded.colors, kSteel, rgb(110, 70, 12), rgb(255, 244, 170));
  return {plain, sparkling, gilded};
}

int demoItemTablePalette(int icon) { return isPotion(icon) ? kSparklingItemPalette : kPlainItemPalette; }

std::vector<std::uint8_t> demoItemTable() {
  std::vector<ItemTableRecordSpec> records;
  for (int icon = 0; icon < items::kIconCount; ++icon) {
    records.push_back({static_cast<std::uint32_t>(icon), demoItemTablePalette(icon), 0, 0, 0});
  }
  return makeItemTable(records);
}

std::string demoItemPaletteDefaults() {
  return makeItemPaletteDefaults({{items::kIronShield, kGildedItemPalette, "iron shield, gilded"}},
                                 "Item palette overrides of the demo: icon number, palette index.\n"
                                 "They win over the palette the item table gives an icon.");
}

std::vector<DatFileEntry> demoItemEntries() {
  ItemArtSpec spec;
  std::vector<EpfFrameSpec> icons(items::kIconCount);
  for (const int icon : demoItemIcons()) icons[static_cast<std::size_t>(icon)] = *itemPicture(icon);
  std::vector<EpfFrameSpec> symbols;
  for (int index = 0; index < symbols::kCount; ++index) symbols.push_back(symbolPicture(index).value_or(EpfFrameSpec{}));
  spec.icons = std::move(icons);
  spec.palettes = demoItemPalettes();
  spec.table = demoItemTable();
  spec.symbols = std::move(symbols);
  return itemArtEntries(spec);
}

}  // namespace tavrin::test::demo
