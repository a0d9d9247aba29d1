// The game's windows against the test map server on loopback, with the demo
// world's window data: the frames after entry land in the session's
// records; a click on the Old Merchant opens his talk, each answer arrives
// decoded on the server's side and brings the step it leads to; boards and
// mail answer from what the server keeps; the status page, users online and
// ranking pages answer their requests.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "client/net/game_session.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/request_readers.h"

namespace tavrin::net {
namespace {

// The merchant's entity id in the demo world, and the dialog buttons as sent in replies: back,
// close and next.
constexpr std::uint32_t kMerchant = 3221225473u;
constexpr std::uint8_t kButtonBack = 0;
constexpr std::uint8_t kButtonClose = 1;
constexpr std::uint8_t kButtonNext = 2;

// Parses the demo world file on every call, including the calls inside predicates that run on each
// pump.
test::DemoWorldFile demoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

// Each test enters as Hero through the login and map servers. The seen counters let each helper
// wait for the next dialog or menu after the ones already handled.
class WindowFlow : public ::testing::Test {
 protected:
  // The demo world's characters and windows, changed by `change`.
  void enter(const std::function<void(test::MapServerScript&)>& change = {}) {
    // The change is applied before the servers start, so it shapes everything the server sends
    // from entry on.
    test::MapServerScript script = test::demoWorldScript(demoWorld());
    if (change) change(script);
    test::startMapAndLogin(script, keys, map, login);
    ASSERT_TRUE(test::enterAsHero(session, *login, keys));
  }
  // The next dialog (or menu) the server opens.
  const DialogPrompt& nextDialog() {
    // Waits for the session's dialog counter to pass the count handled so far, then checks that
    // exactly one dialog came. The reference returned is the session's own dialog record, not a
    // copy.
    const int seen = dialogsSeen++;
    EXPECT_TRUE(test::pumpUntil(session, [&] { return session.dialogCounter > seen; })) << "no dialog came";
    EXPECT_EQ(session.dialogCounter, seen + 1) << "more than one dialog came";
    return session.dialog;
  }
  const DialogMenu& nextMenu() {
    // Unlike nextDialog, this does not check that only one menu came.
    const int seen = menusSeen++;
    EXPECT_TRUE(test::pumpUntil(session, [&] { return session.menuCounter > seen; })) << "no menu came";
    return session.menu;
  }
  // The client's answer to the open dialog, as the server reads it.
  std::optional<test::DialogAnswer> reply(std::uint8_t button, std::uint8_t choice = 0,
                                          const std::string& input = {}) {
    // The reply reuses the open dialog's kind, id and reply tag. The request the map server
    // recorded under opcode 0x3A is then decoded the way the server reads it; the result is
    // nullopt when nothing was recorded.
    const DialogPrompt& d = session.dialog;
    EXPECT_TRUE(session.sendDialogReply(static_cast<std::uint8_t>(d.kind), d.dialogId, button, choice, input,
                                        d.replyTag));
    const auto request = map->takeRequest(0x3A);
    if (!request) return std::nullopt;
    return test::readDialogAnswer(request->body());
  }
  // The session call is passed in so it runs before the take. Menu answers, including answers to
  // input prompts, are recorded under opcode 0x39.
  std::optional<test::MenuAnswer> menuAnswer(const std::function<bool()>& send) {
    EXPECT_TRUE(send());
    const auto request = map->takeRequest(0x39);
    if (!request) return std::nullopt;
    return test::readMenuAnswer(request->body());
  }
  // Takes the result of the session's request call, then the board request the server recorded
  // under opcode 0x3B.
  std::optional<test::BoardRequest> boardRequest(bool sent) {
    EXPECT_TRUE(sent);
    const auto request = map->takeRequest(0x3B);
    if (!request) return std::nullopt;
    return test::readBoardRequest(request->body());
  }
  template <typename Counter>
  bool arrives(const Counter& counter, int& seen) {
    // Waits until the counter passes the last value seen, then stores the current value so the
    // next call waits for a newer frame. Returns whether a frame came in time.
    const int before = seen;
    const bool came = test::pumpUntil(session, [&] { return counter > before; });
    seen = counter;
    return came;
  }

  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  GameSession session;
  int dialogsSeen = 0;
  int menusSeen = 0;
};

TEST_F(WindowFlow, AfterEntryThePlayersStatusBelongingsEffectsAndGroupArrive) {
  // All records are awaited together, since the entry frames may take any number of pumps. The
  // numbers checked are the demo world's.
  enter();
  ASSERT_TRUE(test::pumpUntil(session, [&] {
    return session.statusValid && session.inventory.size() == demoWorld().windows.inventory.size() &&
           session.equipment.size() == 2 && session.spells.size() == 3 && session.timedEffects.size() == 2 &&
           session.groupMembers.size() == 2;
  }));
  const StatusValues& v = session.statusValues;
  EXPECT_EQ(v.level, 12);
  EXPECT_EQ(v.vita, 310);
  EXPECT_EQ(v.maxVita, 420);
  EXPECT_EQ(v.mana, 95);
  EXPECT_EQ(v.maxMana, 150);
  EXPECT_EQ(v.exp, 48210);
  EXPECT_EQ(v.expPercent, 42);
  EXPECT_EQ(v.gold, 1375u);
  EXPECT_EQ(v.armorClass, -4);
  EXPECT_EQ(v.inventorySize, 26);
  EXPECT_EQ(session.inventory[0].name, "Red Apple");
  EXPECT_EQ(session.inventory[0].icon, 12);
  EXPECT_EQ(session.inventory[0].count, 5u);
  EXPECT_EQ(session.inventory[3].slot, 5);
  EXPECT_EQ(session.equipment[1].name, "Cloth Robe");
  EXPECT_EQ(session.spells[2].castKind, 1);
  EXPECT_EQ(session.timedEffects[0].name, "Blessing of the Lake");
  EXPECT_TRUE(session.timedEffects[1].byId);
  EXPECT_EQ(session.timedEffects[1].id, 2);
  // The group: the player leads (its id and name from the hello), both
  // with the looks they walk in.
  const test::DemoWorldFile world = demoWorld();
  // The demo actor with player id 601 supplies the second seat's looks.
  test::WorldPlayer wanderer;
  for (const test::DemoActor& a : world.actors) {
    if (a.kind == test::DemoActor::Kind::Player && a.player.id == 601) wanderer = a.player;
  }
  ASSERT_NE(wanderer.face, world.ownLook.face) << "the two faces must differ to tell the seats' looks apart";
  EXPECT_EQ(session.groupMembers[0].id, session.ownEntityId);
  EXPECT_EQ(session.groupMembers[0].name, "Hero");
  EXPECT_TRUE(session.groupMembers[0].highlighted);
  EXPECT_EQ(session.groupMembers[0].face, world.ownLook.face);
  EXPECT_EQ(session.groupMembers[0].hair, world.ownLook.hair);
  EXPECT_EQ(session.groupMembers[1].id, 601u);
  EXPECT_EQ(session.groupMembers[1].name, "Wanderer");
  EXPECT_EQ(session.groupMembers[1].vita, 220u);
  EXPECT_EQ(session.groupMembers[1].face, wanderer.face);
  EXPECT_EQ(session.groupMembers[1].hair, wanderer.hair);
  EXPECT_EQ(session.groupMembers[1].hairDye, wanderer.hairDye) << "the portrait's hair as dyed";
  EXPECT_EQ(session.groupMembers[0].hairDye, world.ownLook.hairDye);
}

// Dialog kinds seen here: 1 for a text, 2 for options, 3 for an input prompt and 4 for a text
// input with a length limit.
TEST_F(WindowFlow, TheMerchantsTalkGoesWhereThePlayersAnswersLeadIt) {
  enter();
  ASSERT_TRUE(session.clickEntity(static_cast<std::int32_t>(kMerchant)));
  const DialogPrompt& hello = nextDialog();
  EXPECT_EQ(hello.kind, 1);
  EXPECT_EQ(hello.dialogId, kMerchant);
  EXPECT_EQ(hello.text.rfind("Welcome to my stall", 0), 0u) << hello.text;
  EXPECT_TRUE(hello.hasNext);
  EXPECT_FALSE(hello.hasPrevious);

  // Next: the menu of choices.
  auto said = reply(kButtonNext);
  ASSERT_TRUE(said);
  EXPECT_EQ(said->kind, 1);
  EXPECT_EQ(said->dialogId, kMerchant);
  EXPECT_EQ(said->button, kButtonNext);
  const DialogPrompt& menu = nextDialog();
  EXPECT_EQ(menu.kind, 2);
  ASSERT_EQ(menu.options.size(), 4u);
  EXPECT_EQ(menu.options[0], "Show me your wares.");

  // The wares: a goods menu, answered by name.
  said = reply(kButtonNext, 1);
  ASSERT_TRUE(said);
  // Choice 1 picks options[0], the wares, so choices count from 1.
  EXPECT_EQ(said->choice, 1);
  const DialogMenu& wares = nextMenu();
  EXPECT_EQ(wares.kind, 2);
  EXPECT_EQ(wares.menuId, kMerchant);
  ASSERT_EQ(wares.entries.size(), 3u);
  EXPECT_EQ(wares.entries[1].name, "Healing Herb");
  EXPECT_EQ(wares.entries[1].value, 20u);
  EXPECT_EQ(wares.entries[1].icon, 45);
  // The goods are answered by the entry's name, not its index.
  const auto bought = menuAnswer([&] { return session.sendDialogInput(session.menu.entries[1].name); });
  ASSERT_TRUE(bought);
  EXPECT_EQ(bought->form, test::MenuAnswer::Form::Goods);
  EXPECT_EQ(bought->name, "Healing Herb");

  // How many: an input prompt carrying the goods chosen, answered with the
  // prompt's reply tag.
  const DialogPrompt& amount = nextDialog();
  EXPECT_EQ(amount.kind, 3);
  EXPECT_EQ(amount.text, "Healing Herb, a fine choice. How many?");
  EXPECT_EQ(amount.replyTag, "count");
  // Although sent as a dialog reply of kind 3, the answer reaches the server as a menu answer in
  // prompt form, under opcode 0x39.
  ASSERT_TRUE(session.sendDialogReply(3, amount.dialogId, kButtonNext, 0, "4", amount.replyTag));
  const auto typed = map->takeRequest(0x39);
  ASSERT_TRUE(typed);
  const auto prompt = test::readMenuAnswer(typed->body());
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->form, test::MenuAnswer::Form::Prompt);
  EXPECT_EQ(prompt->tag, "count");
  EXPECT_EQ(prompt->input, "4");
  const DialogPrompt& sold = nextDialog();
  EXPECT_EQ(sold.kind, 1);
  EXPECT_EQ(sold.text, "4 it is - I will wrap them for you.");
  EXPECT_TRUE(sold.hasPrevious);

