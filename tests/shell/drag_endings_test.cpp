// Every drag the drag table knows, begun with a real press over the demo
// installation's art and then ended each way a player meets: let go of
// elsewhere, its owner closed while the button is still held, a logout, a
// lost connection, a release on the login screen. Afterwards no holder says
// a drag is under way, and in the game (its owner shown again, after a new
// login where the game ended) a motion with no button held moves, scrolls,
// resizes and sets nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/macros.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/text_edit_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/drag_holders.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/client/window_openers.h"
#include "tests/support/demo/demo_data.h"

namespace tavrin::core {
namespace {

using test::mouseDownEvent;
using test::mouseMotionEvent;
using test::mouseUpEvent;

// Where a button is let go of "elsewhere": the frame's bottom right corner,
// over no window, slot or view.
constexpr SDL_Point kElsewhere{1272, 714};
// Where the pointer goes with no button held.
constexpr SDL_Point kFar{700, 160};

std::string pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
std::string placeOf(const WindowPlacement& p) { return pair(p.x, p.y); }
SDL_Point centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
SDL_Point titleOf(const SDL_Rect& r) { return {r.x + 6, r.y + 6}; }

class DragEndings : public test::InGameApp {
 protected:
  void SetUp() override {
    test::demo::installDemoData(harness.root());
    InGameApp::SetUp();
    // Presses on a text far apart in time: never a double click.
    app().textEdit->textClickTicks = [this] { return clickTicks += 1000; };
  }
  void frame() {
    app().renderer->clear();
    app().renderGame();
  }
  // A new login: the game screen with a session of its own.
  void enterGame() {
    app().confirmations->disconnectedNoticeShown = false;
    app().session = std::make_unique<net::GameSession>();
    app().screenState = kScreenInGame;
  }
  // What holds a drag under way, by the drag table's names.
  std::set<std::string> holding() {
    std::set<std::string> held;
    for (const DragHolder& h : dragHolders()) {
      if ((app().*h.underWay)()) held.insert(h.what);
    }
    return held;
  }

