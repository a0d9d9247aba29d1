/*
 * Checks GameSession's plain records without a connection: the inventory capacity fallback,
 * ExchangeState::reset, and the default values of a new session and of a SessionEntity.
 */
#include <gtest/gtest.h>

#include "client/net/game_session.h"

namespace tavrin::net {
namespace {

// A default StatusValues and a negative size both fall back to 52 slots, while any size of one or
// more is returned as is, e.g. 30.
TEST(SessionRecordsTest, InventorySizeBelowOneMeans52Slots) {
  StatusValues status;
  EXPECT_EQ(inventoryCapacity(status), 52);
  status.inventorySize = -3;
  EXPECT_EQ(inventoryCapacity(status), 52);
  status.inventorySize = 30;
  EXPECT_EQ(inventoryCapacity(status), 30);
}

TEST(SessionRecordsTest, ExchangeResetReturnsToTheStartingState) {
  ExchangeState exchange;
  exchange.active = true;
  exchange.partnerName = "Other";
  exchange.ownItems.push_back({3, 1, "Sword"});
  exchange.confirmFlags = {1, 1, 0, 0};
  exchange.askSlot = 4;
  // Every field set above, including the vector and the four confirm flags, must be back at its
  // empty or zero value.
  exchange.reset();
  EXPECT_FALSE(exchange.active);
  EXPECT_TRUE(exchange.partnerName.empty());
  EXPECT_TRUE(exchange.ownItems.empty());
  EXPECT_EQ(exchange.confirmFlags, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(exchange.askSlot, 0);
}

TEST(SessionRecordsTest, NewSessionIsOfflineWithEveryCounterAtZero) {
  GameSession session;
  EXPECT_FALSE(session.loggedIn);
  EXPECT_FALSE(session.connected);
  EXPECT_FALSE(session.keyTable);
  EXPECT_FALSE(session.loginConnection.isOpen());
  EXPECT_FALSE(session.mapConnection.isOpen());
  EXPECT_EQ(session.sendSequence, 0);
  EXPECT_EQ(session.ownActionSpeed, 20);
  EXPECT_EQ(session.ownAppearance.walkSpeed, 80);
  EXPECT_EQ(session.ownAppearance.formSprite, -1);
  EXPECT_EQ(session.cutsceneCue.dimPercent, 100);
  EXPECT_TRUE(session.cutsceneCue.skippable);
  // All eight per-kind counters start at 0.
  for (int counter : {session.positionCounter, session.mapChangeCounter, session.dialogCounter,
                      session.menuCounter, session.exchangeCounter, session.otherProfileCounter,
                      session.metadataListCounter, session.serverTextCounter}) {
    EXPECT_EQ(counter, 0);
  }
  // A default entity has direction 2 and -1 for walk speed, sprite and hair, unlike the session's
  // own appearance, whose walk speed is 80.
  const SessionEntity entity;
  EXPECT_EQ(entity.direction, 2);
  EXPECT_EQ(entity.walkSpeed, -1);
  EXPECT_EQ(entity.sprite, -1);
  EXPECT_EQ(entity.hair, -1);
}

}  // namespace
}  // namespace tavrin::net
