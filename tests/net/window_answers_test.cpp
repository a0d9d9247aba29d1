// The test map server's window answers without a connection, in the demo
// world: requests that do not fit the open step of a talk are dropped
// without a frame and leave the talk where it was, and board requests that
// name nothing the server keeps are answered with the result that says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/composite_requests.h"
#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/inventory_answers.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/own_page_answers.h"
#include "tests/support/testserver/window_answers.h"

namespace tavrin::test {
namespace {

// Demo-world entity ids: the merchant's talk is the one the first cases walk through, and the rat
// is clicked as a character that has no talk.
constexpr std::uint32_t kMerchant = 3221225473u;
constexpr std::uint32_t kRat = 1073741825u;

// A frame as given to answer() or as caught from its send callback; the defaulted comparison lets
// whole lists of sent frames be checked with EXPECT_EQ and searched with std::find.
struct Frame {
  std::uint8_t opcode = 0;
  Bytes body;
  bool operator==(const Frame&) const = default;
};
using Frames = std::vector<Frame>;

// Builds a well-formed click body: a leading 0, then the four id bytes with the most significant
// first, five bytes in all. The stray cases alter the leading byte or append a sixth byte to make
// malformed clicks.
Bytes click(std::uint32_t id) { return {0, static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16),
                                        static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id)}; }
Frame clickOn(std::uint32_t id) { return {kClickEntityOpcode, click(id)}; }
// The id defaults to the merchant's, so an answer to another character differs only in its last
// argument; the input text is always empty here.
Frame dialogAnswer(std::uint8_t kind, std::uint8_t button, std::uint8_t choice = 0, std::uint32_t id = kMerchant) {
  return {kDialogAnswerOpcode, net::buildDialogAnswer(kind, id, button, choice, "")};
}
Frame goods(const std::string& name) { return {kMenuAnswerOpcode, net::buildTextMenuAnswer(name)}; }
// An eight-byte menu answer whose last byte names the slot; the leading bytes are fixed as
// written.
Frame slot(std::uint8_t s) { return {kMenuAnswerOpcode, {4, 4, 0, 0, 0, 0, 0, s}}; }
Frame prompt(const std::string& tag, const std::string& input) {
  return {kMenuAnswerOpcode, net::buildPromptAnswer(2, tag, input)};
}
// Eight zero bytes, the menu answer the cases treat as a closed menu.
Frame closed() { return {kMenuAnswerOpcode, Bytes(8, 0)}; }
Frame board(const Bytes& payload) { return {kBoardRequestOpcode, payload}; }

// Each test starts from the demo world's window data with one player, Hero, id 4242, and a clock
// fixed at month 6, day 1, so dated mail can be checked.
class WindowAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path comes from TAVRIN_SOURCE_DIR. A missing file leaves the text empty, parsing then
    // fails, and the assertion prints the parser's error.
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto world = parseDemoWorldFile(text.str(), error);
    ASSERT_TRUE(world) << error;
    script = demoWorldScript(*world);
    // begin() must come before any answer. Tests call it again to stand for a new connection: the
    // open talk starts over, while boards and papers are kept.
    answers.begin(script.windows, 4242, "Hero", script.players);
    answers.setToday([] { return std::pair<int, int>{6, 1}; });
  }
  // What the server sends for the requests.
  Frames ask(const Frames& requests) {
    // Every request must be accepted, even one that is dropped. A dropped request shows as no
    // frames sent, not as a false return.
    Frames sent;
    // The callback records each frame and always reports success.
    const WindowAnswers::Send send = [&](std::uint8_t opcode, const Bytes& body) {
      sent.push_back({opcode, body});
      return true;
    };
    for (const Frame& r : requests) EXPECT_TRUE(answers.answer(r.opcode, r.body, send));
    return sent;
  }

  MapServerScript script;
  WindowAnswers answers;
};

