// The exchange with another player (0x42) and the group list (0x63) through
// the dispatcher, once plain and once under a derived key, whose trailer is
// the longest: the exchange's course from start to finish or cancel with its
// counter, and the group list replaced only when every announced member is
// whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/net/own_state_dump.h"
#include "tests/support/testserver/inventory_frames.h"

namespace tavrin::net {
namespace {

using test::kExchangeOpcode;
using test::kGroupOpcode;

class ExchangeFramesTest : public KeyedFramesTest {
 protected:
  void start() { feed(kExchangeOpcode, test::exchangeStartBody(601, "Alda", 42)); }
};

// One exchange from start to finish: after each frame the whole record, and
// the counter one up.
TEST_P(ExchangeFramesTest, AnExchangeFromStartToFinish) {
  // What an earlier exchange left behind goes at the start.
  session.exchange.ownItems.push_back({1, 2, "old"});
  session.exchange.message = "old";
  session.exchange.completed = true;
  session.exchange.confirmFlags = {1, 1, 1, 1};

  struct Step {
    const char* label;
    Bytes body;
    std::function<void(ExchangeState&)> change;
  };
  const std::vector<Step> steps = {
      {"start", test::exchangeStartBody(0xFEDCBA98, std::string(255, 'a'), 0xFFFF),
       [](ExchangeState& x) {
         x.active = true;
         x.partnerId = 0xFEDCBA98;
         x.partnerName = std::string(255, 'a');
         x.partnerLevel = 0xFFFF;
       }},
      {"count asked for slot 200, stored as sent", test::exchangeCountRequestBody(200),
       [](ExchangeState& x) {
         x.askCount = true;
         x.askSlot = 200;
       }},
      {"own item", test::exchangeItemBody(false, {12, 3, "Iron Sword"}),
       [](ExchangeState& x) { x.ownItems.push_back({12, 3, "Iron Sword"}); }},
      {"partner item without picture", test::exchangeItemBody(true, {-1, 0, ""}),
       [](ExchangeState& x) { x.partnerItems.push_back({-1, 0, ""}); }},
      {"partner item, longest name", test::exchangeItemBody(true, {0x3FFE, 255, std::string(255, 'i')}),
       [](ExchangeState& x) { x.partnerItems.push_back({0x3FFE, 255, std::string(255, 'i')}); }},
      {"own gold", test::exchangeGoldBody(false, 1000), [](ExchangeState& x) { x.ownGold = 1000; }},
      {"partner gold", test::exchangeGoldBody(true, 0xFFFFFFFF), [](ExchangeState& x) { x.partnerGold = 0xFFFFFFFF; }},
      {"partner's OK before the own one", test::exchangeConfirmBody(1, "ignored"),
       [](ExchangeState& x) { x.confirmFlags[2] = 1; }},
  };
  ExchangeState expected;
  int counter = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    feed(kExchangeOpcode, step.body);
    step.change(expected);
    EXPECT_EQ(dump(session.exchange), dump(expected));
    EXPECT_EQ(session.exchangeCounter, ++counter);
  }

  // The own OK (sent by the client) makes the next acknowledgement its own.
  session.exchange.confirmFlags[0] = 1;
  session.exchange.message = "waiting";
  feed(kExchangeOpcode, test::exchangeConfirmBody(1));
  expected.confirmFlags = {1, 1, 1, 0};
  EXPECT_EQ(dump(session.exchange), dump(expected));

  feed(kExchangeOpcode, test::exchangeConfirmBody(0, "The exchange is done."));
  expected.confirmFlags[3] = 1;
  expected.message = "The exchange is done.";
  expected.completed = true;
  expected.active = false;
  EXPECT_EQ(dump(session.exchange), dump(expected));
  EXPECT_EQ(session.exchangeCounter, counter + 2);

