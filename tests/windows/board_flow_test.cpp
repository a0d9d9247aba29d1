// The bulletin boards window and the mailbox in the demo world: the client,
// logged in to the test servers running tools/demo/world.txt, writes a post,
// reads it back and deletes it, pages through long lists, and sends a
// letter to the second player, whose reply arrives in the mailbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kBoardOpcode = 0x31;

test::DemoWorldFile demoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

test::BoardPost numbered(int id, const std::string& what) {
  return test::BoardPost{id, "Crier", 6, 1, what + " " + std::to_string(id), "Text " + std::to_string(id), false};
}

class BoardFlow : public ::testing::Test {
 protected:
  explicit BoardFlow(test::DemoWorldFile world = demoWorld()) : servers(std::move(world)) {}
  void SetUp() override { app = servers.enterGame([](SDL_Scancode) { return false; }); }
  void TearDown() override { app.reset(); }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }
  void type(const std::string& text) { app->handleEvent(test::textInputEvent(text)); }
  void click(const SDL_Rect& r, Uint8 clicks = 1) {
    ASSERT_GT(r.w, 0) << "nothing drawn to click";
    app->handleEvent(test::mouseDownEvent(r.x + r.w / 2, r.y + r.h / 2, SDL_BUTTON_LEFT, clicks));
    app->handleEvent(test::mouseUpEvent(r.x + r.w / 2, r.y + r.h / 2));
  }
  template <typename Done>
  bool until(Done done) {
    return test::runGameFramesUntil(*app, done);
  }
  void frame() {
    until([] { return true; });
  }
  const BoardsWindowState& boards() const { return *app->boards; }
  const MailWindowState& mail() const { return *app->mail; }
  int letters() const { return static_cast<int>(app->session->postList.posts.size()); }
  // The boards window on the post list of the board at `row` of the list.
  void openBoardAt(int row) {
    press(SDL_SCANCODE_B);
    ASSERT_TRUE(until([&] { return boards().open && !boards().waiting && boards().mode == 0; }));
    for (int i = 0; i <= row; ++i) press(SDL_SCANCODE_DOWN);
    press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(until([&] { return boards().mode == 1 && !boards().waiting; }));
  }
  void openMailbox() {
    press(SDL_SCANCODE_M, KMOD_LSHIFT);
    ASSERT_TRUE(until([&] { return mail().open && !mail().waiting; }));
  }

  test::DemoWorldServers servers;
  std::unique_ptr<Application> app;
};

TEST_F(BoardFlow, APostIsWrittenReadBackAndDeleted) {
  press(SDL_SCANCODE_B);
  ASSERT_TRUE(until([&] { return boards().open && !boards().waiting; }));
  ASSERT_EQ(app->session->boardList.boards.size(), 3u);
  EXPECT_EQ(app->session->boardList.boards[2].boardId, 0);
  EXPECT_GT(boards().windowRect.w, 0) << "the window is drawn without its art";
  // Travellers, the second board, takes posts.
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return boards().mode == 1 && !boards().waiting; }));
  EXPECT_EQ(boards().boardTitle, "Travellers");
  ASSERT_EQ(boards().posts.size(), 3u);

  click(boards().buttonRects[1]);  // write
  ASSERT_EQ(boards().mode, 3);
  EXPECT_EQ(boards().composeField, 1);
  frame();
  EXPECT_EQ(boards().buttonRects[5].w, 61);
  type("Lost ring");
  press(SDL_SCANCODE_RETURN);  // on to the body
  EXPECT_EQ(boards().composeField, 2);
  type("A silver ring,");
  press(SDL_SCANCODE_RETURN);
  type("near the pier.");
  frame();
  click(boards().buttonRects[5]);  // send
  EXPECT_EQ(boards().status, "Posting...");
  ASSERT_TRUE(until([&] { return boards().mode == 1 && boards().posts.size() == 4u && !boards().waiting; }));
  EXPECT_EQ(boards().posts[0].subject, "Lost ring");
  EXPECT_EQ(servers.map->boards()[1].posts.back().text, "A silver ring,\rnear the pier.");
  ASSERT_TRUE(until([&] { return boards().status == "Your post is on the board."; }));

  // Read back: a double click on the newest post.
  frame();
  click(SDL_Rect{boards().listRect.x, boards().listRect.y, boards().listRect.w, boards().rowHeight}, 2);
  ASSERT_TRUE(until([&] { return boards().mode == 2 && !boards().readLines.empty(); }));
  EXPECT_EQ(app->session->post.subject, "Lost ring");
  EXPECT_EQ(boards().readLines, (std::vector<std::string>{"A silver ring,", "near the pier."}));

  // Deleted from the reading page: back to a fresh list without it.
  click(boards().buttonRects[3]);
  ASSERT_TRUE(until([&] { return boards().mode == 1 && boards().posts.size() == 3u && !boards().waiting; }));
  EXPECT_EQ(boards().posts[0].subject, "Selling a fishing rod");
  ASSERT_TRUE(until([&] { return boards().status == "The post is deleted."; }));

  // Escape steps back: post list -> board list -> closed.
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(until([&] { return boards().mode == 0 && !boards().waiting; }));
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(boards().open);
}

