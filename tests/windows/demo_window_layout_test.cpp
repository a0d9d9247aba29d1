// The demo's window art against the windows' layout: the art decoded from
// the installed demo data through the client's decoder, and held against
// the rectangles the windows draw their lines, buttons and boxes in.
//   - The status lines of the exchange, the boards and the mailbox stand on
//     the panel of their plate: no pixel of the button bar (or of any other
//     piece) lies under their lettering or right round it, and a few rows
//     of air stay between the lettering, descenders included, and the
//     button bar under it. The lettering is found by drawing each line in a
//     started client and comparing the frame with the same frame without it.
//   - Every page of the boards and of the mailbox carries a title in its
//     header band.
//   - The user list's order and marked-only boxes have lettered labels
//     beside them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/assets/ui_archive_set.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_kit.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_window_kit.h"

namespace tavrin::core {
namespace {

namespace plate = test::demo::plate;

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

bool sameColour(const std::uint8_t* p, const test::PaletteColor& c) {
  return p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == 255;
}

// True when the colour is one of the eight shades of the plate palette's
// ramp starting at `first`.
bool inRamp(const std::uint8_t* p, int first) {
  static const test::PaletteSpec palette = plate::platePalette();
  for (int i = 0; i < 8; ++i) {
    if (sameColour(p, palette.colors[static_cast<std::size_t>(first + i)])) return true;
  }
  return false;
}

const std::uint8_t* pixelAt(const RgbaFrame& f, int x, int y) {
  return &f.pixels[(static_cast<std::size_t>(y) * f.width + x) * 4];
}

// A client in the game over the installed demo data.
class DemoWindowLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(harness.root());
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
    ASSERT_TRUE(ensureUiArchives(app()));
  }
  Application& app() { return harness.app(); }
  net::GameSession& session() { return *app().session; }

  std::vector<Uint32> frame() {
    app().update(1.0 / 60.0);
    app().renderer->clear();
    app().renderGame();
    std::vector<Uint32> px(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
    SDL_RenderReadPixels(app().renderer->get(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kCanvasWidth * 4);
    return px;
  }

  // The pixels of `window` that differ between two frames, outside the
  // rectangles in `skip`, relative to the window's corner.
  static Box differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b, const SDL_Rect& window,
                       const std::vector<SDL_Rect>& skip) {
    Box box{window.w, window.h, 0, 0};
    for (int y = window.y; y < window.y + window.h; ++y) {
      for (int x = window.x; x < window.x + window.w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kCanvasWidth + x;
        if (a[i] == b[i]) continue;
        const SDL_Point p{x, y};
        if (std::any_of(skip.begin(), skip.end(), [&p](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); })) {
          continue;
        }
        box.x0 = std::min(box.x0, x - window.x);
        box.y0 = std::min(box.y0, y - window.y);
        box.x1 = std::max(box.x1, x - window.x + 1);
        box.y1 = std::max(box.y1, y - window.y + 1);
      }
    }
    return box;
  }

  test::AppHarness harness;
};