  // Closed: items, counts and gold change nothing and count nothing.
  for (const Bytes& body : {test::exchangeCountRequestBody(1), test::exchangeItemBody(false, {1, 1, "late"}),
                            test::exchangeGoldBody(true, 5)}) {
    expectUnchangedBy(kExchangeOpcode, body, dumpOwnState);
  }
}

TEST_P(ExchangeFramesTest, CancelAndFinishEndTheExchangeWithTheirMessage) {
  start();
  feed(kExchangeOpcode, test::exchangeCancelBody("Alda cancelled."));
  EXPECT_FALSE(session.exchange.active);
  EXPECT_FALSE(session.exchange.completed);
  EXPECT_EQ(session.exchange.message, "Alda cancelled.");
  EXPECT_EQ(session.exchange.partnerName, "Alda");
  EXPECT_EQ(session.exchangeCounter, 2);

  // A message that does not fit is empty; the cancel still counts. The
  // trailer does not complete it.
  start();
  Bytes overstated = test::exchangeCancelBody("abc");
  overstated[2] = 4;
  feed(kExchangeOpcode, overstated);
  EXPECT_FALSE(session.exchange.active);
  EXPECT_EQ(session.exchange.message, "");
  EXPECT_EQ(session.exchangeCounter, 4);

  // A cancel or finish without any exchange open is still handled.
  feed(kExchangeOpcode, test::exchangeConfirmBody(2, "Done."));
  EXPECT_EQ(session.exchange.confirmFlags[3], 1);
  EXPECT_TRUE(session.exchange.completed);
  EXPECT_EQ(session.exchange.message, "Done.");
  EXPECT_EQ(session.exchangeCounter, 5);
  Bytes finishOverstated = test::exchangeConfirmBody(0, "xyz");
  finishOverstated[2] = 5;
  feed(kExchangeOpcode, finishOverstated);
  EXPECT_EQ(session.exchange.message, "");

  // An acknowledgement empties the message.
  start();
  session.exchange.message = "Waiting for Alda.";
  feed(kExchangeOpcode, test::exchangeConfirmBody(1));
  EXPECT_EQ(session.exchange.message, "");
  EXPECT_TRUE(session.exchange.active);
}

// Fields after the required ones read as 0 when the body ends before them:
// the partner's level, the gold. Never from the trailer.
TEST_P(ExchangeFramesTest, MissingTrailingFieldsReadAsZero) {
  Bytes noLevel = test::exchangeStartBody(601, "Alda", 42);
  noLevel.resize(noLevel.size() - 2);
  feed(kExchangeOpcode, noLevel);
  EXPECT_TRUE(session.exchange.active);
  EXPECT_EQ(session.exchange.partnerName, "Alda");
  EXPECT_EQ(session.exchange.partnerLevel, 0);

  session.exchange.ownGold = 5;
  for (std::size_t cut = 2; cut < 6; ++cut) {
    Bytes gold = test::exchangeGoldBody(false, 0x01020304);
    gold.resize(cut);
    feed(kExchangeOpcode, gold);
    EXPECT_EQ(session.exchange.ownGold, 0u) << cut;
    session.exchange.ownGold = 5;
  }
}

TEST_P(ExchangeFramesTest, ItemPicturesLoseTheItemBase) {
  start();
  Bytes low = test::exchangeItemBody(false, {0, 1, "low"});
  low[3] = 0x00;
  low[4] = 0x05;  // wire 0x0005: below the item range, kept
  feed(kExchangeOpcode, low);
  feed(kExchangeOpcode, test::exchangeItemBody(false, {5, 1, "high"}));
  ASSERT_EQ(session.exchange.ownItems.size(), 2u);
  EXPECT_EQ(session.exchange.ownItems[0].icon, 5);
  EXPECT_EQ(session.exchange.ownItems[1].icon, 5);
}

TEST_P(ExchangeFramesTest, AMalformedExchangeFrameChangesNothing) {
  start();
  feed(kExchangeOpcode, test::exchangeItemBody(false, {1, 1, "Kept"}));
  Bytes startOver = test::exchangeStartBody(700, "Bren", 3);
  startOver[5] = 7;  // the name's count runs past the level
  Bytes itemOver = test::exchangeItemBody(true, {1, 1, "Cap"});
  itemOver[6] = 4;
  const std::vector<Bytes> bodies = {
      startOver, itemOver, {}, {1}, {6, 0, 0, 0}, {255, 1}, {0, 0, 0, 2, 0x59},  // start without its name's count
  };
  for (const Bytes& body : bodies) expectUnchangedBy(kExchangeOpcode, body, dumpOwnState);
  // Cut within the start's name, or the item's name, nothing changes.
  const Bytes whole = test::exchangeStartBody(700, "Bren", 3);
  expectCutsChangeNothing(kExchangeOpcode, Bytes(whole.begin(), whole.end() - 2), 0, dumpOwnState);
  const Bytes item = test::exchangeItemBody(false, {2, 2, "Cap"});
  expectCutsChangeNothing(kExchangeOpcode, item, 0, dumpOwnState);
}

INSTANTIATE_TEST_SUITE_P(Keys, ExchangeFramesTest, ::testing::Bool(), keyedFramesName);

GroupMember member(std::uint32_t id, std::string name, bool highlighted) {
  GroupMember m;
  m.id = id;
  m.name = std::move(name);
  m.highlighted = highlighted;
  m.flagByte = highlighted ? 0x41 : 0x40;
  m.face = 3;
  m.hair = 17;
  m.hairDye = 255;
  m.helmet = 0x1234;
  m.helmetDye = 6;
  m.faceDeco = -1;
  m.faceDecoDye = 0;
  m.hairDeco = 0xFFFE;
  m.hairDecoDye = 9;
  m.faceDeco2 = 0;
  m.faceDeco2Dye = 128;
  m.maxVita = 1000;
  m.vita = 0;
  m.maxMana = 0xFFFFFFFF;
  m.mana = 77;
  return m;
}

using GroupFramesTest = KeyedFramesTest;

TEST_P(GroupFramesTest, AWholeListReplacesTheGroupHighlightedMembersFirst) {
  GroupMember bareHead = member(3, "Cara", false);
  bareHead.helmet = -1;
  bareHead.helmetDye = -1;
  const std::vector<GroupMember> sent = {member(1, "Alda", false), member(2, std::string(255, 'b'), true), bareHead,
                                         member(4, "", true)};
  feed(kGroupOpcode, test::groupListBody(sent));
  EXPECT_EQ(session.groupCounter, 1);
  EXPECT_EQ(dumpList(session.groupMembers), dumpList(std::vector<GroupMember>{sent[1], sent[3], sent[0], sent[2]}));

  // The same list again is news again.
  feed(kGroupOpcode, test::groupListBody(sent));
  EXPECT_EQ(session.groupCounter, 2);

  // Records beyond the announced count are not read.
  Bytes more = test::groupListBody(sent, 1);
  feed(kGroupOpcode, more);
  EXPECT_EQ(dumpList(session.groupMembers), dumpList(std::vector<GroupMember>{sent[0]}));

  // An empty group empties the list.
  feed(kGroupOpcode, test::groupListBody({}));
  EXPECT_TRUE(session.groupMembers.empty());
  EXPECT_EQ(session.groupCounter, 4);
}

TEST_P(GroupFramesTest, AGroupListShortOfItsMembersChangesNothing) {
  const std::vector<GroupMember> two = {member(1, "Alda", true), member(2, "Bren", false)};
  feed(kGroupOpcode, test::groupListBody(two));
  // Three announced, two whole records.
  expectUnchangedBy(kGroupOpcode, test::groupListBody(two, 3), dumpOwnState);
  // A name's count running past the record.
  Bytes nameOver = test::groupListBody(two);
  nameOver[2 + 4] = 60;
  expectUnchangedBy(kGroupOpcode, nameOver, dumpOwnState);
  // Other sub-types, and a frame too short for the count.
  Bytes otherSubType = test::groupListBody(two);
  otherSubType[0] = 1;
  expectUnchangedBy(kGroupOpcode, otherSubType, dumpOwnState);
  expectUnchangedBy(kGroupOpcode, {2}, dumpOwnState);
  // Cut at every byte: a member short of one byte is not whole.
  expectCutsChangeNothing(kGroupOpcode, test::groupListBody(two), 0, dumpOwnState);
}

INSTANTIATE_TEST_SUITE_P(Keys, GroupFramesTest, ::testing::Bool(), keyedFramesName);

}  // namespace
}  // namespace tavrin::net
