// The test map server's trading without a connection: a trader offers an
// exchange when the player comes to stand next to it (once per approach),
// a count is asked for a stack, a short trade is turned down, a settled one
// moves the items and gold both ways, and a workbench takes only its two
// kinds.
#include "tests/support/testserver/trade_answers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/inventory_frames.h"

namespace tavrin::test {
namespace {

// The icon is the slot number.
net::InventoryItem held(int slot, const std::string& name, std::uint32_t count) {
  return heldItem(slot, name, slot, count);
}

net::Bytes request(std::uint8_t type, std::uint32_t partner, std::vector<std::uint8_t> tail = {0, 0, 0, 0}) {
  net::Bytes b{type};
  net::appendU32(b, partner);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

class TradeAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoTrader t;
    t.id = 601;
    t.gold = 40;
    t.wants = 25;
    t.wares = {held(0, "Armour", 1)};
    trade.traders.push_back(t);
    DemoWorkbench bench;
    bench.id = 900;
    bench.first = "Apple";
    bench.second = "Herb";
    bench.make = held(0, "Tonic", 1);
    trade.workbenches.push_back(bench);
    answers.begin(trade, {{601, "Wanderer"}, {900, "Workbench"}});
    status.emplace();
    status->gold = 100;
    status->inventorySize = 26;
  }
  TradeAnswers::Send sender() {
    return [this](std::uint8_t opcode, const net::Bytes& body) {
      sent.emplace_back(opcode, body);
      return true;
    };
  }
  void at(int x, int y) {
    answers.playerAt(
        x, y,
        [](std::uint32_t id) -> std::optional<std::pair<int, int>> {
          if (id == 601) return std::make_pair(5, 5);
          return std::nullopt;
        },
        sender());
  }
  void ask(std::uint8_t opcode, const net::Bytes& body) { answers.answer(opcode, body, inventory, status, 0, sender()); }
  int startsSent() const {
    int n = 0;
    for (const auto& [op, body] : sent) n += op == kExchangeOpcode && !body.empty() && body[0] == 0;
    return n;
  }
  bool sentExchange(const net::Bytes& body) const {
    for (const auto& [op, b] : sent) {
      if (op == kExchangeOpcode && b == body) return true;
    }
    return false;
  }

  DemoTrade trade;
  TradeAnswers answers;
  std::vector<net::InventoryItem> inventory = {held(1, "Apple", 5), held(2, "Herb", 1), held(3, "Stone", 1)};
  std::optional<net::StatusValues> status;
  std::vector<std::pair<std::uint8_t, net::Bytes>> sent;
};

TEST_F(TradeAnswersTest, ATraderOffersOncePerApproach) {
  struct Step {
    int x, y;
    bool open;
    int starts;
  };
  const Step steps[] = {
      {3, 5, false, 0},  // two cells away
      {4, 4, false, 0},  // across the corner
      {4, 5, true, 1},   // next to it
      {4, 5, true, 1},   // still there: no second offer
      {3, 5, true, 1},   // away while the exchange is open
      {4, 5, true, 1},   // back while it is open: none either
  };
  for (const Step& s : steps) {
    at(s.x, s.y);
    EXPECT_EQ(answers.exchangeOpen(), s.open) << s.x << "," << s.y;
    EXPECT_EQ(startsSent(), s.starts) << s.x << "," << s.y;
  }
  EXPECT_TRUE(sentExchange(exchangeStartBody(601, "Wanderer", 1)));
  EXPECT_TRUE(sentExchange(exchangeGoldBody(true, 40)));
  ask(kExchangeRequestOpcode, request(4, 601));
  EXPECT_FALSE(answers.exchangeOpen());
  at(5, 6);  // round the corner, never having left it: no offer
  EXPECT_EQ(startsSent(), 1);
  at(5, 7);
  at(5, 6);  // away and back: a new approach
  EXPECT_EQ(startsSent(), 2);
}

TEST_F(TradeAnswersTest, AStackIsAskedForAndAShortTradeIsTurnedDown) {
  ask(kExchangeRequestOpcode, request(0, 601));
  ASSERT_TRUE(answers.exchangeOpen());
  ask(kExchangeRequestOpcode, request(1, 601, {1, 0, 0, 0}));
  EXPECT_TRUE(sentExchange(exchangeCountRequestBody(1)));
  ask(kExchangeRequestOpcode, request(2, 601, {1, 9, 0, 0}));  // more than the stack: ignored
  ask(kExchangeRequestOpcode, request(3, 601, {0, 0, 0, 10}));
  EXPECT_TRUE(sentExchange(exchangeGoldBody(false, 10)));
  EXPECT_FALSE(sentExchange(exchangeConfirmBody(1)));  // 10 gold is not enough
  ask(kExchangeRequestOpcode, request(5, 601));
  EXPECT_TRUE(sentExchange(exchangeCancelBody("Wanderer wants a fairer trade.")));
  EXPECT_FALSE(answers.exchangeOpen());
  EXPECT_EQ(inventory.size(), 3u);
  EXPECT_EQ(status->gold, 100u);
}

TEST_F(TradeAnswersTest, ASettledTradeMovesItemsAndGoldBothWays) {
  ask(kExchangeRequestOpcode, request(0, 601));
  ask(kExchangeRequestOpcode, request(2, 601, {1, 3, 0, 0}));
  EXPECT_TRUE(sentExchange(exchangeConfirmBody(1)));           // the trader's OK
  ask(kExchangeRequestOpcode, request(1, 601, {3, 0, 0, 0}));  // a single stone: no count asked
  ask(kExchangeRequestOpcode, request(5, 601));
  EXPECT_TRUE(sentExchange(exchangeConfirmBody(0, "The exchange with Wanderer is complete.")));
  std::map<std::string, std::uint32_t> counts;
  for (const net::InventoryItem& i : inventory) counts[i.name] = i.count;
  EXPECT_EQ(counts, (std::map<std::string, std::uint32_t>{{"Apple", 2}, {"Herb", 1}, {"Armour", 1}}));
  EXPECT_EQ(status->gold, 140u);
  const DemoTrader& t = answers.traders()[0];
  ASSERT_EQ(t.wares.size(), 2u);
  EXPECT_EQ(t.wares[0].name, "Apple");
  EXPECT_EQ(t.wares[0].count, 3u);
  EXPECT_EQ(t.wares[1].name, "Stone");
  EXPECT_EQ(t.gold, 0u);
}

TEST_F(TradeAnswersTest, TheWorkbenchTakesOnlyItsTwoKinds) {
  ask(kItemCreationOpcode, {2, 1, 1, 3, 1});  // an apple and a stone
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().first, 0x0D);
  EXPECT_EQ(inventory.size(), 3u);
  ask(kItemCreationOpcode, {2, 1, 2, 2, 1});  // two apples and a herb: one pair
  std::map<std::string, std::uint32_t> counts;
  for (const net::InventoryItem& i : inventory) counts[i.name] = i.count;
  EXPECT_EQ(counts, (std::map<std::string, std::uint32_t>{{"Apple", 4}, {"Stone", 1}, {"Tonic", 1}}));
}

}  // namespace
}  // namespace tavrin::test
