// The map server's byte stream as a game session receives it: a session in
// a map session (key table of its character, connected, identity challenge
// sent) takes the input in pieces into its receive buffer, cuts, unscrambles
// and decodes the frames, and after each piece the records are used the way
// the game's update step uses them: the item metadata is synchronised (blobs
// inflated, checked, merged, the cache file written), map regions are
// written into the current map, a finished map transfer is stored as a cache
// file and loaded into the map, a map change loads the map's cache file,
// chat lines are formatted, entities glide and animate, and the one-shot
// queues are emptied. At the end the connection is found lost, and the
// server's last bytes are decoded as the pump does then.
//
// The first input byte picks how the rest becomes the stream:
//   bit 0 clear  raw: pieces of [n][n bytes], appended as they are (the
//                stream is what came off the socket: framing, scrambling
//                and all);
//   bit 0 set    framed by the harness: records of [opcode][u16 BE body
//                length][body], each sent as the map server sends a frame
//                (0xAA, length, opcode, sequence, body, trailer, scrambled
//                with the static key or a derived key with its salt), one
//                frame per piece. Shorter bodies than announced are cut at
//                the input's end;
//   bit 1 set    the session holds no key table: every frame but those of
//                the static opcodes comes plain, with only its three zero
//                trailing bytes after the body.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/actors/action_pose.h"
#include "client/actors/entity_motion.h"
#include "client/actors/overhead_rules.h"
#include "client/assets/map_file.h"
#include "client/hud/chat_text.h"
#include "client/net/game_session.h"
#include "client/net/item_metadata.h"
#include "client/net/login_frames.h"
#include "client/net/map_limits.h"
#include "client/net/metadata_sync.h"
#include "client/net/packet_cipher.h"
#include "client/net/server_identity.h"
#include "client/net/tcp_connection.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_requests.h"
#include "client/world/map_scene.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/server_keys.h"
#include "tests/support/testserver/world_frames.h"
#include "tests/support/world/map_cache_fixtures.h"

