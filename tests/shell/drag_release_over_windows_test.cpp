// An item or a spell carried from the side panel and let go of over a
// window, a box or a map drawn over the game view or over the panel's page:
// the window lies on top there, so nothing under it acts (no drop, no swap
// reaches the map server), while the same release over the bare game view
// drops the item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/macros.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/inventory_art.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/client/window_openers.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kDropOpcode = 0x08;
constexpr std::uint8_t kSwapOpcode = 0x30;   // items and spells alike
constexpr std::uint8_t kFenceOpcode = 0x38;  // the refresh request, sent after a step to wait for

SDL_Point centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// A client in the game against the local map server, with the items page
// art, two items and two spells of its own; the session is not pumped, so
// the inventory and the spells stay the test's.
class DragReleaseOverWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    servers.serve(test::emptyMapScript());
    std::filesystem::create_directories(servers.dir / "assets/data");
    std::ofstream(servers.dir / "assets/data/bint0.dat", std::ios::binary) << test::inventoryPageArchive();
    ASSERT_NO_THROW(app = servers.enterGame());
    net::InventoryItem herb;
    herb.slot = 2;
    herb.name = herb.text = "Herb";
    net::InventoryItem sword = herb;
    sword.slot = 5;
    sword.name = sword.text = "Iron Sword";
    app->session->inventory = {herb, sword};
    net::SpellSlot spark;
    spark.slot = 1;
    spark.castKind = 5;
    spark.name = "Spark";
    net::SpellSlot ward = spark;
    ward.slot = 3;
    ward.name = "Ward";
    app->session->spells = {spark, ward};
    // The spells page is drawn only over its art: a plain white one.
    app->spellsTab->spellsArt = &app->textures->create("spellinv", 192, 287, std::vector<std::uint8_t>(192 * 287 * 4, 255));
  }

  void frame() {
    app->renderer->clear();
    app->renderGame();
  }
  // The page's cell of `slot` as the last frame drew it.
  SDL_Rect cellOf(const std::vector<SlotHitRect>& cells, int slot) {
    for (const SlotHitRect& c : cells) {
      if (c.slot == slot) return {c.x, c.y, c.w, c.h};
    }
    ADD_FAILURE() << "slot " << slot << " not drawn";
    return {0, 0, 0, 0};
  }
  // Every request of the steps before has arrived once the fence has.
  void fence() {
    ++fences;
    ASSERT_TRUE(app->session->requestRefresh());
    ASSERT_TRUE(servers.map->waitForRequests(kFenceOpcode, fences));
  }
  std::size_t sent(std::uint8_t opcode) { return servers.map->requestsWith(opcode).size(); }

  test::LoopbackClient servers;
  std::unique_ptr<Application> app;
  std::size_t fences = 0;
};

using Placement = std::function<WindowPlacement&(Application&)>;
struct Window {
  const char* what;
  std::function<void(Application&)> open;
  Placement placement;                             // null for one that stays in its place
  std::function<SDL_Rect(const Application&)> rect;  // as the last frame drew it
};

