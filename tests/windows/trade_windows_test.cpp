// The exchange and item creation windows on a started application without
// a server (headless, no interface art: both draw on the plain plate), and
// their rules on plain data: counts, gold, the confirmation locks, offers,
// the picker's picks and the records sent.
#include "client/windows/trade_windows.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "tests/support/client/app_harness.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;

net::InventoryItem item(int slot, const std::string& name, std::uint32_t count, std::uint8_t flag = 0,
                        std::uint32_t durability = 0) {
  net::InventoryItem i;
  i.slot = slot;
  i.icon = -1;
  i.name = name;
  i.text = name + " text";
  i.count = count;
  i.extraA = flag;
  i.extraB = durability;
  return i;
}

TEST(ExchangeRules, CountsAreCutToTheStackAnd255AndZeroSendsNothing) {
  struct Case {
    const char* typed;
    std::uint32_t stack;
    int sent;
  };
  const Case cases[] = {
      {"999", 40, 40},  // above the stack
      {"300", 0, 255},  // an item without a count: 255 at most
      {"300", 1000, 255}, {"256", 0, 255}, {"255", 0, 255}, {"12", 40, 12},
      {"0", 40, 0},       {"", 40, 0},     {"007", 5, 5},   {"7", 5, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(exchangeCountToSend(c.typed, c.stack), c.sent) << c.typed << " of " << c.stack;
}

TEST(ExchangeRules, TypedGoldIsCutToThePlayersGold) {
  struct Case {
    const char* typed;
    std::uint32_t gold;
    std::uint32_t sent;
  };
  const Case cases[] = {
      {"1500", 1375, 1375},
      {"1500", 2000, 1500},
      {"9999999999", 0x7FFFFFFF, 0x7FFFFFFF},
      {"0", 50, 0},
      {"20", 0, 0},
      // Gold from 2^31 on is the player's as much as any other.
      {"2147483648", 2147483648u, 2147483648u},
      {"3000000000", 2147483648u, 2147483648u},
      {"2999999999", 3000000000u, 2999999999u},
      {"4294967295", 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"9999999999", 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"12", 0xFFFFFFFFu, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(exchangeGoldToSend(c.typed, c.gold), c.sent) << c.typed << " of " << c.gold;
}

TEST(ExchangeRules, WhatTheConfirmationsLockAndTheStatusLine) {
  struct Case {
    std::array<std::uint8_t, 4> flags;
    std::string message;
    bool confirm, change;
    const char* line;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, "", true, true, ""},
      {{0, 0, 1, 0}, "", true, false, "The other side pressed OK - press OK to confirm."},
      // The own OK sent but not answered yet: the line still asks.
      {{1, 0, 1, 0}, "", true, false, "The other side pressed OK - press OK to confirm."},
      {{1, 1, 0, 0}, "", false, false, "Waiting..."},
      {{1, 1, 1, 0}, "Almost", false, false, "Almost"},
      {{1, 1, 1, 1}, "Done", false, false, ""},
      {{0, 0, 0, 1}, "", false, false, ""},
  };
  for (const Case& c : cases) {
    net::ExchangeState e;
    e.confirmFlags = c.flags;
    e.message = c.message;
    EXPECT_EQ(exchangeCanConfirm(e), c.confirm);
    EXPECT_EQ(exchangeCanChange(e), c.change);
    EXPECT_EQ(exchangeStatusLine(e), c.line);
  }
}

class CreationRules : public ::testing::Test {
 protected:
  void SetUp() override { c.open = true; }
  CreationWindowState c;
  std::vector<net::InventoryItem> inv = {item(1, "Apple", 5), item(2, "Sword", 1, 0, 70), item(3, "Herb", 300),
                                         item(4, "Map", 0), item(6, "Coin", 1000, 1)};
};

TEST_F(CreationRules, AddingStopsAtTheStackAnd255PerEntry) {
  struct Step {
    int slot, amount;
    bool added;
    std::uint32_t count;  // of the slot's entry afterwards
  };
  const Step steps[] = {
      {1, 3, true, 3},     {1, 9, true, 5},    {1, 1, false, 5},  // the stack of 5
      {4, 0, true, 1},     {4, 1, false, 1},                      // count 0 is one item
      {3, 999, true, 255}, {3, 1, false, 255},                    // capped when it is added
      {2, 0, true, 1},     {9, 1, false, 0},                      // not carried
  };
  for (const Step& s : steps) {
    EXPECT_EQ(addToOffer(c, inv, s.slot, s.amount), s.added) << s.slot << " " << s.amount;
    std::uint32_t count = 0;
    for (const OfferEntry& e : c.offers) {
      if (static_cast<int>(e.slot) == s.slot) count = e.count;
    }
    EXPECT_EQ(count, s.count) << s.slot;
  }
  EXPECT_EQ(remainingToOffer(c, inv, 1), 0);
  EXPECT_EQ(remainingToOffer(c, inv, 3), 45);
  EXPECT_EQ(remainingToOffer(c, inv, 6), 1000);
  EXPECT_EQ(remainingToOffer(c, inv, 9), 0);
}

TEST_F(CreationRules, TenEntriesAtMostButAnOfferedSlotStillGrows) {
  std::vector<net::InventoryItem> many;
  for (int s = 1; s <= 11; ++s) many.push_back(item(s, "I" + std::to_string(s), 3));
  for (int s = 1; s <= 10; ++s) ASSERT_TRUE(addToOffer(c, many, s, 1));
  EXPECT_FALSE(addToOffer(c, many, 11, 1));
  EXPECT_EQ(c.offers.size(), 10u);
  EXPECT_TRUE(addToOffer(c, many, 4, 2));
  EXPECT_EQ(c.offers[3].count, 3u);
  EXPECT_EQ(c.selectedOffer, 3);
  // The picker lists only what is not offered.
  EXPECT_EQ(creationPickerItems(c, many), std::vector<int>{11});
}

TEST_F(CreationRules, TheOfferFollowsTheInventory) {
  ASSERT_TRUE(addToOffer(c, inv, 1, 5));
  ASSERT_TRUE(addToOffer(c, inv, 2, 1));
  ASSERT_TRUE(addToOffer(c, inv, 3, 40));
  c.selectedOffer = 2;
  EXPECT_FALSE(revalidateOffer(c, inv));
  inv[0].count = 2;            // the apples are partly eaten
  inv.erase(inv.begin() + 2);  // the herbs are dropped
  EXPECT_TRUE(revalidateOffer(c, inv));
  ASSERT_EQ(c.offers.size(), 2u);
  EXPECT_EQ(c.offers[0].count, 2u);
  EXPECT_EQ(c.offers[1].slot, 2u);
  EXPECT_EQ(c.selectedOffer, 1);
  inv.clear();
  EXPECT_TRUE(revalidateOffer(c, inv));
  EXPECT_TRUE(c.offers.empty());
  EXPECT_EQ(c.selectedOffer, 0);
}

TEST_F(CreationRules, PicksRangesTogglesAndTheAnchor) {
  const std::vector<int> rows = {1, 2, 3, 4, 6};
  pickOnly(c, rows, 1);
  EXPECT_EQ(c.picked, std::vector<int>{2});
  EXPECT_EQ(c.pickAnchor, 2);
  pickRange(c, rows, pickerAnchorIndex(c, rows), 3);
  EXPECT_EQ(c.picked, (std::vector<int>{2, 3, 4}));
  pickRange(c, rows, pickerAnchorIndex(c, rows), 0);  // back over the anchor
  EXPECT_EQ(c.picked, (std::vector<int>{1, 2}));
  pickRange(c, rows, -5, 99);  // clamped to the list
  EXPECT_EQ(c.picked.size(), 5u);
  togglePick(c, rows, 4);
  EXPECT_EQ(c.picked, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(c.pickAnchor, 6);
  togglePick(c, rows, 4);
  EXPECT_EQ(c.picked.back(), 6);
  pickOnly(c, rows, 7);  // no such row
  EXPECT_TRUE(c.picked.empty());
  EXPECT_EQ(c.pickAnchor, 0);
  c.pickerCursor = 3;
  EXPECT_EQ(pickerAnchorIndex(c, rows), 3);  // no anchor: the cursor
  pickRange(c, rows, 2, 4);
  EXPECT_EQ(c.pickAnchor, 3);  // the lower row's slot
}

TEST_F(CreationRules, RecordsCarryTheCountCappedAndTheItemsKind) {
  c.offers = {{1, 3}, {2, 1}, {6, 300}, {4, 0}};
  const std::vector<net::ItemCreationOffer> r = creationRecords(c, inv);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].slot, 1);
  EXPECT_EQ(r[0].count, 3);
  EXPECT_EQ(r[0].placedLast, 1);  // no flag byte, no durability
  EXPECT_EQ(r[1].countless, 1);   // no flag byte, some durability
  EXPECT_EQ(r[1].placedLast, 0);
  EXPECT_EQ(r[2].count, 255);
  EXPECT_EQ(r[2].countless, 0);
  EXPECT_EQ(r[2].placedLast, 0);
  EXPECT_EQ(r[3].count, 1);
  c.offers.push_back({9, 1});
  EXPECT_TRUE(creationRecords(c, inv).empty());
}

class TradeWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.start();
    app().screenState = kScreenInGame;
    if (!app().session) app().session = std::make_unique<net::GameSession>();
    session().statusValues.gold = 1375;
    session().statusValues.level = 12;
    session().inventory = {item(1, "Red Apple", 5), item(2, "Wooden Sword", 1, 0, 73), item(3, "Healing Herb", 12)};
  }
  Application& app() { return harness.app(); }
  net::GameSession& session() { return *app().session; }
  void send(const SDL_Event& e) { app().handleEvent(e); }
  // Shift+I (or `code` with `mod`) with the session counted as connected,
  // which the key asks for; a frame would find no connection behind it.
  void connectedKey(SDL_Scancode code, Uint16 mod = KMOD_LSHIFT, bool repeat = false) {
    session().connected = true;
    send(keyDownEvent(code, mod, repeat));
    session().connected = false;
  }
  void frame() {
    app().update(1.0 / 60.0);
    app().renderer->clear();
    app().renderGame();
  }
  void startExchange() {
    session().exchange.reset();
    session().exchange.active = true;
    session().exchange.partnerId = 601;
    session().exchange.partnerName = "Wanderer";
    ++session().exchangeCounter;
    frame();
  }
  Uint32 pixelAt(int x, int y) {
    SDL_Rect r{x, y, 1, 1};
    Uint32 p = 0;
    SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p;
  }

  test::AppHarness harness;
};

