// Inventory, equipment and spell slots (0x0F, 0x10, 0x37, 0x38, 0x17, 0x18)
// and timed effects (0x3A, 0x3F) through the dispatcher, once plain and once
// under a derived key, whose trailer is the longest: what each frame stores,
// that a slot is replaced in place, and that a cut or overstated frame
// changes nothing (the trailer never completes a field).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/net/own_state_dump.h"
#include "tests/support/testserver/inventory_frames.h"

namespace tavrin::net {
namespace {

InventoryItem item(int slot, int icon, std::string name, std::uint32_t count = 1) {
  InventoryItem i;
  i.slot = slot;
  i.icon = icon;
  i.colour = 4;
  i.name = std::move(name);
  i.text = "A plain thing.";
  i.count = count;
  i.extraA = 0x81;
  i.extraB = 0xDEADBEEF;
  i.extraC = 0x7F;
  return i;
}

InventoryItem withoutExtras(InventoryItem i) {
  i.extraA = 0;
  i.extraB = 0;
  i.extraC = 0;
  return i;
}

EquipmentItem equipment(int code, int icon, std::string name) {
  return {code, icon, 9, std::move(name), "Worn.", 1};
}

class InventoryFramesTest : public KeyedFramesTest {
 protected:
  void SetUp() override {
    KeyedFramesTest::SetUp();
    NetTiming timing;
    timing.clock = [this] { return clockNow; };
    session.setTiming(std::move(timing));
  }
  GameSession::Clock::time_point clockNow = GameSession::Clock::time_point(std::chrono::hours(5));
};

TEST_P(InventoryFramesTest, InventorySlotsAreStoredReplacedAndCleared) {
  const InventoryItem sword = item(0, 12, "Iron Sword");
  feed(test::kInventorySlotOpcode, test::inventorySlotBody(sword));
  feed(test::kInventorySlotOpcode, test::inventorySlotBody(item(5, 0, "Apple", 30), false));
  feed(test::kInventorySlotOpcode, test::inventorySlotBody(item(255, 0x3FFF, std::string(255, 'n'), 0xFFFFFFFF)));
  InventoryItem empty = item(7, 1, "");
  empty.text.clear();
  feed(test::kInventorySlotOpcode, test::inventorySlotBody(empty));
  EXPECT_EQ(dumpList(session.inventory),
            dumpList(std::vector<InventoryItem>{sword, withoutExtras(item(5, 0, "Apple", 30)),
                                                item(255, 0x3FFF, std::string(255, 'n'), 0xFFFFFFFF), empty}));

  // A set for a known slot replaces that entry where it stands.
  const InventoryItem apples = item(5, 0, "Apple", 29);
  feed(test::kInventorySlotOpcode, test::inventorySlotBody(apples));
  ASSERT_EQ(session.inventory.size(), 4u);
  EXPECT_EQ(dump(session.inventory[1]), dump(apples));

  // A clear takes the slot's entry out and keeps the order of the rest.
  feed(test::kInventoryClearOpcode, test::inventoryClearBody(5));
  feed(test::kInventoryClearOpcode, test::inventoryClearBody(99));
  EXPECT_EQ(dumpList(session.inventory),
            dumpList(std::vector<InventoryItem>{sword, item(255, 0x3FFF, std::string(255, 'n'), 0xFFFFFFFF), empty}));
  expectUnchangedBy(test::kInventoryClearOpcode, {}, dumpOwnState);
  // The slot byte alone is enough.
  feed(test::kInventoryClearOpcode, Bytes{7});
  EXPECT_EQ(dumpList(session.inventory),
            dumpList(std::vector<InventoryItem>{sword, item(255, 0x3FFF, std::string(255, 'n'), 0xFFFFFFFF)}));
}

TEST_P(InventoryFramesTest, InventoryIconsLoseTheItemBaseOnlyFromItsStart) {
  Bytes body = test::inventorySlotBody(item(1, 0, "Odd"));
  body[1] = 0x01;  // wire icon 0x0123, below the item range: kept as it is
  body[2] = 0x23;
  feed(test::kInventorySlotOpcode, body);
  ASSERT_EQ(session.inventory.size(), 1u);
  EXPECT_EQ(session.inventory[0].icon, 0x0123);
}

// The six further bytes are taken only when all are in the body; fewer
// leave the three values 0, and the trailer never stands in for them.
TEST_P(InventoryFramesTest, FurtherValuesNeedAllSixBytes) {
  const InventoryItem full = item(3, 40, "Ring");
  const Bytes body = test::inventorySlotBody(full);
  const std::size_t countEnd = body.size() - 6;
  for (std::size_t extra = 0; extra <= 6; ++extra) {
    SCOPED_TRACE(extra);
    feed(test::kInventorySlotOpcode, Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(countEnd + extra)));
    ASSERT_EQ(session.inventory.size(), 1u);
    EXPECT_EQ(dump(session.inventory[0]), dump(extra == 6 ? full : withoutExtras(full)));
  }
}

TEST_P(InventoryFramesTest, AnInventorySlotWithoutAllItsFieldsChangesNothing) {
  feed(test::kInventorySlotOpcode, test::inventorySlotBody(item(2, 8, "Kept")));
  const Bytes whole = test::inventorySlotBody(item(2, 9, "Lantern"), false);
  expectCutsChangeNothing(test::kInventorySlotOpcode, whole, 0, dumpOwnState);
  // Each count one above what follows it.
  Bytes nameOver = whole;
  nameOver[4] = static_cast<std::uint8_t>(nameOver[4] + 1);
  expectUnchangedBy(test::kInventorySlotOpcode, nameOver, dumpOwnState);
  Bytes textOver = whole;
  textOver[5 + 7] = static_cast<std::uint8_t>(textOver[5 + 7] + 6);  // the text's count now runs into the count
  expectUnchangedBy(test::kInventorySlotOpcode, textOver, dumpOwnState);
  // A frame that ends after the name.
  expectUnchangedBy(test::kInventorySlotOpcode, Bytes(whole.begin(), whole.begin() + 12), dumpOwnState);
}

TEST_P(InventoryFramesTest, EquipmentSlotsAreStoredReplacedAndCleared) {
  feed(test::kEquipmentSlotOpcode, test::equipmentSlotBody(equipment(1, 100, "Iron Sword")));
  feed(test::kEquipmentSlotOpcode, test::equipmentSlotBody(equipment(3, 101, "Cap")));
  feed(test::kEquipmentSlotOpcode, test::equipmentSlotBody(equipment(1, 102, "Steel Sword")));
  EXPECT_EQ(dumpList(session.equipment),
            dumpList(std::vector<EquipmentItem>{equipment(1, 102, "Steel Sword"), equipment(3, 101, "Cap")}));

  // Every entry of the code goes, also two that share it.
  session.equipment.push_back(equipment(3, 103, "Second cap"));
  feed(test::kEquipmentClearOpcode, test::equipmentClearBody(3));
  EXPECT_EQ(dumpList(session.equipment), dumpList(std::vector<EquipmentItem>{equipment(1, 102, "Steel Sword")}));
  expectUnchangedBy(test::kEquipmentClearOpcode, {}, dumpOwnState);

  // Equipment frames have no further values: bytes after the count are not read.
  Bytes extra = test::equipmentSlotBody(equipment(4, 5, "Boots"));
  extra.insert(extra.end(), {1, 2, 3, 4, 5, 6});
  feed(test::kEquipmentSlotOpcode, extra);
  EXPECT_EQ(dump(session.equipment.back()), dump(equipment(4, 5, "Boots")));

  const Bytes whole = test::equipmentSlotBody(equipment(1, 7, "Club"));
  expectCutsChangeNothing(test::kEquipmentSlotOpcode, whole, 0, dumpOwnState);
  Bytes textOver = whole;
  textOver[5 + 4] = static_cast<std::uint8_t>(textOver[5 + 4] + 5);
  expectUnchangedBy(test::kEquipmentSlotOpcode, textOver, dumpOwnState);
}

TEST_P(InventoryFramesTest, SpellSlots) {
  struct Case {
    const char* label;
    Bytes body;
    SpellSlot stored;
  };
  const std::string n255(255, 's');
  Bytes textOverstated = test::spellSlotBody({4, 2, "Heal", "Mends."});
  textOverstated[7] = 7;  // one more than the text holds: the spell comes without its text
  const Case cases[] = {
      {"with text", test::spellSlotBody({1, 3, "Fire", "Burns a foe."}), {1, 3, "Fire", "Burns a foe."}},
      {"without text", test::spellSlotBody({2, 0, "Light", "unsent"}, false), {2, 0, "Light", ""}},
      {"longest texts", test::spellSlotBody({255, 255, n255, n255}), {255, 255, n255, n255}},
      {"empty name", test::spellSlotBody({3, 1, "", ""}), {3, 1, "", ""}},
      {"text overstated", textOverstated, {4, 2, "Heal", ""}},
  };
  std::vector<SpellSlot> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    feed(test::kSpellSlotOpcode, c.body);
    expected.push_back(c.stored);
    EXPECT_EQ(dumpList(session.spells), dumpList(expected));
  }
  // A known slot takes the new kind, name and text in place.
  feed(test::kSpellSlotOpcode, test::spellSlotBody({2, 5, "Bright Light", "Shines."}));
  expected[1] = {2, 5, "Bright Light", "Shines."};
  EXPECT_EQ(dumpList(session.spells), dumpList(expected));