  std::uint32_t clickTicks = 0;
};

// The demo of each owner: what its drag needs to begin.
void fillChat(Application& a) {
  a.chat->chatLogVisibleLines = 6;
  a.chat->chatSplitFraction = 0.25;
  a.chat->effectsPaneFraction = 0.42;
  a.chat->chatLogScroll = a.chat->messagePaneScroll = 0;
  if (a.chat->chatLog.empty()) {
    for (int i = 0; i < 40; ++i) a.addChatLogLine("Chat line " + std::to_string(i), 0xffe0e0e0u);
  }
  if (a.chat->messageLog.size() < 40) {
    for (int i = 0; i < 40; ++i) a.appendMessageLog("Message " + std::to_string(i));
  }
}

void runEffects(Application& a) {
  a.chat->chatSplit = 0;
  fillChat(a);
  a.effectsList->effectsScroll = 0;
  a.session->timedEffects.clear();
  for (int i = 0; i < 20; ++i) {
    net::TimedEffect e;
    e.name = "Blessing " + std::to_string(i);
    e.seconds = 3600;
    e.startedAt = std::chrono::steady_clock::now();
    a.session->timedEffects.push_back(e);
  }
}

void fillBag(Application& a) {
  a.session->inventory.clear();
  for (int slot = 1; slot <= 30; ++slot) {
    net::InventoryItem item;
    item.slot = slot;
    item.name = "Herb " + std::to_string(slot);
    item.count = 1;
    a.session->inventory.push_back(item);
  }
  a.sidePanel->sidePanelTab = 1;
  a.sidePanel->inventoryScroll = 0;
}

void fillSpells(Application& a) {
  a.session->spells.clear();
  for (int slot = 1; slot <= 30; ++slot) {
    net::SpellSlot spell;
    spell.slot = slot;
    spell.castKind = 5;
    spell.name = "Spark " + std::to_string(slot);
    a.session->spells.push_back(spell);
  }
  a.sidePanel->sidePanelTab = 2;
  a.sidePanel->spellsScroll = 0;
}

void fillGroup(Application& a) {
  a.session->groupMembers.clear();
  for (std::uint32_t id = 1; id <= 12; ++id) {
    net::GroupMember m;
    m.id = id;
    m.name = "Member " + std::to_string(id);
    a.session->groupMembers.push_back(m);
  }
  a.sidePanel->sidePanelTab = 3;
  a.groupTab->groupScroll = 0;
}

void fillLegend(Application& a) {
  a.session->statusPage.legend.clear();
  for (int i = 0; i < 30; ++i)
    a.session->statusPage.legend.push_back(net::LegendEntry{0, 1, "Deed " + std::to_string(i)});
  ++a.session->statusPageCounter;
  a.sidePanel->sidePanelTab = 0;
  a.userLook->userLookPage = 2;
  a.userLook->legendScroll = 0;
}

void openLetterToWrite(Application& a) {
  test::openMailWithLetters(a);
  MailWindowState& m = *a.mail;
  m.page = 2;
  m.body = "Dear Wanderer,\nthe lake is calm today.\nCome by the harbour.";
  m.bodyText.textVersion += 1;
  m.bodyText.caret = 0;
  m.bodyText.anchor = kNoAnchor;
}

void openPaperWithLines(Application& a) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + "\n";
  test::openPaperToRead(a, text);
}

void showNotice(Application& a) {
  a.confirmations->noticeQueue = {"The ferry leaves at dawn."};
  a.showNextNotice();
}

struct Key {
  SDL_Scancode code;
  Uint16 mod = KMOD_NONE;
};

struct DragCase {
  const char* holder;  // its row of the drag table
  const char* what;
  std::function<void(Application&)> show;             // the owner shown, with what the drag needs
  std::function<SDL_Point(const Application&)> grab;  // in the frame drawn
  SDL_Point pull;                                     // the pointer's way while the button is held
  // The keys that close the owner while the button is held; none where the
  // game screen is the owner.
  std::vector<Key> closeKeys;
  // What the drag moves; a motion without a button must leave it.
  std::function<std::string(const Application&)> moved;
};

enum class Ending { ReleasedElsewhere, OwnerClosed, LoggedOut, ConnectionLost, ReleasedOnLoginScreen };

std::vector<DragCase> dragCases() {
  const std::vector<Key> esc = {{SDL_SCANCODE_ESCAPE}};
  // The chat log and the message pane full of lines, the running effects
  // in the chat log's right part (split 1) or over the message pane (0).
  const auto chatWithSplit = [](int split) {
    return [split](Application& a) {
      a.chat->chatSplit = split;
      fillChat(a);
    };
  };
  const auto title = [](std::function<SDL_Rect(const Application&)> rect) {
    return [rect](const Application& a) { return titleOf(rect(a)); };
  };
  return {
      // The options page: the music slider held while the connection drops,
      // and the page's thumb.
      {"options page",
       "music slider",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 5;
         a.optionsTab->optionsScroll = 0;
         a.musicVolume = 70;
       },
       [](const Application& a) {
         const SDL_Rect& s = a.optionsTab->musicSliderRect;
         return SDL_Point{s.x + s.w - 1, s.y + s.h / 2};
       },
       {-90, 0},
       {{SDL_SCANCODE_I}},
       [](const Application& a) { return std::to_string(a.musicVolume); }},
      {"options page",
       "options thumb",
       [](Application& a) {
         a.sidePanel->sidePanelTab = 5;
         a.optionsTab->optionsScroll = 0;
       },
       [](const Application& a) {
         const SDL_Rect& t = a.optionsTab->optionsTrackRect;
         return SDL_Point{t.x + t.w / 2, t.y};
       },
       {0, 120},
       {{SDL_SCANCODE_S}},
       [](const Application& a) { return std::to_string(a.optionsTab->optionsScroll); }},
      {"notice box",
       "notice box title",
       showNotice,
       [](const Application& a) {
         return SDL_Point{a.noticeBox->boxRect.x + 10, a.noticeBox->boxRect.y + 10};
       },
       {40, 30},
       {{SDL_SCANCODE_RETURN}},
       [](const Application& a) { return placeOf(a.noticeBox->placement); }},
      {"exchange",
       "exchange title",
       [](Application& a) { a.trade->exchange.open = true; },
       title([](const Application& a) { return a.trade->exchange.windowRect; }),
       {40, 30},
       esc,
       [](const Application& a) { return placeOf(a.trade->exchange.placement); }},
      {"paper popup",
       "paper thumb",
       openPaperWithLines,
       [](const Application& a) { return centre(a.paperPopup->thumbRect); },
       {0, 80},
       esc,
       [](const Application& a) { return std::to_string(a.paperPopup->firstLine); }},
      {"merchant",
       "merchant list thumb",
       [](Application& a) { test::openShopWithGoods(a, 30); },
       [](const Application& a) { return centre(a.shop->thumbRect); },
       {0, 80},
       esc,
       [](const Application& a) { return std::to_string(a.shop->firstRow); }},
      {"NPC dialog",
       "NPC dialog title",
       [](Application& a) { test::openNpcDialog(a, kDialogSay); },
       title([](const Application& a) { return a.npcDialog->placement.rect; }),
       {40, 30},
       esc,
       [](const Application& a) { return placeOf(a.npcDialog->placement); }},
      {"item creation",
       "item creation title",
       test::openCreation,
       title([](const Application& a) { return a.trade->creation.windowRect; }),
       {40, 30},
       esc,
       [](const Application& a) { return placeOf(a.trade->creation.placement); }},
      {"world map",
       "world map picture",
       [](Application& a) { a.worldMap->open = true; },
       [](const Application&) {
         return SDL_Point{100, 100};
       },
       {60, 40},
       esc,
       [](const Application& a) {
         return pair(a.worldMap->scrollX, a.worldMap->scrollY) + (a.worldMap->dragging ? " dragged" : "");
       }},
      {"macro window",
       "macro window title",
       [](Application& a) { a.openMacroWindow(); },
       title([](const Application& a) { return a.macros->window.placement.rect; }),
       {40, 30},
       esc,
       [](const Application& a) { return placeOf(a.macros->window.placement); }},
      {"ranking",
       "ranking title",
       test::openRanking,
       // The first Esc takes the focus off its button, the second closes it.
       title([](const Application& a) { return a.rankingWindow->placement.rect; }),
       {40, 30},
       {{SDL_SCANCODE_ESCAPE}, {SDL_SCANCODE_ESCAPE}},
       [](const Application& a) { return placeOf(a.rankingWindow->placement); }},
      {"user list",
       "user list title",
       [](Application& a) { a.openUserList(); },
       title([](const Application& a) { return a.userListWindow->placement.rect; }),
       {40, 30},
       {{SDL_SCANCODE_W, KMOD_LCTRL}},
       [](const Application& a) { return placeOf(a.userListWindow->placement); }},
      {"boards",
       "boards title",
       [](Application& a) { a.openBoards(); },
       title([](const Application& a) { return a.boards->windowRect; }),
       {40, 30},
       esc,
       [](const Application& a) { return placeOf(a.boards->placement); }},
      {"mailbox",
       "mailbox list thumb",
       test::openMailWithLetters,
       [](const Application& a) { return centre(a.mail->listThumb); },
       {0, 80},
       esc,
       [](const Application& a) { return std::to_string(a.mail->firstRow); }},
      // A selection dragged in a letter's body; Esc leaves the field and B
      // opens the boards, which closes the mailbox.
      {"mailbox",
       "letter text selection",
       openLetterToWrite,
       [](const Application& a) {
         const SDL_Rect& t = a.mail->bodyText.textRect;
         return SDL_Point{t.x + 4, t.y + 3};
       },
       {60, 20},
       {{SDL_SCANCODE_ESCAPE}, {SDL_SCANCODE_B}},
       [](const Application& a) {
         return std::to_string(a.mail->bodyText.caret) + "/" + std::to_string(a.mail->bodyText.anchor);
       }},
      {"items page",
       "items page thumb",
       fillBag,
       [](const Application& a) { return centre(a.inventoryTab->inventoryThumbRect); },
       {0, 60},
       {{SDL_SCANCODE_S}},
       [](const Application& a) { return std::to_string(a.sidePanel->inventoryScroll); }},
      {"items page",
       "carried item",
       fillBag,
       [](const Application& a) {
         const SlotHitRect& r = a.inventoryTab->inventorySlotRects.front();
         return SDL_Point{r.x + r.w / 2, r.y + r.h / 2};
       },
       {-500, 100},
       {{SDL_SCANCODE_S}},
       [](const Application& a) {
         return pair(a.inventoryTab->pressedItemSlot, a.inventoryTab->itemDragMoved ? 1 : 0);
       }},
      {"spells page",
       "spells page thumb",
       fillSpells,
       [](const Application& a) { return centre(a.spellsTab->spellsThumbRect); },
       {0, 60},
       {{SDL_SCANCODE_I}},
       [](const Application& a) { return std::to_string(a.sidePanel->spellsScroll); }},
      {"spells page",
       "carried spell",
       fillSpells,
       [](const Application& a) {
         const SlotHitRect& r = a.spellsTab->spellSlotRects.front();
         return SDL_Point{r.x + r.w / 2, r.y + r.h / 2};
       },
       {-500, 100},
       {{SDL_SCANCODE_I}},
       [](const Application& a) { return pair(a.spellsTab->pressedSpellSlot, a.spellsTab->spellDragMoved ? 1 : 0); }},
      {"group page",
       "group page thumb",
       fillGroup,
       [](const Application& a) { return centre(a.groupTab->groupThumbRect); },
       {0, 60},
       {{SDL_SCANCODE_I}},
       [](const Application& a) { return std::to_string(a.groupTab->groupScroll); }},
      {"effects list",
       "effects list knob",
       runEffects,
       [](const Application& a) { return centre(a.effectsList->effectsThumbRect); },
       {0, 60},
       {},
       [](const Application& a) { return std::to_string(a.effectsList->effectsScroll); }},
      {"user look",
       "legend thumb",
       fillLegend,
       [](const Application& a) { return centre(a.userLook->legendThumbRect); },
       {0, 60},
       {{SDL_SCANCODE_I}},
       [](const Application& a) { return std::to_string(a.userLook->legendScroll); }},
      // The chat area: the chat log's grip, thumb and split handle, the
      // message pane's divider and thumb.
      {"chat",
       "chat log grip",
       chatWithSplit(1),
       [](const Application& a) { return centre(a.chat->chatLogGripRect); },
       {0, -120},
       {},
       [](const Application& a) { return std::to_string(a.chat->chatLogVisibleLines); }},
      {"chat",
       "chat log thumb",
       chatWithSplit(1),
       [](const Application& a) { return centre(a.chat->chatLogThumbRect); },
       {0, -40},
       {},
       [](const Application& a) { return std::to_string(a.chat->chatLogScroll); }},
      {"chat",
       "chat log split handle",
       chatWithSplit(1),
       [](const Application& a) { return centre(a.chat->splitHandleRect); },
       {-200, 0},
       {},
       [](const Application& a) { return std::to_string(a.chat->chatSplitFraction); }},
      {"chat",
       "effects divider",
       chatWithSplit(0),
       [](const Application& a) { return centre(a.chat->effectsDividerRect); },
       {0, 50},
       {},
       [](const Application& a) { return std::to_string(a.chat->effectsPaneFraction); }},
      {"chat",
       "message pane thumb",
       chatWithSplit(1),
       [](const Application& a) { return centre(a.chat->messageThumbRect); },
       {0, -60},
       {},
       [](const Application& a) { return std::to_string(a.chat->messagePaneScroll); }},
  };
}