TEST_F(TradeWindows, TheExchangeOpensOnThePlainPlateAndClosesWithItsMessage) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  ASSERT_TRUE(w.open);
  EXPECT_TRUE(w.artFailed);
  EXPECT_EQ(w.windowRect.x, 201);
  EXPECT_EQ(w.windowRect.w, 645);
  const Uint32 p = pixelAt(w.windowRect.x + 12, w.windowRect.y + 30);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), 0xce, 24);
  EXPECT_NEAR(static_cast<int>(p & 0xff), 0x60, 24);
  EXPECT_TRUE(app().movementLockout());

  // The server ends it with a message: the window closes, the notice shows.
  session().exchange.active = false;
  session().exchange.message = "x";
  ++session().exchangeCounter;
  frame();
  EXPECT_FALSE(w.open);
  EXPECT_TRUE(app().confirmations->noticeBoxOpen);
  EXPECT_EQ(app().noticeBox->text, "x");
  // An inactive record with an empty message only closes it.
  startExchange();
  app().confirmations->noticeBoxOpen = false;
  session().exchange.active = false;
  session().exchange.message.clear();
  ++session().exchangeCounter;
  frame();
  EXPECT_FALSE(w.open);
  EXPECT_FALSE(app().confirmations->noticeBoxOpen);
}

