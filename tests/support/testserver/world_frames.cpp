/*
 * Builds the bodies of the frames a test server sends to the client: ids, positions, music, map
 * info, map regions, entity lists and moves, player appearances and looks, names, map transfer
 * chunks, metadata lists and blobs, and cutscenes. Bodies are plain byte vectors written with the
 * client's own `net::append*` helpers, so a test can set them beside what the client decodes.
 * `clientBoundFrame` and `clientBoundFrameWithoutTrailer` wrap a finished body into a scrambled
 * frame, and `makeMetadataBlob` builds the table, its compressed form and its CRC together.
 */
#include "tests/support/testserver/world_frames.h"

#include "client/assets/crc32.h"
#include "client/assets/zlib_codec.h"
#include "client/net/packet_cipher.h"

namespace tavrin::test {

// Maps a world entity kind to the byte put on the wire: kind 1 gives 5, kind 2 gives 12, and every
// other kind, 3 included, gives 2.
int wireKind(int kind) {
  switch (kind) {
    case 1: return 5;
    case 2: return 12;
    default: return 2;
  }
}

Bytes ownIdBody(std::uint32_t id) {
  Bytes body;
  net::appendU32(body, id);
  return body;
}

// Coordinates are cast to 16 bits, so a negative x or y wraps into a large unsigned value.
Bytes positionBody(int x, int y) {
  Bytes body;
  net::appendU16(body, static_cast<std::uint16_t>(x));
  net::appendU16(body, static_cast<std::uint16_t>(y));
  return body;
}

Bytes musicBody(int number) {
  // Six bytes in all: the leading 1 and 0, the 16-bit number, then two zero bytes.
  Bytes body = {1, 0};
  net::appendU16(body, static_cast<std::uint16_t>(number));
  body.insert(body.end(), 2, 0);  // two bytes the client does not use
  return body;
}

Bytes mapInfoBody(int mapId, int width, int height, const std::string& name, int light) {
  Bytes body;
  net::appendU16(body, static_cast<std::uint16_t>(mapId));
  net::appendU16(body, static_cast<std::uint16_t>(width));
  net::appendU16(body, static_cast<std::uint16_t>(height));
  net::appendU16(body, 0);  // not used by the client
  net::appendCountedText(body, name);
  net::appendU16(body, static_cast<std::uint16_t>(light));
  return body;
}

// Header: a zero byte, 16-bit x and y, then width and height as single bytes. Cells follow row by
// row, three 16-bit values each, and `cellAt` gets absolute map coordinates. Example: x=10, y=20,
// w=2, h=1 asks for (10,20) and (11,20) and gives 1+4+2+12 = 19 bytes.
Bytes regionBody(int x, int y, int w, int h, const std::function<MapCell(int, int)>& cellAt) {
  Bytes region{0};
  net::appendU16(region, static_cast<std::uint16_t>(x));
  net::appendU16(region, static_cast<std::uint16_t>(y));
  region.push_back(static_cast<std::uint8_t>(w));
  region.push_back(static_cast<std::uint8_t>(h));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const MapCell cell = cellAt(x + col, y + row);
      net::appendU16(region, static_cast<std::uint16_t>(cell.ground));
      net::appendU16(region, static_cast<std::uint16_t>(cell.passability));
      net::appendU16(region, static_cast<std::uint16_t>(cell.object));
    }
  }
  return region;
}

Bytes entityListBody(const std::vector<WorldEntity>& entities) {
  Bytes body;
  net::appendU16(body, static_cast<std::uint16_t>(entities.size()));
  for (const WorldEntity& e : entities) {
    // Kind 3 sprites are offset by 0xC000 and all others by 0x8000, so sprite 5 of kind 3 goes out
    // as 0xC005.
    const int base = e.kind == 3 ? 0xC000 : 0x8000;
    net::appendU16(body, static_cast<std::uint16_t>(e.x));
    net::appendU16(body, static_cast<std::uint16_t>(e.y));
    body.push_back(static_cast<std::uint8_t>(wireKind(e.kind)));
    net::appendU32(body, e.id);
    net::appendU16(body, static_cast<std::uint16_t>(e.sprite + base));
    body.push_back(static_cast<std::uint8_t>(e.dye));
    body.push_back(static_cast<std::uint8_t>(e.direction));
    body.push_back(0);
    // Only kind 1 carries extras. Each extra is four filler bytes 0xEE, so a kind 1 entity with
    // extraCount 2 takes 15 + 8 = 23 bytes.
    const int extras = e.kind == 1 ? e.extraCount : 0;
    body.push_back(static_cast<std::uint8_t>(extras));
    body.insert(body.end(), static_cast<std::size_t>(4 * extras), 0xEE);
  }
  return body;
}

