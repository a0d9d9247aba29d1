// A map server for tests, on loopback: it reads the hello, builds the key
// table of the character, sends the entry frames (own id, map information,
// position, own appearance, the entities of a small world, the frames of its
// window world, the ready flag), answers the identity challenge, and then
// serves map blocks, entity names and item metadata, follows the player's
// steps, echoes its turns, sends its said lines back as its own said lines,
// answers clicks on characters and spell casts (spell_answers.h) and the
// window requests from its window world (window_answers.h). An item the
// player drops lies on the player's cell until picked up (ground_items.h).
// Tests drive the world further (steps, removals, any frame of their own)
// through its methods while a client is connected.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "client/assets/map_file.h"
#include "tests/support/testserver/combat_answers.h"
#include "tests/support/testserver/created_characters.h"
#include "tests/support/testserver/ground_items.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/spell_answers.h"
#include "tests/support/testserver/trade_answers.h"
#include "tests/support/testserver/window_answers.h"
#include "tests/support/testserver/window_world.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

// A map a travel request may lead to: what its map information says, its
// cells and the entities on it.
struct TravelMap {
  int mapId = 0;
  std::string name;
  int light = 0;
  std::shared_ptr<const MapFile> world;
  std::vector<WorldEntity> entities;
};

struct MapServerScript {
  std::uint32_t playerId = 4242;
  int playerX = 20;
  int playerY = 15;
  int mapId = 7;
  int mapWidth = 60;
  int mapHeight = 40;
  std::string mapName = "Tavrin Meadow";
  int mapLight = 0;
  // Areas under a light of their own. A step between cells of different
  // light sends the map information again (same map, the new cell's
  // light), and with it the entities and players the client drops on it.
  std::vector<DarkArea> darkAreas;
  // The map the server holds; its size replaces mapWidth/mapHeight. Without
  // one the ground is tile 1 + (x + y) % 4 with nothing on it.
  std::shared_ptr<const MapFile> world;
  // The non-player entities listed at entry, and other players that appear.
  std::vector<WorldEntity> entities = {
      {501, 1, 22, 15, 12, 3, 1, 0, "Rat"},
      {502, 2, 18, 13, 40, 0, 2, 0, "Old Merchant"},
      {503, 3, 21, 17, 7, 1, 0, 0, ""},
  };
  std::vector<WorldPlayer> players = {{601, 24, 16, 3, 0, 0, 0, 80, 1, 3, 4, 2, 0xFFFF, 1, "Wanderer"}};
  // The own player's look in its appear packet at entry; its id, cell and
  // name are the entry's own. A character made on the login server that
  // shares `createdCharacters` enters in the look it was made with.
  WorldPlayer ownLook;
  std::shared_ptr<const CreatedCharacters> createdCharacters;

  // Which entry frames go out.
  bool sendOwnId = true;
  bool sendMapInfo = true;
  bool sendPosition = true;
  bool sendReady = true;
  IdentityAnswer identity = IdentityAnswer::Signed;  // Signed, WrongKey or None
  bool closeAfterHello = false;                      // drop the client right after its hello
  // Drop the client once the entry frames (and `extraEntryFrames`) are
  // sent, before any request is read: an entry that fails after the
  // server's first words.
  bool closeAfterEntryFrames = false;
  // What the windows show: sent after the entities at entry and answered
  // when the client asks. Empty by default: nothing is sent or answered.
  WindowWorld windows;
  // Frames (opcode, body) sent after the entry frames.
  std::vector<std::pair<std::uint8_t, Bytes>> extraEntryFrames;
  // Travel: a click on one of `worldMapSigns` (entity ids, on any map) is
  // answered with the world map (0x2E) when there is one; a travel request
  // (0x3F) to a map of `travelMaps`, or to the server's own map id, puts
  // the player on that map at the requested cell: its map information,
  // position, the own look, its entities (and on the own map the other
  // players). A request for any other map is ignored. Each map keeps its
  // entities as the player left it (what was dropped there, what was picked
  // up) until the next hello.
  std::optional<net::WorldMapInfo> worldMap;
  std::vector<std::uint32_t> worldMapSigns;
  std::vector<TravelMap> travelMaps;

