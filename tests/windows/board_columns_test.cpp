// The list columns of the mailbox and the boards window in the demo world:
// the client, logged in to the test servers running tools/demo/world.txt
// with the demo installation, writes the senders in the installation's own
// pixel font, and every sender of the demo's letters and posts ends before
// the date column (the mailbox does not shorten its senders; the boards
// window would cut one that is too wide).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/demo/demo_fonts.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

class BoardColumns : public ::testing::Test {
 protected:
  BoardColumns() : servers(test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")) {}
  void SetUp() override { app = servers.enterGame([](SDL_Scancode) { return false; }); }
  void TearDown() override { app.reset(); }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }
  template <typename Done>
  bool until(Done done) {
    return test::runGameFramesUntil(*app, done);
  }
  const BoardsWindowState& boards() const { return *app->boards; }
  const MailWindowState& mail() const { return *app->mail; }

  // The senders of the mailbox's letters.
  std::vector<std::string> letterSenders() {
    press(SDL_SCANCODE_M, KMOD_LSHIFT);
    EXPECT_TRUE(until([&] { return mail().open && !mail().waiting && !app->session->postList.posts.empty(); }));
    std::vector<std::string> senders;
    for (const net::PostEntry& letter : app->session->postList.posts) senders.push_back(letter.author);
    press(SDL_SCANCODE_ESCAPE);
    return senders;
  }
  // The authors of every board's posts (the mailbox board aside).
  std::vector<std::string> postAuthors() {
    std::vector<std::string> authors;
    press(SDL_SCANCODE_B);
    EXPECT_TRUE(until([&] { return boards().open && !boards().waiting && boards().mode == 0; }));
    const int count = static_cast<int>(app->session->boardList.boards.size());
    for (int row = 0; row < count; ++row) {
      if (app->session->boardList.boards[static_cast<std::size_t>(row)].boardId == 0) continue;
      for (int i = 0; i <= row; ++i) press(SDL_SCANCODE_DOWN);
      press(SDL_SCANCODE_RETURN);
      EXPECT_TRUE(until([&] { return boards().mode == 1 && !boards().waiting; }));
      for (const net::PostEntry& post : boards().posts) authors.push_back(post.author);
      press(SDL_SCANCODE_ESCAPE);  // back to the board list
      EXPECT_TRUE(until([&] { return boards().mode == 0 && !boards().waiting; }));
    }
    return authors;
  }
  int widthOf(const std::string& text) {
    int w = 0;
    int h = 0;
    EXPECT_EQ(TTF_SizeUTF8(app->pixelFont->get(), text.c_str(), &w, &h), 0) << TTF_GetError();
    return w;
  }

  test::DemoWorldServers servers;
  std::unique_ptr<Application> app;
};

TEST_F(BoardColumns, TheDemoInstallationsPixelFontIsTheOneOpened) {
  const std::filesystem::path installed = servers.dir.path() / test::demo::kPixelFontPath;
  ASSERT_TRUE(std::filesystem::is_regular_file(installed));
  EXPECT_TRUE(std::filesystem::is_regular_file(servers.dir.path() / test::demo::kPixelFontLicencePath));
  ASSERT_TRUE(app->pixelFont && app->pixelFont->get());
  TTF_Font* own = TTF_OpenFont(installed.string().c_str(), 14 * app->uiScale);
  ASSERT_NE(own, nullptr) << TTF_GetError();
  EXPECT_STREQ(TTF_FontFaceFamilyName(app->pixelFont->get()), TTF_FontFaceFamilyName(own));
  EXPECT_EQ(TTF_FontHeight(app->pixelFont->get()), TTF_FontHeight(own));
  TTF_CloseFont(own);
}

// Each window's sender column: where the sender starts, where the date
// starts, and the width the window cuts a sender to (0: not cut).
TEST_F(BoardColumns, EveryDemoSenderEndsBeforeTheDateColumn) {
  struct Column {
    const char* window;
    std::vector<std::string> senders;
    int sender;
    int date;
    int cutTo;
  };
  const std::vector<Column> columns = {
      {"mailbox", letterSenders(), 39, 105, 0},
      {"boards", postAuthors(), 41, 121, 76},
  };
  for (const Column& column : columns) {
    SCOPED_TRACE(column.window);
    EXPECT_FALSE(column.senders.empty());
    for (const std::string& sender : column.senders) {
      // With a space's room left before the date.
      EXPECT_LE(column.sender + widthOf(sender + " "), column.date) << sender;
      if (column.cutTo > 0) EXPECT_LE(widthOf(sender), column.cutTo) << sender << " is shown whole";
    }
  }
}

}  // namespace
}  // namespace tavrin::core