TEST_F(TradeWindows, ItemRowsAndWhatFitsInAColumn) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  for (int i = 0; i < 30; ++i) session().exchange.ownItems.push_back({-1, 0, "I" + std::to_string(i)});
  frame();
  const int line = app().uiLineHeight();
  EXPECT_EQ(w.itemRowHeight, std::max(line + 1, 18));
  EXPECT_EQ(w.itemListRects[0].x, w.windowRect.x + 23 * 23 / 16);
  EXPECT_EQ(w.itemListRects[1].x, w.windowRect.x + 234 * 23 / 16);
  EXPECT_EQ(w.itemListRects[0].h, 228);
}

TEST_F(TradeWindows, GoldEntryIsSentBeforeTheConfirmationAndCappedByTheGold) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  send(keyDownEvent(SDL_SCANCODE_G));
  ASSERT_TRUE(w.goldEntryOpen);
  for (int i = 0; i < 12; ++i) send(keyDownEvent(SDL_SCANCODE_9));
  EXPECT_EQ(w.goldText.size(), 10u);  // ten digits at most
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(w.goldEntryOpen);
  EXPECT_TRUE(w.goldText.empty());
  EXPECT_TRUE(w.open);
  // A click on the gold box opens it too; OK sends it and then confirms
  // (no connection here: nothing goes out, the entry still closes).
  frame();
  send(mouseDownEvent(w.goldRect.x + 5, w.goldRect.y + 5));
  ASSERT_TRUE(w.goldEntryOpen);
  for (SDL_Scancode k : {SDL_SCANCODE_1, SDL_SCANCODE_5, SDL_SCANCODE_0, SDL_SCANCODE_0}) send(keyDownEvent(k));
  EXPECT_EQ(w.goldText, "1500");
  send(mouseDownEvent(w.buttonRects[0].x + 5, w.buttonRects[0].y + 5));
  EXPECT_FALSE(w.goldEntryOpen);
  EXPECT_TRUE(w.goldText.empty());
}

