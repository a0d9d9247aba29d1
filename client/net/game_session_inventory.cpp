// Inventory, equipment and spell slots (0x0F, 0x10, 0x37, 0x38, 0x17, 0x18)
// and timed effects (0x3A, 0x3F). Each list keeps arrival order; a set
// replaces the first entry of its slot or code, or appends. Lengths are
// measured up to the body's end, so the trailer never completes a field.
#include <algorithm>
#include <optional>

#include "client/net/frame_fields.h"
#include "client/net/game_session.h"

namespace tavrin::net {
namespace {

// The fields inventory and equipment slots share, from byte 5 to the count.
struct SlotFields {
  int key = 0;  // inventory slot or equipment code
  int icon = -1;
  int colour = 0;
  std::string name;
  std::string text;
  std::uint32_t count = 0;
  std::size_t end = 0;  // the offset after the count
};

// The slot's fields when name, text and count all lie in the body.
std::optional<SlotFields> readSlotFields(const FrameFields& f) {
  if (f.len() < 10) return std::nullopt;
  const std::size_t nameLength = f.u8(9);
  const std::size_t textAt = 10 + nameLength;
  if (!f.has(textAt, 1)) return std::nullopt;
  const std::size_t textLength = f.u8(textAt);
  const std::size_t countAt = textAt + 1 + textLength;
  if (!f.has(countAt, 4)) return std::nullopt;
  SlotFields s;
  s.key = f.u8(5);
  s.icon = lessBase(f.u16(6), 0xC000);
  s.colour = f.u8(8);
  s.name = f.text(10, nameLength);
  s.text = f.text(textAt + 1, textLength);
  s.count = f.u32(countAt);
  s.end = countAt + 4;
  return s;
}

// Replaces the first entry whose key matches, or appends.
template <typename Entry, typename Key>
void setEntry(std::vector<Entry>& list, Entry entry, Key key) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return key(e) == key(entry); });
  if (found != list.end()) {
    *found = std::move(entry);
  } else {
    list.push_back(std::move(entry));
  }
}

// Erases the first entry whose key is `value`.
template <typename Entry, typename Key>
void eraseFirst(std::vector<Entry>& list, int value, Key key) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return key(e) == value; });
  if (found != list.end()) list.erase(found);
}

}  // namespace

void GameSession::handleInventorySlot(const FrameFields& f) {
  const std::optional<SlotFields> s = readSlotFields(f);
  if (!s) return;
  InventoryItem item;
  item.slot = s->key;
  item.icon = s->icon;
  item.colour = s->colour;
  item.name = s->name;
  item.text = s->text;
  item.count = s->count;
  if (f.has(s->end, 6)) {
    item.extraA = f.u8(s->end);
    item.extraB = f.u32(s->end + 1);
    item.extraC = f.u8(s->end + 5);
  }
  setEntry(inventory, std::move(item), [](const InventoryItem& e) { return e.slot; });
}

void GameSession::handleInventoryClear(const FrameFields& f) {
  // Only the slot byte is read: a body of that one byte is whole.
  if (f.len() < 6) return;
  eraseFirst(inventory, f.u8(5), [](const InventoryItem& e) { return e.slot; });
}

void GameSession::handleEquipmentSlot(const FrameFields& f) {
  const std::optional<SlotFields> s = readSlotFields(f);
  if (!s) return;
  EquipmentItem item;
  item.code = s->key;
  item.icon = s->icon;
  item.colour = s->colour;
  item.name = s->name;
  item.text = s->text;
  item.count = s->count;
  setEntry(equipment, std::move(item), [](const EquipmentItem& e) { return e.code; });
}

void GameSession::handleEquipmentClear(const FrameFields& f) {
  if (f.len() < 6) return;
  const int code = f.u8(5);
  std::erase_if(equipment, [code](const EquipmentItem& e) { return e.code == code; });
}

void GameSession::handleSpellSlot(const FrameFields& f) {
  if (f.len() < 8) return;
  const std::size_t nameLength = f.u8(7);
  if (!f.has(8, nameLength)) return;
  SpellSlot spell;
  spell.slot = f.u8(5);
  spell.castKind = f.u8(6);
  spell.name = f.text(8, nameLength);
  const std::size_t textAt = 8 + nameLength;
  if (f.has(textAt, 1) && f.has(textAt + 1, f.u8(textAt))) spell.text = f.text(textAt + 1, f.u8(textAt));
  setEntry(spells, std::move(spell), [](const SpellSlot& e) { return e.slot; });
}

void GameSession::handleSpellClear(const FrameFields& f) {
  if (f.len() < 6) return;
  eraseFirst(spells, f.u8(5), [](const SpellSlot& e) { return e.slot; });
}

void GameSession::handleTimedEffect(const FrameFields& f) {
  TimedEffect effect;
  if (f.u8(3) == 0x3A) {
    if (f.len() < 10) return;
    const std::size_t n = f.u8(5);
    if (n + 10 > f.len()) return;
    effect.name = f.text(6, n);
    effect.seconds = f.u32(6 + n);
  } else {
    if (f.len() < 11) return;
    effect.byId = true;
    effect.id = f.u16(5);
    effect.seconds = f.u32(7);
  }
  const auto found = std::find_if(timedEffects.begin(), timedEffects.end(), [&](const TimedEffect& e) {
    return e.byId == effect.byId && (effect.byId ? e.id == effect.id : e.name == effect.name);
  });
  if (effect.seconds == 0) {
    if (found != timedEffects.end()) timedEffects.erase(found);
    return;
  }
  effect.startedAt = now();
  if (found != timedEffects.end()) {
    *found = std::move(effect);
  } else {
    timedEffects.push_back(std::move(effect));
  }
}

}  // namespace tavrin::net