  // Back to the choices, then the ledger: a text input.
  ASSERT_TRUE(reply(kButtonBack));
  EXPECT_EQ(nextDialog().kind, 2);
  ASSERT_TRUE(reply(kButtonNext, 3));
  const DialogPrompt& ledger = nextDialog();
  EXPECT_EQ(ledger.kind, 4);
  EXPECT_EQ(ledger.replyTag, "ledger");
  EXPECT_EQ(ledger.maxLength, 16);
  // The typed name comes back in the closing line.
  said = reply(kButtonNext, 0, "Aria");
  ASSERT_TRUE(said);
  EXPECT_EQ(said->kind, 4);
  EXPECT_EQ(said->input, "Aria");
  const DialogPrompt& thanks = nextDialog();
  EXPECT_EQ(thanks.text, "Thank you, Aria. Come back soon!");
  EXPECT_FALSE(thanks.hasNext) << "the closing line ends the talk";

  // Closed, the talk is over: the next click starts it again.
  ASSERT_TRUE(reply(kButtonClose));
  ASSERT_TRUE(session.clickEntity(static_cast<std::int32_t>(kMerchant)));
  EXPECT_EQ(nextDialog().text, hello.text);
}

TEST_F(WindowFlow, TheMerchantOffersThePlayersSlotsAndIgnoresAnswersToOtherDialogs) {
  enter();
  ASSERT_TRUE(session.clickEntity(static_cast<std::int32_t>(kMerchant)));
  nextDialog();
  ASSERT_TRUE(reply(kButtonNext));
  nextDialog();
  // An answer naming another character's dialog changes nothing; the real
  // one leads on.
  ASSERT_TRUE(session.sendDialogReply(2, kMerchant + 1, kButtonNext, 3, "", ""));
  // The stray reply is taken off the server's queue here, so the following reply() reads the real
  // answer and not the stray one.
  ASSERT_TRUE(map->takeRequest(0x3A));
  // Choice 2 opens a kind-4 menu listing every slot the player holds; slot 5 holds the Old Map in
  // the demo.
  ASSERT_TRUE(reply(kButtonNext, 2));
  const DialogMenu& sell = nextMenu();
  EXPECT_EQ(session.dialogCounter, dialogsSeen) << "the stray answer opened a dialog";
  EXPECT_EQ(sell.kind, 4);
  ASSERT_EQ(sell.entries.size(), demoWorld().windows.inventory.size());  // he buys anything
  EXPECT_EQ(sell.entries[3].slot, 5);
  const auto chosen = menuAnswer([&] { return session.selectDialogOption(5); });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->form, test::MenuAnswer::Form::Slot);
  EXPECT_EQ(chosen->slot, 5);
  EXPECT_EQ(nextDialog().text, "Old Map? Hm, I will think about it.");
}

