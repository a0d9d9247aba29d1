// The side panel in a started client: the text page drawn from its cached
// textures while its lines stay the same, the items text page's icons, and
// the options page's scrollbar following the pointer.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/effects_list_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/legacy/item_art_writer.h"
#include "tests/support/legacy/item_table_writer.h"

namespace tavrin::core {
namespace {

class SidePanelApp : public test::InGameApp {
 protected:
  // Marks the text page's texture of line `i` so that a texture made again
  // shows as unmarked.
  void markLine(std::size_t i) {
    ASSERT_LT(i, app().sidePanel->panelTextTextures.size());
    ASSERT_TRUE(app().sidePanel->panelTextTextures[i]);
    SDL_SetTextureColorMod(app().sidePanel->panelTextTextures[i]->get(), 1, 2, 3);
  }
  bool lineMarked(std::size_t i) {
    if (i >= app().sidePanel->panelTextTextures.size() || !app().sidePanel->panelTextTextures[i]) return false;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(app().sidePanel->panelTextTextures[i]->get(), &r, &g, &b);
    return r == 1 && g == 2 && b == 3;
  }

};

TEST_F(SidePanelApp, TextPageIsRenderedAgainOnlyWhenItsLinesChange) {
  app().sidePanel->sidePanelTab = 0;
  app().renderSidePanel();  // no user look art in this installation
  ASSERT_TRUE(app().sidePanel->userLookArtFailed);  // tab 0 shows its text page
  app().sidePanel->sidePanelTab = 0;
  // A name far too wide for the page: its line is cut with "...".
  app().session->ownName = std::string(120, 'W');
  app().renderSidePanel();
  ASSERT_EQ(app().sidePanel->panelTextTextures.size(), 2u);
  ASSERT_TRUE(app().sidePanel->panelTextTextures[0]);
  EXPECT_LE(app().sidePanel->panelTextTextures[0]->width(), 191 * std::max(1, app().uiScale));
  markLine(0);
  markLine(1);

  // The same lines next frame: drawn from the same textures.
  for (int frame = 0; frame < 3; ++frame) app().renderSidePanel();
  EXPECT_TRUE(lineMarked(0));
  EXPECT_TRUE(lineMarked(1));

  // Another name: the page is made again.
  app().session->ownName = "Runa";
  app().renderSidePanel();
  ASSERT_EQ(app().sidePanel->panelTextTextures.size(), 2u);
  EXPECT_FALSE(lineMarked(0));
  EXPECT_FALSE(lineMarked(1));
}

TEST_F(SidePanelApp, ThePagesTakeThePointerInTheirOrder) {
  // Two parts of the panel each dragging their scrollbar: the motion belongs
  // to the one that comes first (the legend before the effects list, the
  // other player's description before the items page), the other keeps its
  // scroll.
  struct Case {
    const char* what;
    void (*arrange)(Application&);
    int (*first)(const Application&);
    int (*second)(const Application&);
  };
  const Case cases[] = {
      {"legend, effects list",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 0;
         a.userLook->userLookPage = 2;
         a.userLook->legendLines.resize(10);
         a.userLook->legendVisibleRows = 2;
         a.userLook->legendTrackRect = SDL_Rect{1250, 100, 10, 200};
         a.userLook->legendThumbRect = SDL_Rect{1250, 100, 10, 20};
         a.userLook->legendThumbDragging = true;
         a.effectsList->effectsTotalRows = 10;
         a.effectsList->effectsVisibleRows = 2;
         a.effectsList->effectsTrackRect = SDL_Rect{1261, 371, 6, 100};
         a.effectsList->effectsThumbRect = SDL_Rect{1261, 371, 6, 10};
         a.effectsList->effectsListDrag.dragging = true;
       },
       [](const Application& a) { return a.userLook->legendScroll; },
       [](const Application& a) { return a.effectsList->effectsScroll; }},
      {"another player's description, items page",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 0;
         a.userLook->lookingAtOtherUser = true;
         a.userLook->otherLookPage = 0;
         a.userLook->otherDescDragging = true;
         a.inventoryTab->inventoryVisibleSlots = 13;
         a.inventoryTab->inventoryTrackRect = SDL_Rect{1245, 187, 27, 150};
         a.inventoryTab->inventoryThumbRect = SDL_Rect{1246, 187, 25, 17};
         a.inventoryTab->inventoryThumbDragging = true;
       },
       nullptr, [](const Application& a) { return a.sidePanel->inventoryScroll; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(app());
    send(test::mouseMotionEvent(1255, 450));
    if (c.first) {
      EXPECT_GT(c.first(app()), 0);
    }
    EXPECT_EQ(c.second(app()), 0);
    send(test::mouseUpEvent(1255, 450));
    EXPECT_FALSE(app().userLook->legendThumbDragging);
    EXPECT_FALSE(app().effectsList->effectsListDrag.dragging);
    EXPECT_FALSE(app().userLook->otherDescDragging);
    EXPECT_FALSE(app().inventoryTab->inventoryThumbDragging);
  }
}

// The items text page (no items page art here) with item art: each item's
// icon is fitted into 22 x 22 and centred in the cell at x 1074 of its row.
TEST(ItemsTextPage, EachItemsIconStandsInItsCellBeforeTheText) {
  test::AppHarness harness;
  std::filesystem::create_directories(harness.root() / "assets/data");
  test::ItemArtSpec art;
  art.icons = std::vector<test::EpfFrameSpec>{
      test::epfFrame(0, 0, 40, 20, std::vector<std::uint8_t>(40 * 20, 20)),  // shrunk to 22 x 11
      test::epfFrame(0, 0, 10, 10, std::vector<std::uint8_t>(10 * 10, 60)),  // kept at its size
      test::epfFrame(0, 0, 22, 23, std::vector<std::uint8_t>(22 * 23, 90)),  // shrunk to 21 x 22
  };
  art.palettes = std::vector<test::PaletteSpec>{test::rampPalette(7)};
  art.table = test::makeItemTable({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  test::writeItemArt((harness.root() / "assets/data").string(), art);
  Application& app = harness.start();
  app.screenState = kScreenInGame;
  if (!app.session) app.session = std::make_unique<net::GameSession>();
  for (int i = 0; i < 3; ++i) {
    net::InventoryItem item;
    item.slot = i + 1;
    item.icon = i;
    item.name = "Item " + std::to_string(i);
    app.session->inventory.push_back(item);
  }
  app.sidePanel->sidePanelTab = 1;
  SDL_SetRenderDrawColor(app.renderer->get(), 0, 0, 0, 255);
  SDL_RenderClear(app.renderer->get());
  app.renderSidePanel();
  ASSERT_TRUE(app.sidePanel->inventoryArtFailed);
  ASSERT_EQ(app.sidePanel->panelTextLines.size(), 4u);

  const resource::Font* font = app.uiFontScaled ? app.uiFontScaled.get() : app.uiFont.get();
  ASSERT_TRUE(font && font->get());
  const int rowHeight = std::max(24, std::max(10, TTF_FontLineSkip(font->get()) / std::max(1, app.uiScale)));
  const auto lit = [&](int x, int y) {
    std::uint8_t px[4] = {};
    const SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    return px[0] != 0 || px[1] != 0 || px[2] != 0;
  };
  struct Case {
    int w, h;
  };
  const Case cases[] = {{22, 11}, {10, 10}, {21, 22}};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    const int top = 95 + (i + 1) * rowHeight;
    const SDL_Rect icon{1074 + (22 - c.w) / 2, top + (rowHeight - c.h) / 2, c.w, c.h};
    for (int y = icon.y; y < icon.y + icon.h; ++y) {
      for (int x = icon.x; x < icon.x + icon.w; ++x) ASSERT_TRUE(lit(x, y)) << "item " << i << " at " << x << "," << y;
    }
    for (int x = icon.x; x < icon.x + icon.w; ++x) {
      EXPECT_FALSE(lit(x, icon.y - 1)) << "item " << i;
      EXPECT_FALSE(lit(x, icon.y + icon.h)) << "item " << i;
    }
    for (int y = icon.y; y < icon.y + icon.h; ++y) {
      EXPECT_FALSE(lit(icon.x - 1, y)) << "item " << i;
      EXPECT_FALSE(lit(icon.x + icon.w, y)) << "item " << i;
    }
  }
}

TEST_F(SidePanelApp, OptionsScrollbarMapsThePointerOntoTheThumbTravel) {
  app().sidePanel->sidePanelTab = 5;
  // The page's track, and a thumb 20 high: a travel of 210 for 37 pixels of
  // scroll.
  const SDL_Rect track{1251, 106, 15, 230};
  const auto place = [this, track] {
    app().optionsTab->optionsTrackRect = track;
    app().optionsTab->optionsThumbRect = SDL_Rect{1251, 106, 15, 20};
  };
  place();
  // A press on the track scrolls at once, rounded to nearest.
  ASSERT_TRUE(app().handleOptionsTabMouse(test::mouseDownEvent(1258, 106 + 105)));
  EXPECT_TRUE(app().optionsTab->optionsThumbDragging);
  EXPECT_EQ(app().optionsTab->optionsScroll, 19);
  // Dragging follows the pointer, clamped to the ends of the travel.
  const std::pair<int, int> moves[] = {{106 + 57, 10}, {106 + 3, 1}, {40, 0}, {106 + 210, 37}, {700, 37}};
  for (const auto& [y, scroll] : moves) {
    ASSERT_TRUE(app().handleOptionsTabMouse(test::mouseMotionEvent(1258, y)));
    EXPECT_EQ(app().optionsTab->optionsScroll, scroll) << y;
  }
  EXPECT_TRUE(app().handleOptionsTabMouse(test::mouseUpEvent(1258, 700)));
  EXPECT_FALSE(app().optionsTab->optionsThumbDragging);

  // A press at the very top of the track is the top of the list.
  place();
  ASSERT_TRUE(app().handleOptionsTabMouse(test::mouseDownEvent(1258, 106)));
  EXPECT_EQ(app().optionsTab->optionsScroll, 0);
  app().handleOptionsTabMouse(test::mouseUpEvent(1258, 106));
}

TEST_F(SidePanelApp, RightClickOnAWornItemOfTheOwnStatusPageOpensItsPopup) {
  net::EquipmentItem robe;
  robe.code = 2;
  robe.name = "Cloth Robe";
  robe.text = "robe";
  robe.count = 40;  // the durability the popup shows
  app().session->equipment = {robe};
  app().sidePanel->sidePanelTab = 0;
  // What the own first status page writes when it draws: the helmet slot
  // (its close box square at 1255..1261, 85..91), the weapon slot (code 1)
  // and the armour slot (code 2).
  const auto pageDrawn = [this] {
    app().userLook->equipSlotRects[1] = SDL_Rect{1247, 84, 16, 16};
    app().userLook->equipSlotRects[3] = SDL_Rect{1080, 120, 30, 30};
    app().userLook->equipSlotRects[4] = SDL_Rect{1120, 120, 30, 30};
  };
  pageDrawn();
  struct Case {
    const char* what;
    int x, y;
    bool used;
    bool opens;
  };
  const Case cases[] = {
      {"the close box", 1255, 85, true, false},
      {"an empty equipment slot", 1090, 130, true, false},
      {"elsewhere on the page", 1200, 300, false, false},
      {"the robe", 1130, 130, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(app().handleSidePanelRightClick(test::mouseDownEvent(c.x, c.y, SDL_BUTTON_RIGHT)), c.used);
    EXPECT_EQ(app().itemInfo->shown, c.opens);
  }
  EXPECT_EQ(app().itemInfo->lookupName, "robe");
  EXPECT_EQ(app().itemInfo->title, "Cloth Robe");
  EXPECT_EQ(app().itemInfo->durability, 40u);
  EXPECT_TRUE(app().itemInfo->showCurrent);
  // The next press closes it.
  EXPECT_TRUE(app().handleSidePanelRightClick(test::mouseDownEvent(1130, 130, SDL_BUTTON_RIGHT)));
  EXPECT_FALSE(app().itemInfo->shown);

  // Another player's look takes no equipment clicks here.
  app().userLook->lookingAtOtherUser = true;
  EXPECT_FALSE(app().handleSidePanelRightClick(test::mouseDownEvent(1130, 130, SDL_BUTTON_RIGHT)));
  app().userLook->lookingAtOtherUser = false;

  // Another tab shown: the page's hit areas are cleared and nothing opens.
  app().sidePanel->sidePanelTab = 3;
  app().renderSidePanel();
  EXPECT_EQ(helmetToggleRect(*app().userLook).w, 0);
  for (const SDL_Rect& r : app().userLook->equipSlotRects) EXPECT_EQ(r.w, 0);
  app().sidePanel->sidePanelTab = 0;
  EXPECT_FALSE(app().handleSidePanelRightClick(test::mouseDownEvent(1130, 130, SDL_BUTTON_RIGHT)));
  EXPECT_FALSE(app().itemInfo->shown);
}

TEST_F(SidePanelApp, StripRowZeroOpensTheOwnLookOnItsFirstPage) {
  app().sidePanel->tabStripRect = SDL_Rect{1048, 75, 25, 269};
  app().sidePanel->sidePanelTab = 2;
  app().userLook->userLookPage = 2;
  app().userLook->legendScroll = 5;
  EXPECT_TRUE(app().handleSidePanelTabsMouse(test::mouseDownEvent(1060, 80)));
  EXPECT_EQ(app().sidePanel->sidePanelTab, 0);
  EXPECT_EQ(app().userLook->userLookPage, 0);
  EXPECT_EQ(app().userLook->legendScroll, kLegendScrollToEnd);
  // The fifth row is swallowed and changes nothing.
  EXPECT_TRUE(app().handleSidePanelTabsMouse(test::mouseDownEvent(1060, 75 + 269 * 4 / 6 + 2)));
  EXPECT_EQ(app().sidePanel->sidePanelTab, 0);
  // Row 0 again closes the panel.
  EXPECT_TRUE(app().handleSidePanelTabsMouse(test::mouseDownEvent(1060, 80)));
  EXPECT_EQ(app().sidePanel->sidePanelTab, -1);
}

}  // namespace
}  // namespace tavrin::core
