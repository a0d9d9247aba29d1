/*
 * Scripts a map server for tests: serve handles one connection by reading a hello, resetting every
 * per-session field from a copy of script_ into active_, sending the entry frames, and then
 * looping over client frames, which are unscrambled, recorded as MapRequests and answered through
 * answer. Test code on other threads inspects and drives the session through the public methods,
 * all of which take mutex_, while changed_ wakes anyone waiting on requests, the client, frame
 * counts or the world. Every outgoing frame goes through sendLocked with mutex_ held, so sequence
 * numbers follow send order. Metadata listings are paged, and a round ends either after wall-clock
 * quiet time in the serve loop or after quiet client frames reported through clientFrameDone.
 */
#include "tests/support/testserver/map_server.h"

#include "client/world/map_requests.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "client/net/packet_cipher.h"
#include "client/net/server_identity.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/combat_answers.h"
#include "tests/support/testserver/inventory_answers.h"
#include "tests/support/testserver/spell_answers.h"

namespace tavrin::test {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The hello frame carries this value at byte 3.
constexpr std::uint8_t kHelloOpcode = 0x10;

// A timeout and a poll error both count as not readable.
bool readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

// The counted text at `offset` of a body, or empty when it does not fit.
std::string countedAt(const Bytes& body, std::size_t offset) {
  // A counted text is one length byte followed by that many bytes: {0, 3, 'a', 'b', 'c'} at offset
  // 1 gives "abc", but a length of 5 with only 3 bytes after it gives empty.
  if (offset >= body.size()) return {};
  const std::size_t n = body[offset];
  if (offset + 1 + n > body.size()) return {};
  return std::string(reinterpret_cast<const char*>(body.data() + offset + 1), n);
}

}  // namespace

// The body runs from kFrameBodyOffset up to the frame length plus 3, minus 3 for the trailer or 6
// when salted: a length of 20 ends at 20 unsalted and at 17 salted.
Bytes MapRequest::body() const {
  const std::size_t length = net::frameLength(frame);
  // Derived-key frames carry three salt bytes after the trailer.
  const bool salted = !net::sendsWithStaticKey(opcode) && frame.size() >= 11;
  const std::size_t end = length + 3 - (salted ? 6 : 3);
  // Any end outside the frame, including one that wrapped below zero, yields an empty body rather
  // than a partial one.
  if (frame.size() < net::kFrameBodyOffset || end < net::kFrameBodyOffset || end > frame.size()) {
    return {};
  }
  return Bytes(frame.begin() + net::kFrameBodyOffset, frame.begin() + static_cast<std::ptrdiff_t>(end));
}

// otherKeys_ is an unrelated random pair, used to sign identity challenges with the wrong key when
// the script asks for that.
MapServer::MapServer(MapServerScript script, TestKeyPair keys, std::uint16_t port)
    : keys_(keys),
      otherKeys_(TestKeyPair::generate()),
      script_(std::move(script)),
      server_([this](ServerConnection& c) { serve(c); }, port) {}

// stop runs in the destructor body, before any member is destroyed.
MapServer::~MapServer() { server_.stop(); }

std::string MapServer::characterName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return characterName_;
}

std::vector<MapRequest> MapServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<MapRequest> MapServer::requestsWith(std::uint8_t opcode) const {
  std::vector<MapRequest> out;
  // requests() copies the list under the lock, so the filtering itself runs unlocked on the copy.
  for (MapRequest& r : requests()) {
    if (r.opcode == opcode) out.push_back(std::move(r));
  }
  return out;
}

// Counts every recorded request with this opcode, including ones already handed out by
// takeRequest.
bool MapServer::waitForRequests(std::uint8_t opcode, std::size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return static_cast<std::size_t>(std::count_if(requests_.begin(), requests_.end(),
                                                  [&](const MapRequest& r) {
                                                    return r.opcode == opcode;
                                                  })) >= count;
  });
}

// Each opcode has its own cursor in taken_, so successive calls hand out matching requests in
// arrival order; with three 0x06 requests and a cursor of 1, the second is returned and the cursor
// becomes 2.
std::optional<MapRequest> MapServer::takeRequest(std::uint8_t opcode, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::size_t& taken = taken_[opcode];
  std::optional<MapRequest> next;
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    std::size_t seen = 0;
    for (const MapRequest& r : requests_) {
      if (r.opcode != opcode) continue;
      if (seen++ == taken) {
        next = r;
        return true;
      }
    }
    return false;
  });
  // On timeout the cursor stays put, so the same request is still next for a later call.
  if (next) ++taken;
  return next;
}

