// Trading in the demo world: the client, logged in to the test servers
// running tools/demo/world.txt, trades with the Wanderer through the
// exchange window (an item with a count, then gold) and makes a Herb Tonic
// at the workbench through the item creation window; after each trade the
// client's inventory and gold match what the server keeps, and what left
// the player is in the trader's stock.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "client/windows/trade_windows.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/server_frames.h"

namespace tavrin::core {
namespace {

constexpr std::uint32_t kWanderer = 601;
constexpr std::uint8_t kExchangeRequestOpcode = 0x4A;

test::DemoWorldFile readDemoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

class TradeFlow : public ::testing::Test {
 protected:
  explicit TradeFlow(test::DemoWorldFile world = readDemoWorld()) : servers(std::move(world)) {}
  void SetUp() override {
    app = servers.enterGame([](SDL_Scancode) { return false; });
    ASSERT_TRUE(until([&] { return app->session->statusValid && carried("Red Apple") != nullptr; }));
  }
  void TearDown() override { app.reset(); }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }
  void typeDigits(const std::string& digits) {
    for (char d : digits) press(d == '0' ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (d - '1')));
  }
  template <typename Done>
  bool until(Done done) {
    return test::runGameFramesUntil(*app, done);
  }
  const net::InventoryItem* carried(const std::string& name) const {
    for (const net::InventoryItem& i : app->session->inventory) {
      if (i.name == name) return &i;
    }
    return nullptr;
  }
  int rowOf(const std::string& name) const {
    const auto& inv = app->session->inventory;
    for (std::size_t i = 0; i < inv.size(); ++i) {
      if (inv[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }
  // The client's inventory, as (slot, name, count), equals the server's.
  void expectInventoryInStep() {
    ASSERT_TRUE(until([&] {
      auto mine = app->session->inventory;
      auto theirs = servers.map->playerInventory();
      const auto key = [](const net::InventoryItem& i) { return std::make_tuple(i.slot, i.name, i.count); };
      std::sort(mine.begin(), mine.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
      std::sort(theirs.begin(), theirs.end(), [&](auto& a, auto& b) { return key(a) < key(b); });
      return std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                        [&](auto& a, auto& b) { return key(a) == key(b); });
    }));
  }
  void startExchange() {
    ASSERT_TRUE(app->session->exchangeStart(static_cast<std::int32_t>(kWanderer)));
    ASSERT_TRUE(until([&] { return app->trade->exchange.open && app->session->exchange.partnerItems.size() >= 1; }));
  }

  test::DemoWorldServers servers;
  std::unique_ptr<Application> app;
};

TEST_F(TradeFlow, ApplesForTheWanderersArmourThenGoldForTheApplesBack) {
  const std::uint32_t gold = app->session->statusValues.gold;
  startExchange();
  const net::ExchangeState& e = app->session->exchange;
  EXPECT_EQ(e.partnerName, "Wanderer");
  EXPECT_EQ(e.partnerLevel, 14);  // the level his look tells
  ASSERT_TRUE(until([&] { return e.partnerItems.size() == 2 && e.partnerGold == 40; }));
  EXPECT_EQ(e.partnerItems[0].name, "Leather Armour");
  EXPECT_GT(app->trade->exchange.windowRect.w, 0);  // drawn on the plain plate

  // ADD, the apples, and the server asks how many: 9 typed for a stack of 5
  // sends 5... but 3 is what we give.
  press(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(app->trade->exchange.pickerOpen);
  for (int i = 0; i < rowOf("Red Apple"); ++i) press(SDL_SCANCODE_DOWN);
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(app->trade->exchange.pickerOpen);
  ASSERT_TRUE(until([&] { return app->trade->exchange.countEntryOpen; }));
  typeDigits("3");
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(app->trade->exchange.countEntryOpen);
  ASSERT_TRUE(until([&] { return e.ownItems.size() == 1 && e.confirmFlags[2] != 0; }));
  EXPECT_EQ(e.ownItems[0].name, "Red Apple (3)");

  // The Wanderer pressed OK: the offer is locked, OK still confirms.
  press(SDL_SCANCODE_SPACE);
  press(SDL_SCANCODE_G);
  EXPECT_FALSE(app->trade->exchange.pickerOpen);
  EXPECT_FALSE(app->trade->exchange.goldEntryOpen);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return !app->trade->exchange.open; }));
  ASSERT_TRUE(until([&] { return app->confirmations->noticeBoxOpen; }));
  EXPECT_EQ(app->noticeBox->text, "The exchange with Wanderer is complete.");

  ASSERT_TRUE(until([&] { return carried("Leather Armour") != nullptr && carried("Scroll of Light") != nullptr; }));
  ASSERT_TRUE(until([&] { return carried("Red Apple") != nullptr && carried("Red Apple")->count == 2; }));
  ASSERT_TRUE(until([&] { return app->session->statusValues.gold == gold + 40; }));
  expectInventoryInStep();
  const std::vector<test::DemoTrader> traders = servers.map->traders();
  ASSERT_EQ(traders.size(), 1u);
  ASSERT_EQ(traders[0].wares.size(), 1u);
  EXPECT_EQ(traders[0].wares[0].name, "Red Apple");
  EXPECT_EQ(traders[0].wares[0].count, 3u);
  EXPECT_EQ(traders[0].gold, 0u);
  press(SDL_SCANCODE_RETURN);  // the notice box

  // Gold for the apples back: typed into the gold box and left open, OK
  // sends the gold first and then the confirmation.
  startExchange();
  ASSERT_TRUE(until([&] { return e.partnerItems.size() == 1; }));
  press(SDL_SCANCODE_G);
  ASSERT_TRUE(app->trade->exchange.goldEntryOpen);
  typeDigits("30");
  const SDL_Rect ok = app->trade->exchange.buttonRects[0];
  app->handleEvent(test::mouseDownEvent(ok.x + 5, ok.y + 5));
  EXPECT_FALSE(app->trade->exchange.goldEntryOpen);
  ASSERT_TRUE(until([&] { return !app->trade->exchange.open; }));
  ASSERT_TRUE(until([&] { return carried("Red Apple") != nullptr && carried("Red Apple")->count == 5; }));
  ASSERT_TRUE(until([&] { return app->session->statusValues.gold == gold + 10; }));
  expectInventoryInStep();
  EXPECT_EQ(servers.map->traders()[0].gold, 30u);
}

// A player whose gold needs all 32 bits, and a Wanderer who wants it all
// before he presses OK, so that the gold box stays open to offer after
// offer.
class RichTradeFlow : public TradeFlow {
 protected:
  RichTradeFlow() : TradeFlow(richWorld()) {}
  static test::DemoWorldFile richWorld() {
    test::DemoWorldFile world = readDemoWorld();
    world.windows.status->gold = 0xFFFFFFFFu;
    world.trade.traders.at(0).wants = 0xFFFFFFFFu;
    return world;
  }
  // The gold of the last gold offer (exchange request type 3) the server read.
  std::uint32_t lastGoldOffer() const {
    std::uint32_t gold = 0;
    for (const test::MapRequest& r : servers.map->requestsWith(kExchangeRequestOpcode)) {
      const test::Bytes body = r.body();
      if (body.size() >= 9 && body[0] == 3) gold = test::u32At(body, 5);
    }
    return gold;
  }
};

TEST_F(RichTradeFlow, GoldFrom2To31OnIsShownAndOfferedAsTyped) {
  ASSERT_EQ(app->session->statusValues.gold, 0xFFFFFFFFu);
  ASSERT_TRUE(until([&] { return app->hud->barLabelCache[2].text == "4,294,967,295"; }));
  startExchange();
  const net::ExchangeState& e = app->session->exchange;
  struct Offer {
    const char* typed;
    std::uint32_t sent;
  };
  const Offer offers[] = {{"2147483648", 2147483648u}, {"3000000000", 3000000000u}, {"9999999999", 0xFFFFFFFFu}};
  std::size_t requests = servers.map->requestsWith(kExchangeRequestOpcode).size();
  for (const Offer& o : offers) {
    press(SDL_SCANCODE_G);
    ASSERT_TRUE(app->trade->exchange.goldEntryOpen) << o.typed;
    typeDigits(o.typed);
    EXPECT_EQ(app->trade->exchange.goldText, o.typed);
    press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(servers.map->waitForRequests(kExchangeRequestOpcode, ++requests)) << o.typed;
    EXPECT_EQ(lastGoldOffer(), o.sent) << o.typed;
    // The server takes it and puts it on the own side.
    ASSERT_TRUE(until([&] { return e.ownGold == o.sent; })) << o.typed;
  }
  // All of it was worth his OK.
  ASSERT_TRUE(until([&] { return e.confirmFlags[2] != 0; }));
}

TEST_F(TradeFlow, ConfirmingTooLittleIsTurnedDownAndCancelCloses) {
  startExchange();
  const net::ExchangeState& e = app->session->exchange;
  // 10 gold is below what the Wanderer wants: OK first, then the refusal.
  press(SDL_SCANCODE_G);
  typeDigits("10");
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return e.ownGold == 10; }));
  EXPECT_EQ(e.confirmFlags[2], 0);
  press(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(until([&] { return !app->trade->exchange.open; }));
  ASSERT_TRUE(until([&] { return app->confirmations->noticeBoxOpen; }));
  EXPECT_EQ(app->noticeBox->text, "Wanderer wants a fairer trade.");
  press(SDL_SCANCODE_RETURN);
  expectInventoryInStep();

  // Esc cancels at once; the server's exchange ends too.
  startExchange();
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->trade->exchange.open);
  EXPECT_FALSE(app->session->exchange.active);
  startExchange();  // a new one opens again
  press(SDL_SCANCODE_ESCAPE);
}