TEST_F(TradeWindows, TheServersCountRequestLeavesTheTypedGoldInItsBox) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  send(keyDownEvent(SDL_SCANCODE_G));
  for (SDL_Scancode k : {SDL_SCANCODE_1, SDL_SCANCODE_5, SDL_SCANCODE_0, SDL_SCANCODE_0}) send(keyDownEvent(k));
  ASSERT_EQ(w.goldText, "1500");
  // The server asks how many apples: the count prompt opens over the box.
  session().exchange.askCount = true;
  session().exchange.askSlot = 1;
  ++session().exchangeCounter;
  frame();
  ASSERT_TRUE(w.countEntryOpen);
  EXPECT_EQ(w.countSlot, 1);
  EXPECT_TRUE(w.goldEntryOpen);
  EXPECT_EQ(w.goldText, "1500");
  // Digits go to the prompt while it shows, then to the gold box again.
  send(keyDownEvent(SDL_SCANCODE_3));
  EXPECT_EQ(w.countText, "3");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(w.countEntryOpen);
  EXPECT_TRUE(w.goldEntryOpen);
  send(keyDownEvent(SDL_SCANCODE_7));
  EXPECT_EQ(w.goldText, "15007");
}

TEST_F(TradeWindows, ThePartnersConfirmationLocksAddSpaceGAndTheGoldBox) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  session().exchange.confirmFlags[2] = 1;
  ++session().exchangeCounter;
  frame();
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  EXPECT_FALSE(w.pickerOpen);
  send(keyDownEvent(SDL_SCANCODE_G));
  EXPECT_FALSE(w.goldEntryOpen);
  send(mouseDownEvent(w.buttonRects[1].x + 5, w.buttonRects[1].y + 5));
  EXPECT_FALSE(w.pickerOpen);
  send(mouseDownEvent(w.goldRect.x + 5, w.goldRect.y + 5));
  EXPECT_FALSE(w.goldEntryOpen);
  // Once both have confirmed, the gold box stays shut as well.
  session().exchange.confirmFlags = {1, 1, 0, 0};
  send(mouseDownEvent(w.goldRect.x + 5, w.goldRect.y + 5));
  EXPECT_FALSE(w.goldEntryOpen);
  // Before any confirmation it opens.
  session().exchange.confirmFlags = {0, 0, 0, 0};
  send(mouseDownEvent(w.goldRect.x + 5, w.goldRect.y + 5));
  EXPECT_TRUE(w.goldEntryOpen);
}