// Every window, box and map that can lie over the game view, top first.
std::vector<Window> windowsOverTheView() {
  return {
      {"the notice box",
       [](Application& a) {
         a.confirmations->noticeQueue = {"The gates close at dusk."};
         a.showNextNotice();
       },
       nullptr, [](const Application& a) { return a.noticeBox->boxRect; }},
      {"the throw confirmation",
       [](Application& a) {
         a.throwConfirm->open = true;
         a.throwConfirm->slot = 2;
       },
       nullptr, [](const Application&) { return kConfirmBox; }},
      {"the link dialog", test::openLink, nullptr, [](const Application& a) { return a.linkDialog->dialogRect; }},
      {"the logout confirmation", [](Application& a) { a.confirmations->logoutConfirmOpen = true; }, nullptr,
       [](const Application&) { return kConfirmBox; }},
      {"the exchange", [](Application& a) { a.trade->exchange.open = true; },
       [](Application& a) -> WindowPlacement& { return a.trade->exchange.placement; },
       [](const Application& a) { return a.trade->exchange.windowRect; }},
      {"the paper popup", [](Application& a) { test::openPaperToRead(a, "Notice"); },
       [](Application& a) -> WindowPlacement& { return a.paperPopup->placement; },
       [](const Application& a) { return a.paperPopup->sheetRect; }},
      {"the merchant", [](Application& a) { test::openShopWithGoods(a, 3); },
       [](Application& a) -> WindowPlacement& { return a.shop->placement; },
       [](const Application& a) { return a.shop->windowRect; }},
      {"the NPC dialog", [](Application& a) { test::openNpcDialog(a, kDialogSay); },
       [](Application& a) -> WindowPlacement& { return a.npcDialog->placement; },
       [](const Application& a) { return a.npcDialog->placement.rect; }},
      {"item creation", test::openCreation,
       [](Application& a) -> WindowPlacement& { return a.trade->creation.placement; },
       [](const Application& a) { return a.trade->creation.windowRect; }},
      {"the world map", [](Application& a) { a.worldMap->open = true; }, nullptr,
       [](const Application&) { return kWorldMapView; }},
      {"the full map", [](Application& a) { a.minimap->fullMapOpen = true; }, nullptr,
       [](const Application& a) { return a.minimap->fullMapPlateRect; }},
      {"the open minimap", [](Application& a) { a.minimap->minimapOpen = true; }, nullptr,
       [](const Application& a) { return a.minimap->minimapPanelRect; }},
      {"the macro window", [](Application& a) { a.openMacroWindow(); },
       [](Application& a) -> WindowPlacement& { return a.macros->window.placement; },
       [](const Application& a) { return a.macros->window.placement.rect; }},
      {"the ranking", test::openRanking,
       [](Application& a) -> WindowPlacement& { return a.rankingWindow->placement; },
       [](const Application& a) { return a.rankingWindow->placement.rect; }},
      {"the user list", [](Application& a) { a.openUserList(); },
       [](Application& a) -> WindowPlacement& { return a.userListWindow->placement; },
       [](const Application& a) { return a.userListWindow->placement.rect; }},
      {"the boards", [](Application& a) { a.openBoards(); },
       [](Application& a) -> WindowPlacement& { return a.boards->placement; },
       [](const Application& a) { return a.boards->windowRect; }},
      {"the mailbox", test::openMailWithLetters,
       [](Application& a) -> WindowPlacement& { return a.mail->placement; },
       [](const Application& a) { return a.mail->windowRect; }},
      {"the HUD menu", [](Application& a) { a.hud->hudMenuOpen = true; }, nullptr,
       [](const Application& a) { return a.hud->hudMenuBox; }},
  };
}

TEST_F(DragReleaseOverWindows, AnItemLetGoOfOverAWindowIsNotDropped) {
  app->sidePanel->sidePanelTab = 1;
  for (const Window& w : windowsOverTheView()) {
    SCOPED_TRACE(w.what);
    test::closeWindows(*app);
    frame();
    const SDL_Rect from = cellOf(app->inventoryTab->inventorySlotRects, 2);
    ASSERT_GT(from.w, 0);
    // The item carried out over the view, then the window comes up under
    // the pointer (a window of the server's can open during a drag).
    app->handleEvent(test::mouseDownEvent(centre(from).x, centre(from).y));
    ASSERT_EQ(app->inventoryTab->pressedItemSlot, 2);
    app->handleEvent(test::mouseMotionEvent(500, 300));
    w.open(*app);
    frame();
    const SDL_Rect rect = w.rect(*app);
    ASSERT_GT(rect.w, 0);
    const SDL_Point spot = centre(rect);
    // Under the window lies the game view, where the item would be dropped.
    ASSERT_TRUE(pointInRect(kGameView, spot.x, spot.y));
    app->chat->lastDroppedSlot = -1;
    app->handleEvent(test::mouseMotionEvent(spot.x, spot.y));
    app->handleEvent(test::mouseUpEvent(spot.x, spot.y));
    EXPECT_EQ(app->inventoryTab->pressedItemSlot, 0);
    fence();
    EXPECT_EQ(sent(kDropOpcode), 0u);
    EXPECT_EQ(app->chat->lastDroppedSlot, -1);
    ASSERT_EQ(app->session->inventory.size(), 2u);
    EXPECT_EQ(app->session->inventory[0].slot, 2);
  }

  // The same release over the bare game view drops it.
  test::closeWindows(*app);
  frame();
  const SDL_Rect from = cellOf(app->inventoryTab->inventorySlotRects, 2);
  app->handleEvent(test::mouseDownEvent(centre(from).x, centre(from).y));
  app->handleEvent(test::mouseMotionEvent(500, 300));
  app->handleEvent(test::mouseUpEvent(500, 300));
  fence();
  ASSERT_EQ(sent(kDropOpcode), 1u);
  EXPECT_EQ(servers.map->requestsWith(kDropOpcode).front().body(), (test::Bytes{2, 0}));
  EXPECT_EQ(app->chat->lastDroppedSlot, 2);
}

