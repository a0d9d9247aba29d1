/*
 * Lays dropped items down as ground entities under fresh ids from the ground range, and looks up
 * what picking an entity up yields.
 */
#include "tests/support/testserver/ground_items.h"

namespace tavrin::test {

WorldEntity layDown(GroundItems& ground, const net::InventoryItem& item, int x, int y,
                    const std::function<bool(std::uint32_t)>& inUse) {
  std::uint32_t id = ground.nextId;
  // The world holds far fewer entities than the range has ids.
  while (inUse(id)) id = id >= kLastGroundId ? kFirstGroundId : id + 1;
  // The next search starts after the chosen id, wrapping past kLastGroundId back to
  // kFirstGroundId.
  ground.nextId = id >= kLastGroundId ? kFirstGroundId : id + 1;
  // Replaces any item already kept under that id.
  ground.dropped[id] = item;
  WorldEntity entity;
  entity.id = id;
  entity.kind = 3;
  entity.x = x;
  entity.y = y;
  entity.sprite = item.icon;
  entity.dye = item.colour;
  entity.name = item.name;
  return entity;
}

// The stored item is only read here, not removed.
net::InventoryItem itemLyingAs(const GroundItems& ground, const WorldEntity& entity) {
  const auto dropped = ground.dropped.find(entity.id);
  if (dropped != ground.dropped.end()) return dropped->second;
  net::InventoryItem item;
  item.icon = entity.sprite;
  item.colour = entity.dye;
  item.name = entity.name;
  item.text = entity.name;
  item.count = 1;
  return item;
}

}  // namespace tavrin::test
