/*
 * Builds the byte bodies of the map server's player-state frames, each function appending a fixed
 * run of fields from a record with the net append helpers. Local helpers narrow ints to wire
 * widths by plain casts, so out-of-range values wrap instead of being refused, and fill positions
 * the client skips with kUnreadByte. statusBody is the only one that branches: the flag byte
 * decides which blocks follow, and the tail comes after whichever blocks were chosen. No function
 * checks lengths or counts, so over-long texts and mismatched counts go out exactly as given.
 */
#include "tests/support/testserver/inventory_frames.h"

namespace tavrin::test {

using net::appendBytes;
using net::appendCountedText;
using net::appendU16;
using net::appendU32;
using net::appendU8;

namespace {

// Appends `count` copies of kUnreadByte at the end; the frame-byte offsets noted in statusBody
// include these pads.
void unread(Bytes& body, std::size_t count) { body.insert(body.end(), count, kUnreadByte); }

// Keeps only the low 8 bits: 300 becomes 44, -1 becomes 255.
std::uint8_t byteOf(int value) { return static_cast<std::uint8_t>(value); }

// Two's-complement cast: -1 becomes 0xFFFFFFFF.
std::uint32_t u32Of(int value) { return static_cast<std::uint32_t>(value); }

// An item picture as the server sends it: 0xC000 above the client's number.
std::uint16_t itemIcon(int icon) { return static_cast<std::uint16_t>(icon + 0xC000); }

// The length is cast to 16 bits but every byte is appended, so a text of 65537 bytes announces
// length 1 and still sends all 65537.
void appendText16(Bytes& body, const std::string& text) {
  appendU16(body, static_cast<std::uint16_t>(text.size()));
  appendBytes(body, text);
}

// A 16-bit look code: -1 as 0xFFFF.
void appendCode16(Bytes& body, int code) { appendU16(body, static_cast<std::uint16_t>(code)); }

}  // namespace

Bytes statusBody(std::uint8_t flag, const net::StatusValues& v, const StatusTail& tail) {
  Bytes body{flag};
  // Bit 3 gates everything after the flag: flag 0x40 alone gives a one-byte body, while 0x48 gives
  // the flag, the 29-byte stats block and the 11-byte tail.
  if ((flag & kStatusHasBlocks) == 0) return body;
  if ((flag & kStatusStatsBlock) != 0) {
    unread(body, 1);  // frame byte 6
    appendU8(body, byteOf(v.nation));
    appendU8(body, byteOf(v.totem));
    unread(body, 1);
    appendU8(body, byteOf(v.level));
    appendU32(body, u32Of(v.maxVita));
    appendU32(body, u32Of(v.maxMana));
    appendU8(body, byteOf(v.might));
    appendU8(body, byteOf(v.will));
    unread(body, 2);
    appendU8(body, byteOf(v.grace));
    unread(body, 2);
    appendU8(body, byteOf(v.armorClass));
    unread(body, 7);
    appendU8(body, byteOf(v.inventorySize));  // frame byte 34
  }
  if ((flag & kStatusGaugesBlock) != 0) {
    appendU32(body, u32Of(v.vita));
    appendU32(body, u32Of(v.mana));
  }
  if ((flag & kStatusWealthBlock) != 0) {
    appendU32(body, u32Of(v.exp));
    appendU32(body, v.gold);
    appendU8(body, byteOf(v.expPercent));
  }
  // The tail follows whatever blocks were written; with flag 0x78 the stats block fills frame
  // bytes 6..34, gauges 35..42, wealth 43..51, and the tail starts at 52.
  appendU8(body, tail.reversedControls);
  appendU8(body, tail.screenBlackout ? 1 : 0);
  unread(body, 3);
  // The other bits of the markers byte carry nothing the client reads.
  appendU8(body, static_cast<std::uint8_t>((tail.newGift ? 0x01 : 0) | (tail.newMail ? 0x10 : 0) | 0x22));
  unread(body, 1);
  appendU32(body, tail.playerFlags);
  return body;
}

// The body is 25 bytes (flag, 22 pads, two values) with no blocks and no tail.
Bytes blackoutStatusBody(bool blackout, std::uint8_t reversedControls) {
  Bytes body{kStatusBlackoutFlag};
  unread(body, 22);  // frame bytes 6..27
  appendU8(body, blackout ? 1 : 0);
  appendU8(body, reversedControls);
  return body;
}

// With extras the body grows by six bytes (u8, u32, u8); icon 5 goes out as 0xC005.
Bytes inventorySlotBody(const net::InventoryItem& item, bool withExtras) {
  Bytes body{byteOf(item.slot)};
  appendU16(body, itemIcon(item.icon));
  appendU8(body, byteOf(item.colour));
  appendCountedText(body, item.name);
  appendCountedText(body, item.text);
  appendU32(body, item.count);
  if (withExtras) {
    appendU8(body, item.extraA);
    appendU32(body, item.extraB);
    appendU8(body, item.extraC);
  }
  return body;
}

Bytes inventoryClearBody(std::uint8_t slot) { return Bytes{slot, kUnreadByte}; }

// The same layout as an inventory slot without extras, with the equipment code where the slot
// would be.
Bytes equipmentSlotBody(const net::EquipmentItem& item) {
  Bytes body{byteOf(item.code)};
  appendU16(body, itemIcon(item.icon));
  appendU8(body, byteOf(item.colour));
  appendCountedText(body, item.name);
  appendCountedText(body, item.text);
  appendU32(body, item.count);
  return body;
}

Bytes equipmentClearBody(std::uint8_t code) { return Bytes{code}; }

// The cast kind is written as given, with no check of its value.
Bytes spellSlotBody(const net::SpellSlot& spell, bool withText) {
  Bytes body{byteOf(spell.slot), spell.castKind};
  appendCountedText(body, spell.name);
  if (withText) appendCountedText(body, spell.text);
  return body;
}

Bytes spellClearBody(std::uint8_t slot) { return Bytes{slot}; }

Bytes timedEffectByNameBody(const std::string& name, std::uint32_t seconds) {
  Bytes body;
  appendCountedText(body, name);
  appendU32(body, seconds);
  return body;
}

Bytes timedEffectByNumberBody(std::uint16_t id, std::uint32_t seconds) {
  Bytes body;
  appendU16(body, id);
  appendU32(body, seconds);
  return body;
}

// Every 0x42 body begins with its sub-type byte, 0 through 5 in the functions below.
Bytes exchangeStartBody(std::uint32_t partnerId, const std::string& partnerName, std::uint16_t partnerLevel) {
  Bytes body{0};
  appendU32(body, partnerId);
  appendCountedText(body, partnerName);
  appendU16(body, partnerLevel);
  return body;
}

Bytes exchangeCountRequestBody(std::uint8_t slot) { return Bytes{1, slot}; }

Bytes exchangeItemBody(bool partnerSide, const net::ExchangeItem& item) {
  // The third byte is a pad, so the icon starts at body offset 3.
  Bytes body{2, static_cast<std::uint8_t>(partnerSide ? 1 : 0), kUnreadByte};
  // Any negative icon, not only -1, becomes 0xFFFF: -5 is sent as 0xFFFF too.
  appendU16(body, item.icon < 0 ? std::uint16_t{0xFFFF} : itemIcon(item.icon));
  appendU8(body, byteOf(item.colour));
  appendCountedText(body, item.name);
  return body;
}

Bytes exchangeGoldBody(bool partnerSide, std::uint32_t gold) {
  Bytes body{3, static_cast<std::uint8_t>(partnerSide ? 1 : 0)};
  appendU32(body, gold);
  return body;
}

Bytes exchangeCancelBody(const std::string& message) {
  Bytes body{4, kUnreadByte};
  appendCountedText(body, message);
  return body;
}

Bytes exchangeConfirmBody(std::uint8_t value, const std::string& message) {
  Bytes body{5, value};
  appendCountedText(body, message);
  return body;
}

Bytes groupListBody(const std::vector<net::GroupMember>& members, int announced) {
  // The count byte is independent of the entries written: announced 5 with two members sends 5 and
  // two entries, and 256 real members announce 0 after wrapping.
  Bytes body{2, byteOf(announced < 0 ? static_cast<int>(members.size()) : announced)};
  for (const net::GroupMember& m : members) {
    appendU32(body, m.id);
    appendCountedText(body, m.name);
    appendU8(body, m.highlighted ? 1 : 0);
    appendU8(body, m.flagByte);
    appendU8(body, byteOf(m.face));
    appendU8(body, byteOf(m.hair));
    appendU8(body, byteOf(m.hairDye));
    unread(body, 1);
    // With no helmet, three pads take the place of the 16-bit code and its dye, so each entry has
    // the same layout whichever way the flag goes.
    const bool helmet = m.helmet != -1;
    appendU8(body, helmet ? 1 : 0);
    if (helmet) {
      appendCode16(body, m.helmet);
      appendU8(body, byteOf(m.helmetDye));
    } else {
      unread(body, 3);
    }
    appendCode16(body, m.faceDeco);
    appendU8(body, byteOf(m.faceDecoDye));
    appendCode16(body, m.hairDeco);
    appendU8(body, byteOf(m.hairDecoDye));
    appendCode16(body, m.faceDeco2);
    appendU8(body, byteOf(m.faceDeco2Dye));
    appendU32(body, m.maxVita);
    appendU32(body, m.vita);
    appendU32(body, m.maxMana);
    appendU32(body, m.mana);
  }
  return body;
}

Bytes editablePaperBody(const net::PaperText& paper) {
  Bytes body{paper.slot, kUnreadByte, paper.columns, paper.rows};
  appendText16(body, paper.text);
  return body;
}

Bytes readOnlyPaperBody(const net::PaperText& paper) {
  // The read-only form has no slot: pads stand before the columns and after the rows.
  Bytes body{kUnreadByte, paper.columns, paper.rows, kUnreadByte};
  appendText16(body, paper.text);
  return body;
}

Bytes throwPromptBody(std::uint8_t value) { return Bytes{value}; }

// The kind is written as given; 0 would make the first byte match staleEntityDropBody.
Bytes serverTextBody(const std::string& text, std::uint8_t kind) {
  Bytes body{kind};
  appendText16(body, text);
  return body;
}

// A single zero byte with no text after it.
Bytes staleEntityDropBody() { return Bytes{0}; }

}  // namespace tavrin::test