// A window moved over the panel's page lies over its slots: an item or a
// spell let go of there is let go of over the window, and swaps with
// nothing; with the window gone the same release swaps.
TEST_F(DragReleaseOverWindows, AnItemOrASpellLetGoOfOverAWindowOnThePageSwapsNothing) {
  struct Page {
    const char* what;
    int tab;
    int from;
    int onto;
    std::function<const std::vector<SlotHitRect>&(const Application&)> cells;
  };
  const Page pages[] = {
      {"items", 1, 2, 5, [](const Application& a) -> const std::vector<SlotHitRect>& {
         return a.inventoryTab->inventorySlotRects;
       }},
      {"spells", 2, 1, 3, [](const Application& a) -> const std::vector<SlotHitRect>& {
         return a.spellsTab->spellSlotRects;
       }},
  };
  std::size_t swaps = 0;
  for (const Page& page : pages) {
    app->sidePanel->sidePanelTab = page.tab;
    for (const Window& w : windowsOverTheView()) {
      if (!w.placement) continue;
      SCOPED_TRACE(std::string(page.what) + ", " + w.what);
      test::closeWindows(*app);
      frame();
      const SDL_Rect from = cellOf(page.cells(*app), page.from);
      const SDL_Rect onto = cellOf(page.cells(*app), page.onto);
      ASSERT_GT(from.w, 0);
      ASSERT_GT(onto.w, 0);
      app->handleEvent(test::mouseDownEvent(centre(from).x, centre(from).y));
      app->handleEvent(test::mouseMotionEvent(500, 300));
      // The window moved over the cell let go of on (kept on the canvas, it
      // still covers it).
      w.open(*app);
      WindowPlacement& p = w.placement(*app);
      p.x = centre(onto).x - 20;
      p.y = centre(onto).y - 20;
      p.positioned = true;
      frame();
      ASSERT_TRUE(pointInRect(w.rect(*app), centre(onto).x, centre(onto).y));
      app->handleEvent(test::mouseMotionEvent(centre(onto).x, centre(onto).y));
      app->handleEvent(test::mouseUpEvent(centre(onto).x, centre(onto).y));
      fence();
      EXPECT_EQ(sent(kSwapOpcode), swaps);
    }
    // Without a window there the release swaps.
    test::closeWindows(*app);
    frame();
    const SDL_Rect from = cellOf(page.cells(*app), page.from);
    const SDL_Rect onto = cellOf(page.cells(*app), page.onto);
    app->handleEvent(test::mouseDownEvent(centre(from).x, centre(from).y));
    app->handleEvent(test::mouseMotionEvent(centre(onto).x, centre(onto).y));
    app->handleEvent(test::mouseUpEvent(centre(onto).x, centre(onto).y));
    fence();
    EXPECT_EQ(sent(kSwapOpcode), ++swaps) << page.what;
  }
  EXPECT_EQ(sent(kDropOpcode), 0u);
}

}  // namespace
}  // namespace tavrin::core
