/*
 * Answers the client's inventory requests against a list of items keyed by their slot field, 1 to
 * 52. Each change is reported through the send callback with the affected slot's new state: a slot
 * frame when it holds an item, a clear frame when it is empty.
 */
#include "tests/support/testserver/inventory_answers.h"

#include <algorithm>

#include "tests/support/testserver/inventory_frames.h"

namespace tavrin::test {
namespace {

bool validSlot(int slot) { return slot >= 1 && slot <= 52; }

std::vector<net::InventoryItem>::iterator findSlot(std::vector<net::InventoryItem>& inventory, int slot) {
  return std::find_if(inventory.begin(), inventory.end(), [slot](const net::InventoryItem& i) { return i.slot == slot; });
}

// Sends what `slot` holds now.
void sendSlot(std::vector<net::InventoryItem>& inventory, int slot,
              const std::function<bool(std::uint8_t, const net::Bytes&)>& send) {
  const auto it = findSlot(inventory, slot);
  if (it == inventory.end()) {
    send(kInventoryClearOpcode, inventoryClearBody(static_cast<std::uint8_t>(slot)));
  } else {
    send(kInventorySlotOpcode, inventorySlotBody(*it));
  }
}

// Takes `amount` from the stack in `slot` (all of it when it holds no more).
void takeFrom(std::vector<net::InventoryItem>& inventory, int slot, std::uint32_t amount) {
  const auto it = findSlot(inventory, slot);
  if (it == inventory.end()) return;
  if (it->count > amount) {
    it->count -= amount;
  } else {
    inventory.erase(it);
  }
}

}  // namespace

bool answerInventoryRequest(std::uint8_t opcode, const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                            const std::function<bool(std::uint8_t, const net::Bytes&)>& send) {
  // Returns true for the use and swap opcodes even when a malformed body is ignored, and false for
  // any other opcode.
  switch (opcode) {
    case kUseItemOpcode: {
      if (body.size() != 1 || !validSlot(body[0]) || findSlot(inventory, body[0]) == inventory.end()) return true;
      // Using an item consumes one from its stack.
      takeFrom(inventory, body[0], 1);
      sendSlot(inventory, body[0], send);
      return true;
    }
    case kSwapItemsOpcode: {
      // Either slot may be empty, in which case the other item simply moves there.
      if (body.size() != 3 || body[0] != 0 || !validSlot(body[1]) || !validSlot(body[2]) || body[1] == body[2]) {
        return true;
      }
      const int a = body[1];
      const int b = body[2];
      // Both lookups happen before either slot changes; looking up `b` after moving the first item
      // would find that item again.
      const auto first = findSlot(inventory, a);
      const auto second = findSlot(inventory, b);
      if (first != inventory.end()) first->slot = b;
      if (second != inventory.end()) second->slot = a;
      sendSlot(inventory, a, send);
      sendSlot(inventory, b, send);
      return true;
    }
    default:
      return false;
  }
}

std::optional<net::InventoryItem> answerDropRequest(const net::Bytes& body, std::vector<net::InventoryItem>& inventory,
                                                    const std::function<bool(std::uint8_t, const net::Bytes&)>& send) {
  // Malformed requests and empty slots return nothing and send nothing.
  if (body.size() != 2 || !validSlot(body[0])) return std::nullopt;
  const int slot = body[0];
  const auto it = findSlot(inventory, slot);
  if (it == inventory.end()) return std::nullopt;
  // A stack that claims no count is still one item.
  net::InventoryItem dropped = *it;
  // A nonzero second byte drops the whole stack, otherwise one item. Example: with five in the
  // slot, a nonzero byte drops all five and clears the slot, while a zero byte drops one and
  // leaves four.
  dropped.count = body[1] != 0 ? std::max<std::uint32_t>(1, it->count) : 1;
  takeFrom(inventory, slot, dropped.count);
  sendSlot(inventory, slot, send);
  return dropped;
}

bool addPickedUpItem(const net::InventoryItem& item, int slotCount, std::vector<net::InventoryItem>& inventory,
                     const std::function<bool(std::uint8_t, const net::Bytes&)>& send) {
  // An out-of-range slot count falls back to all 52 slots.
  const int slots = slotCount >= 1 && slotCount <= 52 ? slotCount : 52;
  // Stacks onto the first item with the same name and icon within the allowed slots; colour and
  // text are not compared.
  const auto stack = std::find_if(inventory.begin(), inventory.end(), [&](const net::InventoryItem& i) {
    return i.name == item.name && i.icon == item.icon && validSlot(i.slot) && i.slot <= slots;
  });
  if (stack != inventory.end()) {
    stack->count += std::max<std::uint32_t>(1, item.count);
    sendSlot(inventory, stack->slot, send);
    return true;
  }
  // Otherwise the lowest empty slot takes a copy; when every slot is full the function returns
  // false and sends nothing.
  for (int slot = 1; slot <= slots; ++slot) {
    if (findSlot(inventory, slot) != inventory.end()) continue;
    net::InventoryItem added = item;
    added.slot = slot;
    added.count = std::max<std::uint32_t>(1, item.count);
    inventory.push_back(added);
    sendSlot(inventory, slot, send);
    return true;
  }
  return false;
}

}  // namespace tavrin::test