TEST_F(BoardFlow, TheComposerChecksItsFieldsAndSaysWhyAPostWasRefused) {
  openBoardAt(1);
  click(boards().buttonRects[1]);
  frame();
  // Send stays disabled while the subject or the body is empty.
  click(boards().buttonRects[5]);
  EXPECT_EQ(boards().mode, 3);
  EXPECT_TRUE(boards().status.empty());
  // The subject takes at most 52 bytes, cut at a whole character.
  for (int i = 0; i < 5; ++i) type(std::string(10, 's'));
  type("s\xC3\xA9");
  EXPECT_EQ(boards().subject, std::string(51, 's'));
  press(SDL_SCANCODE_RETURN);
  type("body");
  app->session->connected = false;
  pressBoardButton(*app, 5);
  EXPECT_EQ(boards().status, "Not connected: the post was not sent.");
  EXPECT_EQ(boards().mode, 3);
  // Escape drops the field first, then leaves the composer.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(boards().composeField, 0);
  EXPECT_EQ(boards().mode, 3);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(boards().mode, 1);
  // Writing again starts from empty fields.
  app->session->connected = true;
  pressBoardButton(*app, 1);
  EXPECT_TRUE(boards().subject.empty());
  EXPECT_TRUE(boards().body.empty());
}

TEST_F(BoardFlow, TheSelectedRowIsDrawnInTheSelectionColour) {
  openBoardAt(1);
  const auto pixel = [&](int x, int y) {
    std::uint8_t px[4] = {};
    const SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  const SDL_Rect list = boards().listRect;
  const int secondRow = list.y + boards().rowHeight + boards().rowHeight - 1;
  EXPECT_NE(pixel(list.x + 1, secondRow), (std::array<int, 3>{238, 216, 160}));
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_DOWN);
  EXPECT_EQ(boards().selectedRow, 1);
  frame();
  EXPECT_EQ(pixel(list.x + 1, secondRow), (std::array<int, 3>{238, 216, 160}));
  EXPECT_EQ(pixel(list.x + 380, secondRow), (std::array<int, 3>{238, 216, 160}));
  EXPECT_NE(pixel(list.x + 1, list.y + 1), (std::array<int, 3>{238, 216, 160}));
}

TEST_F(BoardFlow, TheHudMenuRowsOpenTheWindowsWhichHoldTheArrowKeys) {
  EXPECT_FALSE(app->movementLockout());
  for (int row : {0, 1}) {
    app->hud->hudMenuOpen = true;
    frame();
    click(app->hud->hudMenuRows[static_cast<std::size_t>(row)]);
    EXPECT_FALSE(app->hud->hudMenuOpen);
    EXPECT_EQ(boards().open, row == 0);
    EXPECT_EQ(mail().open, row == 1);
    EXPECT_TRUE(app->movementLockout());
  }
  // Escape closes the mailbox; the game has the keys again.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(mail().open);
  EXPECT_FALSE(app->movementLockout());
}

TEST_F(BoardFlow, TheMailboxBoardOpensTheMailbox) {
  press(SDL_SCANCODE_B);
  ASSERT_TRUE(until([&] { return boards().open && !boards().waiting; }));
  for (int i = 0; i < 3; ++i) press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(boards().open);
  ASSERT_TRUE(until([&] { return mail().open && !mail().waiting && letters() == 2; }));
  // And opening the boards closes the mailbox.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(mail().open);
}

