// Items dropped on the test map server: what a drop takes out of the bag
// lies on the player's cell as a ground item the client is told of, and
// picking it up gives back the same item (its text, durability and count);
// drops the server refuses put nothing down; each map keeps what lies on it
// while the player travels, until the next login.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/net/game_session.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::net {
namespace {

constexpr std::uint8_t kDropOpcode = 0x08;
constexpr int kHomeMap = 7;
constexpr int kIsle = 8;
// A ground item of the world under the id the demo gives its first one.
constexpr std::uint32_t kHerbId = 536870913;

InventoryItem arrows() {
  InventoryItem i = test::heldItem(2, "Arrow", 7, 5);
  i.colour = 3;
  i.text = "Arrows fletched with goose feathers";
  i.extraA = 1;
  i.extraB = 60;  // durability
  i.extraC = 2;
  return i;
}

InventoryItem lantern() {
  InventoryItem i = test::heldItem(3, "Lantern", 9, 1);
  i.colour = 1;
  i.text = "A brass lantern";
  return i;
}

// The slot holds `count` of its item; 0: the slot is empty.
bool holds(const std::vector<InventoryItem>& inventory, int slot, std::uint32_t count) {
  const InventoryItem* i = findInventoryItem(inventory, slot);
  return count == 0 ? i == nullptr : i != nullptr && i->count == count;
}

class DropFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    script.windows.inventory = {test::heldItem(1, "Apple", 12), arrows(), lantern()};
    test::WorldEntity herb;
    herb.id = kHerbId;
    herb.kind = 3;
    herb.x = 23;
    herb.y = 15;
    herb.sprite = 45;
    herb.name = "Healing Herb";
    script.entities.push_back(herb);
    auto isle = std::make_shared<MapFile>(MapFile::createEmpty(10, 12));
    script.travelMaps = {{kIsle, "Isle", 0, isle, {{900, 2, 2, 2, 40, 0, 2, 0, "Ferryman"}}}};
    test::startMapAndLogin(script, keys, map, login);
    ASSERT_TRUE(test::enterAsHero(session, *login, keys));
    ASSERT_TRUE(test::pumpUntil(session, [&] {
      return session.entities.count(kHerbId) && holds(session.inventory, 3, 1) && session.mapInfoValid;
    }));
  }

  // The ids of the ground items the client has on a cell.
  std::set<std::uint32_t> groundAt(int x, int y) const {
    std::set<std::uint32_t> ids;
    for (const auto& [id, e] : session.entities) {
      if (e.kind == 3 && e.tileX == x && e.tileY == y) ids.insert(id);
    }
    return ids;
  }
  std::set<std::uint32_t> groundUnderPlayer() const { return groundAt(session.playerX, session.playerY); }
  // Every id the world's characters and the players hold.
  std::set<std::uint32_t> idsInUse() const {
    std::set<std::uint32_t> ids{script.playerId};
    for (const test::WorldEntity& e : script.entities) ids.insert(e.id);
    for (const test::WorldPlayer& p : script.players) ids.insert(p.id);
    for (const test::TravelMap& m : script.travelMaps) {
      for (const test::WorldEntity& e : m.entities) ids.insert(e.id);
    }
    for (const auto& [id, e] : session.entities) ids.insert(id);
    return ids;
  }
  // Drops from `slot` and waits until the slot holds `left` and one ground
  // item lies under the player; its id.
  std::uint32_t dropAndSee(int slot, bool all, std::uint32_t left) {
    const std::set<std::uint32_t> before = groundUnderPlayer();
    EXPECT_TRUE(session.dropItem(slot, all));
    std::uint32_t id = 0;
    EXPECT_TRUE(test::pumpUntil(session, [&] {
      const std::set<std::uint32_t> now = groundUnderPlayer();
      if (!holds(session.inventory, slot, left) || now.size() != before.size() + 1) return false;
      for (std::uint32_t n : now) {
        if (!before.count(n)) id = n;
      }
      return true;
    }));
    return id;
  }
  void travelTo(int mapId, int x, int y) {
    ASSERT_TRUE(session.travelTo(static_cast<std::uint32_t>(mapId), static_cast<std::uint32_t>(x),
                                 static_cast<std::uint32_t>(y)));
    ASSERT_TRUE(test::pumpUntil(
        session, [&] { return session.mapId == mapId && session.playerX == x && session.playerY == y; }));
  }

  test::MapServerScript script;
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  GameSession session;
};

