// The test map server's answers to the inventory requests: an item used or
// dropped, two slots swapped, an item picked up from the ground. The inventory held for the player changes and
// the client is sent the slots that changed (0x0F for a slot that holds an
// item, 0x10 for one that was emptied).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "client/net/packet_frame.h"
#include "client/net/session_records.h"

namespace tavrin::test {

inline constexpr std::uint8_t kDropItemOpcode = 0x08;
inline constexpr std::uint8_t kUseItemOpcode = 0x1C;
inline constexpr std::uint8_t kSwapItemsOpcode = 0x30;
inline constexpr std::uint8_t kPickUpOpcode = 0x07;

// Use {slot}: one of the stack is used up. Swap {0, a, b}: the two slots
// trade places. False when the opcode is neither; a body that does not read
// as the client sends it, or names a slot outside 1..52, changes nothing.
bool answerInventoryRequest(std::uint8_t opcode, const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                            const std::function<bool(std::uint8_t, const net::Bytes&)>& send);

// Drop {slot, all}: the whole stack with `all`, else one, leaves the slot,
// and the slot is sent. Returns the item as it left the bag, its count the
// count dropped. A body that is not two bytes, or a slot outside 1..52 or
// empty, is refused: nothing is returned, changed or sent.
std::optional<net::InventoryItem> answerDropRequest(const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                                                    const std::function<bool(std::uint8_t, const net::Bytes&)>& send);

// An item picked up from the ground: onto the stack of the same name and
// icon, else into the first free slot of 1..slotCount (all 52 when
// slotCount is not 1..52); the slot that changed is sent. False, with
// nothing changed or sent, when no slot has room.
bool addPickedUpItem(const net::InventoryItem& item, int slotCount, std::vector<net::InventoryItem>& inventory,
                     const std::function<bool(std::uint8_t, const net::Bytes&)>& send);

}  // namespace tavrin::test