// Every row of the drag table has its drags here, so a holder added later
// is played through the test below.
TEST(DragEndingCases, CoverEveryRowOfTheDragTable) {
  std::set<std::string> covered;
  for (const DragCase& c : dragCases()) covered.insert(c.holder);
  for (const DragHolder& h : dragHolders()) EXPECT_EQ(covered.count(h.what), 1u) << h.what << " has no drag case";
  for (const std::string& name : covered) {
    bool inTable = false;
    for (const DragHolder& h : dragHolders()) inTable = inTable || name == h.what;
    EXPECT_TRUE(inTable) << name << " is no row of the drag table";
  }
}

TEST_F(DragEndings, EveryDragEndsWithItsReleaseOrItsOwnerAndLeavesNothingToTheNextMotion) {
  struct Way {
    const char* what;
    Ending ending;
  };
  const Way ways[] = {{"let go of elsewhere", Ending::ReleasedElsewhere},
                      {"its owner closed", Ending::OwnerClosed},
                      {"logged out", Ending::LoggedOut},
                      {"the connection lost", Ending::ConnectionLost},
                      {"let go of on the login screen", Ending::ReleasedOnLoginScreen}};
  for (const DragCase& c : dragCases()) {
    for (const Way& way : ways) {
      if (way.ending == Ending::OwnerClosed && c.closeKeys.empty()) continue;
      SCOPED_TRACE(std::string(c.what) + ", " + way.what);
      // Each from a fresh game: the last one's windows closed.
      app().returnToLogin();
      enterGame();
      c.show(app());
      frame();
      frame();
      const SDL_Point at = c.grab(app());
      send(mouseMotionEvent(at.x, at.y));
      send(mouseDownEvent(at.x, at.y));
      ASSERT_EQ(holding(), std::set<std::string>{c.holder}) << "pressed at " << at.x << "," << at.y;
      const std::string grabbed = c.moved(app());
      send(mouseMotionEvent(at.x + c.pull.x, at.y + c.pull.y));
      frame();
      ASSERT_NE(c.moved(app()), grabbed) << "the drag follows the pointer";

      switch (way.ending) {
        case Ending::ReleasedElsewhere: send(mouseUpEvent(kElsewhere.x, kElsewhere.y)); break;
        case Ending::OwnerClosed:
          for (const Key& k : c.closeKeys) press(k.code, k.mod);
          break;
        case Ending::LoggedOut:
          app().returnToLogin();
          enterGame();
          break;
        case Ending::ConnectionLost:
          app().onConnectionLost();
          enterGame();
          break;
        case Ending::ReleasedOnLoginScreen:
          app().returnToLogin();
          send(mouseUpEvent(kElsewhere.x, kElsewhere.y));
          enterGame();
          break;
      }
      EXPECT_EQ(holding(), std::set<std::string>{}) << "as it ended";

      // The owner shown again, then the pointer moved with no button held.
      c.show(app());
      frame();
      EXPECT_EQ(holding(), std::set<std::string>{}) << "its owner shown again";
      const std::string shown = c.moved(app());
      send(mouseMotionEvent(kFar.x, kFar.y));
      send(mouseMotionEvent(kFar.x + 37, kFar.y + 23));
      frame();
      EXPECT_EQ(c.moved(app()), shown) << "a motion with no button held";
      // The button comes up at last wherever the way left it.
      send(mouseUpEvent(kElsewhere.x, kElsewhere.y));
    }
  }
}

}  // namespace
}  // namespace tavrin::core
