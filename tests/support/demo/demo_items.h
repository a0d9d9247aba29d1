// The demo's item art, drawn by code: the entries "ITEM.EPF", "ITEM.PAL",
// "ITEM.TBL" and "SYMBOLS.EPF" of misc.dat and the text of
// "item_palette_defaults.txt".
//
// Item icons (frame n of ITEM.EPF is icon n; frames not listed are empty),
// each drawn in a 32 x 32 cell and trimmed:
//    1 gold coin        2 gold pile         5 red potion      6 blue potion
//    7 green potion    12 red apple        20 scroll         30 wooden sword
//   31 iron sword      36 wooden shield    37 iron shield    45 healing herb
//   51 old map         60 cloth robe       61 leather armour 62 chain mail
//
// Item palettes (ITEM.PAL): 0 plain; 1 the same colours with the sparkle
// ramp cycling (the potions, by the table); 2 "gilded", the steel ramp in
// gold tones (the iron shield, by the overrides file). In every palette:
// 1 outline, 2 white, 3 seal red, 4 ink, 8..15 steel, 16..23 wood,
// 24..31 leather, 32..39 gold, 40..47 parchment, 48..55 cloth (the ramp a
// dye replaces), 56..63 red, 64..71 green, 72..79 blue, 80..87 glass,
// 88..95 lake blue, 96..103 sparkle.
//
// Item table (ITEM.TBL): one record per frame; the palette is 1 for the
// potions and 0 for the rest; the first field holds the icon number.
//
// Legend symbols (SYMBOLS.EPF, drawn with item palette 0), 12 x 12 at most:
// 0..7 a star, a heart, a shield, a sword, a coin, a scroll, a flower and a
// diamond in gold, then the same eight in red (8..15), blue (16..23) and
// green (24..31); 32..36 the five class symbols (a sword, a flame, a leaf,
// a cross and a dagger).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {

namespace items {
inline constexpr int kGoldCoin = 1;
inline constexpr int kGoldPile = 2;
inline constexpr int kRedPotion = 5;
inline constexpr int kBluePotion = 6;
inline constexpr int kGreenPotion = 7;
inline constexpr int kApple = 12;
inline constexpr int kScroll = 20;
inline constexpr int kWoodenSword = 30;
inline constexpr int kIronSword = 31;
inline constexpr int kWoodenShield = 36;
inline constexpr int kIronShield = 37;
inline constexpr int kHealingHerb = 45;
inline constexpr int kOldMap = 51;
inline constexpr int kClothRobe = 60;
inline constexpr int kLeatherArmour = 61;
inline constexpr int kChainMail = 62;
// Frames in ITEM.EPF.
inline constexpr int kIconCount = 64;
}  // namespace items

namespace itemink {
inline constexpr int kOutline = 1;
inline constexpr int kWhite = 2;
inline constexpr int kSeal = 3;
inline constexpr int kInk = 4;
inline constexpr int kSteel = 8;
inline constexpr int kWood = 16;
inline constexpr int kLeather = 24;
inline constexpr int kGold = 32;
inline constexpr int kParchment = 40;
inline constexpr int kCloth = 48;
inline constexpr int kRed = 56;
inline constexpr int kGreen = 64;
inline constexpr int kBlue = 72;
inline constexpr int kGlass = 80;
inline constexpr int kLake = 88;
inline constexpr int kSparkle = 96;
inline constexpr int kSparkleLength = 8;
}  // namespace itemink

inline constexpr int kPlainItemPalette = 0;
inline constexpr int kSparklingItemPalette = 1;
inline constexpr int kGildedItemPalette = 2;

namespace symbols {
inline constexpr int kShapes = 8;         // star, heart, shield, sword, coin, scroll, flower, diamond
inline constexpr int kFirstClass = 32;    // 32..36
inline constexpr int kClasses = 5;
inline constexpr int kCount = kFirstClass + kClasses;
}  // namespace symbols

// The named icons, in icon order.
const std::vector<int>& demoItemIcons();

// The picture of an icon; nothing for an icon not in the list.
std::optional<EpfFrameSpec> itemPicture(int icon);
// A legend symbol; nothing outside 0..36.
std::optional<EpfFrameSpec> symbolPicture(int index);

std::vector<PaletteSpec> demoItemPalettes();
// The stored (scrambled) item table.
std::vector<std::uint8_t> demoItemTable();
// The palette each icon's table record names.
int demoItemTablePalette(int icon);
// The overrides file's text.
std::string demoItemPaletteDefaults();

// ITEM.EPF, ITEM.PAL, ITEM.TBL and SYMBOLS.EPF.
std::vector<DatFileEntry> demoItemEntries();

}  // namespace tavrin::test::demo
