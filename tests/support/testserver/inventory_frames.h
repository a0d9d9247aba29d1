// Bodies of the map server's frames about the player's own state: the status
// block, inventory, equipment and spell slots, timed effects, the exchange
// with another player, the group list, paper popups, the throw prompt and
// server text. Each writes the record as given, texts at whatever length
// they have (below 256 bytes for a counted text, 65536 for a paper), so a
// test can also write texts over the limits or cut a body short. Bytes the
// client does not read are written as kUnreadByte, so that a read at the
// wrong offset shows. The bodies start at byte 5 of the frame (after opcode
// and sequence byte).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/packet_frame.h"
#include "client/net/session_records.h"

namespace tavrin::test {

using net::Bytes;

inline constexpr std::uint8_t kStatusOpcode = 0x08;
inline constexpr std::uint8_t kInventorySlotOpcode = 0x0F;
inline constexpr std::uint8_t kInventoryClearOpcode = 0x10;
inline constexpr std::uint8_t kSpellSlotOpcode = 0x17;
inline constexpr std::uint8_t kSpellClearOpcode = 0x18;
inline constexpr std::uint8_t kEditablePaperOpcode = 0x1B;
inline constexpr std::uint8_t kReadOnlyPaperOpcode = 0x35;
inline constexpr std::uint8_t kEquipmentSlotOpcode = 0x37;
inline constexpr std::uint8_t kEquipmentClearOpcode = 0x38;
inline constexpr std::uint8_t kTimedEffectByNameOpcode = 0x3A;
inline constexpr std::uint8_t kTimedEffectByNumberOpcode = 0x3F;
inline constexpr std::uint8_t kExchangeOpcode = 0x42;
inline constexpr std::uint8_t kThrowPromptOpcode = 0x4E;
inline constexpr std::uint8_t kServerTextOpcode = 0x58;
inline constexpr std::uint8_t kGroupOpcode = 0x63;

inline constexpr std::uint8_t kUnreadByte = 0xA5;

// The flag bits of a status frame.
inline constexpr std::uint8_t kStatusIgnoreBlocking = 0x80;
inline constexpr std::uint8_t kStatusStatsBlock = 0x40;   // levels, maxima, attributes (29 bytes)
inline constexpr std::uint8_t kStatusGaugesBlock = 0x20;  // vita and mana (8 bytes)
inline constexpr std::uint8_t kStatusWealthBlock = 0x10;  // experience, gold, percent (9 bytes)
inline constexpr std::uint8_t kStatusHasBlocks = 0x08;
// Flag 0x38 is the blackout form, not the two blocks its bits name.
inline constexpr std::uint8_t kStatusBlackoutFlag = 0x38;

// What follows the blocks of a status frame (11 bytes).
struct StatusTail {
  std::uint8_t reversedControls = 0;
  bool screenBlackout = false;
  bool newGift = false;
  bool newMail = false;
  std::uint32_t playerFlags = 0;
};

// 0x08: the flag byte; when it has bit 3, the blocks that bits 6, 5 and 4
// choose, filled from `values`, then the tail. Flag 0x38 is written the same
// way (two blocks and the tail), which is not the blackout form.
Bytes statusBody(std::uint8_t flag, const net::StatusValues& values = {}, const StatusTail& tail = {});
// 0x08 with flag 0x38: the blackout byte at frame byte 28, the reversed
// controls at 29.
Bytes blackoutStatusBody(bool blackout, std::uint8_t reversedControls);

// 0x0F: slot, icon (0xC000 added), colour, name, text, count; with
// `withExtras` the six further bytes (extraA, extraB, extraC).
Bytes inventorySlotBody(const net::InventoryItem& item, bool withExtras = true);
// 0x10: the slot and one byte that is not read.
Bytes inventoryClearBody(std::uint8_t slot);
// 0x37: code, icon (0xC000 added), colour, name, text, count.
Bytes equipmentSlotBody(const net::EquipmentItem& item);
// 0x38.
Bytes equipmentClearBody(std::uint8_t code);
// 0x17: slot, cast kind, name; the text after it with `withText`.
Bytes spellSlotBody(const net::SpellSlot& spell, bool withText = true);
// 0x18.
Bytes spellClearBody(std::uint8_t slot);

// 0x3A: the name (byte-counted) and the seconds; 0 seconds ends the effect.
Bytes timedEffectByNameBody(const std::string& name, std::uint32_t seconds);
// 0x3F: the effect's number and the seconds.
Bytes timedEffectByNumberBody(std::uint16_t id, std::uint32_t seconds);

// 0x42 sub-types. `partnerSide` picks the partner's column (byte 6 not 0).
// An exchange item's icon -1 is written as 0xFFFF, others with 0xC000 added.
Bytes exchangeStartBody(std::uint32_t partnerId, const std::string& partnerName, std::uint16_t partnerLevel);
Bytes exchangeCountRequestBody(std::uint8_t slot);
Bytes exchangeItemBody(bool partnerSide, const net::ExchangeItem& item);
Bytes exchangeGoldBody(bool partnerSide, std::uint32_t gold);
Bytes exchangeCancelBody(const std::string& message);
// Sub-type 5: `value` 1 is an acknowledgement, any other the finish with
// `message`.
Bytes exchangeConfirmBody(std::uint8_t value, const std::string& message = {});

// 0x63 sub-type 2: the members with every field; the helmet flag is 1 for a
// member whose helmet is not -1. `announced` overrides the member count sent
// (negative: the true count).
Bytes groupListBody(const std::vector<net::GroupMember>& members, int announced = -1);

// 0x1B: slot, one byte that is not read, columns, rows, the u16-counted text.
Bytes editablePaperBody(const net::PaperText& paper);
// 0x35: one byte that is not read, columns, rows, one more, the text.
Bytes readOnlyPaperBody(const net::PaperText& paper);

// 0x4E.
Bytes throwPromptBody(std::uint8_t value);
// 0x58 with a text: `kind` (not 0), the u16 length and the bytes.
Bytes serverTextBody(const std::string& text, std::uint8_t kind = 1);
// 0x58 with byte 5 = 0: drop the entities the last list did not name.
Bytes staleEntityDropBody();

// An inventory item as the server holds it: `name` is also its text.
inline net::InventoryItem heldItem(int slot, const std::string& name, int icon, std::uint32_t count = 1) {
  net::InventoryItem i;
  i.slot = slot;
  i.name = name;
  i.text = name;
  i.icon = icon;
  i.count = count;
  return i;
}

}  // namespace tavrin::test