// Each case replays its path from a fresh begin() and checks the step it reached. It then sends
// one stray request and expects neither a frame nor a change of step.
TEST_F(WindowAnswersTest, AnswersThatDoNotFitTheOpenStepAreDroppedAndTheTalkStaysWhereItWas) {
  const Frames toHello = {clickOn(kMerchant)};
  const Frames toMenu = {clickOn(kMerchant), dialogAnswer(1, 2)};
  // Choice 1 is the first option, the wares. Choice 2, in toSell, opens the menu of the player's
  // slots, whose step is merchant.buy.
  const Frames toWares = {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 2, 1)};
  const Frames toCount = {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 2, 1), goods("Red Apple")};
  const Frames toSell = {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 2, 2)};
  struct Case {
    const char* what;
    const Frames* path;
    std::string step;
    Frame stray;
  };
  // Requests for other windows are included too: while a talk is open, a malformed board, ranking,
  // status or user-list request must not touch it. The ranking body built further down is 3 + 9 +
  // 1 = 13 bytes, so 12 zero bytes is one short.
  const Case cases[] = {
      {"a click on someone without a talk", &toHello, "merchant.hello", clickOn(kRat)},
      {"a click whose first byte is not 0", &toHello, "merchant.hello", {kClickEntityOpcode, {1, 0xC0, 0, 0, 1}}},
      {"a click with a byte more", &toHello, "merchant.hello",
       {kClickEntityOpcode, {0, 0xC0, 0, 0, 1, 0}}},
      {"an options answer to a text", &toHello, "merchant.hello", dialogAnswer(2, 2, 1)},
      {"an answer to another character", &toHello, "merchant.hello", dialogAnswer(1, 2, 0, kMerchant + 1)},
      {"an answer cut short", &toHello, "merchant.hello", {kDialogAnswerOpcode, {1, 1, 0xC0, 0, 0, 1, 0, 0, 2}}},
      {"a goods answer to a text", &toHello, "merchant.hello", goods("Red Apple")},
      {"a closed menu while a text is open", &toHello, "merchant.hello", closed()},
      {"an unknown board request", &toHello, "merchant.hello", board({7})},
      {"a ranking request a byte short", &toHello, "merchant.hello", {kRankingRequestOpcode, Bytes(12, 0)}},
      {"a status request with two bytes", &toHello, "merchant.hello", {kStatusPageRequestOpcode, {0, 0}}},
      {"a user list request with a body", &toHello, "merchant.hello", {kUserListRequestOpcode, {0}}},
      {"no option chosen", &toMenu, "merchant.menu", dialogAnswer(2, 2, 0)},
      {"an option past the last", &toMenu, "merchant.menu", dialogAnswer(2, 2, 5)},
      {"goods the merchant does not offer", &toWares, "merchant.wares", goods("Golden Apple")},
      {"an options answer to the goods", &toWares, "merchant.wares", dialogAnswer(2, 2, 1)},
      {"a slot answer to the goods", &toWares, "merchant.wares", slot(1)},
      {"a prompt answer to the goods", &toWares, "merchant.wares", prompt("count", "2")},
      {"the reply tag of another prompt", &toCount, "merchant.count", prompt("ledger", "2")},
      {"goods answering the prompt", &toCount, "merchant.count", goods("Red Apple")},
      {"a slot the player has no item in", &toSell, "merchant.buy", slot(4)},
      {"goods answering the slots", &toSell, "merchant.buy", goods("Red Apple")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset is needed because the case before may have left the talk at a later step.
    answers.begin(script.windows, 4242, "Hero", script.players);
    ask(*c.path);
    // Asserted first, since a path that stopped early would make the stray's silence prove
    // nothing.
    ASSERT_EQ(answers.openStep(), c.step);
    EXPECT_TRUE(ask({c.stray}).empty());
    EXPECT_EQ(answers.openStep(), c.step);
  }
}