TEST_F(BoardFlow, ALetterToTheSecondPlayerIsAnsweredAndTheAnswerReadAndDeleted) {
  openMailbox();
  ASSERT_EQ(letters(), 2);
  click(mail().buttonRects[1]);  // write
  ASSERT_EQ(mail().page, 2);
  frame();
  click(mail().toRect);
  type("Wanderer");
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(mail().composeField, 2);
  type("Apples");
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(mail().composeField, 3);
  type("I will bring apples too.");
  frame();
  click(mail().buttonRects[6]);  // send
  EXPECT_EQ(mail().page, 0);
  EXPECT_TRUE(mail().to.empty());
  ASSERT_TRUE(until([&] { return mail().status == "Your letter is on its way."; }));
  EXPECT_TRUE(app->confirmations->noticeBoxOpen);
  app->confirmations->noticeBoxOpen = false;

  app->openMail();
  ASSERT_TRUE(until([&] { return mail().open && !mail().waiting && letters() == 3; }));
  const net::PostEntry& reply = app->session->postList.posts[0];
  EXPECT_EQ(reply.author, "Wanderer");
  EXPECT_EQ(reply.subject, "re: Apples");
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return mail().page == 1 && !mail().readLines.empty(); }));
  EXPECT_EQ(mail().readLines, (std::vector<std::string>{"Thank you for your letter!", "See you by the lake."}));

  // A reply keeps a subject that starts with "re:".
  pressMailButton(*app, 2);
  EXPECT_EQ(mail().page, 2);
  EXPECT_EQ(mail().to, "Wanderer");
  EXPECT_EQ(mail().subject, "re: Apples");
  pressMailButton(*app, 7);  // cancel

  // Deleting asks first; N keeps the letter, Y deletes it.
  pressMailButton(*app, 0);  // view the letter still selected
  ASSERT_TRUE(until([&] { return mail().page == 1; }));
  ASSERT_EQ(app->session->post.postId, reply.postId);
  frame();
  click(mail().buttonRects[3]);
  ASSERT_TRUE(mail().confirmOpen);
  press(SDL_SCANCODE_B);  // every other key is taken silently
  EXPECT_FALSE(boards().open);
  press(SDL_SCANCODE_N);
  EXPECT_FALSE(mail().confirmOpen);
  EXPECT_EQ(servers.map->mail().size(), 3u);
  click(mail().buttonRects[3]);
  press(SDL_SCANCODE_Y);
  ASSERT_TRUE(until([&] { return mail().page == 0 && !mail().confirmOpen && letters() == 2; }));
  EXPECT_EQ(servers.map->mail().size(), 2u);
}

// A board's post list that comes in while the mailbox is open (the late
// answer to a request of the boards window) is no list of letters: the
// mailbox keeps waiting for its own, and keeps showing and acting on the
// letters it has.
TEST_F(BoardFlow, TheMailboxTakesOnlyTheMailboxBoardsLists) {
  net::PostList board;
  board.boardId = 1;
  board.title = "Travellers";
  board.canWrite = true;
  board.secondFlag = true;
  board.posts = {{false, 700, "Crier", 6, 1, "Not a letter"}, {false, 701, "Crier", 6, 2, "Nor this"}};
  const auto boardListArrives = [&] {
    const int counter = app->session->postListCounter;
    ASSERT_TRUE(servers.map->send(kBoardOpcode, test::postListBody(board, 2)));
    ASSERT_TRUE(until([&] { return app->session->postListCounter > counter; }));
    frame();
  };

  // Opened without asking (the request goes out below, by hand): the
  // board's list does not end the waiting.
  app->session->connected = false;
  app->openMail();
  app->session->connected = true;
  boardListArrives();
  EXPECT_TRUE(mail().waiting);
  ASSERT_TRUE(app->session->requestMailbox());
  ASSERT_TRUE(until([&] { return !mail().waiting; }));
  ASSERT_EQ(letters(), 2);
  const std::vector<net::PostEntry> shown = app->session->postList.posts;

  // With the letters shown, the board's list again: the rows stay letters.
  boardListArrives();
  EXPECT_EQ(mail().page, 0);
  press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);  // reads the first letter
  ASSERT_TRUE(until([&] { return mail().page == 1 && !mail().readLines.empty(); }));
  EXPECT_EQ(app->session->post.postId, shown[0].postId);
  EXPECT_EQ(app->session->post.subject, shown[0].subject);

  // Back on the list, with the board's list last: Delete deletes a letter.
  pressMailButton(*app, 4);  // up: the list from its start
  ASSERT_TRUE(until([&] { return mail().page == 0 && !mail().waiting; }));
  boardListArrives();
  press(SDL_SCANCODE_DOWN);
  frame();
  click(mail().buttonRects[3]);
  ASSERT_TRUE(mail().confirmOpen);
  EXPECT_EQ(mail().pendingDeleteId, shown[0].postId);
  press(SDL_SCANCODE_Y);
  ASSERT_TRUE(until([&] { return servers.map->mail().size() == 1u; }));
  EXPECT_EQ(servers.map->mail()[0].id, shown[1].postId);
}

