// Item graphics of a started client (software renderer, read back from the
// canvas): where the item art comes from and when it fails for good, the
// palette of each icon from the item table and the overrides, dyes and
// colour-cycling steps, fitted icons at scales 1 and 2, legend symbols, and
// frames that cannot be built.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/appearance.h"
#include "client/assets/asset_pack.h"
#include "client/render/item_graphics_state.h"
#include "client/render/renderer.h"
#include "tests/support/legacy/item_art_writer.h"
#include "tests/support/legacy/item_table_writer.h"
#include "tests/support/pack/pack_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

using test::EpfFrameSpec;
using test::ItemArtSpec;
using test::PaletteSpec;

// Palette seeds: colour k of a palette is (k, 255 - k, k ^ seed).
constexpr std::uint8_t kSeeds[] = {0x00, 0x40, 0x80, 0xC0};
// Seed of the one palette written into char.dat; icon colours made with it show that char.dat's
// palette stood in.
constexpr std::uint8_t kCharSeed = 0x2A;
// Palette 3 cycles entries 100..103.
constexpr int kCyclingPalette = 3;

// Packs ramp colour index as r | g << 8 | b << 16, the layout canvasRgb is compared against. For
// example, index 20 with seed 0x40 gives r 20, g 235, b 0x54.
std::uint32_t rgbOf(int index, std::uint8_t seed) {
  return static_cast<std::uint32_t>(index) | (static_cast<std::uint32_t>(255 - index) << 8) |
         (static_cast<std::uint32_t>(index ^ seed) << 16);
}

std::uint32_t rgbOf(const Rgb& c) { return c.r | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16); }

// A w x h frame at (left, top) whose every pixel is palette entry index.
EpfFrameSpec solid(int left, int top, int w, int h, int index) {
  return test::epfFrame(left, top, w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h),
                                                                   static_cast<std::uint8_t>(index)));
}

// 48 x 48, column c drawn in index 16 + c.
EpfFrameSpec columns() {
  // Each column's index tells its source x, so the leftmost drawn column shows how many columns
  // were cropped: cropping 2 leaves index 18 on the left.
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) indices.push_back(static_cast<std::uint8_t>(16 + x));
  }
  return test::epfFrame(0, 0, 48, 48, indices);
}

// Icons:
//   0  40 x 40 of index 20 at (-3, 5)      1  48 x 48 columns
//   2  10 x 6 of index 50 (a dyed entry)    3  4 x 4 of index 100 (cycling)
//   4  an empty frame                       5  a frame whose pixels lie outside the file
//   6..12  2 x 2 of index 20, for the palette choice
std::vector<EpfFrameSpec> testIcons() {
  std::vector<EpfFrameSpec> icons = {solid(-3, 5, 40, 40, 20), columns(), solid(0, 0, 10, 6, 50),
                                     solid(0, 0, 4, 4, 100), EpfFrameSpec{}, solid(0, 0, 8, 8, 20)};
  // Points this frame's pixel data far past the end of the file so it cannot be decoded.
  icons[5].pixelOffset = 0x00FFFFF0u;
  // Seven more frames make 13 in all, so icon 13 is the first past the frame count.
  for (int icon = 6; icon <= 12; ++icon) icons.push_back(solid(0, 0, 2, 2, 20));
  return icons;
}

std::vector<PaletteSpec> testPalettes() {
  std::vector<PaletteSpec> palettes;
  for (const std::uint8_t seed : kSeeds) palettes.push_back(test::rampPalette(seed));
  // Only palette 3 cycles; its entries 100 to 103 rotate with the animation clock.
  palettes[kCyclingPalette].cycles = {{100, 103}};
  return palettes;
}

// Table palettes by icon; icons 11 and 12 lie beyond the table.
std::vector<std::uint8_t> testTable() {
  // Eleven records, one for each of icons 0 to 10; icon 3 is on the cycling palette and icon 8
  // stores -1.
  const std::int32_t palettes[] = {0, 0, 0, kCyclingPalette, 0, 0, 2, 2, -1, 1, 1};
  std::vector<test::ItemTableRecordSpec> records;
  for (const std::int32_t p : palettes) records.push_back({0, p, 0, 0, 0});
  return test::makeItemTable(records);
}

// Icon 7 moves to palette 1, icon 9's -1 is ignored, icon 10's 7 is past the
// palette count, icon 12 (beyond the table) takes palette 3.
const char* const kOverrides = "# item palette overrides\n7 1\n9 -1\n10 7\n12 3  # beyond the table\n";

