// The demo's item art drawn by a started client: every named icon and
// legend symbol builds, the potions sparkle with the animation clock, a dye
// recolours the cloth of the robe and the wooden sword's grip and nothing of
// the iron sword, and the overrides file gilds the iron shield.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/render/item_graphics_state.h"
#include "client/render/renderer.h"
#include "tests/support/demo/demo_items.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

namespace items = test::demo::items;

// Each test runs on a started client whose asset folder gets the demo item art in SetUp, before
// the first icon is asked for.
class DemoItemIconsTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    const std::filesystem::path data = dir.path() / "assets" / "data";
    // misc.dat gets the demo item entries and char.dat an empty archive; the item art fails for
    // the whole run when char.dat is missing.
    test::writeDatArchiveFile((data / "misc.dat").string(), test::demo::demoItemEntries());
    test::writeDatArchiveFile((data / "char.dat").string(), {});
    // The demo overrides written here are what gild the iron shield in the last test.
    test::writeFileBytes(dir.path() / "assets" / "item_palette_defaults.txt",
                         test::demo::demoItemPaletteDefaults());
  }

  // The icon's pixels as drawn alone at (100, 100), row by row.
  std::vector<std::uint32_t> pixelsOf(int icon, int dye) {
    // Clearing first keeps pixels of an earlier draw out of the read-back. An icon that cannot be
    // built gives an empty vector, which callers treat as a failure.
    clearCanvas();
    const ItemIcon* entry = app->getItemIcon(icon, dye);
    if (entry == nullptr) return {};
    // The icon is drawn unscaled at its own texture size, so pixel (x, y) of the icon lands on
    // canvas (100 + x, 100 + y).
    app->renderer->draw(*entry->texture, 100, 100);
    std::vector<std::uint32_t> px;
    for (int y = 0; y < entry->height; ++y) {
      for (int x = 0; x < entry->width; ++x) px.push_back(canvasRgb(100 + x, 100 + y));
    }
    return px;
  }
};

TEST_F(DemoItemIconsTest, EveryNamedIconAndSymbolBuilds) {
  for (const int icon : test::demo::demoItemIcons()) {
    const ItemIcon* entry = app->getItemIcon(icon, 0);
    ASSERT_NE(entry, nullptr) << "icon " << icon;
    // Each icon must fit a 32-pixel cell: both sides between 8 and 32, and its left offset plus
    // its width within 32.
    EXPECT_GE(entry->width, 8) << "icon " << icon;
    EXPECT_LE(entry->width, 32) << "icon " << icon;
    EXPECT_GE(entry->height, 8) << "icon " << icon;
    EXPECT_LE(entry->height, 32) << "icon " << icon;
    EXPECT_GE(entry->left, 0) << "icon " << icon;
    EXPECT_LE(entry->left + entry->width, 32) << "icon " << icon;
  }
  // Frames between the named icons are empty; past the sprite, none.
  EXPECT_EQ(app->getItemIcon(0, 0), nullptr);
  EXPECT_EQ(app->getItemIcon(3, 0), nullptr);
  EXPECT_EQ(app->getItemIcon(items::kIconCount, 0), nullptr);
  EXPECT_EQ(app->itemGraphics->itemTable.size(), static_cast<std::size_t>(items::kIconCount));

  // Symbols are at most 12 x 12, and index kCount is the first index with no symbol.
  for (int index = 0; index < test::demo::symbols::kCount; ++index) {
    const LegendIcon* symbol = app->getLegendIcon(index);
    ASSERT_NE(symbol, nullptr) << "symbol " << index;
    EXPECT_LE(symbol->width, 12) << "symbol " << index;
    EXPECT_LE(symbol->height, 12) << "symbol " << index;
  }
  EXPECT_EQ(app->getLegendIcon(test::demo::symbols::kCount), nullptr);
}

TEST_F(DemoItemIconsTest, PotionsSparkleAndOtherIconsStayStill) {
  for (const int icon : {items::kRedPotion, items::kBluePotion, items::kGreenPotion, items::kApple}) {
    std::set<std::vector<std::uint32_t>> looks;
    for (int step = 0; step < test::demo::itemink::kSparkleLength; ++step) {
      // The clock is set to the middle of each step, (step + 0.5) / steps per second, so no
      // reading falls on the boundary between two steps.
      app->animationClock = (step + 0.5) / kItemIconStepsPerSecond;
      looks.insert(pixelsOf(icon, 0));
    }
    const bool potion = icon != items::kApple;
    // The set keeps only distinct pixel vectors, so a potion must look different at each of eight
    // steps while the apple never changes.
    EXPECT_EQ(looks.size(), potion ? 8u : 1u) << "icon " << icon;
  }
}

TEST_F(DemoItemIconsTest, DyesRecolourClothOnly) {
  const struct {
    int icon;
    bool dyed;
  } cases[] = {
      {items::kClothRobe, true},  {items::kWoodenSword, true}, {items::kHealingHerb, true},
      {items::kIronSword, false}, {items::kGoldPile, false},   {items::kOldMap, false},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint32_t> plain = pixelsOf(c.icon, 0);
    ASSERT_FALSE(plain.empty()) << "icon " << c.icon;
    // A cloth icon must differ from its undyed pixels under every one of these dyes; any other
    // icon must match them exactly.
    for (const int dye : {1, 2, 4, 17}) {
      EXPECT_EQ(pixelsOf(c.icon, dye) != plain, c.dyed) << "icon " << c.icon << " dye " << dye;
    }
  }
}

TEST_F(DemoItemIconsTest, TheOverridesFileGildsTheIronShield) {
  const std::vector<test::PaletteSpec> palettes = test::demo::demoItemPalettes();
  ASSERT_GT(palettes.size(), static_cast<std::size_t>(test::demo::kGildedItemPalette));
  // The table puts the shield on the plain palette, so any gold on it can only come from the
  // overrides file.
  EXPECT_EQ(test::demo::demoItemTablePalette(items::kIronShield), test::demo::kPlainItemPalette);
  std::set<std::uint32_t> gilded;
  std::set<std::uint32_t> steel;
  for (int k = 0; k < 8; ++k) {
    const auto rgb = [&](int palette) {
      // Colours kSteel to kSteel + 7 of each palette, packed as r | g << 8 | b << 16 like the
      // canvas read-back.
      const auto& c = palettes[static_cast<std::size_t>(palette)].colors[static_cast<std::size_t>(
          test::demo::itemink::kSteel + k)];
      return c.r | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16);
    };
    gilded.insert(rgb(test::demo::kGildedItemPalette));
    steel.insert(rgb(test::demo::kPlainItemPalette));
  }
  int gildedPixels = 0;
  int steelPixels = 0;
  for (const std::uint32_t px : pixelsOf(items::kIronShield, 0)) {
    gildedPixels += gilded.contains(px) ? 1 : 0;
    steelPixels += steel.contains(px) ? 1 : 0;
  }
  // More than 200 pixels must use gilded colours and none may use plain steel colours.
  EXPECT_GT(gildedPixels, 200);
  EXPECT_EQ(steelPixels, 0);
}

}  // namespace
}  // namespace tavrin::core