std::vector<net::InventoryItem> MapServer::playerInventory() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<const WindowAnswers&>(windows_).inventory();
}

std::vector<DemoTrader> MapServer::traders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trade_.traders();
}

std::vector<DemoBoard> MapServer::boards() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return windows_.boards();
}

std::vector<BoardPost> MapServer::mail() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return windows_.mail();
}

bool MapServer::waitForDisconnect(int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // client_ becomes null when serve's Detach runs at the end of the session.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return client_ == nullptr; });
}

bool MapServer::clientConnected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_ != nullptr;
}

bool MapServer::send(std::uint8_t opcode, const Bytes& body) {
  std::lock_guard<std::mutex> lock(mutex_);
  return sendLocked(opcode, body);
}

bool MapServer::sendRaw(const Bytes& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_ != nullptr && client_->send(bytes);
}

void MapServer::dropClient() {
  // The lock keeps the connection (and its descriptor) alive while waiting.
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns at once when no client is connected.
  if (client_ == nullptr) return;
  client_->close();
  client_->waitUntilDelivered();
}

// The caller must hold mutex_. Returns false without a client; otherwise each frame takes the next
// sequence_ value and two fresh salts, the low 8 and low 16 bits of separate salt_() draws.
bool MapServer::sendLocked(std::uint8_t opcode, const Bytes& body) {
  if (client_ == nullptr) return false;
  const auto c = static_cast<std::uint8_t>(salt_() & 0xFF);
  const auto d = static_cast<std::uint16_t>(salt_() & 0xFFFF);
  return client_->send(clientBoundFrame(&keyTable_, opcode, body, sequence_++, c, d));
}

// Walks an entity one cell. The low two bits of direction pick the step: 0 up (y-1), 1 right
// (x+1), 2 down (y+1), 3 left (x-1); an entity at (5,5) with direction 6 gives 6&3=2 and goes to
// (5,6).
bool MapServer::walkEntity(std::uint32_t id, int direction) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (WorldEntity& e : world_) {
    if (e.id != id) continue;
    const int fromX = e.x;
    const int fromY = e.y;
    const int toX = fromX + ((direction & 3) == 1 ? 1 : (direction & 3) == 3 ? -1 : 0);
    const int toY = fromY + ((direction & 3) == 2 ? 1 : (direction & 3) == 0 ? -1 : 0);
    // The step is refused only when a client is connected and the target is the player's cell; map
    // walkability and other entities are not checked. An unknown id also returns false.
    if (client_ != nullptr && toX == player_.x && toY == player_.y) return false;
    e.direction = direction & 3;
    e.x = toX;
    e.y = toY;
    return sendLocked(0x0C, entityStepBody(id, fromX, fromY, direction));
  }
  return false;
}

void MapServer::passTime(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The fallen lie on the own map; away from it their time stands still.
  if (client_ == nullptr || mapId_ != active_.mapId) return;
  // Entities of kind 3 lie on the ground (the pickup code looks for them) and do not block a
  // monster from standing up.
  const auto free = [this](int x, int y) {
    if (player_.x == x && player_.y == y) return false;
    return std::none_of(world_.begin(), world_.end(),
                        [&](const WorldEntity& e) { return e.kind != 3 && e.x == x && e.y == y; });
  };
  // monstersStandingUp decides from combat_ and the elapsed seconds which fallen monsters return;
  // each one rejoins world_ and is announced as a single-entity list.
  for (const WorldEntity& monster : monstersStandingUp(combat_, seconds, free)) {
    world_.push_back(monster);
    sendLocked(0x07, entityListBody({monster}));
  }
  // Waiters are woken even when no monster stood up.
  changed_.notify_all();
}

bool MapServer::removeEntity(std::uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = std::find_if(world_.begin(), world_.end(),
                               [id](const WorldEntity& e) { return e.id == id; });
  if (it == world_.end()) return false;
  world_.erase(it);
  // Removing the id from ground_.dropped keeps the record of dropped items in step with world_.
  // The return value reports only the send, so it is false when no client is connected even though
  // the entity was removed.
  ground_.dropped.erase(id);
  return sendLocked(0x0E, entityRemovalBody(id));
}

bool MapServer::addEntity(const WorldEntity& entity) {
  std::lock_guard<std::mutex> lock(mutex_);
  world_.push_back(entity);
  // The entity is kept even when there is no client; the return value reports only the send.
  return sendLocked(0x07, entityListBody({entity}));
}