Bytes entityStepBody(std::uint32_t id, int fromX, int fromY, int direction) {
  Bytes body;
  net::appendU32(body, id);
  net::appendU16(body, static_cast<std::uint16_t>(fromX));
  net::appendU16(body, static_cast<std::uint16_t>(fromY));
  body.push_back(static_cast<std::uint8_t>(direction));
  return body;
}

Bytes entityRemovalBody(std::uint32_t id) { return ownIdBody(id); }

Bytes appearBody(const WorldPlayer& p) {
  // Frame offsets 5.. of the appear packet; body index = offset - 5.
  Bytes body(55, 0);
  auto put8 = [&](std::size_t offset, int v) { body[offset - 5] = static_cast<std::uint8_t>(v); };
  // Writes the high byte at `offset` and the low byte at `offset + 1`, whatever order
  // `net::appendU16` uses.
  auto put16 = [&](std::size_t offset, int v) {
    body[offset - 5] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    body[offset - 4] = static_cast<std::uint8_t>(v & 0xFF);
  };
  put16(5, p.x);
  put16(7, p.y);
  put8(9, p.direction);
  // The 32-bit id is stored as two 16-bit halves, high half first.
  put16(10, static_cast<int>(p.id >> 16));
  put16(12, static_cast<int>(p.id & 0xFFFF));
  put16(14, p.gender);
  put8(16, p.state);
  put16(17, p.form);
  // Offset 19 holds the form's dye when state is 4, otherwise the walk speed.
  put8(19, p.state == 4 ? p.formDye : p.walkSpeed);
  put8(20, 0);
  put8(21, p.face);
  put8(22, p.hair);
  put8(23, p.hairDye);
  put8(24, p.faceDye);
  put8(25, p.skinTone);
  put16(26, p.bodyCode);
  put8(28, p.bodyDye);
  put16(29, p.weapon);
  put8(31, p.weaponDye);
  put16(32, p.shield);
  put8(34, p.shieldDye);
  // A negative helmet means none: the flag at 35 is 0 and the helmet byte stays 0, rather than a
  // truncated negative.
  put8(35, p.helmet >= 0 ? 1 : 0);
  put8(36, p.helmet >= 0 ? p.helmet : 0);
  put8(37, p.helmetDye);
  put16(38, p.faceDeco);
  put8(40, p.faceDecoDye);
  put16(41, p.hairDeco);
  put8(43, p.hairDecoDye);
  put16(44, p.faceDeco2);
  put8(46, p.faceDeco2Dye);
  put16(47, p.mantle);
  put8(49, p.mantleDye);
  put16(50, p.neck);
  put8(52, p.neckDye);
  put16(53, p.shoes);
  put8(55, p.shoesDye);
  // Offsets 56 and 57 are left zero. The name length at 59 is one byte, and the name bytes are
  // appended after the 55 fixed bytes.
  put8(58, p.nameColour);
  put8(59, static_cast<int>(p.name.size()));
  net::appendBytes(body, p.name);
  return body;
}

// Keeps body indices 0..50 (offsets 5..55) and drops offsets 56..59 together with the raw name. It
// then writes the name colour and the name as counted text in their place.
Bytes olderAppearBody(const WorldPlayer& p) {
  // Offsets 5..55 are the current layout's; the name fields follow at once.
  constexpr std::ptrdiff_t kNameColourIndex = 56 - 5;
  const Bytes current = appearBody(p);
  Bytes body(current.begin(), current.begin() + kNameColourIndex);
  body.push_back(static_cast<std::uint8_t>(p.nameColour));
  net::appendCountedText(body, p.name);
  return body;
}

// The appear body from index 9 (offset 14, the gender) onward is reused. The 4-byte id then
// replaces x, y, direction and the split id at offsets 5..13.
Bytes lookBody(const WorldPlayer& p) {
  // From the gender on the appear body is the look body; before it the
  // appear packet has the tile and direction, the look packet only the id.
  constexpr std::ptrdiff_t kGenderIndex = 14 - 5;
  const Bytes appear = appearBody(p);
  Bytes body = ownIdBody(p.id);
  body.insert(body.end(), appear.begin() + kGenderIndex, appear.end());
  return body;
}

Bytes namesBody(const std::vector<std::pair<std::uint32_t, std::string>>& names) {
  Bytes body;
  net::appendU16(body, static_cast<std::uint16_t>(names.size()));
  for (const auto& [id, name] : names) {
    net::appendU32(body, id);
    net::appendCountedText(body, name);
  }
  return body;
}

