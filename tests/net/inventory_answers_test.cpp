// The test map server's inventory answers without a connection: a drop
// takes the whole stack or one out of the bag and hands back the item as it
// left, a drop that does not name a held slot changes and sends nothing; an
// item picked up from the ground joins its stack or fills the first free
// slot within the inventory's size, and a full inventory leaves it on the
// ground.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/inventory_answers.h"
#include "tests/support/testserver/inventory_frames.h"

namespace tavrin::test {
namespace {

// Forwards to heldItem so each case builds an item in one short call; the count defaults to 1, a
// single unstacked item.
net::InventoryItem held(int slot, const std::string& name, int icon, std::uint32_t count = 1) {
  return heldItem(slot, name, icon, count);
}

TEST(InventoryAnswersTest, ADropHandsBackWhatLeftTheBag) {
  net::InventoryItem arrows = held(2, "Arrow", 7, 5);
  // Colour, text and extraB are set so that comparing encoded slot bodies shows every field
  // survives a drop, not only the name and count.
  arrows.colour = 3;
  arrows.text = "Arrows fletched with goose feathers";
  arrows.extraB = 60;
  // Apple in slot 1 is never named by any case, so it must stay first and unchanged after every
  // answer.
  const std::vector<net::InventoryItem> before = {held(1, "Apple", 12), arrows};
  struct Case {
    const char* what;
    net::Bytes body;
    std::uint32_t dropped;  // 0: refused
    std::uint32_t left;     // in slot 2 after it
  };
  // A body is the slot byte and then a byte that drops the whole stack when 1 and one item when 0;
  // for example {2, 0} leaves 5 - 1 = 4 arrows. Any body that is not exactly two bytes is refused.
  const Case cases[] = {
      {"the whole stack", {2, 1}, 5, 0},
      {"one of the stack", {2, 0}, 1, 4},
      {"slot 0", {0, 1}, 0, 5},
      {"a slot beyond 52", {53, 1}, 0, 5},
      {"an empty slot", {9, 1}, 0, 5},
      {"no body", {}, 0, 5},
      {"the slot alone", {2}, 0, 5},
      {"a byte too many", {2, 1, 0}, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so one case's drop cannot shape the next.
    std::vector<net::InventoryItem> inventory = before;
    std::vector<std::pair<std::uint8_t, net::Bytes>> sent;
    const std::optional<net::InventoryItem> dropped =
        answerDropRequest(c.body, inventory, [&](std::uint8_t op, const net::Bytes& b) {
          sent.emplace_back(op, b);
          return true;
        });
    net::InventoryItem rest = arrows;
    rest.count = c.left;
    // The expected inventory keeps the arrows only while some remain, so a whole-stack drop
    // removes the entry rather than leaving a count of 0.
    std::vector<net::InventoryItem> after = {before[0]};
    if (c.left != 0) after.push_back(rest);
    ASSERT_EQ(inventory.size(), after.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      // Slot bodies are compared so that every stored field counts.
      EXPECT_EQ(inventorySlotBody(inventory[i]), inventorySlotBody(after[i]));
    }
    if (c.dropped == 0) {
      EXPECT_FALSE(dropped.has_value());
      // A refused drop must send nothing as well as change nothing.
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_TRUE(dropped.has_value());
    net::InventoryItem expected = arrows;
    expected.count = c.dropped;
    EXPECT_EQ(inventorySlotBody(*dropped), inventorySlotBody(expected));
    ASSERT_EQ(sent.size(), 1u);
    // A partial drop sends the slot's new contents, while a whole-stack drop sends a clear for
    // slot 2.
    EXPECT_EQ(sent[0], c.left != 0 ? std::make_pair(kInventorySlotOpcode, inventorySlotBody(rest))
                                   : std::make_pair(kInventoryClearOpcode, inventoryClearBody(2)));
  }
}

TEST(InventoryAnswersTest, APickedUpItemJoinsItsStackOrTakesTheFirstFreeSlot) {
  const net::InventoryItem herb = held(0, "Herb", 45);
  struct Case {
    const char* what;
    std::vector<net::InventoryItem> before;
    int slotCount;
    bool taken;
    int slot;  // where it went
    std::uint32_t count;
  };
  // Slots start at 1. A stack is joined only on the same name and icon, so Herb 12 in slot 5
  // becomes 13. With a size of 2, a herb in slot 3 lies outside that size and is ignored, and the
  // new herb takes slot 2. A size of 0 counts as 52.
  const Case cases[] = {
      {"an empty inventory", {}, 26, true, 1, 1},
      {"the first gap", {held(1, "Apple", 12), held(2, "Map", 51), held(4, "Rope", 9)}, 26, true, 3, 1},
      {"onto its stack", {held(1, "Apple", 12), held(5, "Herb", 45, 12)}, 26, true, 5, 13},
      {"same name, other icon: a slot of its own", {held(1, "Herb", 44)}, 26, true, 2, 1},
      {"full within the inventory's size", {held(1, "A", 1), held(2, "B", 2)}, 2, false, 0, 0},
      {"a stack beyond the size does not count", {held(1, "A", 1), held(3, "Herb", 45)}, 2, true, 2, 1},
      {"a size out of range means 52", {held(1, "A", 1)}, 0, true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<net::InventoryItem> inventory = c.before;
    std::vector<std::pair<std::uint8_t, net::Bytes>> sent;
    const bool taken = addPickedUpItem(herb, c.slotCount, inventory, [&](std::uint8_t op, const net::Bytes& b) {
      sent.emplace_back(op, b);
      return true;
    });
    EXPECT_EQ(taken, c.taken);
    if (!c.taken) {
      EXPECT_TRUE(sent.empty());
      // A refused pickup must leave the inventory's length as it was.
      EXPECT_EQ(inventory.size(), c.before.size());
      continue;
    }
    // The item is found by slot, not by index, because the answer may append an entry or update
    // one in place.
    const auto it = std::find_if(inventory.begin(), inventory.end(),
                                 [&](const net::InventoryItem& i) { return i.slot == c.slot; });
    ASSERT_NE(it, inventory.end());
    EXPECT_EQ(it->name, "Herb");
    EXPECT_EQ(it->icon, 45);
    EXPECT_EQ(it->count, c.count);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kInventorySlotOpcode);
    // The one frame sent describes the slot as it now stands, so joining a stack sends the new
    // total.
    EXPECT_EQ(sent[0].second, inventorySlotBody(*it));
  }
}

}  // namespace
}  // namespace tavrin::test