std::optional<WorldEntity> MapServer::entity(std::uint32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const WorldEntity& e : world_) {
    if (e.id == id) return e;
  }
  return std::nullopt;
}

void MapServer::updateScript(const std::function<void(MapServerScript&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  // change edits script_, which is copied into active_ only at the next hello, so the running
  // session is unaffected. mutex_ is held, so change must not call this server's locking methods.
  change(script_);
}

void MapServer::sendMetadataPage(const MapServerScript& script) {
  // A page size of 0 counts as 1. With 5 blobs and size 2, page 2 covers entries 4 up to 5, that
  // is a single name.
  const std::size_t size = std::max<std::size_t>(script.metadataPageSize, 1);
  const std::size_t first = page_ * size;
  const std::size_t last = std::min(first + size, script.metadata.size());
  std::vector<std::pair<std::string, std::uint32_t>> names;
  for (std::size_t i = first; i < last; ++i) {
    names.emplace_back(script.metadata[i].name, script.metadata[i].crc);
  }
  sendLocked(0x6F, metadataListBody(names));
}

// quietPages_ counts consecutive pages that drew no blob request. Paging stops once that count
// reaches the page count, a whole cycle with no requests; otherwise the next page is sent,
// wrapping to 0. With 5 blobs and size 2 there are 3 pages, so three quiet rounds in a row end it
// and send nothing.
void MapServer::endMetadataRound(const MapServerScript& script) {
  const std::size_t size = std::max<std::size_t>(script.metadataPageSize, 1);
  // Paging only starts when metadata is present, so pages is at least one and the modulo below is
  // defined.
  const std::size_t pages = (script.metadata.size() + size - 1) / size;
  quietPages_ = requestsThisPage_ == 0 ? quietPages_ + 1 : 0;
  if (quietPages_ >= pages) {
    paging_ = false;
    return;
  }
  page_ = (page_ + 1) % pages;
  requestsThisPage_ = 0;
  sendMetadataPage(script);
}

// Lets a test pace the server by client frames. The wait releases the lock until the server has
// answered as many frames as sendSequence modulo 256 (259 answered frames match sequence 3), then
// requires the sent bytes to be delivered. It returns false on timeout, disconnect or failed
// delivery.
bool MapServer::clientFrameDone(std::uint8_t sendSequence) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The sequence counts modulo 256: the client is never that far ahead.
  const bool caughtUp = changed_.wait_for(lock, kEventBound, [&] {
    return client_ == nullptr || static_cast<std::uint8_t>(framesAnswered_) == sendSequence;
  });
  if (!caughtUp || client_ == nullptr || !client_->waitUntilDelivered()) return false;
  // A quiet frame began with all the server had sent at hand and sent nothing.
  const bool quiet = framesAnswered_ == framesAtLastFrame_ && client_->bytesSent() == bytesAtLastFrame_;
  // Under ClientFrames pacing, a metadata round ends after metadataQuietFrames quiet frames in a
  // row (at least one), and the counter starts over.
  quietFrames_ = quiet ? quietFrames_ + 1 : 0;
  framesAtLastFrame_ = framesAnswered_;
  if (paging_ && active_.metadataPace == MapServerScript::MetadataPace::ClientFrames &&
      quietFrames_ >= std::max(active_.metadataQuietFrames, 1)) {
    quietFrames_ = 0;
    endMetadataRound(active_);
    if (!client_->waitUntilDelivered()) return false;
  }
  // The byte mark is taken after any page sent above, so that page does not make the next frame
  // look busy.
  bytesAtLastFrame_ = client_->bytesSent();
  return true;
}