// Symbols: 0 is 12 x 10 of index 30, 1 is empty, 2 cannot be decoded.
std::vector<EpfFrameSpec> testSymbols() {
  std::vector<EpfFrameSpec> symbols = {solid(2, 1, 12, 10, 30), EpfFrameSpec{}, solid(0, 0, 6, 6, 30)};
  // Symbol 2's pixel data lies past the end of the file, like icon 5's.
  symbols[2].pixelOffset = 0x00FFFFF0u;
  return symbols;
}

ItemArtSpec fullArt() {
  ItemArtSpec spec;
  spec.icons = testIcons();
  spec.palettes = testPalettes();
  spec.table = testTable();
  spec.symbols = testSymbols();
  // char.dat carries one palette with its own seed, for the fallback case.
  spec.charPalettes = std::vector<PaletteSpec>{test::rampPalette(kCharSeed)};
  return spec;
}

struct Bounds {
  // Starts inverted so the first lit pixel sets all four edges; a default Bounds is what litBounds
  // returns when nothing is lit.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < 0: nothing lit
  bool operator==(const Bounds&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "[" << b.x0 << ".." << b.x1 << "] x [" << b.y0 << ".." << b.y1 << "]";
}

class ItemIconsTest : public test::StartedAppTest {
 protected:
  std::filesystem::path dataFolder() const { return dir.path() / "assets" / "data"; }

  void writeArt(const ItemArtSpec& spec, const std::string& overrides = kOverrides) {
    // Both archives are removed first so a spec that skips one leaves no file from an earlier
    // write behind; the overrides file is rewritten every time.
    std::filesystem::remove(dataFolder() / "misc.dat");
    std::filesystem::remove(dataFolder() / "char.dat");
    test::writeItemArt(dataFolder().string(), spec);
    test::writeFileBytes(dir.path() / "assets" / "item_palette_defaults.txt", overrides);
  }

  // A fresh client in the same installation (item art loads once a run).
  void restart() {
    // The old client is destroyed before a new one starts on the same installation.
    app.reset();
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
  }

  // Bounding box of the non-black pixels inside `area`.
  Bounds litBounds(const SDL_Rect& area) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(area.w) * area.h);
    // Reads the area as RGBA32 with a pitch of area.w x 4 bytes; the Bounds are kept in canvas
    // coordinates, not offsets into the area.
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &area, SDL_PIXELFORMAT_RGBA32, px.data(), area.w * 4), 0);
    Bounds b;
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        // Alpha is masked off; a pixel counts as lit when its colour is not black.
        if ((px[static_cast<std::size_t>(y) * area.w + x] & 0xFFFFFFu) == 0) continue;
        b.x0 = std::min(b.x0, area.x + x);
        b.x1 = std::max(b.x1, area.x + x);
        b.y0 = std::min(b.y0, area.y + y);
        b.y1 = std::max(b.y1, area.y + y);
      }
    }
    return b;
  }

  // The colour of an icon drawn unscaled into a box at (400, 300).
  std::uint32_t iconColour(int icon, int dye) {
    clearCanvas();
    const ItemIcon* entry = app->getItemIcon(icon, dye);
    // No value rgbOf packs reaches 0xFFFFFFFF, so a missing icon fails any colour comparison.
    if (entry == nullptr) return 0xFFFFFFFFu;
    // The box is exactly the icon's size at scale 1, so nothing is cropped and the icon's top-left
    // pixel lands at (400, 300).
    app->drawItemIcon(SDL_Rect{400, 300, entry->width, entry->height}, icon, dye, 1.0, 1.0);
    return canvasRgb(400, 300);
  }

  // Asks for an icon and a symbol (the art loads on the first request) and
  // expects nothing of the art to be kept.
  void expectNoItemArt(const char* what) {
    EXPECT_EQ(app->getItemIcon(0, 0), nullptr) << what;
    EXPECT_EQ(app->getLegendIcon(0), nullptr) << what;
    // Besides the null results, the failure flag must be set and every loaded part of the art, and
    // the table, released.
    EXPECT_TRUE(app->itemGraphics->itemGraphicsFailed) << what;
    EXPECT_EQ(app->itemGraphics->itemArchive, nullptr) << what;
    EXPECT_EQ(app->itemGraphics->itemSprites, nullptr) << what;
    EXPECT_EQ(app->itemGraphics->itemPalette, nullptr) << what;
    EXPECT_EQ(app->itemGraphics->symbolSprites, nullptr) << what;
    EXPECT_TRUE(app->itemGraphics->itemTable.empty()) << what;
  }
};

