// Bodies of the map server's world frames (everything after the sequence
// byte and before the trailer), and whole frames as a client reads them, for
// the test map server and for tests that build frames by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/assets/map_file.h"
#include "tests/support/testserver/server_frames.h"

namespace tavrin::test {

// A non-player entity of the test world. kind: 1 monster, 2 NPC, 3 ground
// item (the client's kinds); sprite as the client shows it (the wire range
// base is added when it is sent).
struct WorldEntity {
  std::uint32_t id = 0;
  int kind = 1;
  int x = 0;
  int y = 0;
  int sprite = 0;
  int dye = 0;
  int direction = 2;
  int extraCount = 0;  // monsters: 4-byte extra records after the entry
  std::string name;
};

// A stretch of the map under a light of its own (a cellar, a ruin's
// gloom): the cells x0..x1 by y0..y1, both ends included, and the map light
// value sent while the player stands in it.
struct DarkArea {
  int x0 = 0;
  int y0 = 0;
  int x1 = -1;
  int y1 = -1;
  int light = 0;
  bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The light of cell (x, y): that of the first area holding it, else `mapLight`.
int lightAt(const std::vector<DarkArea>& areas, int mapLight, int x, int y);

// A player as the appear packet (0x33) describes it, in its current layout.
// Look values are the wire values: a u16 code of 0xFFFF is none; `face` is
// 200 + the face part; `bodyCode` 10000 + n is coat n; weapon codes 10000,
// 20000 and 30000 up are spears, bows and fans. The defaults are the look
// every test player had before looks were configurable.
struct WorldPlayer {
  std::uint32_t id = 0;
  int x = 0;
  int y = 0;
  int direction = 2;
  int state = 0;
  int form = 0;        // form sprite of states 3 and 4 (wire value)
  int formDye = 0;
  int walkSpeed = 80;
  int gender = 1;
  int face = 3;
  int hair = 4;
  int bodyCode = 2;
  int weapon = 0xFFFF;  // 0xFFFF: none
  int nameColour = 1;
  std::string name;
  // The rest of the look, after the name so that positional initialisers
  // keep their meaning.
  int hairDye = 0;
  int faceDye = 0;
  int skinTone = 1;
  int bodyDye = 0;
  int weaponDye = 0;
  int shield = 0xFFFF;
  int shieldDye = 0;
  int helmet = -1;  // -1: none (its flag byte is 0); else the helmet part, flag 1
  int helmetDye = 0;
  int faceDeco = 0xFFFF;
  int faceDecoDye = 0;
  int hairDeco = 0xFFFF;
  int hairDecoDye = 0;
  int faceDeco2 = 0xFFFF;
  int faceDeco2Dye = 0;
  int mantle = 0xFFFF;
  int mantleDye = 0;
  int neck = 0xFFFF;
  int neckDye = 0;
  int shoes = 0xFFFF;
  int shoesDye = 0;
};

// A look code of a WorldPlayer as the client keeps it: the wire's 0xFFFF
// (none) is -1.
inline int keptLookCode(int wire) { return wire == 0xFFFF ? -1 : wire; }

// An area of the map whose first entry plays a cutscene: the player steps
// from outside the w x h cells from (x, y) onto one of them. Opacity and
// size are the request's percentages (1..100 and 10..100).
struct SceneArea {
  int sceneId = 1;
  int x = 0;
  int y = 0;
  int w = 1;
  int h = 1;
  bool skippable = true;
  int opacity = 100;
  int size = 100;

  bool contains(int cx, int cy) const { return cx >= x && cy >= y && cx - x < w && cy - y < h; }
};

// The wire kind of the entity list for a client kind (5, 12 or 2).
int wireKind(int kind);

Bytes ownIdBody(std::uint32_t id);
Bytes positionBody(int x, int y);
Bytes mapInfoBody(int mapId, int width, int height, const std::string& name, int light);
// The sound frame's music request (0x19, kind 1): play music `number`.
Bytes musicBody(int number);
// A region answer (0x06): the w x h cells from (x, y), each ground,
// passability and object as `cellAt` gives them.
Bytes regionBody(int x, int y, int w, int h, const std::function<MapCell(int, int)>& cellAt);
Bytes entityListBody(const std::vector<WorldEntity>& entities);
Bytes entityStepBody(std::uint32_t id, int fromX, int fromY, int direction);
Bytes entityRemovalBody(std::uint32_t id);
Bytes appearBody(const WorldPlayer& player);
// The appear packet in its older layout: the look block up to the shoes dye
// (offset 55), then the name colour (56), the name length (57) and the name
// from 58.
Bytes olderAppearBody(const WorldPlayer& player);
// The look packet (0x1D) of a player: its id, then the appear packet's look
// block, name colour and name, each 5 bytes earlier than there.
Bytes lookBody(const WorldPlayer& player);
Bytes namesBody(const std::vector<std::pair<std::uint32_t, std::string>>& names);
// One chunk of a map file transfer (0xF1): the map id, the flag (1: the chunk
// carries data; 0: the map is unchanged), the server's version value, the
// chunk's index, the chunk count, the data's size and the data.
Bytes mapTransferChunkBody(int mapId, std::uint32_t flag, std::uint32_t value, int index, int count,
                           const Bytes& data);
Bytes metadataListBody(const std::vector<std::pair<std::string, std::uint32_t>>& names);
Bytes metadataBlobBody(const std::string& name, std::uint32_t crc, const Bytes& compressed);
// A cutscene request (0x8C): id, skippable flag, a 16-bit value (0), opacity
// and size.
Bytes cutsceneBody(const SceneArea& area);

// A whole server frame as it reaches the client: under the static key for
// the static opcodes, under a derived key (salt from c, d) when a key table
// is given, otherwise plain.
Bytes clientBoundFrame(const std::string* keyTable, std::uint8_t opcode, const Bytes& body,
                       std::uint8_t sequence = 0, std::uint8_t c = 0x35, std::uint16_t d = 0x1234);
// The same frame as a server that writes nothing after the body sends it:
// the three bytes after the body are left out and L is 3 lower; under a
// derived key the salt stays the frame's last three bytes.
Bytes clientBoundFrameWithoutTrailer(const std::string* keyTable, std::uint8_t opcode, const Bytes& body,
                                     std::uint8_t sequence = 0, std::uint8_t c = 0x35, std::uint16_t d = 0x1234);

// An item metadata blob as the server sends it: the inflated table (u16
// count; per item a counted name, a u16 value count and u16-counted values)
// compressed with our own deflate, and the CRC-32 of the inflated bytes.
struct MetadataBlobFixture {
  std::string name;
  Bytes inflated;
  Bytes compressed;
  std::uint32_t crc = 0;
};
Bytes encodeMetadataTable(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& items);
MetadataBlobFixture makeMetadataBlob(
    const std::string& name,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& items);

}  // namespace tavrin::test
