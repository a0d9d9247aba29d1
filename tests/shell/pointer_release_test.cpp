// The left release in the game: every window, the side panel and the chat
// area see it whatever the others answer, so every drag ends with it
// wherever it happens, even when a window lies under the pointer or a
// cutscene holds the release back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/hud/chat_state.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/macros.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/cutscene_player.h"
#include "client/world/world_map.h"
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

// An in-game app with one item, Herb in slot 1, and one spell, Spark in slot 2. Their hit rects
// share a row, so kFirstRow (1100, 110) hits slot 1 on the items page and slot 2 on the spells
// page.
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
    // The row rects are set directly, so a press at kFirstRow hits a slot: item row x 1068 to
    // 1243, y 100 to 120; the spell row is the same but 207 wide.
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
  // A drag counts as held while either page has a pressed slot or a moved drag. Both pages are
  // checked because the tab changes from case to case.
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
  // Tab 1 shows the items page and tab 2 the spells page, which matches the slot rects set up
  // above.
  const Drag drags[] = {{"item", 1}, {"spell", 2}};
  for (const Window& w : windows) {
    for (const Drag& d : drags) {
      SCOPED_TRACE(std::string(w.what) + ", " + d.what);
      app().sidePanel->sidePanelTab = d.tab;
      w.show(app(), true);
      // A press on the first row of the shown page starts that page's drag.
      send(mouseDownEvent(kFirstRow.x, kFirstRow.y));
      ASSERT_TRUE(dragHeld());
      // Across the game view and onto the window, where it is let go.
      send(mouseMotionEvent(kViewSpot.x, kViewSpot.y));
      send(mouseMotionEvent(kOverView.x + 50, kOverView.y + 50));
      // The window under the pointer must not keep the release from ending the drag.
      send(mouseUpEvent(kOverView.x + 50, kOverView.y + 50));
      EXPECT_FALSE(dragHeld());

      // A later plain click on the game view drops nothing.
      w.show(app(), false);
      // Reset to -1 so that any drop from a leftover drag would show up.
      app().chat->lastDroppedSlot = -1;
      send(mouseDownEvent(kViewSpot.x, kViewSpot.y));
      send(mouseMotionEvent(kViewSpot.x + 5, kViewSpot.y));
      send(mouseUpEvent(kViewSpot.x + 5, kViewSpot.y));
      // A later plain click on the game view drops nothing, which proves the drag state was fully
      // cleared.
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
    // Moving onto the game view turns the press into a drag before the release.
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

TEST_F(PointerRelease, AReleaseHeldBackByACutsceneEndsEveryDrag) {
  using Start = std::function<void(Application&)>;
  using Held = std::function<bool(const Application&)>;
  // Each case starts one kind of drag by setting its state directly, and held reads that state
  // back. A chained assignment opens the window and sets its dragging flag together.
  struct Case {
    const char* what;
    Start start;
    Held held;
  };
  const Case cases[] = {
      // Window drags.
      {"macro window", [](Application& a) { a.macros->window.open = a.macros->window.placement.dragging = true; },
       [](const Application& a) { return a.macros->window.placement.dragging; }},
      {"ranking", [](Application& a) { a.rankingWindow->open = a.rankingWindow->placement.dragging = true; },
       [](const Application& a) { return a.rankingWindow->placement.dragging; }},
      {"user list", [](Application& a) { a.userListWindow->open = a.userListWindow->placement.dragging = true; },
       [](const Application& a) { return a.userListWindow->placement.dragging; }},
      {"boards", [](Application& a) { a.boards->open = a.boards->placement.dragging = true; },
       [](const Application& a) { return a.boards->placement.dragging; }},
      {"mailbox", [](Application& a) { a.mail->open = a.mail->placement.dragging = true; },
       [](const Application& a) { return a.mail->placement.dragging; }},
      {"merchant", [](Application& a) { a.shop->open = a.shop->placement.dragging = true; },
       [](const Application& a) { return a.shop->placement.dragging; }},
      {"NPC dialog", [](Application& a) { a.npcDialog->open = a.npcDialog->placement.dragging = true; },
       [](const Application& a) { return a.npcDialog->placement.dragging; }},
      {"paper popup", [](Application& a) { a.paperPopup->open = a.paperPopup->placement.dragging = true; },
       [](const Application& a) { return a.paperPopup->placement.dragging; }},
      {"exchange", [](Application& a) { a.trade->exchange.open = a.trade->exchange.placement.dragging = true; },
       [](const Application& a) { return a.trade->exchange.placement.dragging; }},
      {"item creation", [](Application& a) { a.trade->creation.open = a.trade->creation.placement.dragging = true; },
       [](const Application& a) { return a.trade->creation.placement.dragging; }},
      {"notice box",
       [](Application& a) { a.confirmations->noticeBoxOpen = a.noticeBox->placement.dragging = true; },
       [](const Application& a) { return a.noticeBox->placement.dragging; }},
      // Scrollbar thumbs.
      {"user list thumb",
       [](Application& a) {
         // Any non-negative thumbColumn counts as a thumb drag, per held. The release must bring
         // it back below zero.
         a.userListWindow->open = true;
         a.userListWindow->thumbColumn = 2;
       },
       [](const Application& a) { return a.userListWindow->thumbColumn >= 0; }},
      {"boards thumb", [](Application& a) { a.boards->open = a.boards->thumbDragging = true; },
       [](const Application& a) { return a.boards->thumbDragging; }},
      {"mailbox thumb",
       [](Application& a) {
         a.mail->open = true;
         // Any non-zero thumbDragKind counts as a drag.
         a.mail->thumbDragKind = 1;
       },
       [](const Application& a) { return a.mail->thumbDragKind != 0; }},
      {"merchant thumb", [](Application& a) { a.shop->open = a.shop->thumbDragging = true; },
       [](const Application& a) { return a.shop->thumbDragging; }},
      {"paper popup thumb", [](Application& a) { a.paperPopup->open = a.paperPopup->thumbDragging = true; },
       [](const Application& a) { return a.paperPopup->thumbDragging; }},
      {"exchange picker thumb",
       [](Application& a) { a.trade->exchange.open = a.trade->exchange.pickerThumbDragging = true; },
       [](const Application& a) { return a.trade->exchange.pickerThumbDragging; }},
      {"item creation picker thumb",
       [](Application& a) { a.trade->creation.open = a.trade->creation.pickerThumbDragging = true; },
       [](const Application& a) { return a.trade->creation.pickerThumbDragging; }},
      {"item creation offer thumb",
       [](Application& a) { a.trade->creation.open = a.trade->creation.offerThumbDragging = true; },
       [](const Application& a) { return a.trade->creation.offerThumbDragging; }},
      {"notice box thumb", [](Application& a) { a.confirmations->noticeBoxOpen = a.noticeBox->thumbDragging = true; },
       [](const Application& a) { return a.noticeBox->thumbDragging; }},
      {"chat log thumb", [](Application& a) { a.chat->chatLogThumbDragging = true; },
       [](const Application& a) { return a.chat->chatLogThumbDragging; }},
      {"message pane thumb", [](Application& a) { a.chat->messageThumbDragging = true; },
       [](const Application& a) { return a.chat->messageThumbDragging; }},
      {"effects list thumb",
       [](Application& a) {
         // More total rows than visible rows, so the effects list has a scroll range for its
         // thumb.
         a.effectsList->effectsTotalRows = 10;
         a.effectsList->effectsVisibleRows = 2;
         a.effectsList->effectsListDrag.dragging = true;
       },
       [](const Application& a) { return a.effectsList->effectsListDrag.dragging; }},
      {"items page thumb",
       [](Application& a) {
         // Each page thumb is set with its own page shown: tabs 1, 2, 3 and 5 for items, spells,
         // group and options.
         a.sidePanel->sidePanelTab = 1;
         a.inventoryTab->inventoryThumbDragging = true;
       },
       [](const Application& a) { return a.inventoryTab->inventoryThumbDragging; }},
      {"spells page thumb",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 2;
         a.spellsTab->spellsThumbDragging = true;
       },
       [](const Application& a) { return a.spellsTab->spellsThumbDragging; }},
      {"group page thumb",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 3;
         a.groupTab->groupThumbDragging = true;
       },
       [](const Application& a) { return a.groupTab->groupThumbDragging; }},
      {"options page thumb",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 5;
         a.optionsTab->optionsThumbDragging = true;
       },
       [](const Application& a) { return a.optionsTab->optionsThumbDragging; }},
      {"options volume slider",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 5;
         // volumeDrag 0 is a slider drag in progress, and -1 means none, per held.
         a.optionsTab->volumeDrag = 0;
       },
       [](const Application& a) { return a.optionsTab->volumeDrag != -1; }},
      {"legend thumb",
       [](Application& a) {
         // The legend thumb is set on tab 0 with look page 2, and with more legend lines (4) than
         // visible rows (1).
         a.sidePanel->sidePanelTab = 0;
         a.userLook->userLookPage = 2;
         a.userLook->legendLines.assign(4, LegendLine{});
         a.userLook->legendVisibleRows = 1;
         a.userLook->legendThumbDragging = true;
       },
       [](const Application& a) { return a.userLook->legendThumbDragging; }},
      {"another player's description thumb",
       [](Application& a) {
         // Another player's description is set on tab 0, with lookingAtOtherUser true and that
         // player's page 0.
         a.sidePanel->sidePanelTab = 0;
         a.userLook->lookingAtOtherUser = true;
         a.userLook->otherLookPage = 0;
         a.userLook->otherDescDragging = true;
       },
       [](const Application& a) { return a.userLook->otherDescDragging; }},
      // Text selections.
      {"mailbox letter text",
       [](Application& a) {
         a.mail->open = true;
         // Text selections are set on mail page 2 and, below, on boards mode 3.
         a.mail->page = 2;
         a.mail->bodyText.dragging = true;
       },
       [](const Application& a) { return a.mail->bodyText.dragging; }},
      {"boards post text",
       [](Application& a) {
         a.boards->open = true;
         a.boards->mode = 3;
         a.boards->bodyText.dragging = true;
       },
       [](const Application& a) { return a.boards->bodyText.dragging; }},
      {"paper text", [](Application& a) { a.paperPopup->open = a.paperPopup->wrapped.dragging = true; },
       [](const Application& a) { return a.paperPopup->wrapped.dragging; }},
      // The world map picture, the chat area's grips.
      {"world map picture",
       [](Application& a) { a.worldMap->open = a.worldMap->pressed = a.worldMap->dragging = true; },
       [](const Application& a) { return a.worldMap->pressed || a.worldMap->dragging; }},
      {"world map press", [](Application& a) { a.worldMap->open = a.worldMap->pressed = true; },
       [](const Application& a) { return a.worldMap->pressed; }},
      {"chat log resize", [](Application& a) { a.chat->chatLogResizing = true; },
       [](const Application& a) { return a.chat->chatLogResizing; }},
      {"chat split handle", [](Application& a) { a.chat->splitHandleDragging = true; },
       [](const Application& a) { return a.chat->splitHandleDragging; }},
      {"effects list divider", [](Application& a) { a.chat->effectsDividerDragging = true; },
       [](const Application& a) { return a.chat->effectsDividerDragging; }},
  };
  // Cases are not undone between runs, so each release must end its own drag even with earlier
  // windows still open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.start(app());
    ASSERT_TRUE(c.held(app()));
    // The release goes to a game-view point away from every window while the cutscene plays, and
    // held must be false afterwards.
    app().cutscenePlayer->playing = true;
    send(mouseUpEvent(kViewSpot.x, kViewSpot.y));
    EXPECT_FALSE(c.held(app()));
    // Playing is cleared before the next case, so only the release under test is held back.
    app().cutscenePlayer->playing = false;
  }
}