TEST_F(ItemIconsTest, ArtComesFromMiscWithCharsPaletteAsFallbackAndFailsForGood) {
  // Returns fullArt with one change applied; a captureless lambda converts to this function
  // pointer.
  const auto without = [](void (*change)(ItemArtSpec&)) {
    ItemArtSpec spec = fullArt();
    change(spec);
    return spec;
  };
  const struct {
    const char* what;
    ItemArtSpec spec;
    std::uint8_t seed;  // of the palette the icons use; 0xFF: no item art
  } cases[] = {
      {"misc.dat's own palette wins", fullArt(), kSeeds[0]},
      {"char.dat's palette stands in", without([](ItemArtSpec& s) { s.palettes.reset(); }), kCharSeed},
      {"without char.dat nothing loads", without([](ItemArtSpec& s) { s.writeChar = false; }), 0xFF},
      {"without misc.dat nothing loads", without([](ItemArtSpec& s) { s.writeMisc = false; }), 0xFF},
      {"without the sprite nothing loads", without([](ItemArtSpec& s) { s.icons.reset(); }), 0xFF},
      {"without any palette nothing loads", without([](ItemArtSpec& s) {
         s.palettes.reset();
         s.charPalettes.reset();
       }),
       0xFF},
      {"a damaged sprite", without([](ItemArtSpec& s) { s.iconBytes = std::vector<std::uint8_t>{1, 0, 0}; }), 0xFF},
      {"a damaged palette", without([](ItemArtSpec& s) { s.paletteBytes = std::vector<std::uint8_t>(40, 7); }),
       0xFF},
      {"without symbols the icons load", without([](ItemArtSpec& s) { s.symbols.reset(); }), kSeeds[0]},
  };
  for (const auto& c : cases) {
    writeArt(c.spec);
    restart();
    // For cases that must fail, the full art is written again after the check, with no restart.
    if (c.seed == 0xFF) {
      expectNoItemArt(c.what);
      // The failure is final for the run, even once the art is there.
      writeArt(fullArt());
      // itemGraphicsFailed stays set, so the art is not loaded again within the run.
      EXPECT_EQ(app->getItemIcon(0, 0), nullptr) << c.what;
      continue;
    }
    // Icon 0 is solid index 20, so its colour names the palette the art loaded with.
    EXPECT_EQ(iconColour(0, 0), rgbOf(20, c.seed)) << c.what;
    EXPECT_FALSE(app->itemGraphics->itemGraphicsFailed) << c.what;
    EXPECT_NE(app->itemGraphics->itemArchive, nullptr) << c.what;
  }
}

