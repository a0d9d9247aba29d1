// Windows and popups that overlap, read back from the canvas of whole game
// frames: the window drawn on top at a point is the one a click there
// reaches, and the item information popup lies under the game windows and
// the channel list but over the message pane.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/windows/board_windows.h"
#include "client/windows/status_windows.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/in_game_app.h"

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

TEST_F(WindowStacking, TheWindowDrawnOnTopTakesTheClick) {
  struct Case {
    const char* what;
    std::function<void(Application&)> openLower;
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
    WindowPlacement& lower = c.lowerPlacement(app());
    lower.x = spot.x - lower.rect.w / 3;
    lower.y = spot.y - lower.rect.h / 3;
    lower.positioned = true;
    frame();
    ASSERT_TRUE(pointInRect(lower.rect, spot.x, spot.y));
    const Rgb lowerAlone = pixel(spot);
    ASSERT_NE(upperAlone, lowerAlone);

    // Both: the upper one is seen there, and the click is its own.
    c.openUpper(app());
    frame();
    ASSERT_EQ(centre(c.upperTarget(app())).x, spot.x);
    EXPECT_EQ(pixel(spot), upperAlone);
    send(test::mouseDownEvent(spot.x, spot.y));
    send(test::mouseUpEvent(spot.x, spot.y));
    EXPECT_TRUE(c.upperReacted(app()));
    EXPECT_FALSE(c.lowerReacted(app()));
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

}  // namespace
}  // namespace tavrin::core
