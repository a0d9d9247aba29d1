// The left release in the game: every window, the side panel and the chat
// area see it whatever the others answer, so an item or spell drag ends
// with it wherever it happens, even when a window lies under the pointer
// or a cutscene holds the release back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/net/game_session.h"
#include "client/windows/status_windows.h"
#include "client/world/cutscene_player.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"

namespace tavrin::core {
namespace {

using test::mouseDownEvent;
using test::mouseMotionEvent;
using test::mouseUpEvent;

// A list window's place over the game view.
constexpr SDL_Rect kOverView{300, 150, 400, 300};
// A point of the game view away from that window.
constexpr SDL_Point kViewSpot{100, 600};
// The first row of the items and spells pages as the tests lay them out.
constexpr SDL_Point kFirstRow{1100, 110};

class PointerRelease : public test::InGameApp {
 protected:
  void SetUp() override {
    InGameApp::SetUp();
    net::InventoryItem herb;
    herb.slot = 1;
    herb.name = "Herb";
    herb.count = 3;
    session().inventory = {herb};
    net::SpellSlot spark;
    spark.slot = 2;
    spark.castKind = 5;
    spark.name = "Spark";
    session().spells = {spark};
    SlotHitRect itemRow;
    itemRow.x = 1068;
    itemRow.y = 100;
    itemRow.w = 175;
    itemRow.h = 20;
    itemRow.slot = 1;
    app().inventoryTab->inventorySlotRects = {itemRow};
    SlotHitRect spellRow = itemRow;
    spellRow.w = 207;
    spellRow.slot = 2;
    app().spellsTab->spellSlotRects = {spellRow};
  }
  bool dragHeld() {
    return app().inventoryTab->pressedItemSlot != 0 || app().inventoryTab->itemDragMoved || app().spellsTab->pressedSpellSlot != 0 ||
           app().spellsTab->spellDragMoved;
  }
};

TEST_F(PointerRelease, ADragReleasedOverAListWindowEnds) {
  struct Window {
    const char* what;
    std::function<void(Application&, bool)> show;
  };
  const Window windows[] = {
      {"user list",
       [](Application& a, bool open) {
         a.userListWindow->open = open;
         a.userListWindow->placement.rect = kOverView;
       }},
      {"ranking",
       [](Application& a, bool open) {
         a.rankingWindow->open = open;
         a.rankingWindow->placement.rect = kOverView;
       }},
  };
  struct Drag {
    const char* what;
    int tab;
  };
  const Drag drags[] = {{"item", 1}, {"spell", 2}};
  for (const Window& w : windows) {
    for (const Drag& d : drags) {
      SCOPED_TRACE(std::string(w.what) + ", " + d.what);
      app().sidePanel->sidePanelTab = d.tab;
      w.show(app(), true);
      send(mouseDownEvent(kFirstRow.x, kFirstRow.y));
      ASSERT_TRUE(dragHeld());
      // Across the game view and onto the window, where it is let go.
      send(mouseMotionEvent(kViewSpot.x, kViewSpot.y));
      send(mouseMotionEvent(kOverView.x + 50, kOverView.y + 50));
      send(mouseUpEvent(kOverView.x + 50, kOverView.y + 50));
      EXPECT_FALSE(dragHeld());

      // A later plain click on the game view drops nothing.
      w.show(app(), false);
      app().chat->lastDroppedSlot = -1;
      send(mouseDownEvent(kViewSpot.x, kViewSpot.y));
      send(mouseMotionEvent(kViewSpot.x + 5, kViewSpot.y));
      send(mouseUpEvent(kViewSpot.x + 5, kViewSpot.y));
      EXPECT_EQ(app().chat->lastDroppedSlot, -1);
      EXPECT_FALSE(dragHeld());
    }
  }
}

TEST_F(PointerRelease, AReleaseHeldBackByACutsceneStillEndsTheDrags) {
  for (int tab : {1, 2}) {
    SCOPED_TRACE(tab);
    app().sidePanel->sidePanelTab = tab;
    send(mouseDownEvent(kFirstRow.x, kFirstRow.y));
    send(mouseMotionEvent(kViewSpot.x, kViewSpot.y));
    ASSERT_TRUE(dragHeld());
    // A cutscene at full size and opacity holds the release back: the drag
    // ends, but nothing is dropped.
    app().chat->lastDroppedSlot = -1;
    app().cutscenePlayer->playing = true;
    send(mouseUpEvent(kViewSpot.x, kViewSpot.y));
    EXPECT_FALSE(dragHeld());
    EXPECT_EQ(app().chat->lastDroppedSlot, -1);
    app().cutscenePlayer->playing = false;
  }
}

}  // namespace
}  // namespace tavrin::core