// The data length goes out as 16 bits ahead of the data, so data over 65535 bytes would give a
// length that does not match.
Bytes mapTransferChunkBody(int mapId, std::uint32_t flag, std::uint32_t value, int index, int count,
                           const Bytes& data) {
  Bytes body;
  net::appendU16(body, static_cast<std::uint16_t>(mapId));
  net::appendU32(body, flag);
  net::appendU32(body, value);
  net::appendU16(body, static_cast<std::uint16_t>(index));
  net::appendU16(body, static_cast<std::uint16_t>(count));
  net::appendU16(body, static_cast<std::uint16_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  return body;
}

Bytes metadataListBody(const std::vector<std::pair<std::string, std::uint32_t>>& names) {
  // The list starts with byte 1 and the blob with byte 0. That first byte is the only header field
  // telling the two bodies apart.
  Bytes body{1};
  net::appendU16(body, static_cast<std::uint16_t>(names.size()));
  for (const auto& [name, crc] : names) {
    net::appendCountedText(body, name);
    net::appendU32(body, crc);
  }
  return body;
}

Bytes metadataBlobBody(const std::string& name, std::uint32_t crc, const Bytes& compressed) {
  Bytes body{0};
  net::appendCountedText(body, name);
  net::appendU32(body, crc);
  net::appendU16(body, static_cast<std::uint16_t>(compressed.size()));
  body.insert(body.end(), compressed.begin(), compressed.end());
  return body;
}

Bytes cutsceneBody(const SceneArea& area) {
  return {static_cast<std::uint8_t>(area.sceneId), static_cast<std::uint8_t>(area.skippable ? 1 : 0), 0, 0,
          static_cast<std::uint8_t>(area.opacity), static_cast<std::uint8_t>(area.size)};
}

Bytes clientBoundFrame(const std::string* keyTable, std::uint8_t opcode, const Bytes& body,
                       std::uint8_t sequence, std::uint8_t c, std::uint16_t d) {
  // Opcodes the client receives with the static key always use `Scramble::StaticKey`, even when a
  // key table is given. Other opcodes use the table with `c` and `d` when present, and the default
  // scrambling otherwise.
  if (net::receivesWithStaticKey(opcode)) {
    return serverFrame(opcode, sequence, body, Scramble::StaticKey);
  }
  if (keyTable != nullptr) return derivedKeyServerFrame(*keyTable, opcode, sequence, body, c, d);
  return serverFrame(opcode, sequence, body);
}

Bytes clientBoundFrameWithoutTrailer(const std::string* keyTable, std::uint8_t opcode, const Bytes& body,
                                     std::uint8_t sequence, std::uint8_t c, std::uint16_t d) {
  Bytes frame = clientBoundFrame(keyTable, opcode, body, sequence, c, d);
  // The bytes after the body: the frame's last three, or the three before
  // the salt. The salt alone picks the key, so the body unscrambles as before.
  const bool salted = keyTable != nullptr && !net::receivesWithStaticKey(opcode);
  // For an unsalted frame of size N, bytes N-3..N are erased. For a salted one, bytes N-6..N-3 are
  // erased and the three salt bytes stay last.
  const std::size_t end = frame.size() - (salted ? 3 : 0);
  frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(end - 3), frame.begin() + static_cast<std::ptrdiff_t>(end));
  // The length field is lowered by the same three bytes so that it still matches what the frame
  // holds.
  net::setFrameLength(frame, static_cast<std::uint16_t>(net::frameLength(frame) - 3));
  return frame;
}

// Layout: an item count, then for each item its name as counted text, a value count, and each
// value as a 16-bit length followed by its raw bytes.
Bytes encodeMetadataTable(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& items) {
  Bytes table;
  net::appendU16(table, static_cast<std::uint16_t>(items.size()));
  for (const auto& [itemName, values] : items) {
    net::appendCountedText(table, itemName);
    net::appendU16(table, static_cast<std::uint16_t>(values.size()));
    for (const std::string& value : values) {
      net::appendU16(table, static_cast<std::uint16_t>(value.size()));
      net::appendBytes(table, value);
    }
  }
  return table;
}

MetadataBlobFixture makeMetadataBlob(
    const std::string& name,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& items) {
  MetadataBlobFixture blob;
  blob.name = name;
  blob.inflated = encodeMetadataTable(items);
  deflateZlib(blob.inflated.data(), blob.inflated.size(), blob.compressed);
  // The CRC is taken over the inflated table, not the compressed bytes.
  blob.crc = crc32(blob.inflated.data(), blob.inflated.size());
  return blob;
}

// The first area containing (x, y) wins, so with overlapping areas the order of `areas` decides. A
// point outside every area gets `mapLight`.
int lightAt(const std::vector<DarkArea>& areas, int mapLight, int x, int y) {
  for (const DarkArea& a : areas) {
    if (a.contains(x, y)) return a.light;
  }
  return mapLight;
}

}  // namespace tavrin::test