// Each counter holds the last value seen for one kind of board frame, for arrives().
TEST_F(WindowFlow, BoardsAndMailAnswerFromWhatTheServerKeeps) {
  enter();
  int boards = 0;
  int lists = 0;
  int posts = 0;
  int results = 0;
  auto request = boardRequest(session.requestBoardList());
  ASSERT_TRUE(request);
  // The board list is requested with sub 1.
  EXPECT_EQ(request->sub, 1);
  ASSERT_TRUE(arrives(session.boardListCounter, boards));
  ASSERT_EQ(session.boardList.boards.size(), 3u);
  EXPECT_EQ(session.boardList.boards[1].boardId, 2);
  EXPECT_EQ(session.boardList.boards[1].name, "Travellers");
  // The mailbox is listed last, as board 0.
  EXPECT_EQ(session.boardList.boards[2].boardId, 0);

  // A board's posts, newest first.
  request = boardRequest(session.requestPostList(2, true));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->board, 2);
  EXPECT_TRUE(request->fromStart);
  ASSERT_TRUE(arrives(session.postListCounter, lists));
  EXPECT_EQ(session.postList.title, "Travellers");
  EXPECT_TRUE(session.postList.canWrite);
  ASSERT_EQ(session.postList.posts.size(), 3u);
  EXPECT_EQ(session.postList.posts[0].subject, "Selling a fishing rod");
  // Posts are listed newest first, so the oldest, id 1, comes last.
  EXPECT_EQ(session.postList.posts[2].postId, 1);
  EXPECT_EQ(session.postList.posts[2].author, "Wanderer");

  request = boardRequest(session.readPost(2, 1));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->post, 1);
  ASSERT_TRUE(arrives(session.postCounter, posts));
  EXPECT_EQ(session.post.subject, "The old ruin");
  EXPECT_EQ(session.post.body, "Has anyone been inside the ruin to the west?\nI heard singing there at night.");

  // A new post goes on the board under the player's name; only own posts
  // may be deleted.
  request = boardRequest(session.writePost(2, "Lost ring", "A silver ring,\rnear the pier."));
  // The carriage return in the text passes through unchanged. The new post takes id 4, after the
  // demo's three.
  ASSERT_TRUE(request);
  EXPECT_EQ(request->subject, "Lost ring");
  EXPECT_EQ(request->text, "A silver ring,\rnear the pier.");
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_TRUE(session.postResult.resultFlag);
  ASSERT_EQ(map->boards()[1].posts.size(), 4u);
  EXPECT_EQ(map->boards()[1].posts[3].author, "Hero");
  EXPECT_EQ(map->boards()[1].posts[3].id, 4);
  // Post 1 is Wanderer's, so the delete is refused: the success flag is clear, and subTypeSeven
  // marks it as the answer to a delete.
  ASSERT_TRUE(boardRequest(session.deletePost(2, 1)));
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_FALSE(session.postResult.resultFlag);
  EXPECT_TRUE(session.postResult.subTypeSeven);
  ASSERT_TRUE(boardRequest(session.deletePost(2, 4)));
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_TRUE(session.postResult.resultFlag);
  EXPECT_EQ(map->boards()[1].posts.size(), 3u);
  // A board that takes no posts says so.
  ASSERT_TRUE(boardRequest(session.writePost(1, "Hi", "Hello")));
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_FALSE(session.postResult.resultFlag);
  // Board 1 sits at index 0 of the server's boards and keeps its two demo posts.
  EXPECT_EQ(map->boards()[0].posts.size(), 2u);

  // The mailbox: its letters, a letter to oneself arrives in it, one to
  // nobody known does not go.
  request = boardRequest(session.requestMailbox());
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->mail());
  ASSERT_TRUE(arrives(session.postListCounter, lists));
  EXPECT_EQ(session.postList.boardId, 0);
  ASSERT_EQ(session.postList.posts.size(), 2u);
  EXPECT_EQ(session.postList.posts[0].subject, "Meet at the lake?");
  // The recipient is matched without regard to case, so hero reaches the player.
  ASSERT_TRUE(boardRequest(session.sendMail("hero", "Note", "Buy apples.", 0)));
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_TRUE(session.postResult.resultFlag);
  ASSERT_TRUE(boardRequest(session.sendMail("Nobody", "Hi", "Hello", 0)));
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_FALSE(session.postResult.resultFlag);
  EXPECT_EQ(session.postResult.message, "There is no one called Nobody.");
  // Only the letter to oneself was added: the demo's two plus one.
  ASSERT_EQ(map->mail().size(), 3u);
  ASSERT_TRUE(boardRequest(session.readMail(3)));
  ASSERT_TRUE(arrives(session.postCounter, posts));
  EXPECT_EQ(session.post.author, "Hero");
  EXPECT_EQ(session.post.body, "Buy apples.");
  // Deleting letter 1 leaves letters 3 and 2, listed newest first.
  ASSERT_TRUE(boardRequest(session.deleteMail(1)));
  ASSERT_TRUE(arrives(session.postResultCounter, results));
  EXPECT_TRUE(session.postResult.resultFlag);
  ASSERT_TRUE(boardRequest(session.requestMailList(true)));
  ASSERT_TRUE(arrives(session.postListCounter, lists));
  ASSERT_EQ(session.postList.posts.size(), 2u);
  EXPECT_EQ(session.postList.posts[0].postId, 3);
  EXPECT_EQ(session.postList.posts[1].postId, 2);
}

