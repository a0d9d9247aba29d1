// Windows and popups that overlap, read back from the canvas of whole game
// frames: the window drawn on top at a point is the one a click there
// reaches, the item information popup lies under the game windows and the
// channel list but over the message pane, and a window dragged by its
// title, a grabbed thumb, the world map's picture or a slider or scrollbar
// of the options page follows the pointer over every window above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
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
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_panel.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"
#include "tests/support/client/window_openers.h"
#include "tests/support/demo/demo_kit_art.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

using test::openCreation;
using test::openLink;
using test::openMailWithLetters;
using test::openNpcDialog;
using test::openPaperToRead;
using test::openRanking;
using test::openShopWithGoods;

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
};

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
    std::function<bool(const Application&)> upperReacted;     // after the press or after the release
    std::function<bool(const Application&)> lowerReacted;
  };
  // A HUD window moved to the canvas's top-left corner, over the closed
  // minimap's toggle, which the frame picture draws under the window: the
  // press there is the window's title's.
  const auto overTheToggle = [](const char* what, std::function<void(Application&)> open,
                                std::function<WindowPlacement&(const Application&)> placement) {
    return Case{what, [](Application&) {}, nullptr,
                [open, placement](Application& a) {
                  open(a);
                  WindowPlacement& p = placement(a);
                  p.x = p.y = 0;
                  p.positioned = true;
                },
                // The middle of the toggle, in the window's title band.
                [](const Application&) {
                  const SDL_Rect& t = kMinimapToggleRect;
                  return SDL_Rect{t.x + t.w / 2 - 4, t.y + t.h / 2 - 4, 8, 8};
                },
                [placement](const Application& a) { return placement(a).dragging; },
                [](const Application& a) { return a.minimap->minimapOpen; }};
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
      overTheToggle("the macro window over the minimap toggle", [](Application& a) { a.openMacroWindow(); },
                    [](const Application& a) -> WindowPlacement& { return a.macros->window.placement; }),
      overTheToggle("the ranking over the minimap toggle", openRanking,
                    [](const Application& a) -> WindowPlacement& { return a.rankingWindow->placement; }),
      overTheToggle("the user list over the minimap toggle", [](Application& a) { a.openUserList(); },
                    [](const Application& a) -> WindowPlacement& { return a.userListWindow->placement; }),
      overTheToggle("the boards over the minimap toggle", [](Application& a) { a.openBoards(); },
                    [](const Application& a) -> WindowPlacement& { return a.boards->placement; }),
      overTheToggle("the mailbox over the minimap toggle", openMailWithLetters,
                    [](const Application& a) -> WindowPlacement& { return a.mail->placement; }),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::closeWindows(app());
    // The upper window alone: its target and what it draws there.
    c.openUpper(app());
    frame();
    const SDL_Rect target = c.upperTarget(app());
    ASSERT_GT(target.w, 0);
    const SDL_Point spot = centre(target);
    const Rgb upperAlone = pixel(spot);

    // The lower window alone, placed over that spot (a third of its size in
    // from its corner).
    test::closeWindows(app());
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
    bool upperReacted = c.upperReacted(app());
    bool lowerReacted = c.lowerReacted(app());
    send(test::mouseUpEvent(spot.x, spot.y));
    upperReacted = upperReacted || c.upperReacted(app());
    lowerReacted = lowerReacted || c.lowerReacted(app());
    EXPECT_TRUE(upperReacted);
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

// A window dragged by its title follows the pointer while it passes over
// every window that can lie over it, each of which would otherwise take the
// motion for its own hover.
TEST_F(WindowStacking, ADraggedWindowFollowsThePointerOverTheWindowsAboveIt) {
  using Placement = std::function<WindowPlacement&(const Application&)>;
  struct Window {
    const char* what;
    std::function<void(Application&)> open;
    Placement placement;  // null for one that stays in its place
    std::function<SDL_Rect(const Application&)> rect;  // as the last frame drew it
    bool boardsOrMail = false;  // the boards and the mailbox are never open together
  };
  // Bottom first, in the order they are drawn.
  const Window stack[] = {
      {"the mailbox", openMailWithLetters, [](const Application& a) -> WindowPlacement& { return a.mail->placement; },
       [](const Application& a) { return a.mail->windowRect; }, true},
      {"the boards", [](Application& a) { a.openBoards(); },
       [](const Application& a) -> WindowPlacement& { return a.boards->placement; },
       [](const Application& a) { return a.boards->windowRect; }, true},
      {"the user list", [](Application& a) { a.openUserList(); },
       [](const Application& a) -> WindowPlacement& { return a.userListWindow->placement; },
       [](const Application& a) { return a.userListWindow->placement.rect; }},
      {"the ranking", openRanking, [](const Application& a) -> WindowPlacement& { return a.rankingWindow->placement; },
       [](const Application& a) { return a.rankingWindow->placement.rect; }},
      {"the macro window", [](Application& a) { a.openMacroWindow(); },
       [](const Application& a) -> WindowPlacement& { return a.macros->window.placement; },
       [](const Application& a) { return a.macros->window.placement.rect; }},
      {"the full map", [](Application& a) { a.minimap->fullMapOpen = true; }, nullptr,
       [](const Application& a) { return a.minimap->fullMapPlateRect; }},
      {"the world map", [](Application& a) { a.worldMap->open = true; }, nullptr,
       [](const Application&) { return kWorldMapView; }},
      {"item creation", openCreation,
       [](const Application& a) -> WindowPlacement& { return a.trade->creation.placement; },
       [](const Application& a) { return a.trade->creation.windowRect; }},
      {"the NPC dialog", [](Application& a) { openNpcDialog(a, kDialogSay); },
       [](const Application& a) -> WindowPlacement& { return a.npcDialog->placement; },
       [](const Application& a) { return a.npcDialog->placement.rect; }},
      {"the merchant", [](Application& a) { openShopWithGoods(a, 1); },
       [](const Application& a) -> WindowPlacement& { return a.shop->placement; },
       [](const Application& a) { return a.shop->windowRect; }},
      {"the paper popup", [](Application& a) { openPaperToRead(a, "Notice"); },
       [](const Application& a) -> WindowPlacement& { return a.paperPopup->placement; },
       [](const Application& a) { return a.paperPopup->sheetRect; }},
      {"the exchange", [](Application& a) { a.trade->exchange.open = true; },
       [](const Application& a) -> WindowPlacement& { return a.trade->exchange.placement; },
       [](const Application& a) { return a.trade->exchange.windowRect; }},
  };
  const auto placeAt = [](WindowPlacement& p, int x, int y) {
    p.x = x;
    p.y = y;
    p.positioned = true;
  };
  for (std::size_t lower = 0; lower < std::size(stack); ++lower) {
    const Window& dragged = stack[lower];
    if (!dragged.placement) continue;
    for (std::size_t upper = lower + 1; upper < std::size(stack); ++upper) {
      const Window& over = stack[upper];
      if (dragged.boardsOrMail && over.boardsOrMail) continue;
      SCOPED_TRACE(std::string(dragged.what) + " dragged over " + over.what);
      test::closeWindows(app());
      // The dragged window in the canvas's top-left corner, grabbed left of
      // the game view (which the world map covers), the other one in the
      // middle of the canvas.
      over.open(app());
      if (over.placement) placeAt(over.placement(app()), 480, 240);
      dragged.open(app());
      placeAt(dragged.placement(app()), 0, 0);
      frame();
      const SDL_Rect from = dragged.rect(app());
      const SDL_Rect onto = over.rect(app());
      ASSERT_GT(from.w, 0);
      ASSERT_GT(onto.w, 0);
      const SDL_Point grab{from.x + 6, from.y + 6};
      ASSERT_FALSE(pointInRect(onto, grab.x, grab.y));
      const SDL_Point to = centre(onto);

      // Grabbed by its title, then over the other window.
      WindowPlacement& moved = dragged.placement(app());
      send(test::mouseMotionEvent(grab.x, grab.y));
      send(test::mouseDownEvent(grab.x, grab.y));
      ASSERT_TRUE(moved.dragging);
      const SDL_Point start{moved.x, moved.y};
      send(test::mouseMotionEvent(to.x, to.y));
      EXPECT_EQ(moved.x, start.x + to.x - grab.x);
      EXPECT_EQ(moved.y, start.y + to.y - grab.y);
      send(test::mouseUpEvent(to.x, to.y));
      EXPECT_FALSE(moved.dragging);
    }
  }
}

// A list's or a text's thumb, or the world map's picture, once grabbed,
// follows the pointer while it passes over a window that lies over it.
TEST_F(WindowStacking, AGrabbedThumbOrPictureFollowsThePointerOverTheWindowsAboveIt) {
  struct Case {
    const char* what;
    std::function<void(Application&)> openUnder;  // what is grabbed, in the canvas's top-left corner
    std::function<void(Application&)> openOver;   // the window the pointer passes over, in the middle
    std::function<SDL_Point(const Application&)> grab;
    std::function<SDL_Rect(const Application&)> over;
    std::function<int(const Application&)> followed;  // grows as the drag follows the pointer down
  };
  const auto topLeft = [](WindowPlacement& p) {
    p.x = p.y = 0;
    p.positioned = true;
  };
  const auto middle = [](WindowPlacement& p) {
    p.x = 560;
    p.y = 300;
    p.positioned = true;
  };
  const Case cases[] = {
      {"the mailbox's list thumb under the macro window",
       [topLeft](Application& a) {
         openMailWithLetters(a);
         topLeft(a.mail->placement);
       },
       [middle](Application& a) {
         a.openMacroWindow();
         middle(a.macros->window.placement);
       },
       [](const Application& a) { return centre(a.mail->listThumb); },
       [](const Application& a) { return a.macros->window.placement.rect; },
       [](const Application& a) { return a.mail->firstRow; }},
      {"the merchant's list thumb under the exchange",
       [topLeft](Application& a) {
         openShopWithGoods(a, 30);
         topLeft(a.shop->placement);
       },
       [middle](Application& a) {
         a.trade->exchange.open = true;
         middle(a.trade->exchange.placement);
       },
       [](const Application& a) { return centre(a.shop->thumbRect); },
       [](const Application& a) { return a.trade->exchange.windowRect; },
       [](const Application& a) { return a.shop->firstRow; }},
      {"the paper's text thumb under the exchange",
       [topLeft](Application& a) {
         std::string text;
         for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + "\n";
         openPaperToRead(a, text);
         topLeft(a.paperPopup->placement);
       },
       [middle](Application& a) {
         a.trade->exchange.open = true;
         middle(a.trade->exchange.placement);
       },
       [](const Application& a) { return centre(a.paperPopup->thumbRect); },
       [](const Application& a) { return a.trade->exchange.windowRect; },
       [](const Application& a) { return a.paperPopup->firstLine; }},
      {"the world map's picture under the NPC dialog", [](Application& a) { a.worldMap->open = true; },
       [middle](Application& a) {
         openNpcDialog(a, kDialogSay);
         middle(a.npcDialog->placement);
       },
       [](const Application&) { return SDL_Point{100, 100}; },
       [](const Application& a) { return a.npcDialog->placement.rect; },
       [](const Application& a) { return a.worldMap->dragging ? 1 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::closeWindows(app());
    c.openUnder(app());
    c.openOver(app());
    frame();
    const SDL_Point grab = c.grab(app());
    const SDL_Rect onto = c.over(app());
    ASSERT_GT(onto.w, 0);
    ASSERT_FALSE(pointInRect(onto, grab.x, grab.y));
    const SDL_Point to = centre(onto);
    ASSERT_GT(to.y, grab.y);

    send(test::mouseMotionEvent(grab.x, grab.y));
    send(test::mouseDownEvent(grab.x, grab.y));
    const int grabbed = c.followed(app());
    send(test::mouseMotionEvent(to.x, to.y));
    EXPECT_GT(c.followed(app()), grabbed);
    send(test::mouseUpEvent(to.x, to.y));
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
    test::closeWindows(app());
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