// Each way of closing must leave no open step. The replayed answers that follow come without a new
// click, so they find nothing to answer.
TEST_F(WindowAnswersTest, ClosingATalkEndsItAndLaterAnswersFindNothingOpen) {
  // Option 4 leads to a text with no next step, so Next on it ends the talk. The prompt is closed
  // by building its answer with 1 where prompt() uses 2.
  const struct {
    const char* what;
    Frames path;
  } cases[] = {
      {"a text closed", {clickOn(kMerchant), dialogAnswer(1, 1)}},
      {"a last text answered with next", {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 2, 4),
                                          dialogAnswer(1, 2)}},
      {"options closed", {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 1, 1)}},
      {"goods closed", {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 2, 1), closed()}},
      {"a prompt closed", {clickOn(kMerchant), dialogAnswer(1, 2), dialogAnswer(2, 2, 1), goods("Old Map"),
                           {kMenuAnswerOpcode, net::buildPromptAnswer(1, "count", "")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answers.begin(script.windows, 4242, "Hero", script.players);
    ask(c.path);
    EXPECT_EQ(answers.openStep(), "");
    // No click comes first, so even answers in the talk's real order must be dropped.
    EXPECT_TRUE(ask({dialogAnswer(1, 2), dialogAnswer(2, 2, 1), goods("Red Apple"), prompt("count", "1")}).empty());
  }
}

// All cases run against one shared state; none of the failed requests may add, remove or change a
// post or letter, as the counts after the loop check.
TEST_F(WindowAnswersTest, BoardRequestsForWhatIsNotThereAreAnsweredWithTheirResult) {
  // Each expected answer is a single frame of opcode 0x31 carrying the PostResult body.
  // subTypeSeven is set only for the two deletion cases, whose buildPostRef starts with 5 where
  // the reads start with 3.
  const auto result = [](bool deletion, const std::string& message) {
    net::PostResult r;
    r.subTypeSeven = deletion;
    r.message = message;
    return Frame{0x31, postResultBody(r)};
  };
  const struct {
    const char* what;
    Frame request;
    Frame answer;
  } cases[] = {
      {"a post that is not there", board(net::buildPostRef(3, 2, 99)), result(false, "There is no such post.")},
      {"a letter that is not there", board(net::buildPostRef(3, 0, 99)), result(false, "There is no such letter.")},
      {"a board that is not there", board({2, 0, 9, 0x7F}), result(false, "There is no such board.")},
      {"a post on a board that is not there", board(net::buildPostBody(9, "s", "t")),
       result(false, "You cannot write on this board.")},
      {"a post on a board that takes none", board(net::buildPostBody(1, "s", "t")),
       result(false, "You cannot write on this board.")},
      {"someone else's post deleted", board(net::buildPostRef(5, 1, 1)),
       result(true, "You can only delete your own posts.")},
      {"a deleted letter that is not there", board(net::buildPostRef(5, 0, 99)),
       result(true, "There is no such letter.")},
      {"a letter to nobody known", board(net::buildMailBody("Nobody", "s", "t", 0)),
       result(false, "There is no one called Nobody.")},
  };
  // Board 9 is not among the demo boards, and board 1 takes no posts, so both writes get the same
  // refusal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask({c.request}), Frames{c.answer});
  }
  // Board 0 and the mailbox still hold the demo's two entries each.
  EXPECT_EQ(answers.boards()[0].posts.size(), 2u);
  EXPECT_EQ(answers.mail().size(), 2u);

  // A letter to another player goes, and that player's short reply lands in
  // the player's own mailbox; so does a letter to the player, dated today.
  EXPECT_EQ(ask({board(net::buildMailBody("Wanderer", "s", "t", 0))}).size(), 1u);
  // The one frame sent is the result. The reply is added to the player's mailbox, taking it from 2
  // letters to 3, with "re: " before the subject.
  ASSERT_EQ(answers.mail().size(), 3u);
  EXPECT_EQ(answers.mail()[2].author, "Wanderer");
  EXPECT_EQ(answers.mail()[2].subject, "re: s");
  EXPECT_EQ(answers.mail()[2].text, test::kReplyText);
  // The name is matched without regard to case, so HERO reaches the player. The letter is dated by
  // the fixed clock, month 6, day 1.
  ask({board(net::buildMailBody("HERO", "Note", "Apples", 0))});
  ASSERT_EQ(answers.mail().size(), 4u);
  EXPECT_EQ(answers.mail()[3].author, "Hero");
  EXPECT_EQ(answers.mail()[3].month, 6);
  EXPECT_EQ(answers.mail()[3].day, 1);
  // A reply to a reply keeps its subject; a long one is cut at a whole
  // character within 52 bytes.
  ask({board(net::buildMailBody("wanderer", "re: again", "t", 0))});
  // The lowercase wanderer is found too, and a subject that already begins with "re: " does not
  // get a second one.
  ASSERT_EQ(answers.mail().size(), 5u);
  EXPECT_EQ(answers.mail()[4].subject, "re: again");
  // The subject is 47 x's plus a two-byte é, 49 bytes. With "re: " that makes 53, one over 52. The
  // é cannot be split, so it is dropped whole, leaving 51 bytes.
  ask({board(net::buildMailBody("Wanderer", std::string(47, 'x') + "\xC3\xA9", "t", 0))});
  ASSERT_EQ(answers.mail().size(), 6u);
  EXPECT_EQ(answers.mail()[5].subject, "re: " + std::string(47, 'x'));
}

