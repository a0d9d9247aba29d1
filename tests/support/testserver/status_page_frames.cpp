/*
 * Serialises net::StatusPage and net::UserProfile records into the bodies of the status page and
 * profile frames. Fields are written in wire order with the net append helpers. Shared helpers
 * write equipment records, legend lists and 16-bit codes. Optional arguments let a body carry a
 * wrong legend count, a chosen helmet flag, a chosen legend placement or extra trailing bytes.
 */
#include "tests/support/testserver/status_page_frames.h"

#include "client/net/status_page_decoders.h"

namespace tavrin::test {

namespace {

void putCode16(Bytes& out, int value) {
  // Negative codes are sent as 0xFFFF. For example, -1 becomes FF FF.
  net::appendU16(out, value < 0 ? 0xFFFF : static_cast<std::uint16_t>(value));
}

void putEquipment(Bytes& out, const net::ProfileEquipment& item) {
  // A negative icon becomes 0, unlike codes in putCode16.
  const int icon = item.icon < 0 ? 0 : item.icon;
  net::appendU16(out, static_cast<std::uint16_t>(icon));
  net::appendU8(out, static_cast<std::uint8_t>(item.colour));
  net::appendCountedText(out, item.name);
  net::appendCountedText(out, item.text);
  net::appendU32(out, item.count);
  // Each equipment record ends with a zero byte.
  net::appendU8(out, 0);
}

void putLegend(Bytes& out, const std::vector<net::LegendEntry>& legend, int count) {
  // Only the count can be overridden. All entries are always written, so a body can claim more or
  // fewer entries than it carries.
  net::appendU16(out, static_cast<std::uint16_t>(count < 0 ? legend.size() : count));
  for (const net::LegendEntry& entry : legend) {
    net::appendU8(out, static_cast<std::uint8_t>(entry.icon));
    net::appendU8(out, static_cast<std::uint8_t>(entry.colour));
    net::appendCountedText(out, entry.text);
  }
}

}  // namespace

Bytes statusPageBody(const net::StatusPage& page, bool withLegend, int legendCount) {
  Bytes body;
  net::appendU8(body, static_cast<std::uint8_t>(page.number1));
  net::appendU8(body, static_cast<std::uint8_t>(page.number2));
  net::appendU8(body, static_cast<std::uint8_t>(page.number3));
  net::appendCountedText(body, page.line1);
  net::appendCountedText(body, page.line2);
  net::appendCountedText(body, page.line3);
  net::appendCountedText(body, page.partnerLine);
  net::appendU8(body, page.flag1 ? 1 : 0);
  net::appendU32(body, page.number4);
  net::appendCountedText(body, page.tagText);
  if (!withLegend) return body;
  // One blank equipment record is written per entry of net::kProfileEquipmentCodes.
  for (std::size_t k = 0; k < std::size(net::kProfileEquipmentCodes); ++k) {
    putEquipment(body, net::ProfileEquipment{});
  }
  net::appendU8(body, page.flag2 ? 1 : 0);
  putLegend(body, page.legend, legendCount);
  return body;
}

Bytes userProfileBody(const net::UserProfile& p, LegendPlacement placement, std::size_t tailBytes,
                      int legendCount, int helmetFlag) {
  Bytes body;
  for (const std::string* text : {&p.line1, &p.line2, &p.line3, &p.label, &p.name}) {
    net::appendCountedText(body, *text);
  }
  net::appendU16(body, static_cast<std::uint16_t>(p.gender));
  net::appendU8(body, static_cast<std::uint8_t>(p.state));
  int form = 0;
  // States 3 and 4 send the form sprite, with 4 adding 0x8000 (for example, sprite 12 gives
  // 0x800C). Every other state sends 0.
  if (p.state == 3) form = p.formSprite;
  if (p.state == 4) form = p.formSprite + 0x8000;
  net::appendU16(body, static_cast<std::uint16_t>(form));
  net::appendU16(body, 0);
  for (const int v : {p.face, p.hair, p.hairDye, p.faceDye, p.skinTone}) {
    net::appendU8(body, static_cast<std::uint8_t>(v));
  }
  const std::pair<int, int> beforeHelmet[] = {
      {p.bodyCode, p.bodyDye}, {p.weapon, p.weaponDye}, {p.shield, p.shieldDye}};
  for (const auto& [code, dye] : beforeHelmet) {
    putCode16(body, code);
    net::appendU8(body, static_cast<std::uint8_t>(dye));
  }
  // Without an override, a negative helmet gives flag 0 and any other helmet gives flag 1.
  net::appendU8(body, static_cast<std::uint8_t>(helmetFlag >= 0 ? helmetFlag : (p.helmet < 0 ? 0 : 1)));
  // The helmet is a single byte, not a u16 like the other codes, so -1 goes out as 0xFF.
  net::appendU8(body, static_cast<std::uint8_t>(p.helmet));
  net::appendU8(body, static_cast<std::uint8_t>(p.helmetDye));
  const std::pair<int, int> afterHelmet[] = {{p.faceDeco, p.faceDecoDye}, {p.hairDeco, p.hairDecoDye},
                                             {p.faceDeco2, p.faceDeco2Dye}, {p.mantle, p.mantleDye},
                                             {p.neck, p.neckDye},         {p.shoes, p.shoesDye}};
  for (const auto& [code, dye] : afterHelmet) {
    putCode16(body, code);
    net::appendU8(body, static_cast<std::uint8_t>(dye));
  }
  net::appendU16(body, 0);
  for (std::size_t k = 0; k < std::size(net::kProfileEquipmentCodes); ++k) {
    // Missing records are filled with blanks. Records beyond the code count are never written.
    putEquipment(body, k < p.equipment.size() ? p.equipment[k] : net::ProfileEquipment{});
  }
  net::appendCountedText(body, p.profileText);
  net::appendU32(body, p.entityId);
  net::appendU8(body, p.flagA ? 1 : 0);
  net::appendU8(body, p.flagB ? 1 : 0);
  switch (placement) {
    case LegendPlacement::Blocks:
      // Blocks layout: three zero bytes, a u16 count 2 with two bytes, then a byte count 1 with
      // one byte, then the legend.
      body.insert(body.end(), {0, 0, 0});
      net::appendU16(body, 2);
      body.insert(body.end(), {0x41, 0x42});
      net::appendU8(body, 1);
      body.push_back(0x43);
      putLegend(body, p.legend, legendCount);
      break;
    case LegendPlacement::Fixed:
      body.insert(body.end(), {0, 0, 0});
      putLegend(body, p.legend, legendCount);
      break;
    case LegendPlacement::Scan:
      // Scan layout: one zero byte, then four 0xFF bytes, before the legend.
      body.insert(body.end(), {0, 0xFF, 0xFF, 0xFF, 0xFF});
      putLegend(body, p.legend, legendCount);
      break;
    case LegendPlacement::None:
      break;
  }
  // The zero tail follows every placement, None included.
  body.insert(body.end(), tailBytes, 0);
  return body;
}

}  // namespace tavrin::test
