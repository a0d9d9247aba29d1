// The side panel over the demo installation's interface art: with the whole
// archive every page and the tab strip draw their art; with one sprite left
// out only that page falls back to its text page.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/assets/ui_archive_set.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_panel_art.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

struct Pixel {
  Uint8 r = 0, g = 0, b = 0;
};

// A started client in the game with the demo's panel archive less the
// sprite `leftOut`, and a player with an item, a spell and a group.
class SidePanelArtTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::vector<test::DatFileEntry> entries;
    for (test::DatFileEntry& e : test::demo::demoPanelArtEntries()) {
      if (e.name != GetParam()) entries.push_back(std::move(e));
    }
    const std::vector<std::uint8_t> bytes = test::makeDatArchive(entries);
    harness.writeFile(std::string("assets/data/") + test::demo::kPanelArtArchive,
                      std::string(bytes.begin(), bytes.end()));
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
    net::InventoryItem apple;
    apple.slot = 1;
    apple.name = "Apple";
    app().session->inventory = {apple};
    net::SpellSlot mend;
    mend.slot = 1;
    mend.name = "Mend";
    app().session->spells = {mend};
    net::GroupMember self;
    self.id = 1;
    self.name = "Me";
    self.maxVita = 100;
    self.vita = 50;
    app().session->groupMembers = {self};
  }
  Application& app() { return harness.app(); }
  Pixel pixel(int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return {static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p)};
  }
  // The page on tab `tab` as the player sees it.
  void show(int tab) {
    app().sidePanel->sidePanelTab = tab;
    SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app().renderer->get());
    app().renderSidePanelTabs();
    app().renderSidePanel();
  }
  bool leftOut(const char* sprite) const { return GetParam() == sprite; }

  // The items page's grid view: every cell is whole, its border included.
  // Each cell is drawn from the row strip of the art, so every pixel of a
  // drawn cell (right of its letter) is a colour of the strip's cells and
  // paper, and the cell's right border is one full column of the strip's
  // border colour. The button column the page draws over its top right
  // must leave the cells under it as they are.
  void expectGridCellsWhole() {
    app().inventoryTab->inventoryGridView = true;
    show(1);
    app().inventoryTab->inventoryGridView = false;
    const RgbaFrame art = app().uiArchives->decodeFrame("iteminv.epf", 0, "");
    ASSERT_TRUE(art.valid);
    const auto artPixel = [&art](int x, int y) {
      const std::uint8_t* p = &art.pixels[(static_cast<std::size_t>(y) * art.width + x) * 4];
      return Uint32{p[0]} | Uint32{p[1]} << 8 | Uint32{p[2]} << 16;
    };
    // The grid's row strip: art rows 171..221; its cells and paper end
    // where the scroll column begins (art x 163).
    constexpr int kStripY = 171;
    constexpr int kStripH = 51;
    std::set<Uint32> stripColours;
    for (int y = kStripY; y < kStripY + kStripH; ++y) {
      for (int x = 1; x < 163; ++x) stripColours.insert(artPixel(x, y));
    }
    const Uint32 border = artPixel(157, kStripY + kStripH / 2);  // the third cell's right edge
    const std::vector<SlotHitRect> cells = app().inventoryTab->inventorySlotRects;
    ASSERT_EQ(cells.size(), 15u);
    for (const SlotHitRect& cell : cells) {
      SCOPED_TRACE("cell of slot " + std::to_string(cell.slot));
      std::vector<Uint32> px(static_cast<std::size_t>(cell.w * cell.h));
      const SDL_Rect r{cell.x, cell.y, cell.w, cell.h};
      ASSERT_EQ(SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ABGR8888, px.data(), cell.w * 4), 0);
      const auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * cell.w + x)] & 0xFFFFFFu; };
      for (int y = 0; y < cell.h; ++y) {
        for (int x = 16; x < cell.w; ++x) {
          ASSERT_TRUE(stripColours.count(at(x, y))) << "a colour not of the cells at (" << cell.x + x << ", "
                                                    << cell.y + y << ")";
        }
      }
      bool borderColumn = false;
      for (int x = 16; x < cell.w && !borderColumn; ++x) {
        bool full = true;
        for (int y = 4; y < cell.h - 4 && full; ++y) full = at(x, y) == border;
        borderColumn = full;
      }
      EXPECT_TRUE(borderColumn) << "the cell's right border is not whole";
    }
  }

  test::AppHarness harness;
};

TEST_P(SidePanelArtTest, PagesDrawTheirArtAndOnlyAPageWithoutArtShowsItsTextPage) {
  struct Page {
    int tab;
    const char* sprite;
    const char* textTitle;  // the first line of its text page
  };
  const Page pages[] = {{1, "iteminv.epf", "Items  1"}, {2, "spellinv.epf", "Spells  1"}, {3, "group.epf", "Group"}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.sprite);
    show(page.tab);
    show(page.tab);  // a failure found while drawing shows from the next frame
    const bool art = !leftOut(page.sprite);
    switch (page.tab) {
      case 1:
        EXPECT_EQ(app().sidePanel->inventoryArtFailed, !art);
        EXPECT_EQ(app().inventoryTab->inventorySlotRects.empty(), !art);
        if (art) expectGridCellsWhole();
        break;
      case 2:
        EXPECT_EQ(app().sidePanel->spellsArtFailed, !art);
        EXPECT_EQ(app().spellsTab->spellSlotRects.empty(), !art);
        break;
      default:
        EXPECT_EQ(app().sidePanel->groupArtFailed, !art);
        EXPECT_EQ(app().groupTab->groupToggleRect.w > 0, art);
        break;
    }
    if (art) {
      // The page's wooden header band, not the black canvas.
      const Pixel header = pixel(1100, 78);
      EXPECT_GT(header.r, header.b + 40) << int{header.r} << "," << int{header.g} << "," << int{header.b};
    } else {
      ASSERT_FALSE(app().sidePanel->panelTextLines.empty());
      EXPECT_EQ(app().sidePanel->panelTextLines[0].text, page.textTitle);
    }
  }

  // The tab strip: the lit tab is lighter than the same row unlit.
  const bool strip = !leftOut("tabs.epf");
  show(1);
  EXPECT_EQ(app().sidePanel->tabStripArtFailed, !strip);
  EXPECT_EQ(app().sidePanel->tabStripRect.w > 0, strip);
  if (!strip) return;
  const int itemsRow = 75 + 269 * 3 / 12;  // the middle of row 1
  const Pixel lit = pixel(1050, itemsRow);
  show(2);
  const Pixel unlit = pixel(1050, itemsRow);
  EXPECT_GT(lit.r + lit.g + lit.b, unlit.r + unlit.g + unlit.b + 150);
}