  feed(test::kSpellClearOpcode, test::spellClearBody(255));
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(dumpList(session.spells), dumpList(expected));
  expectUnchangedBy(test::kSpellClearOpcode, test::spellClearBody(200), dumpOwnState);
  expectUnchangedBy(test::kSpellClearOpcode, {}, dumpOwnState);

  // The name must be whole; cut anywhere in it (or before) nothing changes.
  const Bytes named = test::spellSlotBody({9, 1, "Storm", "x"}, false);
  expectCutsChangeNothing(test::kSpellSlotOpcode, named, 0, dumpOwnState);
  Bytes nameOver = named;
  nameOver[2] = 6;
  expectUnchangedBy(test::kSpellSlotOpcode, nameOver, dumpOwnState);
}

TEST_P(InventoryFramesTest, TimedEffectsStartOnTheSessionClock) {
  using std::chrono::seconds;
  const auto t0 = clockNow;
  feed(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("Haste", 30));
  feed(test::kTimedEffectByNumberOpcode, test::timedEffectByNumberBody(7, 60));
  clockNow += seconds(5);
  feed(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody(std::string(255, 'e'), 0xFFFFFFFF));
  // A numbered effect never matches a named one, whatever the name.
  feed(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("", 3));
  std::vector<TimedEffect> expected = {{false, "Haste", -1, 30, t0},
                                       {true, "", 7, 60, t0},
                                       {false, std::string(255, 'e'), -1, 0xFFFFFFFF, t0 + seconds(5)},
                                       {false, "", -1, 3, t0 + seconds(5)}};
  EXPECT_EQ(dumpList(session.timedEffects), dumpList(expected));

  // Sent again, an effect restarts in place with its new duration.
  clockNow += seconds(10);
  feed(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("Haste", 20));
  feed(test::kTimedEffectByNumberOpcode, test::timedEffectByNumberBody(7, 90));
  expected[0] = {false, "Haste", -1, 20, t0 + seconds(15)};
  expected[1] = {true, "", 7, 90, t0 + seconds(15)};
  EXPECT_EQ(dumpList(session.timedEffects), dumpList(expected));

  // Zero seconds end an effect; for one that is not there they change nothing.
  feed(test::kTimedEffectByNumberOpcode, test::timedEffectByNumberBody(7, 0));
  feed(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("Haste", 0));
  expected.erase(expected.begin(), expected.begin() + 2);
  EXPECT_EQ(dumpList(session.timedEffects), dumpList(expected));
  expectUnchangedBy(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("Slow", 0), dumpOwnState);
  expectUnchangedBy(test::kTimedEffectByNumberOpcode, test::timedEffectByNumberBody(8, 0), dumpOwnState);
}

TEST_P(InventoryFramesTest, ACutOrOverstatedTimedEffectChangesNothing) {
  feed(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("Haste", 30));
  feed(test::kTimedEffectByNumberOpcode, test::timedEffectByNumberBody(7, 60));
  clockNow += std::chrono::seconds(1);
  expectCutsChangeNothing(test::kTimedEffectByNameOpcode, test::timedEffectByNameBody("Haste", 40), 0, dumpOwnState);
  expectCutsChangeNothing(test::kTimedEffectByNumberOpcode, test::timedEffectByNumberBody(7, 70), 0, dumpOwnState);
  Bytes nameOver = test::timedEffectByNameBody("Haste", 40);
  nameOver[0] = 6;
  expectUnchangedBy(test::kTimedEffectByNameOpcode, nameOver, dumpOwnState);
}

INSTANTIATE_TEST_SUITE_P(Keys, InventoryFramesTest, ::testing::Bool(), keyedFramesName);

}  // namespace
}  // namespace tavrin::net
