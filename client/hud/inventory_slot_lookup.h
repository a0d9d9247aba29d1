// The item in an inventory slot, for slots the page may name.
#pragma once

#include "client/hud/inventory_tab.h"
#include "client/net/game_session.h"

namespace tavrin {

// Slots the items page shows: 1 .. the inventory size when that is 1..52,
// else 1..52.
inline int inventoryPageSlotCount(const net::GameSession& s) {
  const int size = s.statusValues.inventorySize;
  return size >= 1 && size <= kMaxInventorySlots ? size : kMaxInventorySlots;
}

// The item in `slot`, or null for an empty slot or one outside the page.
inline const net::InventoryItem* pageSlotItem(const net::GameSession& s, int slot) {
  if (slot < 1 || slot > inventoryPageSlotCount(s)) return nullptr;
  return findInventoryItem(s.inventory, slot);
}

}  // namespace tavrin
