// Windows and popups that overlap, read back from the canvas of whole game
// frames: the window drawn on top at a point is the one a click there
// reaches, the item information popup lies under the game windows and the
// channel list but over the message pane, and a grabbed slider or
// scrollbar of the options page follows the pointer over every window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/macros.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/demo/demo_kit_art.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

SDL_Point centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

class WindowStacking : public test::InGameApp {
 protected:
  void frame() {
    app().renderer->clear();
    app().renderGame();
  }
  Rgb pixel(SDL_Point at) {
    const SDL_Rect r{at.x, at.y, 1, 1};
    Uint8 p[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_RGBA32, p, 4), 0) << SDL_GetError();
    return {p[0], p[1], p[2]};
  }
  void closeWindows() {
    app().minimap->fullMapOpen = false;
    app().macros->window.open = false;
    app().rankingWindow->open = false;
    app().userListWindow->open = false;
    app().boards->open = false;
    app().mail->open = false;
    app().npcDialog->open = false;
    app().trade->creation.open = false;
    app().confirmations->logoutConfirmOpen = false;
    app().linkDialog->open = false;
  }
};

// The window lists as their handlers stand: a mailbox with letters enough to
// fill its list, a ranking and a user list in their default places.
void openMailWithLetters(Application& a) {
  a.openMail();
  a.mail->waiting = false;
  a.mail->letters.posts.clear();
  for (int i = 0; i < 40; ++i) {
    net::PostEntry letter;
    letter.postId = 100 + i;
    letter.author = "Wanderer";
    letter.subject = "Letter " + std::to_string(i);
    a.mail->letters.posts.push_back(letter);
  }
}
void openRanking(Application& a) {
  a.rankingWindow->open = true;
  a.rankingWindow->placement.positioned = false;
}
// A character's say dialog with its three buttons, or a menu long enough to
// fill its list.
void openNpcDialog(Application& a, std::uint8_t kind) {
  NpcDialogState& d = *a.npcDialog;
  d = NpcDialogState{};
  d.open = true;
  d.kind = kind;
  d.dialogId = 7;
  d.text = "Welcome to the lake, traveller.";
  if (kind == kDialogMenu) {
    for (int i = 0; i < 12; ++i) d.options.push_back("Option " + std::to_string(i + 1));
  }
}
void openLink(Application& a) {
  LinkDialogState& d = *a.linkDialog;
  d = LinkDialogState{};
  d.open = true;
  d.url = "https://example.org/notes";
  d.urlValid = true;
}
void openCreation(Application& a) {
  a.trade->creation = CreationWindowState{};
  a.trade->creation.open = true;
}
// A press the NPC dialog took: a button answered it, a row was picked, or
// a drag of the window began.
bool npcDialogTookAPress(const Application& a) {
  const NpcDialogState& d = *a.npcDialog;
  return !d.open || d.selectedOption != -1 || d.placement.dragging;
}