// Rankings are compared by the frames they bring: category 9, which is unknown, gets exactly
// category 1's answer, while category 2's differs.
TEST_F(WindowAnswersTest, AnUnknownRankingGetsTheFirstAndTheBoardsOutliveTheConnection) {
  // The body is 0, 0, the category, nine zero bytes and the last byte, 13 bytes in all.
  const auto ranking = [](std::uint8_t category, std::uint8_t last) {
    Bytes body{0, 0, category};
    body.insert(body.end(), 9, 0);
    body.push_back(last);
    return Frame{kRankingRequestOpcode, body};
  };
  EXPECT_EQ(ask({ranking(9, 10)}), ask({ranking(1, 10)}));
  EXPECT_NE(ask({ranking(2, 10)}), ask({ranking(1, 10)}));

  // Written at one connection, still there at the next; the world's own
  // boards are not taken again.
  ask({board(net::buildPostBody(2, "Kept", "Still here"))});
  // A new begin under another name stands for the next connection. Board 2, at index 1, had the
  // demo's three posts; the kept post makes four, so the demo's posts were not added again.
  answers.begin(script.windows, 4242, "Other", script.players);
  ASSERT_EQ(answers.boards()[1].posts.size(), 4u);
  EXPECT_EQ(answers.boards()[1].posts.back().subject, "Kept");
  // The author stays the name the post was written under, not the new connection's name.
  EXPECT_EQ(answers.boards()[1].posts.back().author, "Hero");
}

// The entry frames are checked item by item against a slot body built with or without the
// durability fields, chosen by extraB alone.
TEST_F(WindowAnswersTest, EntrySendsTheDurabilityFieldsOnlyOfItemsThatHaveThem) {
  Frames sent;
  answers.sendEntry([&](std::uint8_t opcode, const Bytes& body) {
    sent.push_back({opcode, body});
    return true;
  });
  // Counts the items whose frame carries the durability fields.
  std::size_t items = 0;
  for (const net::InventoryItem& item : script.windows.inventory) {
    const bool extras = item.extraB != 0;
    const Frame expected{kInventorySlotOpcode, inventorySlotBody(item, extras)};
    EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end()) << item.name;
    items += extras ? 1 : 0;
  }
  // The demo's wooden sword is worn down: the popup shows it.
  EXPECT_EQ(items, 1u);
  // The one item counted must be the wooden sword, which the demo gives extraB 73 and extraA 0.
  const auto sword = std::find_if(script.windows.inventory.begin(), script.windows.inventory.end(),
                                  [](const net::InventoryItem& i) { return i.name == "Wooden Sword"; });
  ASSERT_NE(sword, script.windows.inventory.end());
  EXPECT_EQ(sword->extraB, 73u);
  EXPECT_EQ(sword->extraA, 0);
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

// Demo ids of the herbalist, the crier whose paper is read-only and the scribe whose paper is
// editable.
constexpr std::uint32_t kHerbalist = 3221225475u;
constexpr std::uint32_t kCrier = 3221225476u;
constexpr std::uint32_t kScribe = 3221225477u;

Frame herbs(std::uint8_t kind, std::uint8_t button, std::uint8_t choice = 0) {
  return dialogAnswer(kind, button, choice, kHerbalist);
}
Frame paperText(std::uint8_t id, const std::string& text) { return {kPaperTextOpcode, net::buildPaperText(id, text)}; }

