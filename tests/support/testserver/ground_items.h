// The items the player dropped on the map server's maps. Each lies in the
// world as a ground entity (kind 3: the item's icon, colour and name) and
// is kept whole here under that entity's id, so that picking it up gives
// back the item that was dropped, with its count, text and durability.
// Ground entities of the world itself give one item made from the entity.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "client/net/session_records.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

// Ids of dropped items: among the world's ground items (the demo's start at
// 0x20000001), below the monsters' (from 0x3FFFFFFF).
inline constexpr std::uint32_t kFirstGroundId = 0x20000001;
inline constexpr std::uint32_t kLastGroundId = 0x3FFFFFFE;

struct GroundItems {
  std::map<std::uint32_t, net::InventoryItem> dropped;  // by ground entity id
  std::uint32_t nextId = kFirstGroundId;
};

// `item` laid down on (x, y): its ground entity, under the next id of the
// ground range that `inUse` does not know; the item is kept under that id.
WorldEntity layDown(GroundItems& ground, const net::InventoryItem& item, int x, int y,
                    const std::function<bool(std::uint32_t)>& inUse);

// What picking up `entity` gives: the item dropped there, else one of the
// entity's icon, dye and name.
net::InventoryItem itemLyingAs(const GroundItems& ground, const WorldEntity& entity);

}  // namespace tavrin::test