TEST_F(TradeWindows, PickerKeysTheCountPromptAndAClickOutside) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  ASSERT_TRUE(w.pickerOpen);
  frame();
  send(keyDownEvent(SDL_SCANCODE_UP));  // wraps to the last item
  EXPECT_EQ(w.pickerSelected, 2);
  send(keyDownEvent(SDL_SCANCODE_DOWN));
  EXPECT_EQ(w.pickerSelected, 0);
  // A click outside the picker closes it and goes nowhere else.
  EXPECT_TRUE(app().handleGameMouse(mouseDownEvent(5, 5)));
  EXPECT_FALSE(w.pickerOpen);

  // The server asks how many of slot 1: the prompt replaces the picker.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  session().exchange.askCount = true;
  session().exchange.askSlot = 1;
  ++session().exchangeCounter;
  frame();
  EXPECT_TRUE(w.countEntryOpen);
  EXPECT_FALSE(w.pickerOpen);
  EXPECT_EQ(w.countSlot, 1);
  for (SDL_Scancode k : {SDL_SCANCODE_9, SDL_SCANCODE_9, SDL_SCANCODE_9, SDL_SCANCODE_9}) send(keyDownEvent(k));
  EXPECT_EQ(w.countText, "999");  // three digits at most
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(w.countText, "99");
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(w.countEntryOpen);
  EXPECT_FALSE(session().exchange.askCount);
  EXPECT_TRUE(w.open);
}

TEST_F(TradeWindows, EscapeResetsTheRecordAndOnlyAnActiveRecordReopens) {
  startExchange();
  ExchangeWindowState& w = app().trade->exchange;
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(w.open);
  EXPECT_FALSE(session().exchange.active);
  EXPECT_EQ(session().exchange.partnerId, 0u);
  frame();
  EXPECT_FALSE(w.open);
  // A late message about the same exchange that is not active: still shut.
  session().exchange.message = "late";
  ++session().exchangeCounter;
  frame();
  EXPECT_FALSE(w.open);
  EXPECT_FALSE(app().confirmations->noticeBoxOpen);
  startExchange();
  EXPECT_TRUE(w.open);
}

TEST_F(TradeWindows, SessionResetClosesBothAndAnEarlierRecordDoesNotReopen) {
  startExchange();
  app().trade->exchange.placement.dragging = true;
  app().resetSession();
  EXPECT_FALSE(app().trade->exchange.open);
  EXPECT_FALSE(app().trade->exchange.placement.dragging);
  frame();  // the record still says active, but came before the reset
  EXPECT_FALSE(app().trade->exchange.open);
  connectedKey(SDL_SCANCODE_I);
  ASSERT_TRUE(app().trade->creation.open);
  app().resetSession();
  EXPECT_FALSE(app().trade->creation.open);
}

TEST_F(TradeWindows, ShiftIOpensAndClosesTheCreationWindowAnExchangeClosesIt) {
  CreationWindowState& c = app().trade->creation;
  connectedKey(SDL_SCANCODE_I, KMOD_NONE);
  EXPECT_FALSE(c.open);
  send(keyDownEvent(SDL_SCANCODE_I, KMOD_LSHIFT));  // not connected
  EXPECT_FALSE(c.open);
  connectedKey(SDL_SCANCODE_I, KMOD_LSHIFT, true);  // a repeat opens nothing
  EXPECT_FALSE(c.open);
  connectedKey(SDL_SCANCODE_I);
  ASSERT_TRUE(c.open);
  frame();
  EXPECT_TRUE(c.artFailed);
  EXPECT_EQ(c.windowRect.x, 315);
  EXPECT_EQ(c.windowRect.w, 418);
  connectedKey(SDL_SCANCODE_I);
  EXPECT_FALSE(c.open);

  connectedKey(SDL_SCANCODE_I);
  ASSERT_TRUE(c.open);
  startExchange();
  EXPECT_FALSE(c.open);
  EXPECT_TRUE(app().trade->exchange.open);
  // With the exchange open Shift+I opens nothing.
  connectedKey(SDL_SCANCODE_I);
  EXPECT_FALSE(c.open);
}