// Looks an item up by name in the server's inventory; returns nullptr once the item is gone, as
// after the chain mail is sold.
const net::InventoryItem* holding(const WindowAnswers& a, const std::string& name) {
  for (const net::InventoryItem& i : a.inventory()) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

// Each case replays the talk from a fresh click without begin(), so gold spent or kept carries
// over. The potions cost 45 each, since 3 of them cost 135. With 1375 gold, for example, gold / 45
// + 1 is 31 potions, costing 1395: one potion more than the gold covers.
TEST_F(WindowAnswersTest, AmountsThatGoldDoesNotCoverOrThatAreNoNumberBuyNothing) {
  ASSERT_TRUE(answers.status());
  const int gold = answers.status()->gold;
  const Frames toCount = {clickOn(kHerbalist), herbs(2, 2, 1), goods("Green Potion")};
  struct Case {
    std::string amount;
    bool bought;
  };
  const Case cases[] = {{"0", false}, {"x1", false}, {"", false}, {"1000", false}, {std::to_string(gold / 45 + 1), false},
                        {"3", true}};
  // A refused amount ends at herbs.poor, and the next case's click starts the talk again from
  // there.
  for (const Case& c : cases) {
    Frames requests = toCount;
    requests.push_back(prompt("Amount:", c.amount));
    const Frames sent = ask(requests);
    ASSERT_FALSE(sent.empty());
    // Opcode 0x0F is taken here as the inventory frame, which only a purchase sends.
    const bool inventoryFrame = std::any_of(sent.begin(), sent.end(), [](const Frame& f) { return f.opcode == 0x0F; });
    EXPECT_EQ(inventoryFrame, c.bought) << c.amount;
    EXPECT_EQ(answers.openStep(), c.bought ? "herbs.sold" : "herbs.poor") << c.amount;
  }
  ASSERT_NE(holding(answers, "Green Potion"), nullptr);
  EXPECT_EQ(holding(answers, "Green Potion")->count, 3u);
  EXPECT_EQ(holding(answers, "Green Potion")->text, "Green Potion") << "its kind, not the goods' description";
  // Only the one purchase was charged: 3 at 45 each, 135.
  EXPECT_EQ(answers.status()->gold, gold - 135);
}

TEST_F(WindowAnswersTest, SellingTakesOneItemAtTheCharactersPriceAndOffersOnlyWhatSheBuys) {
  const int gold = answers.status()->gold;
  // Option 2 of the herbalist's options leads to her loot step, a menu of the player's slots.
  const Frames toLoot = {clickOn(kHerbalist), herbs(2, 2, 2)};
  const Frames menu = ask(toLoot);
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(answers.openStep(), "herbs.loot");
  // Only what she buys is offered.
  const Frame& offer = menu.back();
  // The menu is the last frame sent for the step.
  EXPECT_EQ(offer.opcode, 0x2F);
  // An item she does not buy is not hers to take: the answer is dropped.
  const net::InventoryItem* apple = holding(answers, "Red Apple");
  ASSERT_NE(apple, nullptr);
  const std::uint32_t apples = apple->count;
  // The apple's real slot is sent, so the answer is dropped only because she does not buy apples.
  EXPECT_TRUE(ask({slot(static_cast<std::uint8_t>(apple->slot))}).empty());
  EXPECT_EQ(answers.openStep(), "herbs.loot");
  EXPECT_EQ(holding(answers, "Red Apple")->count, apples);
  // The chain mail, a single piece, goes for its price and leaves the slot.
  const net::InventoryItem* mail = holding(answers, "Torn Chain Mail");
  ASSERT_NE(mail, nullptr);
  const std::uint8_t mailSlot = static_cast<std::uint8_t>(mail->slot);
  // A single piece leaves its slot, so the answer includes a clear frame for that slot; she pays
  // 40.
  const Frames sold = ask({slot(mailSlot)});
  EXPECT_NE(std::find(sold.begin(), sold.end(), Frame{kInventoryClearOpcode, inventoryClearBody(mailSlot)}),
            sold.end());
  EXPECT_EQ(holding(answers, "Torn Chain Mail"), nullptr);
  EXPECT_EQ(answers.status()->gold, gold + 40);
  EXPECT_EQ(answers.openStep(), "herbs.bought");
}

TEST_F(WindowAnswersTest, PapersAreShownAndOnlyTheEditableOneKeepsWhatIsWritten) {
  const Frames notice = ask({clickOn(kCrier)});
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(notice[0].opcode, kReadOnlyPaperOpcode);
  const Frames blank = ask({clickOn(kScribe)});
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_EQ(blank[0].opcode, kEditablePaperOpcode);
  // Paper 2 is the scribe's editable one, 1 is the crier's read-only notice, and 7 names no paper.
  // So only the first text is kept, and no paper is added.
  ask({paperText(2, "Written."), paperText(1, "Defaced!"), paperText(7, "Nowhere")});
  ASSERT_EQ(answers.papers().size(), 2u);
  EXPECT_EQ(answers.papers()[1].paper.text, "Written.");
  EXPECT_EQ(answers.papers()[0].paper.text.find("Defaced"), std::string::npos);
  // Kept across the next login.
  answers.begin(script.windows, 4242, "Hero", script.players);
  EXPECT_EQ(answers.papers()[1].paper.text, "Written.");
}

// Every status frame carries the option switches as they stand: the
// switch's own answer, and the gold of a purchase after it.
TEST_F(WindowAnswersTest, EveryStatusFrameCarriesTheSwitchesAsTheyStand) {
  ASSERT_TRUE(answers.status());
  // The leading 0 is the form the own-page cases expect. The answer is one status frame whose flag
  // tail already shows the helmet.
  const Frames switched = ask({{kServerOptionOpcode, {0, kHelmetOption}}});
  ASSERT_EQ(switched.size(), 1u);
  EXPECT_EQ(switched[0], (Frame{kStatusOpcode, statusBody(kStatusHasBlocks, *answers.status(),
                                                          flagsTail(kHelmetShownFlag))}));
  // After a purchase, the status frame adds the wealth block for the new gold and still carries
  // the helmet flag.
  const Frames bought = ask({clickOn(kHerbalist), herbs(2, 2, 1), goods("Green Potion"), prompt("Amount:", "1")});
  const auto gold = std::find_if(bought.begin(), bought.end(), [](const Frame& f) { return f.opcode == kStatusOpcode; });
  ASSERT_NE(gold, bought.end());
  EXPECT_EQ(gold->body, statusBody(kStatusHasBlocks | kStatusWealthBlock, *answers.status(),
                                   flagsTail(kHelmetShownFlag)));
}

// Every case must send nothing and leave the worn items and the three spells as they were.
TEST_F(WindowAnswersTest, OwnPageRequestsThatNameNothingChangeNothing) {
  const auto wornBefore = answers.equipment().size();
  const auto carriedBefore = answers.inventory().size();
  struct Case {
    const char* what;
    Frame request;
  };
  const Case cases[] = {
      {"nothing worn at that code", {kTakeOffOpcode, {3}}},
      {"a take-off that is too long", {kTakeOffOpcode, {2, 0}}},
      {"a switch the server does not keep", {kServerOptionOpcode, {0, 9}}},
      {"a switch whose first byte is not 0", {kServerOptionOpcode, {1, kHelmetOption}}},
      {"two empty spell rows", {kSwapItemsOpcode, {1, 9, 10}}},
      {"a spell row beyond 52", {kSwapItemsOpcode, {1, 1, 53}}},
      {"a spell onto its own row", {kSwapItemsOpcode, {1, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Spell rows run from 1 to 52, so row 53 is out of range.
    EXPECT_TRUE(ask({c.request}).empty());
  }
  EXPECT_EQ(answers.equipment().size(), wornBefore);
  EXPECT_EQ(answers.spells().size(), 3u);
  // With every slot taken, a worn item stays on.
  for (int s = 1; s <= answers.status()->inventorySize; ++s) {
    if (std::none_of(answers.inventory().begin(), answers.inventory().end(),
                     [s](const net::InventoryItem& i) { return i.slot == s; })) {
      answers.inventory().push_back(heldItem(s, "Pebble", 1));
    }
  }
  // Code 2 is worn but has nowhere to go, so nothing is sent and it stays on; the inventory grew
  // only by the pebbles.
  EXPECT_TRUE(ask({{kTakeOffOpcode, {2}}}).empty());
  EXPECT_EQ(answers.equipment().size(), wornBefore);
  EXPECT_GT(answers.inventory().size(), carriedBefore);
}

}  // namespace
}  // namespace tavrin::test