// A board's post (the answer to a read of the boards window) that arrives
// while the mailbox is open is no letter: on the list it turns no page, and
// while a letter is read it replaces nothing the page shows, answers or
// deletes. A letter the mailbox asked for is still taken.
TEST_F(BoardFlow, TheMailboxTakesOnlyTheLettersItAskedFor) {
  const net::Post boardPost{700, false, "Crier", 6, 1, "Not a letter", "Posted on the board."};
  const auto boardPostArrives = [&] {
    const int counter = app->session->postCounter;
    ASSERT_TRUE(servers.map->send(kBoardOpcode, test::postBody(boardPost, 3)));
    ASSERT_TRUE(until([&] { return app->session->postCounter > counter; }));
    frame();
  };
  openMailbox();
  ASSERT_EQ(letters(), 2);
  const std::vector<net::PostEntry> shown = mail().letters.posts;

  // On the list: the page stays, and Delete asks about the selected letter.
  boardPostArrives();
  EXPECT_EQ(mail().page, 0);
  press(SDL_SCANCODE_DOWN);
  frame();
  click(mail().buttonRects[3]);
  ASSERT_TRUE(mail().confirmOpen);
  EXPECT_EQ(mail().pendingDeleteId, shown[0].postId);
  press(SDL_SCANCODE_N);

  // The mailbox's own read is answered: the letter is shown.
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return mail().page == 1 && !mail().readLines.empty(); }));
  ASSERT_EQ(app->session->post.postId, shown[0].postId);
  const std::vector<std::string> lines = mail().readLines;

  // While it is read: the board's post leaves the page, the reply and the
  // delete with the letter.
  boardPostArrives();
  EXPECT_EQ(mail().page, 1);
  EXPECT_EQ(mail().readLines, lines);
  click(mail().buttonRects[3]);
  ASSERT_TRUE(mail().confirmOpen);
  EXPECT_EQ(mail().pendingDeleteId, shown[0].postId);
  press(SDL_SCANCODE_N);
  pressMailButton(*app, 2);  // reply
  EXPECT_EQ(mail().to, shown[0].author);
  pressMailButton(*app, 7);  // cancel

  // Deleted from the list (the letter still selected): the letter, never
  // the board's post.
  frame();
  click(mail().buttonRects[3]);
  press(SDL_SCANCODE_Y);
  ASSERT_TRUE(until([&] { return servers.map->mail().size() == 1u; }));
  EXPECT_EQ(servers.map->mail()[0].id, shown[1].postId);
  for (const test::MapRequest& r : servers.map->requestsWith(0x3B)) {
    const net::Bytes body = r.body();
    EXPECT_FALSE(body.size() >= 5 && body[0] == 5 && ((body[3] << 8) | body[4]) == boardPost.postId)
        << "a delete asked for the board's post";
  }
}