// The body is decoded before the lock is taken, and every reply goes through sendLocked under it.
// Opcodes not handled here, and clicks that are not handled below, go to windows_.answer.
void MapServer::answer(const MapRequest& request, MapServerScript& script) {
  const Bytes body = request.body();
  std::lock_guard<std::mutex> lock(mutex_);
  switch (request.opcode) {
    case net::kChallengeOpcode: {
      // The body holds 32 bytes to sign and then a 4-byte big-endian tag. A short body, a
      // different tag or any identity mode other than Signed or WrongKey gets no answer at all.
      if (body.size() < 36) return;
      const std::uint32_t tag = (std::uint32_t{body[32]} << 24) | (std::uint32_t{body[33]} << 16) |
                                (std::uint32_t{body[34]} << 8) | body[35];
      if (tag != net::identityChallengeTag()) return;
      std::array<std::uint8_t, 64> signature{};
      if (script.identity == IdentityAnswer::Signed) {
        signature = keys_.sign(body.data(), 32);
      } else if (script.identity == IdentityAnswer::WrongKey) {
        signature = otherKeys_.sign(body.data(), 32);
      } else {
        return;
      }
      sendLocked(net::kChallengeAnswerOpcode, Bytes(signature.begin(), signature.end()));
      return;
    }
    case 0x7B: {
      if (body.empty()) return;
      // A first byte of 1 starts a listing at page 0. A first byte of 0 followed by a counted name
      // asks for one blob; the request counts toward this page even when the name is unknown, and
      // an unknown name gets no reply.
      if (body[0] == 1) {
        if (script.metadata.empty()) return;
        paging_ = true;
        page_ = 0;
        quietPages_ = 0;
        requestsThisPage_ = 0;
        sendMetadataPage(script);
      } else if (body[0] == 0) {
        const std::string name = countedAt(body, 1);
        ++requestsThisPage_;
        for (const MetadataBlobFixture& blob : script.metadata) {
          if (blob.name == name) {
            sendLocked(0x6F, metadataBlobBody(blob.name, blob.crc, blob.compressed));
            break;
          }
        }
      }
      return;
    }
    case 0x05: {
      if (body.size() < 6) return;
      // The request holds big-endian x and y, then width and height bytes clamped to 19 and 17; a
      // zero size is ignored.
      const int x = (body[0] << 8) | body[1];
      const int y = (body[2] << 8) | body[3];
      const int w = std::min<int>(body[4], 19);
      const int h = std::min<int>(body[5], 17);
      if (w == 0 || h == 0) return;
      sendLocked(0x06, regionBody(x, y, w, h));
      return;
    }
    case 0x06: {
      // A step with the strip it exposes and the client's checksum of it:
      // the strip is sent only when the client's cells differ. Then the
      // step itself is taken or refused.
      if (body.size() < 15) return;
      // Byte 0 is the direction and bytes 3 to 6 are the cell the client thinks it left (both read
      // by stepPlayer); bytes 7 to 14 describe the strip.
      const int rx = (body[7] << 8) | body[8];
      const int ry = (body[9] << 8) | body[10];
      const int rw = body[11];
      const int rh = body[12];
      const std::uint16_t checksum = static_cast<std::uint16_t>((body[13] << 8) | body[14]);
      if (rw == 0 || rh == 0) {
        // No strip: nothing to compare.
      } else if (checksumRegion(*map_, rx, ry, rw, rh) == checksum) {
        ++stripsMatched_;
      } else {
        ++stripsResent_;
        sendLocked(0x06, regionBody(rx, ry, rw, rh));
      }
      stepPlayer(body, script);
      return;
    }
    case kAttackOpcode: {
      // Monsters that answerAttack adds to combat_.fallen are appended, so the new ones start at
      // fallenBefore.
      const std::size_t fallenBefore = combat_.fallen.size();
      for (const ServerFrame& f : answerAttack(world_, combat_, player_.x, player_.y, playerFacing_)) {
        sendLocked(f.opcode, f.body);
      }
      // A monster that fell lies out of the world until it stands again.
      for (std::size_t i = fallenBefore; i < combat_.fallen.size(); ++i) {
        const std::uint32_t id = combat_.fallen[i].monster.id;
        world_.erase(std::remove_if(world_.begin(), world_.end(), [id](const WorldEntity& e) { return e.id == id; }),
                     world_.end());
      }
      changed_.notify_all();
      return;
    }
    case 0x11: {
      if (body.empty()) return;
      // The turn is kept for later steps and pickups and is echoed back with the player's id.
      playerFacing_ = body[0] & 3;
      Bytes echo;
      net::appendU32(echo, script.playerId);
      echo.push_back(static_cast<std::uint8_t>(body[0] & 3));
      sendLocked(0x11, echo);
      return;
    }
    case kPickUpOpcode: {
      // The mode byte; the item under the player is taken first, else the
      // one on the cell the player faces.
      if (body.size() != 1) return;
      // ahead uses the same direction-to-offset scheme as stepping.
      const Cell ahead{player_.x + (playerFacing_ == 1 ? 1 : playerFacing_ == 3 ? -1 : 0),
                       player_.y + (playerFacing_ == 2 ? 1 : playerFacing_ == 0 ? -1 : 0)};
      for (const Cell cell : {player_, ahead}) {
        const auto ground = std::find_if(world_.begin(), world_.end(), [&](const WorldEntity& e) {
          return e.kind == 3 && e.x == cell.x && e.y == cell.y;
        });
        if (ground == world_.end()) continue;
        const auto send = [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); };
        // If takeGroundItem refuses the item on the first cell found, the cell ahead is not tried.
        if (!windows_.takeGroundItem(itemLyingAs(ground_, *ground), send)) return;
        const std::uint32_t id = ground->id;
        world_.erase(ground);
        ground_.dropped.erase(id);
        sendLocked(0x0E, entityRemovalBody(id));
        return;
      }
      return;
    }
    case kDropItemOpcode: {
      // What leaves the bag lies on the player's cell.
      const auto dropped =
          windows_.dropItem(body, [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
      if (!dropped) return;
      // The id predicate makes layDown avoid every id that is in use or could come back, as
      // checked by idInUseLocked.
      const WorldEntity lying = layDown(ground_, *dropped, player_.x, player_.y,
                                        [&](std::uint32_t id) { return idInUseLocked(script, id); });
      world_.push_back(lying);
      sendLocked(0x07, entityListBody({lying}));
      return;
    }
    case 0x38: {
      // A refresh: the view again, its entities and the other players.
      if (!world_.empty()) sendLocked(0x07, entityListBody(world_));
      // Other players appear only on the home map.
      if (mapId_ == script.mapId) {
        for (const WorldPlayer& player : script.players) sendLocked(0x33, appearBody(player));
      }
      return;
    }
    case 0x3F:
      travel(body, script);
      return;
    case kExchangeRequestOpcode:
    case kItemCreationOpcode:
      trade_.answer(request.opcode, body, windows_.inventory(), windows_.status(), windows_.playerFlags(),
                    [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
      return;
    case 0x8A: {
      // Only entities of kind 1 or 2 that have a name are listed.
      std::vector<std::pair<std::uint32_t, std::string>> names;
      for (const WorldEntity& e : world_) {
        if ((e.kind == 1 || e.kind == 2) && !e.name.empty()) names.emplace_back(e.id, e.name);
      }
      sendLocked(0x8A, namesBody(names));
      return;
    }
    case 0x0E: {
      // A said or shouted line comes back as the player's own said line.
      if (body.size() < 2 || body.size() < 2u + body[1]) return;
      const std::string text(reinterpret_cast<const char*>(body.data() + 2), body[1]);
      std::string line = characterName_ + (body[0] ? "! " : ": ") + text;
      if (line.size() > 255) line.resize(255);
      Bytes said{static_cast<std::uint8_t>(body[0] ? 1 : 0)};
      net::appendU32(said, script.playerId);
      said.push_back(static_cast<std::uint8_t>(line.size()));
      said.insert(said.end(), line.begin(), line.end());
      sendLocked(0x0D, said);
      return;
    }
    case 0x0C: {
      if (body.size() < 4) return;
      // The big-endian id selects an entity whose list entry is sent again; an unknown id gets no
      // reply.
      const std::uint32_t id = (std::uint32_t{body[0]} << 24) | (std::uint32_t{body[1]} << 16) |
                               (std::uint32_t{body[2]} << 8) | body[3];
      for (const WorldEntity& e : world_) {
        if (e.id == id) sendLocked(0x07, entityListBody({e}));
      }
      return;
    }
    case kCastOpcode:
      for (const ServerFrame& f : answerCast(body, windows_.spells(), script.playerId, nameOfLocked(script))) {
        sendLocked(f.opcode, f.body);
      }
      return;
    case kClickEntityOpcode:
      // 0, then the entity's id: a click that opens no talk is answered
      // with what the player sees.
      if (body.size() == 5 && body[0] == 0) {
        const std::uint32_t id = u32At(body, 1);
        if (script.worldMap && std::find(script.worldMapSigns.begin(), script.worldMapSigns.end(), id) !=
                                   script.worldMapSigns.end()) {
          sendLocked(0x2E, worldMapBody(*script.worldMap));
          return;
        }
        if (!windows_.hasTalk(id)) {
          for (const ServerFrame& f : answerClick(id, script.playerId, nameOfLocked(script))) {
            sendLocked(f.opcode, f.body);
          }
          // A player with a profile shows it too.
          for (const WorldPlayer& p : script.players) {
            if (p.id != id) continue;
            windows_.sendProfile(id, p, [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
          }
          return;
        }
      }
      windows_.answer(request.opcode, body,
                      [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
      return;
    default:
      windows_.answer(request.opcode, body,
                      [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
      return;
  }
}

// The returned function holds this and script by reference, so it may only be called while mutex_
// is held and script is alive. It searches world_ before the script's players.
NameOf MapServer::nameOfLocked(const MapServerScript& script) const {
  return [this, &script](std::uint32_t id) -> std::optional<std::string> {
    for (const WorldEntity& e : world_) {
      if (e.id == id) return e.name;
    }
    for (const WorldPlayer& p : script.players) {
      if (p.id == id) return p.name;
    }
    return std::nullopt;
  };
}

// Besides the ids present now, this counts ids that travel or a monster standing up again could
// bring back: the script's entities, left maps, travel maps and fallen monsters.
bool MapServer::idInUseLocked(const MapServerScript& script, std::uint32_t id) const {
  const auto holds = [id](const std::vector<WorldEntity>& entities) {
    return std::any_of(entities.begin(), entities.end(), [id](const WorldEntity& e) { return e.id == id; });
  };
  if (id == script.playerId || holds(world_) || holds(script.entities)) return true;
  for (const auto& [mapId, entities] : leftMaps_) {
    if (holds(entities)) return true;
  }
  for (const TravelMap& m : script.travelMaps) {
    if (holds(m.entities)) return true;
  }
  for (const FallenMonster& f : combat_.fallen) {
    if (f.monster.id == id) return true;
  }
  return std::any_of(script.players.begin(), script.players.end(), [id](const WorldPlayer& p) { return p.id == id; });
}

void MapServer::serve(ServerConnection& connection) {
  // Hello layout: opcode at byte 3, name length at byte 15 and the name from byte 16. A short or
  // malformed hello returns before any state is touched.
  const Bytes hello = connection.readFrame(30000);
  if (hello.size() < 16 || hello[3] != kHelloOpcode || 16u + hello[15] > hello.size()) return;
  const std::string name(reinterpret_cast<const char*>(hello.data() + 16), hello[15]);

  // Only this thread changes it, and only here at the hello.
  MapServerScript& script = active_;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // All per-session state is rebuilt from this snapshot; later updateScript calls do not reach
    // it.
    active_ = script_;
    if (script.createdCharacters) {
      if (const auto look = script.createdCharacters->look(name)) script.ownLook = *look;
    }
    characterName_ = name;
    // The key table comes from the character name and serves both to unscramble incoming frames
    // and to build outgoing ones.
    keyTable_ = net::buildKeyTable(name);
    client_ = &connection;
    sequence_ = 0;
    world_ = script.entities;
    leftMaps_.clear();
    ground_ = GroundItems{};
    paging_ = false;
    framesAnswered_ = framesAtLastFrame_ = bytesAtLastFrame_ = 0;
    quietFrames_ = 0;
    if (script.world) {
      map_ = script.world;
    } else {
      // Without a given world, the fallback map's first cell value repeats 1 to 4 along diagonals:
      // (0,0) gives 1, (3,0) gives 4, (4,0) gives 1 again.
      auto formula = std::make_shared<MapFile>(MapFile::createEmpty(script.mapWidth, script.mapHeight));
      for (int y = 0; y < script.mapHeight; ++y) {
        for (int x = 0; x < script.mapWidth; ++x) formula->setCell(x, y, 1 + (x + y) % 4, 0, 0);
      }
      map_ = formula;
    }
    stripsMatched_ = stripsResent_ = 0;
    player_ = Cell{script.playerX, script.playerY};
    mapId_ = script.mapId;
    // homeMap_ lets travel back home restore this map.
    homeMap_ = map_;
    stepsAccepted_ = stepsRefused_ = 0;
    combat_ = CombatState{};
    windows_.begin(script.windows, script.playerId, name, script.players, script.ownLook);
    std::vector<std::pair<std::uint32_t, std::string>> names;
    for (const WorldEntity& e : script.entities) names.emplace_back(e.id, e.name);
    for (const WorldPlayer& p : script.players) names.emplace_back(p.id, p.name);
    trade_.begin(script.trade, names);
  }
  changed_.notify_all();
  // Detach runs on every return from here on, clearing client_ and waking waiters such as
  // waitForDisconnect.
  struct Detach {
    MapServer& server;
    ~Detach() {
      {
        std::lock_guard<std::mutex> lock(server.mutex_);
        server.client_ = nullptr;
      }
      server.changed_.notify_all();
    }
  } detach{*this};
  if (script.closeAfterHello) return;

  {
    std::lock_guard<std::mutex> lock(mutex_);
    // On entry, sending the own id, map info and position depends on the script's flags.
    sendMapFrames(script, true);
    windows_.sendEntry([this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
    for (const auto& [opcode, body] : script.extraEntryFrames) sendLocked(opcode, body);
    if (script.sendReady) sendLocked(0x1E, {});
  }
  if (script.closeAfterEntryFrames) return;

  // lastActivity marks the last answered frame or metadata round and drives WallClock paging.
  auto lastActivity = SteadyClock::now();
  for (;;) {
    // The short poll lets the loop also notice a closed connection and wall-clock paging
    // deadlines.
    if (readable(connection.fd(), 5)) {
      Bytes frame = connection.readFrame(30000);
      // The opcode at byte 3 and the sequence at byte 4 need at least five bytes; anything shorter
      // ends the session.
      if (frame.size() < 5) return;
      unscrambleClientFrame(&keyTable_, frame);
      MapRequest request;
      request.opcode = frame[3];
      request.sequence = frame[4];
      request.frame = std::move(frame);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The request is recorded before it is answered, so waiters can see it before any reply
        // goes out.
        requests_.push_back(request);
      }
      changed_.notify_all();
      const std::size_t sentBefore = connection.bytesSent();
      answer(request, script);
      // The challenge counts as answered only when the answer wrote bytes and they were delivered.
      if (request.opcode == net::kChallengeOpcode && connection.bytesSent() != sentBefore &&
          connection.waitUntilDelivered()) {
        challengeAnswered_.store(true);
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // framesAnswered_ rises after the answer has been sent, which is what clientFrameDone
        // waits for.
        ++framesAnswered_;
      }
      changed_.notify_all();
      lastActivity = SteadyClock::now();
      continue;
    }
    if (!connection.isOpen()) return;
    // Under ClientFrames pacing, rounds end in clientFrameDone instead.
    if (script.metadataPace != MapServerScript::MetadataPace::WallClock) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // A round ends once metadataQuietMs pass with no incoming frame and no earlier round.
    if (!paging_ ||
        SteadyClock::now() - lastActivity < std::chrono::milliseconds(script.metadataQuietMs)) {
      continue;
    }
    endMetadataRound(script);
    lastActivity = SteadyClock::now();
  }
}

Bytes MapServer::regionBody(int x, int y, int w, int h) const {
  return test::regionBody(x, y, w, h, [this](int cx, int cy) {
    MapCell cell;
    // Cells outside the map stay a default MapCell.
    if (cx >= 0 && cy >= 0 && cx < map_->width && cy < map_->height) cell = map_->at(cx, cy);
    return cell;
  });
}

// A step is accepted only when the client's from-cell matches the server's player cell and the
// target lies inside the map, is walkable, and holds neither a blocking entity nor another player.
// A refusal resends the server's position.
void MapServer::stepPlayer(const Bytes& body, const MapServerScript& script) {
  const int direction = body[0] % 4;
  playerFacing_ = direction;
  const Cell from{(body[3] << 8) | body[4], (body[5] << 8) | body[6]};
  const Cell to{player_.x + (direction == 1 ? 1 : direction == 3 ? -1 : 0),
                player_.y + (direction == 2 ? 1 : direction == 0 ? -1 : 0)};
  bool free = from == player_ && to.x >= 0 && to.y >= 0 && to.x < map_->width && to.y < map_->height &&
              map_->at(to.x, to.y).walkable;
  for (const WorldEntity& e : world_) {
    if (e.kind != 3 && e.x == to.x && e.y == to.y) free = false;
  }
  for (const WorldPlayer& p : script.players) {
    if (p.x == to.x && p.y == to.y) free = false;
  }
  if (free) {
    // Scenes and dark areas lie on the own map; the harbour has none.
    const bool home = mapId_ == script.mapId;
    // Each scene plays at most once, on a step that enters its area from outside it.
    scenesPlayed_.resize(script.sceneAreas.size(), false);
    for (std::size_t i = 0; home && i < script.sceneAreas.size(); ++i) {
      const SceneArea& area = script.sceneAreas[i];
      if (scenesPlayed_[i] || !area.contains(to.x, to.y) || area.contains(player_.x, player_.y)) continue;
      scenesPlayed_[i] = true;
      sendLocked(0x8C, cutsceneBody(area));
    }
    // The light is taken before the move so a change between the two cells can be detected.
    const int lightBefore = lightAt(script.darkAreas, script.mapLight, player_.x, player_.y);
    player_ = to;
    ++stepsAccepted_;
    if (home) {
      // A trader the player now stands next to offers an exchange.
      const auto cellOf = [&](std::uint32_t id) -> std::optional<std::pair<int, int>> {
        for (const WorldEntity& e : world_) {
          if (e.id == id) return std::make_pair(e.x, e.y);
        }
        for (const WorldPlayer& p : script.players) {
          if (p.id == id) return std::make_pair(p.x, p.y);
        }
        return std::nullopt;
      };
      trade_.playerAt(to.x, to.y, cellOf, [this](std::uint8_t opcode, const Bytes& b) { return sendLocked(opcode, b); });
    }
    const int light = lightAt(script.darkAreas, script.mapLight, to.x, to.y);
    // A change of light on the home map resends map info with the new light, then the entities and
    // other players.
    if (home && light != lightBefore) {
      sendLocked(0x15, mapInfoBody(script.mapId, map_->width, map_->height, script.mapName, light));
      if (!world_.empty()) sendLocked(0x07, entityListBody(world_));
      for (const WorldPlayer& player : script.players) sendLocked(0x33, appearBody(player));
    }
  } else {
    ++stepsRefused_;
    sendLocked(0x04, positionBody(player_.x, player_.y));
  }
  changed_.notify_all();
}

// When not home, away is the travel map matching mapId_ (the last match wins) and supplies the
// name and light. On entry the id, map info and position follow the script flags; after travel,
// map info and position are always sent.
void MapServer::sendMapFrames(const MapServerScript& script, bool entry) {
  const bool home = mapId_ == script.mapId;
  const TravelMap* away = nullptr;
  for (const TravelMap& m : script.travelMaps) {
    if (!home && m.mapId == mapId_) away = &m;
  }
  if (entry && script.sendOwnId) sendLocked(0x05, ownIdBody(script.playerId));
  if (!entry || script.sendMapInfo) {
    sendLocked(0x15, mapInfoBody(mapId_, map_->width, map_->height, away ? away->name : script.mapName,
                                 away ? away->light : lightAt(script.darkAreas, script.mapLight, player_.x, player_.y)));
  }
  if (!entry || script.sendPosition) sendLocked(0x04, positionBody(player_.x, player_.y));
  WorldPlayer own = script.ownLook;
  own.id = script.playerId;
  own.x = player_.x;
  own.y = player_.y;
  own.name = characterName_;
  sendLocked(0x33, appearBody(own));
  if (!world_.empty()) sendLocked(0x07, entityListBody(world_));
  if (home) {
    for (const WorldPlayer& player : script.players) sendLocked(0x33, appearBody(player));
  }
}

void MapServer::travel(const Bytes& body, const MapServerScript& script) {
  if (body.size() < 6) return;
  // The body holds big-endian map id, x and y. Only the home map or a travel map with a world is
  // accepted; any other target is ignored.
  const int mapId = (body[0] << 8) | body[1];
  const Cell to{(body[2] << 8) | body[3], (body[4] << 8) | body[5]};
  const auto m = std::find_if(script.travelMaps.begin(), script.travelMaps.end(),
                              [mapId](const TravelMap& t) { return t.mapId == mapId && t.world; });
  const bool home = mapId == script.mapId;
  if (!home && m == script.travelMaps.end()) return;
  map_ = home ? homeMap_ : m->world;
  // A map's entities stay where they went while the player was away; a map
  // not seen since the hello starts with the script's.
  if (mapId != mapId_) {
    // leftMaps_ is keyed by map id and keeps the world being left.
    leftMaps_[mapId_] = std::move(world_);
    const auto left = leftMaps_.find(mapId);
    if (left != leftMaps_.end()) {
      world_ = std::move(left->second);
      leftMaps_.erase(left);
    } else {
      world_ = home ? script.entities : m->entities;
    }
  }
  mapId_ = mapId;
  // The arrival cell is taken as given, with no walkability check.
  player_ = to;
  sendMapFrames(script, false);
  changed_.notify_all();
}

int MapServer::homeMapId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_.mapId;
}

int MapServer::currentMapId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mapId_;
}

MapServer::Cell MapServer::playerCell() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return player_;
}

int MapServer::stepsAccepted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stepsAccepted_;
}

int MapServer::stepsRefused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stepsRefused_;
}

int MapServer::stripsMatched() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stripsMatched_;
}

int MapServer::stripsResent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stripsResent_;
}

}  // namespace tavrin::test