TEST_F(PointerRelease, AWindowDraggedWhenACutsceneBeganNoLongerFollowsThePointerAfterIt) {
  // Rendering lays the mail window out, which gives its placement rect a size and a place.
  app().openMail();
  app().renderGame();
  const SDL_Rect start = app().mail->placement.rect;
  ASSERT_GT(start.w, 0);
  // Dragged by its title.
  send(mouseDownEvent(start.x + 100, start.y + 10));
  send(mouseMotionEvent(start.x + 130, start.y + 20));
  app().renderGame();
  // After a render, a move of (30, 10) has moved the window by the same amount.
  ASSERT_EQ(app().mail->placement.rect.x, start.x + 30);
  app().cutscenePlayer->playing = true;
  // The release is held back by the cutscene, but it still has to end the title drag.
  send(mouseUpEvent(start.x + 130, start.y + 20));
  app().cutscenePlayer->playing = false;
  // A later move far away must leave the window where it was let go, at (+30, +10) from the start.
  send(mouseMotionEvent(start.x + 300, start.y + 200));
  app().renderGame();
  EXPECT_EQ(app().mail->placement.rect.x, start.x + 30);
  EXPECT_EQ(app().mail->placement.rect.y, start.y + 10);
}

}  // namespace
}  // namespace tavrin::core