TEST_F(BoardFlow, TheMailComposerNamesTheMissingFieldAndKeepsItsLimits) {
  openMailbox();
  pressMailButton(*app, 1);
  pressMailButton(*app, 6);
  EXPECT_EQ(mail().status, "Who is it for? Fill in TO.");
  frame();
  click(mail().toRect);
  type("A name longer than 16");
  EXPECT_EQ(mail().to, "A name longer th");
  pressMailButton(*app, 6);
  EXPECT_EQ(mail().status, "Give it a SUBJECT.");
  click(mail().subjectRect);
  type("Hi");
  pressMailButton(*app, 6);
  EXPECT_EQ(mail().status, "The letter is empty.");
  // A body typed earlier stays through Write; reopening empties it.
  click(mail().bodyRect);
  type("Kept");
  pressMailButton(*app, 1);
  EXPECT_EQ(mail().body, "Kept");
  EXPECT_TRUE(mail().to.empty());
  // Tab walks TO, SUBJECT, the body, then the buttons; the field with the
  // keyboard follows, and Return on the focused Cancel button leaves.
  press(SDL_SCANCODE_ESCAPE);  // the body lets the keyboard go
  EXPECT_EQ(mail().composeField, 0);
  EXPECT_TRUE(mail().open);
  frame();
  const int expected[] = {1, 2, 3, 0, 0};
  for (int field : expected) {
    press(SDL_SCANCODE_TAB);
    frame();
    EXPECT_EQ(mail().composeField, field);
  }
  EXPECT_EQ(mail().focus.currentId, 7);
  press(SDL_SCANCODE_RETURN);
  EXPECT_EQ(mail().page, 0);
  EXPECT_TRUE(mail().body.empty());
  app->openMail();
  EXPECT_TRUE(mail().body.empty());
}

struct PagingCase {
  int posts;
  int letters;
};

class Paging : public BoardFlow, public ::testing::WithParamInterface<PagingCase> {
 protected:
  Paging() : BoardFlow(LongBoardFlowWorld(GetParam())) {}
  static test::DemoWorldFile LongBoardFlowWorld(const PagingCase& c) {
    test::DemoWorldFile world = demoWorld();
    test::DemoBoard busy;
    busy.id = 9;
    busy.name = "Busy";
    busy.canWrite = true;
    for (int i = 1; i <= c.posts; ++i) busy.posts.push_back(numbered(i, "Post"));
    world.windows.boards.push_back(busy);
    world.windows.mail.clear();
    for (int i = 1; i <= c.letters; ++i) world.windows.mail.push_back(numbered(i, "Letter"));
    return world;
  }
};

// The post list asks for a further page only after a full one, and only
// once the end of what came is shown; an empty further page ends it.
TEST_P(Paging, PostListsGrowPageByPageUntilAShortOrEmptyPage) {
  const PagingCase c = GetParam();
  openBoardAt(2);
  EXPECT_EQ(boards().boardTitle, "Busy");
  for (int i = 0; i < 10; ++i) {
    press(SDL_SCANCODE_PAGEDOWN);
    ASSERT_TRUE(until([&] { return !boards().waiting; }));
  }
  EXPECT_EQ(static_cast<int>(boards().posts.size()), c.posts);
  EXPECT_FALSE(boards().morePosts);
  // Newest first, each post once.
  ASSERT_FALSE(boards().posts.empty());
  EXPECT_EQ(boards().posts.front().postId, c.posts);
  EXPECT_EQ(boards().posts.back().postId, 1);
}

// The letter list: up asks for the next page only with 20 letters or more;
// an empty next page goes back to the first page.
TEST_P(Paging, TheLetterListPagesOnWithTwentyLetters) {
  const PagingCase c = GetParam();
  openMailbox();
  ASSERT_EQ(letters(), std::min(c.letters, 20));
  const int counter = app->session->postListCounter;
  pressMailButton(*app, 4);
  if (c.letters < 20) {
    EXPECT_FALSE(mail().waiting);
    frame();
    EXPECT_EQ(app->session->postListCounter, counter);
    return;
  }
  ASSERT_TRUE(until([&] { return !mail().waiting && app->session->postListCounter > counter; }));
  if (c.letters == 20) {
    // The empty second page sent the list back to its start.
    ASSERT_TRUE(until([&] { return !mail().waiting && letters() == 20; }));
    EXPECT_EQ(app->session->postList.posts.front().postId, 20);
  } else {
    EXPECT_EQ(letters(), std::min(c.letters - 20, 20));
    EXPECT_EQ(app->session->postList.posts.front().postId, c.letters - 20);
  }
}

INSTANTIATE_TEST_SUITE_P(BoardFlow, Paging,
                         ::testing::Values(PagingCase{19, 19}, PagingCase{20, 20}, PagingCase{25, 25},
                                           PagingCase{40, 41}));

}  // namespace
}  // namespace tavrin::core