namespace tavrin::fuzz {

namespace {

using net::Bytes;
using net::GameSession;

// The character of the session; its key table scrambles the seeds.
const std::string kCharacter = "demo";
// The largest map the harness builds for region updates: a larger map is
// handled the same way by the client, only slower to fuzz.
constexpr int kHarnessMapCells = 256 * 256;
constexpr std::size_t kMaxFramedBody = net::kMaxFrameBody - 3;

const std::string& keyTable() {
  static const std::string table = net::buildKeyTable(kCharacter);
  return table;
}

// What the game keeps beside the session between updates.
struct Client {
  net::MetadataSync sync;
  net::ItemMetadata metadata;
  std::unique_ptr<MapFile> map;
  int currentMapId = -1;
  int mapChangesSeen = 0;
  std::uint64_t used = 0;
};

struct Paths {
  std::string folder;     // cleared for every input: no input sees another's files
  std::string maps;       // the map cache folder
  std::string metaCache;  // Meta.dat
};

const Paths& paths() {
  static const Paths p = [] {
    Paths made;
    made.folder = fuzzScratchFolder() + "/world";
    made.maps = made.folder + "/maps";
    made.metaCache = made.folder + "/Meta.dat";
    return made;
  }();
  return p;
}

void startSession(GameSession& session, int& clockTicks, bool keyed) {
  net::NetTiming timing;
  // A fixed clock that moves 16 ms per update, so that every run of an
  // input sees the same times.
  timing.clock = [&clockTicks] {
    return net::NetTiming::Clock::time_point(std::chrono::hours(1) + std::chrono::milliseconds(16 * clockTicks));
  };
  session.setTiming(std::move(timing));
  if (keyed) session.keyTable = keyTable();
  session.ownName = kCharacter;
  session.connected = true;
  session.namesWanted = true;
  session.challengeSent = true;  // an all-zero challenge: no answer verifies
  session.lastSendTime = session.now();
}

void checkSession(const GameSession& session) {
  const Bytes& buffer = session.receiveBuffer;
  if (buffer.size() >= net::kFrameHeadSize) {
    fuzzCheck(buffer[0] == net::kFrameMarker, "the receive buffer kept bytes that start no frame");
    fuzzCheck(buffer.size() < net::frameLength(buffer) + net::kFrameHeadSize,
              "the receive buffer kept a whole frame undecoded");
  }
  fuzzCheck(session.chatQueue.size() <= GameSession::kMaxPendingChat, "the chat queue outgrew its bound");
  fuzzCheck(session.metadataBlobs.size() <= GameSession::kMaxPendingBlobs, "the blob queue outgrew its bound");
  fuzzCheck(session.removedEntities.size() <= GameSession::kMaxRemovedEntities, "the removed list outgrew its bound");
  fuzzCheck(session.mapTransferBuffer.size() <= net::kMaxMapFileBytes, "a map transfer outgrew the largest map file");
  fuzzCheck(session.detailsRequestCount >= 0 && session.detailsRequestCount <= 64 &&
                session.detailsRequestNext >= 0 && session.detailsRequestNext < 64,
            "the details request ring is out of range");
  for (const auto& [id, entity] : session.entities) {
    fuzzCheck(entity.id == id, "an entity is kept under another id");
    fuzzCheck(!session.ownIdKnown || id != session.ownEntityId, "the own player is kept as an entity");
  }
  for (const net::MapRegionUpdate& region : session.mapRegions) {
    fuzzCheck(region.cells.size() == 3u * static_cast<std::size_t>(region.width) * region.height,
              "a map region has another cell count than its size");
  }
}

// The map change of the update step: the new map from its cache file or
// empty.
void followMapChange(GameSession& session, Client& client) {
  if (session.mapChangeCounter == client.mapChangesSeen) return;
  client.mapChangesSeen = session.mapChangeCounter;
  const int width = session.mapWidth;
  const int height = session.mapHeight;
  client.map.reset();
  client.currentMapId = -1;
  if (!mapSizeAcceptable(width, height) || width * height > kHarnessMapCells) return;
  if (std::optional<MapFile> cached = loadMapCache(paths().maps, session.mapId, width, height)) {
    fuzzCheck(cached->width == width && cached->height == height, "a cached map has another size");
    client.map = std::make_unique<MapFile>(std::move(*cached));
  } else {
    client.map = std::make_unique<MapFile>(MapFile::createEmpty(width, height));
  }
  client.currentMapId = session.mapId;
  session.entities.clear();
  session.mapRegions.clear();
}

void useMapRecords(GameSession& session, Client& client) {
  const bool changePending = session.mapInfoValid && session.mapId != client.currentMapId;
  if (client.map && !changePending) {
    for (const net::MapRegionUpdate& region : session.mapRegions) {
      SceneRowRange changed;
      if (applyMapRegion(*client.map, region, changed)) {
        fuzzCheck(changed.x0 >= 0 && changed.x0 < changed.x1 && changed.x1 <= client.map->width &&
                      changed.nextRow >= 0 && changed.nextRow < changed.endRow &&
                      changed.endRow <= client.map->height,
                  "a region changed cells outside the map");
      }
    }
  }
  session.mapRegions.clear();

  if (session.mapTransferReady) {
    const MapTransfer transfer{session.mapTransferMapId, session.mapTransferUnchanged, session.mapTransferValue,
                               session.mapTransferData};
    const MapTransferStoreResult stored = storeMapTransfer(paths().maps, transfer);
    client.used += stored.statusText.size();
    if (stored.written && client.map && client.currentMapId == transfer.mapId) {
      if (auto parsed = parseCachedMap(transfer.data, client.map->width, client.map->height)) {
        *client.map = std::move(*parsed);
      }
    }
    session.mapTransferReady = false;
    session.mapTransferData.clear();
  }
}

void useChat(GameSession& session, Client& client) {
  for (const net::ChatMessage& message : session.chatQueue) {
    const bool hasSpeaker = message.speakerId != 0;
    std::string formatted;
    if (hasSpeaker) {
      formatted = core::formatSpeakerLine(message.text, message.type);
    } else {
      formatted = message.type == 0 ? core::formatWhisperLine(message.text) : message.text;
      if (message.type == 0) client.used += core::chatSpeakerName(message.text).size();
    }
    const Color colour = core::chatLineColour(hasSpeaker, message.type);
    client.used += formatted.size() + colour + static_cast<std::uint64_t>(core::speechBubbleSeconds(message.text.size()));
  }
  session.chatQueue.clear();
  for (const std::string& notice : session.notices) client.used += notice.size();
  session.notices.clear();
}

void useEntities(GameSession& session, Client& client) {
  for (auto& [id, entity] : session.entities) {
    advanceIdleClock(entity, 1.0 / 60.0);
    glideEntity(entity, 1.0 / 60.0);
    const ActionPose pose = actionPose(entity.action, entity.direction);
    client.used += static_cast<std::uint64_t>(walkStepSeconds(entity.walkSpeed) * 1000) +
                   static_cast<std::uint64_t>(labelClassFor(entity.kind, id)) + entity.name.size() +
                   static_cast<std::uint64_t>(pose.bodyAnimation + pose.emotion + 2);
  }
  for (const net::SoundEvent& sound : session.soundEvents) client.used += static_cast<std::uint64_t>(sound.soundId);
  session.soundEvents.clear();
  session.hitNotices.clear();
  session.effectEvents.clear();
  session.deathEvents.clear();
}

// One update of the game after bytes arrived: the pump's decoding and
// ready notice, then the update step's use of the records.
void pump(GameSession& session, Client& client, int& clockTicks) {
  ++clockTicks;
  session.dispatchPackets();
  if (session.connected && session.keyTable && session.readyFlag && !session.readyNoticeSent) {
    session.readyNoticeSent = session.sendReadyNotice();
  }
  checkSession(session);
  net::syncItemMetadata(client.sync, client.metadata, session, paths().metaCache);
  followMapChange(session, client);
  useMapRecords(session, client);
  useChat(session, client);
  useEntities(session, client);
  if (session.namesWanted && session.requestEntityNames()) session.namesWanted = false;
}

Bytes framedRecord(std::uint8_t opcode, const Bytes& body, std::uint8_t sequence, bool keyed) {
  const auto c = static_cast<std::uint8_t>(sequence * 37 + 11);
  const auto d = static_cast<std::uint16_t>(sequence * 4099 + 0x1234);
  return test::clientBoundFrame(keyed ? &keyTable() : nullptr, opcode, body, sequence, c, d);
}

constexpr std::uint8_t kFramedMode = 1;
constexpr std::uint8_t kWithoutKeyTable = 2;

}  // namespace

int fuzzWorldStream(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::error_code ignored;
  std::filesystem::remove_all(paths().folder, ignored);
  std::filesystem::create_directories(paths().maps, ignored);

  const bool framed = (data[0] & kFramedMode) != 0;
  const bool keyed = (data[0] & kWithoutKeyTable) == 0;
  int clockTicks = 0;
  GameSession session;
  startSession(session, clockTicks, keyed);
  Client client;

  std::size_t at = 1;
  std::uint8_t sequence = 0;
  while (at < size) {
    if (framed) {
      const std::uint8_t opcode = data[at++];
      std::size_t length = 0;
      if (at < size) length = std::size_t{data[at++]} << 8;
      if (at < size) length |= data[at++];
      length = std::min({length, size - at, kMaxFramedBody});
      const Bytes body(data + at, data + at + length);
      at += length;
      const Bytes frame = framedRecord(opcode, body, sequence++, keyed);
      session.receiveBuffer.insert(session.receiveBuffer.end(), frame.begin(), frame.end());
    } else {
      const std::size_t announced = data[at++];
      const std::size_t length = std::min(announced, size - at);
      session.receiveBuffer.insert(session.receiveBuffer.end(), data + at, data + at + length);
      at += length;
    }
    pump(session, client, clockTicks);
  }

  // The connection is found lost: what arrived before the close is decoded,
  // then the session forgets its map session and the cache file is saved.
  fuzzCheck(session.pumpNetwork(), "a closed map connection was not reported lost");
  fuzzCheck(!session.connected && !session.keyTable && session.receiveBuffer.empty(),
            "the lost map session kept its state");
  useMapRecords(session, client);
  useChat(session, client);
  useEntities(session, client);
  net::saveItemMetadataIfChanged(client.sync, paths().metaCache);
  fuzzConsume(client.used);
  return 0;
}

namespace {

// The demo world's characters, as the local test server lists them.
test::MapServerScript demoScript() {
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const std::optional<test::DemoWorldFile> world = test::parseDemoWorldFile(text, error);
  test::MapServerScript script = world ? test::demoWorldScript(*world) : test::MapServerScript{};
  script.mapName = "Tavrin Meadow";
  script.mapWidth = 60;
  script.mapHeight = 45;
  return script;
}

// A region answer of the test map server's map without a world file:
// ground 1 + (x + y) % 4, nothing on it.
Bytes plainRegionBody(int x, int y, int w, int h) {
  return test::regionBody(x, y, w, h, [](int cx, int cy) {
    MapCell cell;
    cell.ground = 1 + (cx + cy) % 4;
    return cell;
  });
}

Bytes sayBody(int type, std::uint32_t speaker, const std::string& text) {
  Bytes body{static_cast<std::uint8_t>(type)};
  net::appendU32(body, speaker);
  body.push_back(static_cast<std::uint8_t>(text.size() + 1));
  net::appendBytes(body, text);
  body.push_back(0);
  return body;
}

Bytes lineBody(int type, const std::string& text) {
  Bytes body{static_cast<std::uint8_t>(type)};
  net::appendU16(body, static_cast<std::uint16_t>(text.size()));
  net::appendBytes(body, text);
  return body;
}

Bytes bytesOf(std::initializer_list<int> values) {
  Bytes out;
  for (const int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

using Frames = std::vector<std::pair<std::uint8_t, Bytes>>;

// The entry of the demo world as the test map server sends it.
Frames entryFrames(const test::MapServerScript& script) {
  Frames frames;
  frames.emplace_back(0x05, test::ownIdBody(script.playerId));
  frames.emplace_back(0x15, test::mapInfoBody(script.mapId, script.mapWidth, script.mapHeight, script.mapName,
                                              script.mapLight));
  frames.emplace_back(0x04, test::positionBody(script.playerX, script.playerY));
  test::WorldPlayer own = script.ownLook;
  own.id = script.playerId;
  own.x = script.playerX;
  own.y = script.playerY;
  own.name = kCharacter;
  frames.emplace_back(0x33, test::appearBody(own));
  frames.emplace_back(0x07, test::entityListBody(script.entities));
  for (const test::WorldPlayer& player : script.players) frames.emplace_back(0x33, test::appearBody(player));
  frames.emplace_back(0x1E, Bytes{});
  const std::array<std::uint8_t, 64> signature = test::TestKeyPair::fromSeed({}).sign(Bytes(32, 0).data(), 32);
  frames.emplace_back(net::kChallengeAnswerOpcode, Bytes(signature.begin(), signature.end()));
  return frames;
}

// Each frame with the last byte of its body cut off.
Frames shortenedByOne(const Frames& frames) {
  Frames cut;
  for (const auto& [opcode, body] : frames) {
    if (!body.empty()) cut.emplace_back(opcode, Bytes(body.begin(), body.end() - 1));
  }
  return cut;
}

// After entry: names, the view's map blocks, entities walking, chat, steps of
// the player, item metadata and a map file transfer.
Frames playFrames(const test::MapServerScript& script) {
  Frames frames;
  std::vector<std::pair<std::uint32_t, std::string>> names;
  for (const test::WorldEntity& e : script.entities) {
    if (!e.name.empty()) names.emplace_back(e.id, e.name);
  }
  frames.emplace_back(0x8A, test::namesBody(names));
  frames.emplace_back(0x06, plainRegionBody(10, 6, 19, 17));
  frames.emplace_back(0x06, plainRegionBody(29, 6, 19, 17));
  for (const test::WorldEntity& e : script.entities) {
    frames.emplace_back(0x0C, test::entityStepBody(e.id, e.x, e.y, 1));
    frames.emplace_back(0x11, bytesOf({0, 0, 0, 0, 3}));
    Bytes monsterForm = test::ownIdBody(e.id);  // a look in monster form
    monsterForm.insert(monsterForm.end(), {0, 0, 4, 0x80, 0x21, 5});
    frames.emplace_back(0x1D, monsterForm);
  }
  for (const test::WorldPlayer& p : script.players) {
    frames.emplace_back(0x1D, test::lookBody(p));
    frames.emplace_back(0x0C, test::entityStepBody(p.id, p.x, p.y, 0));
    frames.emplace_back(0x0D, sayBody(0, p.id, p.name + ": Lovely day by the lake."));
    frames.emplace_back(0x1A, Bytes{static_cast<std::uint8_t>(p.id >> 24), static_cast<std::uint8_t>(p.id >> 16),
                                    static_cast<std::uint8_t>(p.id >> 8), static_cast<std::uint8_t>(p.id), 1, 0, 20});
  }
  frames.emplace_back(0x0D, sayBody(0, script.playerId, kCharacter + ": hello there"));
  frames.emplace_back(0x0A, lineBody(3, "You feel refreshed."));
  frames.emplace_back(0x0A, lineBody(8, "The server restarts in 5 minutes."));
  frames.emplace_back(0x0A, lineBody(0, "Wanderer\" psst, over here"));
  frames.emplace_back(0x04, test::positionBody(script.playerX + 1, script.playerY));
  frames.emplace_back(0x06, plainRegionBody(script.playerX + 10, script.playerY - 8, 1, 17));
  frames.emplace_back(0x11, bytesOf({0, 0, 0x10, 0x92, 1}));
  frames.emplace_back(0x19, bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  frames.emplace_back(0x19, bytesOf({3, 0, 1, 0x98, 0}));
  frames.emplace_back(0x19, bytesOf({3, 0, 1, 0x98}));
  frames.emplace_back(0x19, test::musicBody(12));
  frames.emplace_back(0x19, bytesOf({3, 0, 1, 0x98, 0, 0, 0, 0, 0, 0, 0x55}));
  frames.emplace_back(0x29, bytesOf({0, 0, 1, 0xF5, 0, 3, 0, 1}));
  frames.emplace_back(0x29, bytesOf({0, 0, 0, 0, 0, 3, 0, 1, 0, 20, 0, 15}));
  frames.emplace_back(0x13, bytesOf({0, 0, 1, 0xF5, 0, 55, 0, 0, 0, 12}));
  frames.emplace_back(0x8C, bytesOf({2, 1, 0, 9, 50, 60}));
  frames.emplace_back(0x67, bytesOf({1, 0, 0, 0, 90}));
  frames.emplace_back(0x8B, bytesOf({4, 1, 0x2C}));
  frames.emplace_back(0x51, bytesOf({0}));
  frames.emplace_back(0x51, bytesOf({1}));
  frames.emplace_back(0x49, Bytes{});
  frames.emplace_back(0x8D, bytesOf({1}));

  const test::MetadataBlobFixture blob =
      test::makeMetadataBlob("weapons", {{"Iron Sword", {"12", "sword"}}, {"Wooden Bow", {"7", "bow"}}});
  frames.emplace_back(0x6F, test::metadataListBody({{blob.name, blob.crc}, {"armour", 77}}));
  frames.emplace_back(0x6F, test::metadataBlobBody(blob.name, blob.crc, blob.compressed));

  const Bytes map = test::makeMapBytes(static_cast<std::uint16_t>(script.mapWidth),
                                       static_cast<std::uint16_t>(script.mapHeight), 7);
  const std::size_t half = map.size() / 2;
  const auto id = static_cast<std::uint16_t>(script.mapId);
  frames.emplace_back(0xF1, test::mapTransferChunkBody(id, 1, 3, 0, 2, Bytes(map.begin(), map.begin() + half)));
  frames.emplace_back(0xF1, test::mapTransferChunkBody(id, 1, 3, 1, 2, Bytes(map.begin() + half, map.end())));
  frames.emplace_back(0xF1, test::mapTransferChunkBody(id, 0, 3, 0, 1, Bytes{}));

  if (!script.entities.empty()) {
    frames.emplace_back(0x0E, test::entityRemovalBody(script.entities.back().id));
    frames.emplace_back(0x5F, test::entityRemovalBody(script.entities.front().id));
  }
  frames.emplace_back(0x15, test::mapInfoBody(script.mapId, script.mapWidth, script.mapHeight, script.mapName, 2));
  return frames;
}

// A session in the demo world recorded as the bytes the test map server
// sends: entry, the identity answer, names, a map block, an entity's step,
// chat both ways, a turn, a refresh, a removal and the item metadata. The
// harness plays the client on a raw connection and, after each request or
// world event, reads until the frame that answers it has arrived (each wait
// is bounded generously; a server that fails ends the recording early).
Bytes recordedDemoSession(test::MapServerScript script) {
  const test::MetadataBlobFixture blob =
      test::makeMetadataBlob("weapons", {{"Iron Sword", {"12", "sword"}}, {"Wooden Bow", {"7", "bow"}}});
  script.metadata = {blob};
  test::MapServer server(script, test::TestKeyPair::fromSeed({}));
  net::TcpConnection connection;
  Bytes stream;
  if (!connection.connect("127.0.0.1", server.port(), 5000)) return stream;
  constexpr int kWait = 5000;
  // Reads frames until one of `opcode` has come; false when none came.
  const auto readUntil = [&](std::uint8_t opcode) {
    for (;;) {
      const Bytes frame = net::readFrame(connection, kWait);
      if (frame.empty()) return false;
      stream.insert(stream.end(), frame.begin(), frame.end());
      if (frame.size() > 3 && frame[3] == opcode) return true;
    }
  };
  std::uint8_t sequence = 0;
  // Scrambled as the session scrambles its requests.
  const auto sendScrambled = [&](Bytes frame) {
    if (net::sendsWithStaticKey(frame[3])) {
      net::applyStaticKey(frame);
    } else {
      net::applyFrameKey(frame, net::deriveSendKeyWithSalt(keyTable(), frame, 0x21, 0x4321));
    }
    return connection.send(frame);
  };
  const auto request = [&](std::uint8_t opcode, const Bytes& body) {
    return sendScrambled(net::buildFrame(opcode, sequence++, body));
  };

  Bytes hello{net::kFrameMarker};
  net::appendU16(hello, static_cast<std::uint16_t>(kCharacter.size() + 13));
  hello.push_back(0x10);
  hello.push_back(0);
  hello.insert(hello.end(), 10, 0);
  net::appendCountedText(hello, kCharacter);
  if (!connection.send(hello) || !readUntil(0x1E)) return stream;

  if (!sendScrambled(net::buildChallengeFrame(sequence++, net::IdentityChallenge{})) ||
      !readUntil(net::kChallengeAnswerOpcode)) {
    return stream;
  }
  if (!request(0x8A, {0}) || !readUntil(0x8A)) return stream;
  if (!request(0x05, bytesOf({0, 11, 0, 7, 19, 17, 0, 0})) || !readUntil(0x06)) return stream;
  if (!script.entities.empty()) {
    if (!server.walkEntity(script.entities.back().id, 1) || !readUntil(0x0C)) return stream;
  }
  Bytes said{0};
  net::appendCountedText(said, "hello there");
  if (!request(0x0E, said) || !readUntil(0x0D)) return stream;
  if (!script.players.empty()) {
    const test::WorldPlayer& talker = script.players.front();
    if (!server.send(0x0D, sayBody(0, talker.id, talker.name + ": Lovely day by the lake.")) || !readUntil(0x0D)) {
      return stream;
    }
  }
  if (!request(0x11, {3}) || !readUntil(0x11)) return stream;
  if (!request(0x38, {0}) || !readUntil(script.players.empty() ? 0x07 : 0x33)) return stream;
  if (!script.entities.empty()) {
    if (!server.removeEntity(script.entities.front().id) || !readUntil(0x0E)) return stream;
  }
  // The blob before the list: once the list is asked for, the server pages
  // on by itself after a quiet spell.
  Bytes ask{0};
  net::appendCountedText(ask, blob.name);
  if (!request(0x7B, ask) || !readUntil(0x6F)) return stream;
  if (request(0x7B, {1})) readUntil(0x6F);
  return stream;
}

// A byte stream as raw-mode pieces of at most `piece` bytes, for a session
// with a key table (`keyed`) or without.
std::vector<std::uint8_t> rawPieces(const Bytes& stream, std::size_t piece, bool keyed = true) {
  std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(keyed ? 0 : kWithoutKeyTable)};
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    const std::size_t n = std::min(piece, stream.size() - at);
    seed.push_back(static_cast<std::uint8_t>(n));
    seed.insert(seed.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                stream.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return seed;
}

// The frames as the session receives them, cut into pieces of at most 255
// bytes (raw mode).
std::vector<std::uint8_t> rawSeed(const Frames& frames, std::size_t piece, bool keyed = true) {
  Bytes stream;
  std::uint8_t sequence = 0;
  for (const auto& [opcode, body] : frames) {
    const Bytes frame = framedRecord(opcode, body, sequence++, keyed);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return rawPieces(stream, piece, keyed);
}

// The same frames as harness records (framed mode).
std::vector<std::uint8_t> framedSeed(const Frames& frames, bool keyed = true) {
  std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(keyed ? kFramedMode : kFramedMode | kWithoutKeyTable)};
  for (const auto& [opcode, body] : frames) {
    seed.push_back(opcode);
    net::appendU16(seed, static_cast<std::uint16_t>(body.size()));
    seed.insert(seed.end(), body.begin(), body.end());
  }
  return seed;
}

// Lists whose last record is cut short by the frame's end, and the other
// players in the appear packet's older layout.
Frames cutListsAndOlderAppears(const test::MapServerScript& script) {
  Frames frames;
  Bytes list = test::entityListBody(script.entities);
  if (list.size() > 6) list.resize(list.size() - 4);
  frames.emplace_back(0x07, list);
  std::vector<std::pair<std::uint32_t, std::string>> names;
  for (const test::WorldEntity& e : script.entities) names.emplace_back(e.id, e.name.empty() ? "Nameless" : e.name);
  Bytes named = test::namesBody(names);
  if (named.size() > 4) named.resize(named.size() - 2);
  frames.emplace_back(0x8A, named);
  for (const test::WorldPlayer& p : script.players) frames.emplace_back(0x33, test::olderAppearBody(p));
  return frames;
}

// The appear packet in either layout as a server sends it with nothing after
// the body, as the session receives it (raw mode): each name ends at the
// frame's end, or right before the salt under a key table. With `nameCut`
// the bodies leave out the last name bytes while the length byte still
// counts them, so under a key table the names run into the salt.
std::vector<std::uint8_t> appearsWithoutTrailer(const test::MapServerScript& script, bool keyed, bool older,
                                                std::size_t nameCut = 0) {
  Bytes stream;
  std::uint8_t sequence = 0;
  for (const auto& [opcode, body] : entryFrames(script)) {
    const Bytes frame = framedRecord(opcode, body, sequence++, keyed);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  for (const test::WorldPlayer& p : script.players) {
    Bytes body = older ? test::olderAppearBody(p) : test::appearBody(p);
    body.resize(body.size() - std::min(nameCut, p.name.size()));
    const Bytes frame = test::clientBoundFrameWithoutTrailer(keyed ? &keyTable() : nullptr, 0x33, body, sequence++);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return rawPieces(stream, 255, keyed);
}

}  // namespace

FuzzSeeds worldStreamSeeds() {
  const test::MapServerScript script = demoScript();
  const Frames entry = entryFrames(script);
  Frames all = entry;
  const Frames play = playFrames(script);
  all.insert(all.end(), play.begin(), play.end());
  FuzzSeeds seeds{rawSeed(entry, 255), rawSeed(all, 255), rawSeed(all, 7),
                  framedSeed(entry),   framedSeed(all),   framedSeed(play)};
  // The same without a key table; then, both ways, the entry followed by
  // every frame of the play one byte short (most are at their shortest).
  seeds.push_back(rawSeed(all, 255, false));
  seeds.push_back(framedSeed(all, false));
  Frames entryThenCut = entry;
  const Frames cut = shortenedByOne(play);
  entryThenCut.insert(entryThenCut.end(), cut.begin(), cut.end());
  seeds.push_back(framedSeed(entryThenCut, true));
  seeds.push_back(framedSeed(entryThenCut, false));
  Frames entryThenOlder = entry;
  const Frames older = cutListsAndOlderAppears(script);
  entryThenOlder.insert(entryThenOlder.end(), older.begin(), older.end());
  seeds.push_back(framedSeed(entryThenOlder, true));
  seeds.push_back(framedSeed(entryThenOlder, false));
  // Appear packets without a trailer (keyed, older): the older layout both
  // ways, the current one right before the salt, older names into the salt.
  seeds.push_back(appearsWithoutTrailer(script, true, true));
  seeds.push_back(appearsWithoutTrailer(script, false, true));
  seeds.push_back(appearsWithoutTrailer(script, true, false));
  seeds.push_back(appearsWithoutTrailer(script, true, true, 3));
  const Bytes recorded = recordedDemoSession(script);
  if (!recorded.empty()) {
    seeds.push_back(rawPieces(recorded, 255));
    seeds.push_back(rawPieces(recorded, 1));
  }
  return seeds;
}

}  // namespace tavrin::fuzz