  // Item metadata: the blobs the server holds, announced in lists of at most
  // `metadataPageSize` names. The first list answers the client's request
  // for it; once the client is done with a list (it asked for what it
  // wanted and took the answers) the server announces the next page, round
  // after round, until a whole round brought no blob request.
  std::vector<MetadataBlobFixture> metadata;
  std::size_t metadataPageSize = 32;
  // How the server learns that the client is done with a list.
  // ClientFrames: the client reports each frame it ran (clientFrameDone);
  // the round ends after `metadataQuietFrames` frames in a row that began
  // with every byte the server had sent in the client's receive buffer and
  // sent nothing. However slowly a loaded machine runs the client, the
  // rounds come out the same. A client that reports no frames sees the
  // first list only.
  // WallClock: the round ends after `metadataQuietMs` of real time without
  // a frame from the client; for a client that cannot report its frames
  // (the demo).
  enum class MetadataPace { ClientFrames, WallClock };
  MetadataPace metadataPace = MetadataPace::ClientFrames;
  int metadataQuietFrames = 2;
  int metadataQuietMs = 40;

  // Areas whose first entry in a server run plays a cutscene.
  std::vector<SceneArea> sceneAreas;
  // Trade: players who offer an exchange and workbenches (TradeAnswers).
  DemoTrade trade;
};

// One frame the map server read, unscrambled.
struct MapRequest {
  std::uint8_t opcode = 0;
  std::uint8_t sequence = 0;
  Bytes frame;  // whole, unscrambled (a derived-key frame keeps its salt)
  Bytes body() const;  // bytes 5 .. before the trailer (and the salt)
};

class MapServer {
 public:
  explicit MapServer(MapServerScript script = {}, TestKeyPair keys = TestKeyPair::generate(),
                     std::uint16_t port = 0);
  ~MapServer();

  std::uint16_t port() const { return server_.port(); }
  const TestKeyPair& keys() const { return keys_; }
  int connections() const { return server_.connectionsAccepted(); }

  // The character name of the last hello.
  std::string characterName() const;
  std::vector<MapRequest> requests() const;
  std::vector<MapRequest> requestsWith(std::uint8_t opcode) const;
  // Waits until `count` frames with the opcode have arrived; false after the
  // time-out.
  bool waitForRequests(std::uint8_t opcode, std::size_t count, int timeoutMs = 30000) const;
  // The next frame with the opcode that no earlier call returned, waiting
  // for it; nothing after the time-out.
  std::optional<MapRequest> takeRequest(std::uint8_t opcode, int timeoutMs = 30000);
  // Waits until the client's connection has ended.
  bool waitForDisconnect(int timeoutMs = 30000) const;
  bool clientConnected() const;

  // Sends a frame to the connected client, scrambled as the server does
  // (false without a client).
  bool send(std::uint8_t opcode, const Bytes& body);
  // Sends bytes as they are.
  bool sendRaw(const Bytes& bytes);
  // Closes the client's connection; returns once the client's system has
  // taken every byte sent and the close itself.
  void dropClient();
  // The client ran a frame (it read what had arrived and sent what it
  // wanted to) and has sent `sendSequence` frames since its hello, counted
  // modulo 256. Returns once the server has read and answered each of
  // them, every answer lies in the client's receive buffer and, when this
  // frame ended a round of item metadata, the next list does too: the
  // client's next frame reads all of it. False when the client is gone or
  // the server fell behind beyond the event bound.
  bool clientFrameDone(std::uint8_t sendSequence);
  // The identity challenge has been answered (with any answer) and the
  // answer has reached the client's system.
  bool challengeAnswered() const { return challengeAnswered_.load(); }

  // The boards and letters as the server keeps them now.
  std::vector<DemoBoard> boards() const;
  std::vector<BoardPost> mail() const;
  // The player's inventory and the traders' stock as the server keeps them.
  std::vector<net::InventoryItem> playerInventory() const;
  std::vector<DemoTrader> traders() const;

  // The world: a step of a listed entity from its current tile (0x0C), its
  // removal (0x0E), a new entity (0x07). No entity steps onto the cell the
  // connected player stands on: that step is refused (false, nothing sent).
  bool walkEntity(std::uint32_t id, int direction);
  // The server's clock moves on by `seconds` while the player is on the own
  // map: a killed monster whose time to lie dead is up stands again where
  // it fell (0x07), once nobody stands there. The demo runner's ticks drive
  // it; a test drives it itself.
  void passTime(double seconds);
  bool removeEntity(std::uint32_t id);
  bool addEntity(const WorldEntity& entity);
  std::optional<WorldEntity> entity(std::uint32_t id) const;

