/*
 * Applies what the player does on the own pages to the window world held for the player, and sends
 * back only the slots that changed. answerOwnPageRequest checks the shape of each body, then
 * passes it to takeOff, wear, switchOption or swapSpells. These find items by slot number through
 * inventoryAt and place items with firstFreeSlot, which is bounded by the status's inventory size.
 * takeOff records the item's name in wornAt, and a later use request reads that map to know where
 * to put the item back on, so a take-off must come before a wear of the same item.
 */
#include "tests/support/testserver/own_page_answers.h"

#include <algorithm>

#include "tests/support/testserver/inventory_answers.h"
#include "tests/support/testserver/status_page_frames.h"

namespace tavrin::test {
namespace {

// Spell slots that a swap may name run from 1 to this number.
constexpr int kSpellSlots = 52;

using Send = std::function<bool(std::uint8_t, const Bytes&)>;

// Falls back to 52 when there is no status or its inventory size lies outside 1..52; a size of 0
// or 60 both give 52.
int inventorySlots(const WindowWorld& world) {
  const int n = world.status ? world.status->inventorySize : 0;
  return n >= 1 && n <= 52 ? n : 52;
}

net::InventoryItem* inventoryAt(WindowWorld& world, int slot) {
  for (net::InventoryItem& i : world.inventory) {
    if (i.slot == slot) return &i;
  }
  return nullptr;
}

// Slots are numbered from 1, so 0 means every slot up to the inventory size is taken.
int firstFreeSlot(WindowWorld& world) {
  const int slots = inventorySlots(world);
  for (int slot = 1; slot <= slots; ++slot) {
    if (inventoryAt(world, slot) == nullptr) return slot;
  }
  return 0;
}

// Sends the slot as it is now: the item, with its extra fields asked for only when one of them is
// set, or a clear when the slot is empty.
void sendInventorySlot(WindowWorld& world, int slot, const Send& send) {
  if (const net::InventoryItem* item = inventoryAt(world, slot)) {
    const bool extras = item->extraA != 0 || item->extraB != 0 || item->extraC != 0;
    send(kInventorySlotOpcode, inventorySlotBody(*item, extras));
  } else {
    send(kInventoryClearOpcode, inventoryClearBody(static_cast<std::uint8_t>(slot)));
  }
}

// The carried form of a worn item is a single item, built so that wear can turn it back. A worn
// count of 37 becomes extraB 37 with extraA 0, and wear reads extraB back as the worn count 37.
net::InventoryItem carried(const net::EquipmentItem& worn, int slot) {
  net::InventoryItem item;
  item.slot = slot;
  item.icon = worn.icon;
  item.colour = worn.colour;
  item.name = worn.name;
  item.text = worn.text;
  item.count = 1;
  // A worn item's count is its durability; carried, the durability rides in
  // the item's durability field, shown beside it.
  item.extraA = 0;
  item.extraB = worn.count;
  return item;
}

// The worn item of `code` goes into the first free inventory slot.
void takeOff(int code, WindowWorld& world, std::map<std::string, int>& wornAt, const Send& send) {
  const auto worn = std::find_if(world.equipment.begin(), world.equipment.end(),
                                 [code](const net::EquipmentItem& e) { return e.code == code; });
  if (worn == world.equipment.end()) return;
  const int slot = firstFreeSlot(world);
  if (slot == 0) return;  // no room: it stays on
  // The name is stored with its code so that a later use of the carried item puts it back at the
  // same code; the equipment entry is erased only after its fields were copied from it.
  world.inventory.push_back(carried(*worn, slot));
  wornAt[worn->name] = code;
  world.equipment.erase(worn);
  send(kEquipmentClearOpcode, equipmentClearBody(static_cast<std::uint8_t>(code)));
  sendInventorySlot(world, slot, send);
}

// One item of `slot` is put on at `code`; what was worn there takes its
// place in the inventory (the slot it leaves, else the first free one).
void wear(int slot, int code, WindowWorld& world, const Send& send) {
  net::InventoryItem* item = inventoryAt(world, slot);
  if (item == nullptr) return;
  const auto worn = std::find_if(world.equipment.begin(), world.equipment.end(),
                                 [code](const net::EquipmentItem& e) { return e.code == code; });
  // A single item leaves its slot empty, so whatever was worn can go into that same slot; taken
  // from a stack, the worn item needs the first free slot instead.
  const bool slotEmptied = item->count <= 1;
  const int shelf = worn == world.equipment.end() ? 0 : slotEmptied ? slot : firstFreeSlot(world);
  if (worn != world.equipment.end() && shelf == 0) return;  // no room for what comes off

  net::EquipmentItem put;
  put.code = code;
  put.icon = item->icon;
  put.colour = item->colour;
  put.name = item->name;
  put.text = item->text;
  // Reads back the durability that carried() put in extraB; an item that was never worn gets a
  // count of 1.
  put.count = item->extraA == 0 && item->extraB != 0 ? item->extraB : 1;
  if (slotEmptied) {
    // The pointer points into the inventory vector, so its index is its distance from data(); the
    // pointer is not used after this erase or the push_back below, either of which may move the
    // items.
    world.inventory.erase(world.inventory.begin() + (item - world.inventory.data()));
  } else {
    item->count -= 1;
  }
  if (worn != world.equipment.end()) {
    world.inventory.push_back(carried(*worn, shelf));
    *worn = put;
  } else {
    world.equipment.push_back(put);
  }
  send(kEquipmentSlotOpcode, equipmentSlotBody(put));
  sendInventorySlot(world, slot, send);
  // The slot the item came from is always sent. The shelf is sent only when it is a different
  // slot, so a slot that was emptied and then refilled goes out once.
  if (shelf != 0 && shelf != slot) sendInventorySlot(world, shelf, send);
}

void switchOption(int code, WindowWorld& world, const Send& send) {
  // Every switch needs the status, even the first button, which changes only the status page.
  if (!world.status) return;
  if (code == kFirstButtonOption) {
    if (!world.statusPage) return;
    world.statusPage->flag2 = !world.statusPage->flag2;
    send(kStatusPageOpcode, statusPageBody(*world.statusPage));
    return;
  }
  std::uint32_t bit = 0;
  switch (code) {
    case kListenWhisperOption: bit = kListenWhisperFlag; break;
    case kSecondButtonOption: bit = kSecondButtonFlag; break;
    case kListenShoutOption: bit = kListenShoutFlag; break;
    case kHelmetOption: bit = kHelmetShownFlag; break;
    default: return;
  }
  // XOR flips the one bit, so the same request again switches it back; the whole status goes out
  // with the flags in its tail.
  world.playerFlags ^= bit;
  send(kStatusOpcode, statusBody(kStatusHasBlocks, *world.status, flagsTail(world.playerFlags)));
}

void swapSpells(int a, int b, WindowWorld& world, const Send& send) {
  const auto at = [&world](int slot) {
    return std::find_if(world.spells.begin(), world.spells.end(),
                        [slot](const net::SpellSlot& s) { return s.slot == slot; });
  };
  const auto first = at(a);
  const auto second = at(b);
  // Nothing is sent when neither slot holds a spell. Otherwise the two slot numbers are exchanged
  // and both slots are sent again: a spell in 3 and nothing in 7 sends a clear for 3, then the
  // spell at 7.
  if (first == world.spells.end() && second == world.spells.end()) return;
  if (first != world.spells.end()) first->slot = b;
  if (second != world.spells.end()) second->slot = a;
  for (const int slot : {a, b}) {
    const auto spell = at(slot);
    if (spell != world.spells.end()) {
      send(kSpellSlotOpcode, spellSlotBody(*spell));
    } else {
      send(kSpellClearOpcode, spellClearBody(static_cast<std::uint8_t>(slot)));
    }
  }
}

}  // namespace

bool answerOwnPageRequest(std::uint8_t opcode, const Bytes& body, WindowWorld& world,
                          std::map<std::string, int>& wornAt, const Send& send) {
  switch (opcode) {
    case kTakeOffOpcode:
      // A malformed take-off or option body is still claimed (true) and changes nothing, so no
      // other answer gets to see it.
      if (body.size() == 1) takeOff(body[0], world, wornAt, send);
      return true;
    case kServerOptionOpcode:
      if ((body.size() == 2 || body.size() == 3) && body[0] == 0) switchOption(body[1], world, send);
      return true;
    case kSwapItemsOpcode: {
      // {0, a, b} swaps inventory slots: another answer's.
      if (body.empty() || body[0] != 1) return false;
      // Both slots must lie within 1..52 and differ; a pair outside that range, or an equal pair,
      // is claimed but changes nothing.
      if (body.size() == 3 && body[1] >= 1 && body[1] <= kSpellSlots && body[2] >= 1 && body[2] <= kSpellSlots &&
          body[1] != body[2]) {
        swapSpells(body[1], body[2], world, send);
      }
      return true;
    }
    case kUseItemOpcode: {
      if (body.size() != 1) return false;
      const net::InventoryItem* item = inventoryAt(world, body[0]);
      // When the slot is empty, or its item's name is not in wornAt, the request is left for
      // another answer.
      if (item == nullptr) return false;
      const auto code = wornAt.find(item->name);
      if (code == wornAt.end()) return false;
      wear(body[0], code->second, world, send);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tavrin::test