// The whole archive only.
class SidePanelGaugeArtTest : public SidePanelArtTest {};

TEST_P(SidePanelGaugeArtTest, GroupGaugesAreRedAndBlueFramesOfTheSameSteps) {
  show(3);
  ASSERT_FALSE(app().sidePanel->groupArtFailed);
  for (int n : {0, 18, 36}) {
    EXPECT_NE(app().groupTab->groupManaGauge[static_cast<std::size_t>(n)], nullptr) << n;
    EXPECT_NE(app().groupTab->groupVitaGauge[static_cast<std::size_t>(n)], nullptr) << n;
  }
  // Vita 50 of 100: the red gauge half filled. Its fill left of the middle
  // is red, its right end is the empty well.
  const int gaugeX = 1077 + 66;
  int top = 0;
  for (int y = 90; y < 200 && top == 0; ++y) {
    const Pixel p = pixel(gaugeX + 8, y);
    if (p.r > 120 && p.r > p.b + 40 && p.g < 140) top = y;
  }
  ASSERT_GT(top, 0) << "no red gauge fill found";
  const Pixel fill = pixel(gaugeX + 8, top + 3);
  EXPECT_GT(fill.r, fill.b);
}

// The whole demo installation: the group page's expand button and the
// status page's arrows draw from the one page button sprite the archives
// hold, in its own colours (edge, then face inside).
TEST(DemoPageButtons, TheGroupButtonAndTheStatusArrowsDrawFromTheOneSprite) {
  test::AppHarness harness;
  test::demo::installDemoData(harness.root());
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  if (!app.session) app.session = std::make_unique<net::GameSession>();
  net::GroupMember self;
  self.id = 1;
  self.name = "Me";
  app.session->groupMembers = {self};
  const auto pixel = [&app](int x, int y) {
    Uint32 p = 0;
    const SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(app.renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return std::array<int, 3>{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                              static_cast<int>(p & 0xff)};
  };
  const std::array<int, 3> edge{60, 36, 14};
  const std::array<int, 3> face{180, 146, 96};
  const auto show = [&app](int tab) {
    app.sidePanel->sidePanelTab = tab;
    SDL_SetRenderDrawColor(app.renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app.renderer->get());
    app.renderSidePanel();
  };

  show(3);
  ASSERT_FALSE(app.sidePanel->groupArtFailed);
  EXPECT_NE(app.groupTab->groupButtonDownArt, nullptr);
  EXPECT_NE(app.groupTab->groupButtonUpArt, nullptr);
  const SDL_Rect toggle = app.groupTab->groupToggleRect;
  ASSERT_GT(toggle.w, 2);
  EXPECT_EQ(pixel(toggle.x, toggle.y), edge);
  EXPECT_EQ(pixel(toggle.x + 2, toggle.y + 2), face);

  app.mouseX = app.mouseY = 0;  // no hover look
  show(0);
  ASSERT_FALSE(app.sidePanel->userLookArtFailed);
  const UserLookArt& art = app.userLook->art;
  for (Texture* frame : {art.invenbut4, art.invenbut5, art.invenbut6, art.invenbut11, art.invenbut12,
                         art.invenbut13}) {
    EXPECT_NE(frame, nullptr);
  }
  const SDL_Rect next = app.userLook->nextRect;
  ASSERT_GT(next.w, 2);
  EXPECT_EQ(pixel(next.x, next.y), edge);
  EXPECT_EQ(pixel(next.x + 2, next.y + 2), face);
  // The stats page has both arrows.
  app.userLook->userLookPage = 1;
  show(0);
  const SDL_Rect prev = app.userLook->prevRect;
  ASSERT_GT(prev.w, 2);
  EXPECT_EQ(pixel(prev.x, prev.y), edge);
  EXPECT_EQ(pixel(prev.x + 2, prev.y + 2), face);
}

INSTANTIATE_TEST_SUITE_P(DemoArchive, SidePanelArtTest,
                         ::testing::Values("", "iteminv.epf", "spellinv.epf", "group.epf", "tabs.epf"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.empty() ? "whole" : "without_" + info.param;
                           for (char& c : name) {
                             if (c == '.') c = '_';
                           }
                           return name;
                         });

INSTANTIATE_TEST_SUITE_P(DemoArchive, SidePanelGaugeArtTest, ::testing::Values(""),
                         [](const ::testing::TestParamInfo<std::string>&) { return std::string("whole"); });

}  // namespace
}  // namespace tavrin::core