TEST_F(ItemIconsTest, DamagedSymbolSpriteDropsTheWholeArt) {
  ItemArtSpec spec = fullArt();
  // A frame table reaching past the entry.
  spec.symbols.reset();
  // The extra entry puts raw bytes in place of the symbol sprite, under its name.
  spec.extraMiscEntries = {{"SYMBOLS.EPF", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  writeArt(spec);
  // Asking for a symbol loads the whole art, and the bad symbol sprite fails all of it, icons
  // included.
  EXPECT_EQ(app->getLegendIcon(0), nullptr);
  expectNoItemArt("symbols with a frame table past the entry");
}

TEST_F(ItemIconsTest, PaletteOfEachIconFromTheTableAndTheOverrides) {
  writeArt(fullArt());
  const struct {
    int icon;
    int palette;
    const char* why;
  } cases[] = {
      {6, 2, "table"},
      {7, 1, "the override replaces the table's 2"},
      {8, 0, "a stored -1 reads as 0"},
      {9, 1, "an override of -1 is ignored"},
      {10, 0, "an override past the palette count falls back to 0"},
      {11, 0, "beyond the table"},
      {12, 3, "beyond the table, overridden"},
  };
  for (const auto& c : cases) {
    // Icons 6 to 12 are all solid index 20, so each colour names the chosen palette; for example,
    // icon 7 must show rgbOf(20, 0x40), palette 1.
    EXPECT_EQ(iconColour(c.icon, 0), rgbOf(20, kSeeds[c.palette])) << "icon " << c.icon << ": " << c.why;
  }
  // The table keeps its 11 stored records; the override for icon 12 past its end adds none.
  EXPECT_EQ(app->itemGraphics->itemTable.size(), 11u);
}

TEST_F(ItemIconsTest, DamagedTableLeavesIconsOnPaletteZeroUnlessOverridden) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> table;
  } cases[] = {
      {"count 0", test::makeItemTable({})},
      {"more records claimed than stored",
       [] {
         test::ItemTableWriteOptions o;
         // Claims 12 records while only one is stored.
         o.storedCount = 12;
         return test::makeItemTable({{0, 2, 0, 0, 0}}, o);
       }()},
      {"seven bytes", {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    ItemArtSpec spec = fullArt();
    spec.table = c.table;
    writeArt(spec);
    restart();
    // A damaged table is dropped rather than fatal: icon 6 falls to palette 0 while icon 7's
    // override still gives palette 1.
    EXPECT_EQ(iconColour(6, 0), rgbOf(20, kSeeds[0])) << c.what;
    EXPECT_EQ(iconColour(7, 0), rgbOf(20, kSeeds[1])) << c.what;
    EXPECT_FALSE(app->itemGraphics->itemGraphicsFailed) << c.what;
    EXPECT_TRUE(app->itemGraphics->itemTable.empty()) << c.what;
  }
}

TEST_F(ItemIconsTest, OverridesComeFromThePackBeforeTheFile) {
  const auto writePack = [&](const std::string* text) {
    test::PackWriter pack;
    pack.add("other.txt", std::string("x"));
    if (text != nullptr) pack.add("item_palette_defaults.txt", *text);
    pack.write(dir.path() / "assets" / "tavrin.tvp");
  };
  const std::string packText = "6 3\n";
  const std::string empty;
  const struct {
    const char* what;
    const std::string* pack;
    bool file;
    int palette;  // of icon 6
  } cases[] = {
      {"the pack's entry", &packText, true, 3},
      {"an empty pack entry: the file", &empty, true, 1},
      {"no pack entry: the file", nullptr, true, 1},
      {"neither: the table", nullptr, false, 2},
  };
  for (const auto& c : cases) {
    // The file always says 6 1 and the table 2, while packText moves icon 6 to palette 3.
    writeArt(fullArt(), "6 1\n");
    if (!c.file) std::filesystem::remove(dir.path() / "assets" / "item_palette_defaults.txt");
    writePack(c.pack);
    restart();
    // The pack must open, or every case would fall back to the file.
    ASSERT_TRUE(app->assets->isOpen()) << c.what;
    EXPECT_EQ(iconColour(6, 0), rgbOf(20, kSeeds[c.palette])) << c.what;
    // The defaults count as loaded even when neither the pack nor the file supplies them.
    EXPECT_TRUE(app->itemGraphics->itemPaletteDefaultsLoaded) << c.what;
  }
}

TEST_F(ItemIconsTest, DyesMakeTextureOfTheirOwnAndRepeatRequestsShareTheEntry) {
  writeArt(fullArt());
  const ItemIcon* plain = app->getItemIcon(2, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(app->getItemIcon(2, 0), plain);
  const ItemIcon* dyed = app->getItemIcon(2, 5);
  ASSERT_NE(dyed, nullptr);
  EXPECT_NE(dyed, plain);
  // A dyed request gets its own entry and texture, and a repeat request returns the same cached
  // entry.
  EXPECT_NE(dyed->texture, plain->texture);
  EXPECT_EQ(app->getItemIcon(2, 5), dyed);
  // Cache keys are itemicon_ followed by icon, dye and step, joined by underscores.
  EXPECT_TRUE(app->itemGraphics->itemIcons.contains("itemicon_2_0_0"));
  EXPECT_TRUE(app->itemGraphics->itemIcons.contains("itemicon_2_5_0"));

  // Index 50 is entry 2 of the dye range 48..55; only the low five bits of
  // a dye count, and a dye of 0 (or 32) leaves the palette alone.
  const struct {
    int dye;
    std::uint32_t rgb;
  } cases[] = {
      {0, rgbOf(50, kSeeds[0])},  {5, rgbOf(dyeRow(5)[2])},   {37, rgbOf(dyeRow(5)[2])},
      {31, rgbOf(dyeRow(31)[2])}, {32, rgbOf(50, kSeeds[0])}, {-3, rgbOf(50, kSeeds[0])},
  };
  for (const auto& c : cases) EXPECT_EQ(iconColour(2, c.dye), c.rgb) << "dye " << c.dye;
  // Dyes 37 and 5 look the same yet are cached as separate entries.
  EXPECT_NE(app->getItemIcon(2, 37), app->getItemIcon(2, 5));
}

TEST_F(ItemIconsTest, CyclingPalettesStepWithTheAnimationClock) {
  writeArt(fullArt());
  const PaletteSpec cycling = testPalettes()[kCyclingPalette];
  const auto colour = [&](int index) {
    const test::PaletteColor c = cycling.colors[static_cast<std::size_t>(index)];
    return c.r | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16);
  };
  const struct {
    double clock;
    std::size_t step;
    int shows;  // the palette entry index 100 shows at that step
  } cases[] = {{0.0, 0, 100}, {0.3, 1, 101}, {0.6, 2, 102}, {1.0, 3, 103}, {1.2, 0, 100}, {-5.0, 0, 100}};
  for (const auto& c : cases) {
    app->animationClock = c.clock;
    EXPECT_EQ(iconColour(3, 0), colour(c.shows)) << "clock " << c.clock;
    // Each step is cached under its own key, ending in the step number.
    EXPECT_TRUE(app->itemGraphics->itemIcons.contains("itemicon_3_0_" + std::to_string(c.step))) << "clock " << c.clock;
  }
  app->animationClock = 0.0;
  const ItemIcon* first = app->getItemIcon(3, 0);
  app->animationClock = 1.2;
  // Clock 1.2 maps to step 0 again, so the step-0 entry is reused rather than rebuilt.
  EXPECT_EQ(app->getItemIcon(3, 0), first);

  // Icons on a palette that does not cycle stay on step 0.
  app->animationClock = 0.3;
  ASSERT_NE(app->getItemIcon(0, 0), nullptr);
  // Icon 0 is on palette 0, which does not cycle here, so clock 0.3 still builds step 0 only.
  EXPECT_TRUE(app->itemGraphics->itemIcons.contains("itemicon_0_0_0"));
  EXPECT_FALSE(app->itemGraphics->itemIcons.contains("itemicon_0_0_1"));
}

TEST_F(ItemIconsTest, FittedIconsAtScalesOneAndTwoReadBackFromTheCanvas) {
  writeArt(fullArt());
  const struct {
    const char* what;
    int icon;
    SDL_Rect box;
    double scale;
    Bounds lit;
    int leftIndex;  // palette entry of the leftmost drawn column
  } cases[] = {
      {"40 in 32 overhangs 4 a side, its frame offsets unused", 0, {300, 200, 32, 32}, 1, {296, 196, 335, 235}, 20},
      {"48 in 32 keeps the middle 44", 1, {300, 200, 32, 32}, 1, {294, 194, 337, 237}, 18},
      {"40 in 64 at scale 2", 0, {300, 200, 64, 64}, 2, {292, 192, 371, 271}, 20},
      {"48 in 64 at scale 2 keeps 44 source columns", 1, {300, 200, 64, 64}, 2, {288, 188, 375, 275}, 18},
      {"48 in 96 at scale 2 whole", 1, {300, 200, 96, 96}, 2, {300, 200, 395, 295}, 16},
      {"a small icon in the middle", 2, {300, 200, 32, 32}, 1, {311, 213, 320, 218}, 50},
  };
  for (const auto& c : cases) {
    clearCanvas();
    app->drawItemIcon(c.box, c.icon, 0, c.scale, c.scale);
    // The lit area is the box grown by the overhang: 40 in 32 lights 296 to 335, four pixels past
    // each edge. At scale 2, 44 source columns become 88 target pixels starting at 288.
    EXPECT_EQ(litBounds(SDL_Rect{250, 150, 200, 200}), c.lit) << c.what;
    EXPECT_EQ(canvasRgb(c.lit.x0, c.lit.y0 + 1), rgbOf(c.leftIndex, kSeeds[0])) << c.what;
  }
  const ItemIcon* icon = app->getItemIcon(0, 0);
  ASSERT_NE(icon, nullptr);
  // The frame's offsets (-3, 5) are kept on the entry even though placement ignores them.
  EXPECT_EQ(icon->left, -3);
  EXPECT_EQ(icon->top, 5);
  EXPECT_EQ(icon->width, 40);
  EXPECT_EQ(icon->height, 40);
}

TEST_F(ItemIconsTest, IconsThatCannotBeBuiltAreRememberedAndDrawNothing) {
  writeArt(fullArt());
  EXPECT_EQ(app->getItemIcon(-1, 0), nullptr);
  EXPECT_EQ(app->getItemIcon(13, 0), nullptr);  // past the frame count
  // Out-of-range requests return null without creating a cache entry.
  EXPECT_FALSE(app->itemGraphics->itemIcons.contains("itemicon_13_0_0"));
  for (const int icon : {4, 5}) {  // empty frame; pixels outside the file
    EXPECT_EQ(app->getItemIcon(icon, 0), nullptr) << icon;
    const auto it = app->itemGraphics->itemIcons.find("itemicon_" + std::to_string(icon) + "_0_0");
    ASSERT_NE(it, app->itemGraphics->itemIcons.end()) << icon;
    // Frames that exist but cannot be built are cached with a null texture, so the failure is
    // remembered.
    EXPECT_EQ(it->second.texture, nullptr) << icon;
  }
  clearCanvas();
  for (const int icon : {-1, 4, 5, 13}) app->drawItemIcon(SDL_Rect{300, 200, 32, 32}, icon, 0, 1, 1);
  // Drawing any of them leaves the area black and does not mark the item art as failed.
  EXPECT_EQ(litBounds(SDL_Rect{250, 150, 200, 200}), Bounds{});
  EXPECT_FALSE(app->itemGraphics->itemGraphicsFailed);
}

TEST_F(ItemIconsTest, PaletteFileWithoutPalettesGivesNoIcons) {
  ItemArtSpec spec = fullArt();
  // A counted palette file of none (padded to the shortest file that parses).
  spec.paletteBytes = std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0};
  writeArt(spec);
  EXPECT_EQ(app->getItemIcon(0, 0), nullptr);
  EXPECT_EQ(app->getLegendIcon(0), nullptr);
  clearCanvas();
  app->drawItemIcon(SDL_Rect{300, 200, 32, 32}, 0, 0, 1, 1);
  EXPECT_EQ(litBounds(SDL_Rect{250, 150, 200, 200}), Bounds{});
  // The palette file is kept and the art does not count as failed; there is simply no palette to
  // draw with.
  EXPECT_NE(app->itemGraphics->itemPalette, nullptr);
  EXPECT_FALSE(app->itemGraphics->itemGraphicsFailed);
}

TEST_F(ItemIconsTest, LegendSymbolsUsePaletteZeroWithoutDyeOrCycling) {
  ItemArtSpec spec = fullArt();
  spec.palettes = testPalettes();
  (*spec.palettes)[0].cycles = {{28, 31}};
  writeArt(spec);
  app->animationClock = 0.3;
  const LegendIcon* symbol = app->getLegendIcon(0);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->width, 12);
  EXPECT_EQ(symbol->height, 10);
  ASSERT_NE(symbol->texture, nullptr);
  EXPECT_EQ(app->getLegendIcon(0), symbol);
  clearCanvas();
  app->renderer->draw(*symbol->texture, 500, 400);
  // A point inside the 12 x 10 symbol drawn at (500, 400).
  EXPECT_EQ(canvasRgb(505, 405), rgbOf(30, kSeeds[0]));

  EXPECT_EQ(app->getLegendIcon(-1), nullptr);
  EXPECT_EQ(app->getLegendIcon(3), nullptr);
  // Index 3 is past the three symbols and gets no cache entry, while 1 and 2 are cached with a
  // null texture.
  EXPECT_FALSE(app->itemGraphics->legendIcons.contains(3));
  for (const int index : {1, 2}) {  // empty; cannot be decoded
    EXPECT_EQ(app->getLegendIcon(index), nullptr) << index;
    ASSERT_TRUE(app->itemGraphics->legendIcons.contains(index)) << index;
    EXPECT_EQ(app->itemGraphics->legendIcons.at(index).texture, nullptr) << index;
  }
}

TEST_F(ItemIconsTest, ShutdownReleasesTheItemArt) {
  writeArt(fullArt());
  ASSERT_NE(app->getItemIcon(0, 0), nullptr);
  ASSERT_NE(app->getLegendIcon(0), nullptr);
  app->shutdown();
  // Shutdown empties both caches and drops every loaded part of the art.
  EXPECT_TRUE(app->itemGraphics->itemIcons.empty());
  EXPECT_TRUE(app->itemGraphics->legendIcons.empty());
  EXPECT_EQ(app->itemGraphics->itemArchive, nullptr);
  EXPECT_EQ(app->itemGraphics->itemSprites, nullptr);
  EXPECT_EQ(app->itemGraphics->itemPalette, nullptr);
  EXPECT_EQ(app->itemGraphics->symbolSprites, nullptr);
  // After shutdown a request returns null instead of loading the art again.
  EXPECT_EQ(app->getItemIcon(0, 0), nullptr);
}

}  // namespace
}  // namespace tavrin::core
