// The text of the boards window and the mailbox on a started application
// (headless, no interface art: both draw on the plain plate): written with
// their window font, the pixel font first, rendered solid at its own size,
// in rows as high as that font's face (plus 2 unless it is fixed-width);
// the board list has no caption. Each case runs with the installation's
// own pixel font missing (the proportional stand-in) and with a
// fixed-width one in its place.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "platform/system_fonts.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

struct InkBox {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive; below left when nothing is inked
  int bottom = -1;
  bool operator==(const InkBox&) const = default;
};

std::ostream& operator<<(std::ostream& out, const InkBox& b) {
  return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

void take(InkBox& box, bool& any, int x, int y) {
  if (!any) box = InkBox{x, y, x, y};
  box.left = std::min(box.left, x);
  box.top = std::min(box.top, y);
  box.right = std::max(box.right, x);
  box.bottom = std::max(box.bottom, y);
  any = true;
}

// Where a solid rendering of `text` in `font` puts ink, relative to the
// rendering's top-left corner.
InkBox solidInk(TTF_Font* font, const std::string& text) {
  InkBox box;
  bool any = false;
  SDL_Surface* surface = TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return box;
  SDL_LockSurface(surface);
  const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (pixels[y * surface->pitch + x] != 0) take(box, any, x, y);
    }
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return box;
}

class BoardWindowText : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      const std::string mono = platform::systemFontPath("consola.ttf");
      if (mono.empty()) GTEST_SKIP() << "no fixed-width font installed";
      harness.writeFile("assets/fonts/tavrin_pixel.ttf", test::readFileBytes(mono));
    }
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
    ASSERT_TRUE(app().pixelFont && app().pixelFont->get());
    font = app().pixelFont->get();
    ASSERT_EQ(TTF_FontFaceIsFixedWidth(font) != 0, GetParam());
  }
  Application& app() { return harness.app(); }
  net::GameSession& session() { return *app().session; }
  void frame() {
    app().update(1.0 / 60.0);
    SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app().renderer->get());
    app().renderGame();
  }
  // A post list of `board` with one post arrives.
  void postListArrives(int board) {
    net::PostList list;
    list.boardId = board;
    list.title = board == 0 ? "Mailbox" : "Travellers";
    if (board != 0) list.posts = {{false, 7, "Crier", 6, 1, "Hello"}};
    session().postList = list;
    ++session().postListCounter;
    frame();
  }
  // The face's rows: its height, plus 2 unless it is fixed-width.
  int rowsOf(int least) const {
    return std::max(least, TTF_FontHeight(font) + (TTF_FontFaceIsFixedWidth(font) ? 0 : 2));
  }
  // The canvas's pixels of `area`, row by row, as r, g, b.
  std::vector<std::array<std::uint8_t, 3>> pixels(const SDL_Rect& area) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(area.w * area.h * 4));
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), area.w * 4), 0)
        << SDL_GetError();
    std::vector<std::array<std::uint8_t, 3>> out;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) out.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
    return out;
  }
  // The pixels of exactly `colour` in `area`, relative to (ox, oy).
  InkBox inkOf(const SDL_Rect& area, std::array<std::uint8_t, 3> colour, int ox, int oy) {
    const auto all = pixels(area);
    InkBox box;
    bool any = false;
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        if (all[static_cast<std::size_t>(y * area.w + x)] == colour) take(box, any, area.x + x - ox, area.y + y - oy);
      }
    }
    return box;
  }

  test::AppHarness harness;
  TTF_Font* font = nullptr;
};

TEST_P(BoardWindowText, RowsAreAsHighAsTheWindowFont) {
  app().openBoards();
  frame();
  ASSERT_TRUE(app().boards->open);
  EXPECT_EQ(app().boards->rowHeight, rowsOf(14));  // the board list
  EXPECT_EQ(app().boards->visibleRows, 301 / rowsOf(14));
  postListArrives(5);
  ASSERT_EQ(app().boards->mode, 1);
  EXPECT_EQ(app().boards->rowHeight, rowsOf(13));
  EXPECT_EQ(app().boards->visibleRows, 275 / rowsOf(13));

  app().openMail();
  frame();
  ASSERT_TRUE(app().mail->open);
  EXPECT_EQ(app().mail->rowHeight, rowsOf(13));
  EXPECT_EQ(app().mail->visibleRows, 284 / rowsOf(13));
}

TEST_P(BoardWindowText, TextIsTheWindowFontRenderedSolidAtItsOwnSize) {
  // The boards' status line at (x + 22, y + 354), in the highlight colour.
  const std::string status = "Posting to Wg";
  app().openBoards();
  app().boards->status = status;
  frame();
  const SDL_Rect& b = app().boards->windowRect;
  ASSERT_GT(b.w, 0);
  EXPECT_EQ(inkOf(SDL_Rect{b.x + 16, b.y + 350, 400, 22}, {255, 224, 138}, b.x + 22, b.y + 354),
            solidInk(font, status));

  // The mailbox's empty list: "(no mail)" at the list's (7, 5), in white.
  app().openMail();
  postListArrives(0);
  const SDL_Rect& list = app().mail->listRect;
  ASSERT_GT(list.w, 0);
  EXPECT_EQ(inkOf(SDL_Rect{list.x, list.y, 200, 40}, {255, 255, 255}, list.x + 7, list.y + 5),
            solidInk(font, "(no mail)"));
}

TEST_P(BoardWindowText, TheBoardListHasNoCaption) {
  app().openBoards();
  frame();
  const SDL_Rect& b = app().boards->windowRect;
  ASSERT_GT(b.w, 0);
  // Above the list, the plate alone.
  const SDL_Rect top{b.x + 12, b.y + 12, 300, 34};
  const auto all = pixels(top);
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(all[i], all[0]) << "at " << i % 300 + 12 << "," << i / 300 + 12;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, BoardWindowText, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "FixedWidth" : "Proportional";
                         });

}  // namespace
}  // namespace tavrin::core