TEST_F(DemoWindowLayout, StatusLinesStandOnThePanelClearOfTheButtonBars) {
  struct Case {
    const char* window;
    const char* sprite;
    const char* palette;
    int panel;  // the ramp of the panel the line is lettered on
    std::function<void()> open;
    std::function<void(bool)> showStatus;  // with or without the line
    std::function<SDL_Rect()> rect;
    std::function<std::vector<SDL_Rect>()> buttons;  // drawn differently with the line
    int barTop;  // the top of the button row under the line
  };
  Application& a = app();
  net::PostEntry letter;
  letter.postId = 1;
  letter.author = "Elder Maren";
  letter.month = 5;
  letter.day = 3;
  letter.subject = "Market day";
  // Letters with descenders and capitals: the line's full height.
  const std::string text = "Your post was sent, Wanderer - quite a jolly day. (gjpqy)";
  const Case cases[] = {
      {"exchange", "DLGEXC1.epf", "DLGEXC1.PAL", plate::kParchment,
       [this] {
         session().exchange.reset();
         session().exchange.active = true;
         session().exchange.partnerId = 601;
         session().exchange.partnerName = "Wanderer";
         ++session().exchangeCounter;
       },
       // "The other side pressed OK - press OK to confirm."
       [this](bool on) { session().exchange.confirmFlags[2] = on ? 1 : 0; },
       [&a] { return a.trade->exchange.windowRect; },
       [&a] {
         return std::vector<SDL_Rect>(a.trade->exchange.buttonRects.begin(), a.trade->exchange.buttonRects.end());
       },
       kExchangeButtonY},
      {"boards, post list", "DLGBBS02.epf", "", plate::kBoard,
       [this, &letter] {
         app().openBoards();
         session().postList.posts = {letter};
         ++session().postListCounter;
       },
       [&a, &text](bool on) { a.boards->status = on ? text : ""; }, [&a] { return a.boards->windowRect; },
       [] { return std::vector<SDL_Rect>{}; }, kBoardButtonY},
      {"mailbox, letters", "DLGBBS05.epf", "", plate::kBoard,
       [this, &letter] {
         app().openMail();
         session().postList.posts = {letter};
         ++session().postListCounter;
       },
       [&a, &text](bool on) { a.mail->status = on ? text : ""; }, [&a] { return a.mail->windowRect; },
       [] { return std::vector<SDL_Rect>{}; }, kMailActionOffsets[0].y},
      {"mailbox, a letter", "DLGBBS06.epf", "", plate::kBoard,
       [this] {
         app().openMail();
         app().mail->page = 1;
       },
       [&a, &text](bool on) { a.mail->status = on ? text : ""; }, [&a] { return a.mail->windowRect; },
       [] { return std::vector<SDL_Rect>{}; }, kMailActionOffsets[0].y},
      {"mailbox, a new letter", "DLGBBS07.epf", "", plate::kBoard,
       [this] {
         app().openMail();
         app().mail->page = 2;
       },
       [&a, &text](bool on) { a.mail->status = on ? text : ""; }, [&a] { return a.mail->windowRect; },
       [] { return std::vector<SDL_Rect>{}; }, kMailActionOffsets[6].y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    c.open();
    c.showStatus(false);
    frame();
    const std::vector<Uint32> without = frame();
    c.showStatus(true);
    const std::vector<Uint32> with = frame();
    const SDL_Rect window = c.rect();
    ASSERT_GT(window.w, 0);
    const Box ink = differing(without, with, window, c.buttons());
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.y1 - ink.y0, 9);  // capitals and descenders

    const RgbaFrame art = app().uiArchives->decodeFrame(c.sprite, 0, c.palette);
    ASSERT_TRUE(art.valid);
    ASSERT_EQ(art.width, window.w);  // drawn 1:1
    ASSERT_EQ(art.height, window.h);
    // The lettering and a pixel round it lie on the panel's shades only.
    int off = 0;
    for (int y = std::max(0, ink.y0 - 1); y < std::min(art.height, ink.y1 + 1); ++y) {
      for (int x = std::max(0, ink.x0 - 1); x < std::min(art.width, ink.x1 + 1); ++x) {
        if (inRamp(pixelAt(art, x, y), c.panel)) continue;
        if (++off <= 3) ADD_FAILURE() << "art " << x << "," << y << " under the status line is not the panel";
      }
    }
    EXPECT_EQ(off, 0) << "status lettering at rows " << ink.y0 << ".." << ink.y1 - 1;
    // A few rows of air under the lettering, descenders included: down to
    // the buttons' top and to the first row of art that is not the panel.
    int bar = c.barTop;
    for (int y = ink.y1; y < bar; ++y) {
      for (int x = ink.x0; x < ink.x1 && bar > y; ++x) {
        if (!inRamp(pixelAt(art, x, y), c.panel)) bar = y;
      }
    }
    EXPECT_GE(bar - ink.y1, 3) << "status lettering at rows " << ink.y0 << ".." << ink.y1 - 1
                               << ", the bar begins at row " << bar;
    app().closeExchange(false);
    a.boards->open = false;
    a.mail->open = false;
  }
}

// The header band of every page holds gilded lettering: the board list is
// headed like the posts, the mailbox's pages say MAILBOX.
TEST_F(DemoWindowLayout, EveryBoardAndMailboxPageIsTitledInItsHeader) {
  const test::PaletteSpec palette = plate::platePalette();
  for (const char* sprite :
       {"DLGBBS01.epf", "DLGBBS02.epf", "DLGBBS03.epf", "DLGBBS04.epf", "DLGBBS05.epf", "DLGBBS06.epf", "DLGBBS07.epf"}) {
    SCOPED_TRACE(sprite);
    const RgbaFrame art = app().uiArchives->decodeFrame(sprite, 0, "");
    ASSERT_TRUE(art.valid);
    ASSERT_EQ(art.width, kBoardWindowW);
    int lettering = 0;
    // The header band: under the frame's top border, above the lists.
    for (int y = 10; y < 44; ++y) {
      for (int x = 12; x < 428; ++x) lettering += sameColour(pixelAt(art, x, y), palette.colors[plate::kGoldLight]);
    }
    EXPECT_GT(lettering, 100);
  }
}

// Light lettering on the rows of each box of the user list, beside it.
TEST_F(DemoWindowLayout, TheUserListsOrderAndMarkedOnlyBoxesAreLabelled) {
  const RgbaFrame art = app().uiArchives->decodeFrame("USERLIST.epf", 0, "USERLIST.pal");
  ASSERT_TRUE(art.valid);
  ASSERT_EQ(art.width, kUserListW);
  ASSERT_EQ(art.height, kUserListH);
  const auto lettering = [&art](int x0, int x1, const SDL_Rect& box) {
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y) {
      for (int x = std::max(0, x0); x < std::min(art.width, x1); ++x) {
        const std::uint8_t* p = pixelAt(art, x, y);
        n += p[0] + p[1] + p[2] > 3 * 215 ? 1 : 0;
      }
    }
    return n;
  };
  const struct {
    const char* box;
    SDL_Rect rect;
  } boxes[] = {{"unsorted", kUserListSortOffBox}, {"by name", kUserListSortOnBox}, {"marked only", kUserListMarkedBox}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.box);
    const SDL_Rect& r = b.rect;
    const int left = lettering(r.x - 80, r.x - 1, r);
    const int right = lettering(r.x + r.w + 1, r.x + r.w + 80, r);
    EXPECT_GT(std::max(left, right), 20) << left << " left, " << right << " right";
  }
}

}  // namespace
}  // namespace tavrin::core