  void updateScript(const std::function<void(MapServerScript&)>& change);
  // Walk requests whose strip checksum matched the server's map, and those
  // that did not (and were answered with the strip).
  int stripsMatched() const;
  int stripsResent() const;
  // The player's cell as the server holds it. A walk request moves it one
  // cell when the player stands where the request says and the cell ahead
  // lies in the map, is walkable and is free of entities and other players
  // (ground items do not count); otherwise the step is refused and the
  // player is put back with the position frame (0x04). Turns (0x11) are
  // echoed with the player's id.
  struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
  };
  Cell playerCell() const;
  // The map the player stands on: the script's own until a travel.
  int currentMapId() const;
  int homeMapId() const;
  int stepsAccepted() const;
  int stepsRefused() const;
  void stop() { server_.stop(); }

 private:
  void serve(ServerConnection& connection);
  void answer(const MapRequest& request, MapServerScript& script);
  void sendMetadataPage(const MapServerScript& script);
  // The client is done with the current list: the next page, or the end of
  // the paging after a whole round without a blob request.
  void endMetadataRound(const MapServerScript& script);
  bool sendLocked(std::uint8_t opcode, const Bytes& body);
  // The names of the world's characters by id (entities, then players),
  // read under the lock while an answer is made.
  NameOf nameOfLocked(const MapServerScript& script) const;
  // An entity, player or fallen monster on any map holds the id.
  bool idInUseLocked(const MapServerScript& script, std::uint32_t id) const;
  // A region answer (0x06) of the server's map; cells outside it are empty.
  Bytes regionBody(int x, int y, int w, int h) const;
  // The walk request's step from the cell the player leaves.
  void stepPlayer(const Bytes& body, const MapServerScript& script);
  // A travel request (0x3F): the player moves to the map and cell it names.
  void travel(const Bytes& body, const MapServerScript& script);
  // The entry frames of the map the player stands on, from the map
  // information to the players; `entry` adds the own id before them.
  void sendMapFrames(const MapServerScript& script, bool entry);

  TestKeyPair keys_;
  TestKeyPair otherKeys_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  MapServerScript script_;
  std::vector<MapRequest> requests_;
  // Per opcode: the requests takeRequest has returned.
  std::map<std::uint8_t, std::size_t> taken_;
  WindowAnswers windows_;
  TradeAnswers trade_;
  std::vector<WorldEntity> world_;
  std::shared_ptr<const MapFile> map_;
  int stripsMatched_ = 0;
  int stripsResent_ = 0;
  Cell player_;
  int mapId_ = 0;  // the map the player stands on
  std::shared_ptr<const MapFile> homeMap_;
  // The entities of each map the player has left since the hello, by map id.
  std::map<int, std::vector<WorldEntity>> leftMaps_;
  GroundItems ground_;
  int playerFacing_ = 2;  // the last turn or step
  CombatState combat_;
  int stepsAccepted_ = 0;
  int stepsRefused_ = 0;
  std::vector<bool> scenesPlayed_;  // per scene area: its cutscene was sent
  std::string characterName_;
  std::string keyTable_;
  ServerConnection* client_ = nullptr;
  std::uint8_t sequence_ = 0;
  std::mt19937 salt_{20240611u};
  std::atomic<bool> challengeAnswered_{false};

  // The script of the connected client, fixed at its hello.
  MapServerScript active_;
  // Frames of the connected client read and answered since its hello.
  std::size_t framesAnswered_ = 0;
  // At the end of the client's last reported frame: the frames answered and
  // the bytes sent (all of them delivered); and the quiet frames in a row.
  std::size_t framesAtLastFrame_ = 0;
  std::size_t bytesAtLastFrame_ = 0;
  int quietFrames_ = 0;

  // Item metadata paging.
  bool paging_ = false;
  std::size_t page_ = 0;
  std::size_t quietPages_ = 0;
  int requestsThisPage_ = 0;

  TestServer server_;  // last: its threads use the members above
};

}  // namespace tavrin::test