// A board of 25 posts is added. The first page holds ids 25 down to 6, twenty of them; the next
// holds the last five; the one after is empty. Asking from the start again begins at 25.
TEST_F(WindowFlow, LongListsComeInPagesOfTwentyAndAnEmptyPageEndsThem) {
  enter([](test::MapServerScript& script) {
    test::DemoBoard board;
    board.id = 7;
    board.name = "Busy";
    for (int i = 1; i <= 25; ++i) board.posts.push_back({i, "A", 1, 1, "Post " + std::to_string(i), "x", false});
    script.windows.boards.push_back(board);
  });
  int lists = 0;
  const auto page = [&](bool fromStart) {
    EXPECT_TRUE(boardRequest(session.requestPostList(7, fromStart)));
    EXPECT_TRUE(arrives(session.postListCounter, lists));
    std::vector<int> ids;
    for (const PostEntry& p : session.postList.posts) ids.push_back(p.postId);
    return ids;
  };
  const std::vector<int> first = page(true);
  ASSERT_EQ(first.size(), 20u);
  EXPECT_EQ(first.front(), 25);
  EXPECT_EQ(first.back(), 6);
  EXPECT_EQ(page(false), (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_TRUE(page(false).empty());
  EXPECT_EQ(page(true).front(), 25) << "from the start again";
}

TEST_F(WindowFlow, TheStatusPageUsersOnlineAndRankingPagesAnswerTheirRequests) {
  enter();
  int pages = 0;
  int users = 0;
  int rankings = 0;
  ASSERT_TRUE(session.requestStatusPage());
  ASSERT_TRUE(arrives(session.statusPageCounter, pages));
  const StatusPage& page = session.statusPage;
  EXPECT_TRUE(page.valid);
  EXPECT_EQ(page.line3, "Wayfarer");
  EXPECT_EQ(page.partnerLine, "Partner: Wanderer");
  EXPECT_EQ(page.tagText, "Herons");
  // number4 carries the demo's exp, 48210, the same value as the status frame's.
  EXPECT_EQ(page.number4, 48210u);
  ASSERT_EQ(page.legend.size(), 2u);
  EXPECT_EQ(page.legend[1].text, "Chased a rat out of the village");

  // The status request with 1 comes while the group is shown: the group.
  const int groups = session.groupCounter;
  // While the group is shown, the mode-1 request is answered with a group frame, not a status
  // page.
  ASSERT_TRUE(session.requestStatusPageMode1());
  ASSERT_TRUE(test::pumpUntil(session, [&] { return session.groupCounter > groups; }));
  EXPECT_EQ(session.groupMembers.size(), 2u);

  ASSERT_TRUE(session.requestUserList());
  ASSERT_TRUE(arrives(session.userListCounter, users));
  const UserList& list = session.userList;
  // All 38 users come in one list, with the player first under the hello's name.
  ASSERT_EQ(list.users.size(), 38u);
  EXPECT_EQ(list.total, 38);
  EXPECT_EQ(list.users[0].name, "Hero") << "the player as the hello named it";
  EXPECT_EQ(list.users[1].name, "Wanderer");
  EXPECT_TRUE(list.users[1].flagged);

  // Twelve rows of the rat hunt: ten, then the last two, ranked by score.
  ASSERT_TRUE(session.requestRanking(1, 0));
  ASSERT_TRUE(arrives(session.rankingCounter, rankings));
  ASSERT_EQ(session.ranking.categories.size(), 2u);
  EXPECT_EQ(session.ranking.categories[1].name, "Apple Harvest");
  EXPECT_EQ(session.ranking.trailerA, 1);
  EXPECT_EQ(session.ranking.total, 12);
  ASSERT_EQ(session.ranking.rows.size(), 10u);
  EXPECT_EQ(session.ranking.rows[0].rank, 1);
  EXPECT_EQ(session.ranking.rows[0].name, "Wanderer");
  EXPECT_EQ(session.ranking.rows[0].score, 1520u);
  ASSERT_TRUE(session.requestRanking(1, 1));
  ASSERT_TRUE(arrives(session.rankingCounter, rankings));
  ASSERT_EQ(session.ranking.rows.size(), 2u);
  EXPECT_EQ(session.ranking.rows[1].rank, 12);
  EXPECT_EQ(session.ranking.rows[1].name, "Isua");
  ASSERT_TRUE(session.requestRanking(2, 0));
  ASSERT_TRUE(arrives(session.rankingCounter, rankings));
  // trailerA follows the category asked for: 1 before, 2 now.
  EXPECT_EQ(session.ranking.trailerA, 2);
  ASSERT_EQ(session.ranking.rows.size(), 3u);
  EXPECT_EQ(session.ranking.rows[0].name, "Tavi");
}

// What the player does on the own pages, answered as the pages show it: a
// worn item clicked comes off into the first free slot and goes back on
// when used; the option switches turn in the status frame's flags and the
// status page; a spell dragged onto another row trades places with it, or
// moves onto an empty one.
TEST_F(WindowFlow, TheOwnPagesShowWhatThePlayerTakesOffSwitchesAndSwaps) {
  // The cases run in order on one session, each starting from where the one before left the pages.
  enter();
  ASSERT_TRUE(test::pumpUntil(session, [&] {
    return session.statusValid && session.equipment.size() == 2 && session.spells.size() == 3 &&
           session.inventory.size() == demoWorld().windows.inventory.size();
  }));
  int pages = 0;
  ASSERT_TRUE(session.requestStatusPage());
  ASSERT_TRUE(arrives(session.statusPageCounter, pages));
  // These helpers read the session's records by code or slot and return an empty string or 0 when
  // nothing is there.
  const auto worn = [&](int code) {
    for (const EquipmentItem& e : session.equipment) {
      if (e.code == code) return e.name;
    }
    return std::string();
  };
  const auto carried = [&](int slot) {
    for (const InventoryItem& i : session.inventory) {
      if (i.slot == slot) return i.name + " x" + std::to_string(i.count);
    }
    return std::string();
  };
  // Durability is read from extraB, and only for an item whose extraA is 0.
  const auto durability = [&](int slot) {
    for (const InventoryItem& i : session.inventory) {
      if (i.slot == slot && i.extraA == 0) return i.extraB;
    }
    return std::uint32_t{0};
  };
  const auto wornCount = [&](int code) {
    for (const EquipmentItem& e : session.equipment) {
      if (e.code == code) return e.count;
    }
    return std::uint32_t{0};
  };
  const auto spell = [&](int slot) {
    for (const SpellSlot& s : session.spells) {
      if (s.slot == slot) return s.name;
    }
    return std::string();
  };
  const auto flag = [&](std::uint32_t bit) { return (session.playerFlags & bit) != 0; };
  struct Case {
    const char* what;
    std::function<bool()> act;
    std::function<bool()> shows;  // false before the act
  };
  // Traced on the demo: slot 4 is the first free slot, so the robe goes there and the sword to 8.
  // The robe goes back on with count 64. Slot 2 holds another wooden sword. The apples drop from 5
  // to 4. Option 2 is set by a toggle and cleared by setServerOption(2, 1).
  const Case cases[] = {
      {"the robe comes off into the first free slot", [&] { return session.takeOff(2); },
       [&] { return worn(2).empty() && carried(4) == "Cloth Robe x1"; }},
      {"the sword into the next one, keeping its durability", [&] { return session.takeOff(1); },
       [&] { return worn(1).empty() && carried(8) == "Wooden Sword x1" && durability(8) == 88u; }},
      {"the robe used goes back on as worn as it came off", [&] { return session.useItem(4); },
       [&] { return worn(2) == "Cloth Robe" && carried(4).empty() && wornCount(2) == 64u; }},
      {"a sword like the one worn before is put on", [&] { return session.useItem(2); },
       [&] { return worn(1) == "Wooden Sword" && carried(2).empty(); }},
      {"an apple is still eaten", [&] { return session.useItem(1); }, [&] { return carried(1) == "Red Apple x4"; }},
      {"the helmet square", [&] { return session.toggleServerOption(14); }, [&] { return flag(0x2000); }},
      {"the second round button", [&] { return session.toggleServerOption(2); },
       [&] { return flag(0x2) && flag(0x2000); }},
      {"the helmet square again", [&] { return session.toggleServerOption(14); },
       [&] { return flag(0x2) && !flag(0x2000); }},
      {"the first round button", [&] { return session.toggleServerOption(8) && session.requestStatusPage(); },
       [&] { return session.statusPage.flag2; }},
      {"Shift+G", [&] { return session.setServerOption(2, 1); }, [&] { return !flag(0x2); }},
      {"two spells trade rows", [&] { return session.swapSpells(1, 3); },
       [&] { return spell(1) == "Wind Word" && spell(3) == "Mend"; }},
      {"a spell onto an empty row", [&] { return session.swapSpells(2, 7); },
       [&] { return spell(7) == "Spark" && spell(2).empty() && session.spells.size() == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Requiring that the state is not shown yet keeps a case from passing on what an earlier case
    // left.
    ASSERT_FALSE(c.shows());
    ASSERT_TRUE(c.act());
    // The act's answer may take several pumps, so the check waits for it.
    ASSERT_TRUE(test::pumpUntil(session, c.shows));
  }
}

// With no window data, the server sends no status or inventory on entry and answers none of the
// page, list, board or talk requests.
TEST_F(WindowFlow, AServerWithoutAWindowWorldSendsAndAnswersNothingOfIt) {
  enter([](test::MapServerScript& script) { script.windows = {}; });
  ASSERT_TRUE(session.requestStatusPage());
  ASSERT_TRUE(session.requestUserList());
  ASSERT_TRUE(session.requestBoardList());
  ASSERT_TRUE(session.clickEntity(static_cast<std::int32_t>(kMerchant)));
  // The server answers a refresh after those: once its entities (every
  // character of the demo world and the signposts of its map) are back,
  // everything before has been answered.
  const test::DemoWorldFile world = demoWorld();
  std::size_t characters = world.actors.size();
  // Only signposts with an empty map name are counted, the ones the server's own map shows beside
  // the actors.
  for (const test::DemoSignpost& sign : world.travel.signposts) characters += sign.map.empty() ? 1 : 0;
  ASSERT_TRUE(test::pumpUntil(session, [&] { return session.entities.size() == characters; }));
  // Clearing the entities lets the answer to the refresh be told apart from the entry's. Because
  // the refresh is sent after the other requests, its answer shows they were all handled.
  session.entities.clear();
  ASSERT_TRUE(session.requestRefresh());
  ASSERT_TRUE(test::pumpUntil(session, [&] { return session.entities.size() == characters; }));
  EXPECT_FALSE(session.statusValid);
  EXPECT_TRUE(session.inventory.empty());
  EXPECT_EQ(session.statusPageCounter, 0);
  EXPECT_EQ(session.userListCounter, 0);
  EXPECT_EQ(session.boardListCounter, 0);
  EXPECT_EQ(session.dialogCounter, 0);
}

}  // namespace
}  // namespace tavrin::net