TEST_F(WindowStacking, TheWindowDrawnOnTopTakesTheClick) {
  struct Case {
    const char* what;
    std::function<void(Application&)> openLower;
    // Where the lower window lies; null for one that stays in its place
    // (the small modal boxes), which the upper target already overlaps.
    std::function<WindowPlacement&(Application&)> lowerPlacement;
    std::function<void(Application&)> openUpper;
    std::function<SDL_Rect(const Application&)> upperTarget;  // where the upper window is clicked
    std::function<bool(const Application&)> upperReacted;
    std::function<bool(const Application&)> lowerReacted;
  };
  const Case cases[] = {
      {"the macro window over the mailbox", openMailWithLetters,
       [](Application& a) -> WindowPlacement& { return a.mail->placement; },
       [](Application& a) { a.openMacroWindow(); },
       [](const Application& a) { return a.macros->window.kindRects[0]; },
       [](const Application& a) {
         return a.macros->table.pages[0][0].kind != kMacroKindSpell && std::filesystem::exists(a.macros->pathLoaded);
       },
       [](const Application& a) { return a.mail->selectedRow != -1; }},
      {"the ranking over the boards", [](Application& a) { a.openBoards(); },
       [](Application& a) -> WindowPlacement& { return a.boards->placement; }, openRanking,
       [](const Application& a) { return a.rankingWindow->buttonRects[2]; },
       [](const Application& a) { return !a.rankingWindow->open; },
       [](const Application& a) { return !a.boards->open || a.boards->selectedRow != -1; }},
      {"the user list over the mailbox", openMailWithLetters,
       [](Application& a) -> WindowPlacement& { return a.mail->placement; },
       [](Application& a) { a.openUserList(); },
       [](const Application& a) { return a.userListWindow->buttonRects[2]; },
       [](const Application& a) { return !a.userListWindow->open; },
       [](const Application& a) { return !a.mail->open || a.mail->selectedRow != -1; }},
      {"the macro window over the ranking", openRanking,
       [](Application& a) -> WindowPlacement& { return a.rankingWindow->placement; },
       [](Application& a) { a.openMacroWindow(); },
       [](const Application& a) { return a.macros->window.buttonRects[1]; },
       [](const Application& a) { return !a.macros->window.open; },
       [](const Application& a) { return !a.rankingWindow->open; }},
      {"the full map over the macro window", [](Application& a) { a.openMacroWindow(); },
       [](Application& a) -> WindowPlacement& { return a.macros->window.placement; },
       [](Application& a) { a.minimap->fullMapOpen = true; },
       [](const Application& a) { return a.minimap->fullMapOkRect; },
       [](const Application& a) { return !a.minimap->fullMapOpen; },
       [](const Application& a) {
         return !a.macros->window.open || a.macros->window.selectedRow != -1 || a.macros->window.page != 0;
       }},
      // The small modal boxes lie over the NPC-family windows: Quit from
      // the HUD menu with a dialog open shows its confirmation on top.
      {"the logout confirmation over the NPC dialog", [](Application& a) { openNpcDialog(a, kDialogMenu); },
       [](Application& a) -> WindowPlacement& { return a.npcDialog->placement; },
       [](Application& a) { a.confirmations->logoutConfirmOpen = true; },
       [](const Application&) { return kConfirmRightButton; },
       [](const Application& a) { return !a.confirmations->logoutConfirmOpen && a.screenState == kScreenInGame; },
       npcDialogTookAPress},
      {"the link dialog over the NPC dialog", [](Application& a) { openNpcDialog(a, kDialogMenu); },
       [](Application& a) -> WindowPlacement& { return a.npcDialog->placement; }, openLink,
       [](const Application& a) { return a.linkDialog->closeRect; },
       [](const Application& a) { return !a.linkDialog->open; }, npcDialogTookAPress},
      {"the link dialog over the logout confirmation",
       [](Application& a) { a.confirmations->logoutConfirmOpen = true; }, nullptr, openLink,
       [](const Application& a) { return a.linkDialog->closeRect; },
       [](const Application& a) { return !a.linkDialog->open; },
       [](const Application& a) { return !a.confirmations->logoutConfirmOpen; }},
      // Item creation lies lowest of the NPC-family windows.
      {"the NPC dialog over item creation", openCreation,
       [](Application& a) -> WindowPlacement& { return a.trade->creation.placement; },
       [](Application& a) { openNpcDialog(a, kDialogSay); },
       [](const Application& a) { return a.npcDialog->buttons[2].rect; },
       [](const Application& a) { return !a.npcDialog->open; },
       [](const Application& a) {
         const CreationWindowState& c = a.trade->creation;
         return !c.open || c.placement.dragging || c.pickerOpen;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closeWindows();
    // The upper window alone: its target and what it draws there.
    c.openUpper(app());
    frame();
    const SDL_Rect target = c.upperTarget(app());
    ASSERT_GT(target.w, 0);
    const SDL_Point spot = centre(target);
    const Rgb upperAlone = pixel(spot);

    // The lower window alone, placed over that spot (a third of its size in
    // from its corner).
    closeWindows();
    c.openLower(app());
    frame();
    if (c.lowerPlacement) {
      WindowPlacement& lower = c.lowerPlacement(app());
      lower.x = spot.x - lower.rect.w / 3;
      lower.y = spot.y - lower.rect.h / 3;
      lower.positioned = true;
      frame();
      ASSERT_TRUE(pointInRect(lower.rect, spot.x, spot.y));
    }
    const Rgb lowerAlone = pixel(spot);
    ASSERT_NE(upperAlone, lowerAlone);

    // Both: the upper one is seen there, and the click is its own.
    c.openUpper(app());
    frame();
    ASSERT_EQ(centre(c.upperTarget(app())).x, spot.x);
    EXPECT_EQ(pixel(spot), upperAlone);
    send(test::mouseDownEvent(spot.x, spot.y));
    bool lowerReacted = c.lowerReacted(app());
    send(test::mouseUpEvent(spot.x, spot.y));
    lowerReacted = lowerReacted || c.lowerReacted(app());
    EXPECT_TRUE(c.upperReacted(app()));
    EXPECT_FALSE(lowerReacted);
  }
}

TEST_F(WindowStacking, TheItemPopupLiesUnderTheWindowsAndTheChannelListButOverTheMessagePane) {
  struct Case {
    const char* what;
    SDL_Point pointer;  // where the popup was opened
    std::function<void(Application&)> show;
    std::function<void(Application&)> hide;
    bool popupSeen;
  };
  const Case cases[] = {
      {"the mailbox", {500, 300}, [](Application& a) { a.openMail(); }, [](Application& a) { a.mail->open = false; },
       false},
      {"the channel list", {20, 540}, [](Application& a) { a.chat->channelMenuOpen = true; },
       [](Application& a) { a.chat->channelMenuOpen = false; }, false},
      {"the message pane", {1070, 420}, [](Application&) {}, [](Application&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Point spot{c.pointer.x + 18, c.pointer.y + 18};
    app().itemInfo->shown = false;
    c.show(app());
    frame();
    const Rgb without = pixel(spot);
    app().openItemInfo("Herb", "Herb", 0, false, c.pointer.x, c.pointer.y);
    ASSERT_TRUE(app().itemInfo->shown);
    c.hide(app());
    frame();
    const Rgb popupAlone = pixel(spot);
    ASSERT_NE(popupAlone, without);
    c.show(app());
    frame();
    EXPECT_EQ(pixel(spot), c.popupSeen ? popupAlone : without);
    c.hide(app());
  }
}

// The options page over its art (the sliders and the scrollbar are drawn
// only over it).
class OptionsPageOverWindows : public WindowStacking {
 protected:
  void SetUp() override {
    const std::vector<std::uint8_t> kit = test::makeDatArchive(test::demo::demoKitArtEntries());
    harness.writeFile("assets/data/bint0.dat", std::string(kit.begin(), kit.end()));
    WindowStacking::SetUp();
  }
};

// The music slider or the options page's scrollbar, once grabbed, follows
// the pointer while it passes over a window or the world map, which would
// otherwise take the motion for their own hover and drags.
TEST_F(OptionsPageOverWindows, AGrabbedSliderOrScrollbarFollowsThePointerOverTheWindows) {
  struct Window {
    const char* what;
    std::function<void(Application&)> open;
    std::function<SDL_Rect(const Application&)> rect;  // as the last frame drew it
  };
  const Window windows[] = {
      {"the NPC dialog", [](Application& a) { openNpcDialog(a, kDialogMenu); },
       [](const Application& a) { return a.npcDialog->placement.rect; }},
      {"the mailbox", openMailWithLetters, [](const Application& a) { return a.mail->placement.rect; }},
      {"the macro window", [](Application& a) { a.openMacroWindow(); },
       [](const Application& a) { return a.macros->window.placement.rect; }},
      {"item creation", openCreation, [](const Application& a) { return a.trade->creation.windowRect; }},
      {"the world map", [](Application& a) { a.worldMap->open = true; },
       [](const Application&) { return SDL_Rect{400, 300, 200, 200}; }},
  };
  app().sidePanel->sidePanelTab = 5;
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    closeWindows();
    app().worldMap->open = false;
    app().optionsTab->optionsScroll = 0;
    w.open(app());
    frame();
    const SDL_Rect slider = app().optionsTab->musicSliderRect;
    ASSERT_GT(slider.w, 0);
    const SDL_Rect window = w.rect(app());
    ASSERT_GT(window.w, 0);
    const SDL_Point over = centre(window);

    // The slider grabbed at its right end, then the pointer over the window:
    // the volume is where the pointer is, clamped to the slider's ends.
    send(test::mouseDownEvent(slider.x + slider.w - 1, slider.y + slider.h / 2));
    ASSERT_EQ(app().optionsTab->volumeDrag, 0);
    const int grabbed = app().musicVolume;
    send(test::mouseMotionEvent(over.x, over.y));
    const int expected = std::clamp((over.x - slider.x) * 100 / slider.w, 0, 100);
    ASSERT_NE(expected, grabbed);
    EXPECT_EQ(app().musicVolume, expected);
    send(test::mouseUpEvent(over.x, over.y));
    EXPECT_EQ(app().optionsTab->volumeDrag, -1);

    // The options page's scrollbar thumb, grabbed at the top of its track,
    // dragged down over the window.
    frame();
    const SDL_Rect track = app().optionsTab->optionsTrackRect;
    ASSERT_GT(track.w, 0);
    send(test::mouseDownEvent(track.x + track.w / 2, track.y));
    ASSERT_TRUE(app().optionsTab->optionsThumbDragging);
    ASSERT_EQ(app().optionsTab->optionsScroll, 0);
    send(test::mouseMotionEvent(over.x, track.y + track.h));
    EXPECT_GT(app().optionsTab->optionsScroll, 0);
    send(test::mouseUpEvent(over.x, track.y + track.h));
    EXPECT_FALSE(app().optionsTab->optionsThumbDragging);
  }
}

}  // namespace
}  // namespace tavrin::core