TEST_F(TradeWindows, CreationOffersByCountOnePromptsAndTheQueue) {
  session().inventory = {item(1, "A", 1), item(2, "B", 3), item(3, "C", 1), item(4, "D", 5)};
  CreationWindowState& c = app().trade->creation;
  connectedKey(SDL_SCANCODE_I);
  frame();
  // Three picked (counts 1, 3 and 1): the first at once, a prompt for the
  // second, the third after the answer.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  ASSERT_TRUE(c.pickerOpen);
  frame();
  send(keyDownEvent(SDL_SCANCODE_DOWN, KMOD_LSHIFT));
  send(keyDownEvent(SDL_SCANCODE_DOWN, KMOD_LSHIFT));
  EXPECT_EQ(c.picked, (std::vector<int>{1, 2, 3}));
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_TRUE(c.amountOpen);
  EXPECT_EQ(c.amountSlot, 2);
  EXPECT_EQ(c.amountMax, 3);
  ASSERT_EQ(c.offers.size(), 1u);
  frame();
  for (SDL_Scancode k : {SDL_SCANCODE_9, SDL_SCANCODE_9, SDL_SCANCODE_9, SDL_SCANCODE_9}) send(keyDownEvent(k));
  EXPECT_EQ(c.amountText, "999");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(c.amountOpen);
  EXPECT_FALSE(c.pickerOpen);
  ASSERT_EQ(c.offers.size(), 3u);
  EXPECT_EQ(c.offers[1].count, 3u);  // 999 cut to what is left
  EXPECT_EQ(c.offers[2].slot, 3u);

  // Esc at a prompt drops the rest of the queue; the picker stays.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  frame();
  EXPECT_EQ(creationPickerItems(c, session().inventory), std::vector<int>{4});
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_TRUE(c.amountOpen);
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(c.amountOpen);
  EXPECT_TRUE(c.pickerOpen);
  EXPECT_TRUE(c.pendingSlots.empty());
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(c.pickerOpen);
  EXPECT_EQ(c.offers.size(), 3u);

  // Delete removes the selected entry; an item that leaves the inventory
  // leaves the offer at the next frame.
  send(keyDownEvent(SDL_SCANCODE_DELETE));
  EXPECT_EQ(c.offers.size(), 2u);
  session().inventory.erase(session().inventory.begin());
  frame();
  ASSERT_EQ(c.offers.size(), 1u);
  EXPECT_EQ(c.offers[0].slot, 2u);
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(c.open);
}

TEST_F(TradeWindows, CreationPickerMouseCtrlTogglesShiftRangesAndAnEmptyAnswerIsOne) {
  session().inventory = {item(1, "A", 2), item(2, "B", 1), item(3, "C", 1), item(4, "D", 1)};
  CreationWindowState& c = app().trade->creation;
  connectedKey(SDL_SCANCODE_I);
  frame();
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  frame();
  const int rowY = c.pickerListY + c.pickerRowHeight / 2;
  const int x = c.pickerListX + 20;
  SDL_SetModState(KMOD_LCTRL);
  send(mouseDownEvent(x, rowY + 2 * c.pickerRowHeight));
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(c.picked, (std::vector<int>{1, 3}));
  send(keyDownEvent(SDL_SCANCODE_A, KMOD_LCTRL));
  EXPECT_EQ(c.picked.size(), 4u);
  send(mouseDownEvent(x, rowY + c.pickerRowHeight));
  EXPECT_EQ(c.picked, std::vector<int>{2});
  SDL_SetModState(KMOD_LSHIFT);
  send(mouseDownEvent(x, rowY + 3 * c.pickerRowHeight));
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(c.picked, (std::vector<int>{2, 3, 4}));
  send(keyDownEvent(SDL_SCANCODE_SPACE));  // toggles the cursor's row off
  EXPECT_EQ(c.picked, (std::vector<int>{2, 3}));
  // Row 0 (a count of 2) by a double click: the prompt, and an empty answer
  // adds one.
  send(mouseDownEvent(x, rowY, SDL_BUTTON_LEFT, 2));
  ASSERT_TRUE(c.amountOpen);
  frame();
  send(mouseDownEvent(c.amountOkRect.x + 3, c.amountOkRect.y + 3));
  ASSERT_EQ(c.offers.size(), 1u);
  EXPECT_EQ(c.offers[0].count, 1u);
  // A click outside the picker closes it silently.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  frame();
  send(mouseDownEvent(2, 2));
  EXPECT_FALSE(c.pickerOpen);
  EXPECT_TRUE(c.open);
}

}  // namespace
}  // namespace tavrin::core
