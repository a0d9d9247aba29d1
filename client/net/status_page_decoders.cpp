#include "client/net/status_page_decoders.h"

#include <utility>

namespace tavrin::net {

namespace {

// One equipment record: u16 icon, colour byte, counted name and text, u32
// count and one byte that is not used.
ProfileEquipment readEquipment(PacketCursor& c, std::uint8_t code) {
  ProfileEquipment item;
  const std::uint16_t icon = c.readU16();
  item.icon = icon == 0 ? -1 : (icon >= 0xC000 ? icon - 0xC000 : icon);
  item.colour = c.readU8();
  item.code = code;
  item.name = c.readStr8();
  item.text = c.readStr8();
  item.count = c.readU32();
  c.readU8();
  return item;
}

int code16(PacketCursor& c) {
  const std::uint16_t v = c.readU16();
  return v == 0xFFFF ? -1 : v;
}

// One legend entry: icon and colour bytes, then a counted text.
LegendEntry readLegendEntry(PacketCursor& c) {
  LegendEntry entry;
  entry.icon = c.readU8();
  entry.colour = c.readU8();
  entry.text = c.readStr8();
  return entry;
}

bool plausibleLegendText(const std::string& text) {
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b == 0x7F) return false;
    if (b < 0x20 && b != 0x09 && b != 0x0A && b != 0x0D) return false;
  }
  return true;
}

bool legendAt(const std::uint8_t* frame, std::size_t len, std::size_t at, std::size_t minimum,
              std::vector<LegendEntry>& legend) {
  PacketCursor c{frame, len, at};
  return readLegendList(c, minimum, legend);
}

}  // namespace

bool readLegendList(PacketCursor& cursor, std::size_t minimumCount,
                    std::vector<LegendEntry>& legend) {
  const std::size_t count = cursor.readU16();
  if (cursor.overflow || count > kMaxLegendEntries || count < minimumCount) return false;
  // Both size rules count the bytes left in the frame, its three trailing
  // bytes included: at least 3 * count + 2 after the count (an entry takes 3
  // bytes at least), at most 9 after the list. A list may end the body.
  if (cursor.remaining() + kFrameTrailerSize < 3 * count + 2) return false;
  std::vector<LegendEntry> entries;
  entries.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    LegendEntry entry = readLegendEntry(cursor);
    if (cursor.overflow || !plausibleLegendText(entry.text)) return false;
    entries.push_back(std::move(entry));
  }
  // A real list ends the body or is followed by a few bytes of padding; a
  // candidate with more after it is a misreading of other fields.
  if (cursor.remaining() + kFrameTrailerSize > kMaxFrameBytesAfterLegend) return false;
  legend = std::move(entries);
  return true;
}

bool decodeStatusPage(const std::uint8_t* frame, std::size_t len, StatusPage& page) {
  if (len < 9) return false;
  StatusPage p;
  p.number1 = static_cast<std::int8_t>(frame[5]);
  p.number2 = frame[6];
  p.number3 = frame[7];
  PacketCursor c{frame, len, 8};
  p.line1 = c.readStr8();
  p.line2 = c.readStr8();
  p.line3 = c.readStr8();
  p.partnerLine = c.readStr8();
  p.flag1 = c.readU8() != 0;
  p.number4 = c.readU32();
  p.tagText = c.readStr8();
  if (c.overflow) return false;

  // The own equipment arrives on its own frames: these records are skipped.
  PacketCursor rest = c;
  for (const std::uint8_t code : kProfileEquipmentCodes) readEquipment(rest, code);
  if (!rest.overflow) {
    p.flag2 = rest.readU8() == 1;
    const std::size_t count = rest.readU16();
    if (!rest.overflow && count <= kMaxLegendEntries) {
      std::vector<LegendEntry> legend;
      for (std::size_t k = 0; k < count && !rest.overflow; ++k) {
        LegendEntry entry = readLegendEntry(rest);
        if (!rest.overflow) legend.push_back(std::move(entry));
      }
      if (!rest.overflow) p.legend = std::move(legend);
    }
  }
  p.valid = true;
  page = std::move(p);
  return true;
}

bool decodeUserProfile(const std::uint8_t* frame, std::size_t len, UserProfile& profile) {
  if (len <= 8) return false;
  UserProfile p;
  PacketCursor c{frame, len, 5};
  p.line1 = c.readStr8();
  p.line2 = c.readStr8();
  p.line3 = c.readStr8();
  p.label = c.readStr8();
  p.name = c.readStr8();

  p.gender = c.readU16();
  p.state = c.readU8();
  const std::uint16_t form = c.readU16();
  if (p.state == 3) p.formSprite = form;
  if (p.state == 4) p.formSprite = form >= 0x8000 ? form - 0x8000 : form;
  c.take(2);
  p.face = c.readU8();
  p.hair = c.readU8();
  p.hairDye = c.readU8();
  p.faceDye = c.readU8();
  p.skinTone = c.readU8();
  p.bodyCode = code16(c);
  p.bodyDye = c.readU8();
  p.weapon = code16(c);
  p.weaponDye = c.readU8();
  p.shield = code16(c);
  p.shieldDye = c.readU8();
  const bool helmetShown = c.readU8() == 1;
  const int helmet = c.readU8();
  const int helmetDye = c.readU8();
  p.helmet = helmetShown ? helmet : -1;
  p.helmetDye = helmetShown ? helmetDye : -1;
  p.faceDeco = code16(c);
  p.faceDecoDye = c.readU8();
  p.hairDeco = code16(c);
  p.hairDecoDye = c.readU8();
  p.faceDeco2 = code16(c);
  p.faceDeco2Dye = c.readU8();
  p.mantle = code16(c);
  p.mantleDye = c.readU8();
  p.neck = code16(c);
  p.neckDye = c.readU8();
  p.shoes = code16(c);
  p.shoesDye = c.readU8();
  if (c.overflow) return false;

  c.take(2);
  for (const std::uint8_t code : kProfileEquipmentCodes) p.equipment.push_back(readEquipment(c, code));
  if (c.overflow) return false;

  p.profileText = c.readStr8();
  p.entityId = c.readU32();
  p.flagA = c.readU8() == 1;
  p.flagB = c.readU8() == 1;
  if (c.overflow || c.remaining() == 0) return false;
  const std::size_t i = c.position;

  // The legend list has stood at more than one place: the two fixed layouts
  // first, then a scan for the first plausible list.
  std::vector<LegendEntry> legend;
  p.legendLayout = 0;
  if (len >= i + 5) {
    PacketCursor l{frame, len, i + 3};
    l.take(l.readU16());
    l.take(l.readU8());
    if (!l.overflow && readLegendList(l, 0, legend)) p.legendLayout = 1;
  }
  if (p.legendLayout == 0 && len >= i + 3 && legendAt(frame, len, i + 3, 0, legend)) {
    p.legendLayout = 2;
  }
  for (std::size_t k = 0; p.legendLayout == 0 && len >= i + k + 5 && k < kMaxLegendScan; ++k) {
    if (legendAt(frame, len, i + 1 + k, 1, legend)) p.legendLayout = static_cast<int>(k) + 3;
  }
  if (p.legendLayout != 0) p.legend = std::move(legend);

  profile = std::move(p);
  return true;
}

}  // namespace tavrin::net