TEST_F(DropFlow, ADroppedItemLiesAtThePlayersFeetAndComesBackWhole) {
  struct Case {
    const char* what;
    InventoryItem held;
    bool all;
    std::uint32_t leftInBag;
    std::uint32_t onGround;  // comes back with the pick-up
  };
  const Case cases[] = {
      {"the whole stack", arrows(), true, 0, 5},
      {"one of the stack", arrows(), false, 4, 1},
      {"the only one", lantern(), false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::set<std::uint32_t> taken = idsInUse();
    const std::uint32_t id = dropAndSee(c.held.slot, c.all, c.leftInBag);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(taken.count(id), 0u) << id;
    const SessionEntity& seen = session.entities.at(id);
    EXPECT_EQ(seen.sprite, c.held.icon);
    EXPECT_EQ(seen.spriteDye, c.held.colour);
    const std::optional<test::WorldEntity> lying = map->entity(id);
    ASSERT_TRUE(lying.has_value());
    EXPECT_EQ(lying->kind, 3);
    EXPECT_EQ(lying->name, c.held.name);
    EXPECT_EQ(map->playerCell(), (test::MapServer::Cell{lying->x, lying->y}));
    // What stays in the bag is the item less the count dropped.
    if (c.leftInBag != 0) {
      InventoryItem rest = c.held;
      rest.count = c.leftInBag;
      const std::vector<InventoryItem> bag = map->playerInventory();
      ASSERT_NE(findInventoryItem(bag, c.held.slot), nullptr);
      EXPECT_EQ(test::inventorySlotBody(*findInventoryItem(bag, c.held.slot)), test::inventorySlotBody(rest));
    }

    // Picked up again: the item as it was, whole, in its slot.
    ASSERT_TRUE(session.pickUp(0));
    ASSERT_TRUE(test::pumpUntil(session, [&] {
      return session.entities.count(id) == 0 && holds(session.inventory, c.held.slot, c.leftInBag + c.onGround);
    }));
    EXPECT_FALSE(map->entity(id).has_value());
    const std::vector<InventoryItem> bag = map->playerInventory();
    ASSERT_EQ(bag.size(), 3u);
    ASSERT_NE(findInventoryItem(bag, c.held.slot), nullptr);
    EXPECT_EQ(test::inventorySlotBody(*findInventoryItem(bag, c.held.slot)), test::inventorySlotBody(c.held));
  }
}

TEST_F(DropFlow, DropsTheServerRefusesPutNothingOnTheGround) {
  struct Case {
    const char* what;
    Bytes body;
  };
  const Case cases[] = {
      {"slot 0", {0, 1}},
      {"a slot beyond 52", {53, 1}},
      {"an empty slot", {9, 1}},
      {"no body", {}},
      {"the slot alone", {2}},
      {"a byte too many", {2, 1, 0}},
  };
  const std::vector<InventoryItem> held = map->playerInventory();
  const std::set<std::uint32_t> before = groundUnderPlayer();
  for (const Case& c : cases) ASSERT_TRUE(session.sendFrame(kDropOpcode, c.body)) << c.what;
  // A drop taken after them: once its ground item is there, anything the
  // refused ones had put down would have come before it.
  const std::uint32_t lanternId = dropAndSee(3, false, 0);
  std::set<std::uint32_t> expected = before;
  expected.insert(lanternId);
  EXPECT_EQ(groundUnderPlayer(), expected);
  std::vector<InventoryItem> rest = map->playerInventory();
  ASSERT_EQ(rest.size(), 2u);
  for (const InventoryItem& i : held) {
    if (i.slot == 3) continue;
    ASSERT_NE(findInventoryItem(rest, i.slot), nullptr) << i.slot;
    EXPECT_EQ(test::inventorySlotBody(*findInventoryItem(rest, i.slot)), test::inventorySlotBody(i));
  }
}

TEST_F(DropFlow, EachMapKeepsWhatLiesOnItUntilTheNextLogin) {
  // The apple dropped at home, the lantern on the isle.
  const std::uint32_t appleId = dropAndSee(1, false, 0);
  travelTo(kIsle, 4, 5);
  const std::uint32_t lanternId = dropAndSee(3, false, 0);
  EXPECT_NE(lanternId, appleId);
  travelTo(kHomeMap, 20, 16);
  ASSERT_TRUE(test::pumpUntil(session, [&] { return groundAt(20, 15).count(appleId) != 0; }));
  EXPECT_EQ(session.entities.count(lanternId), 0u);
  travelTo(kIsle, 4, 6);
  ASSERT_TRUE(
      test::pumpUntil(session, [&] { return groundAt(4, 5).count(lanternId) != 0 && session.entities.count(900); }));
  EXPECT_EQ(session.entities.count(appleId), 0u);

  // A new login, from the own map, finds the world as it began on every
  // map.
  travelTo(kHomeMap, 20, 16);
  session.closeMapConnection();
  session.closeLoginConnection();
  ASSERT_TRUE(map->waitForDisconnect());
  GameSession again;
  ASSERT_TRUE(test::enterAsHero(again, *login, keys));
  ASSERT_TRUE(test::pumpUntil(again, [&] { return again.entities.count(kHerbId) && holds(again.inventory, 3, 1); }));
  EXPECT_FALSE(map->entity(appleId).has_value());
  ASSERT_TRUE(again.travelTo(kIsle, 4, 6));
  ASSERT_TRUE(test::pumpUntil(again, [&] { return again.mapId == kIsle && again.entities.count(900); }));
  EXPECT_FALSE(map->entity(lanternId).has_value());
  EXPECT_EQ(again.entities.count(lanternId), 0u);
}

}  // namespace
}  // namespace tavrin::net