TEST_F(TradeFlow, TheWorkbenchMakesAHerbTonicFromAnAppleAndAHerb) {
  const std::uint32_t apples = carried("Red Apple")->count;
  const std::uint32_t herbs = carried("Healing Herb")->count;
  press(SDL_SCANCODE_I, KMOD_LSHIFT);
  CreationWindowState& c = app->trade->creation;
  ASSERT_TRUE(c.open);
  ASSERT_TRUE(until([&] { return c.windowRect.w > 0; }));
  // The apple: the picker, its row, and an amount of 1 by an empty answer.
  for (const char* name : {"Red Apple", "Healing Herb"}) {
    press(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(c.pickerOpen);
    ASSERT_TRUE(until([&] { return c.pickerRowHeight > 0 && c.pickerRect.w > 0; }));
    const std::vector<int> rows = creationPickerItems(c, app->session->inventory);
    const int row = static_cast<int>(std::find(rows.begin(), rows.end(), carried(name)->slot) - rows.begin());
    for (int i = 0; i < row; ++i) press(SDL_SCANCODE_DOWN);
    press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(c.amountOpen) << name;
    press(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(c.pickerOpen) << name;
  }
  ASSERT_EQ(c.offers.size(), 2u);
  press(SDL_SCANCODE_RETURN);  // OK: sent, and the window closes
  EXPECT_FALSE(c.open);
  ASSERT_TRUE(until([&] { return carried("Herb Tonic") != nullptr; }));
  ASSERT_TRUE(
      until([&] { return carried("Red Apple")->count == apples - 1 && carried("Healing Herb")->count == herbs - 1; }));
  expectInventoryInStep();
}

}  // namespace
}  // namespace tavrin::core
