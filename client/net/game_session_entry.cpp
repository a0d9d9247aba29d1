// Map-server entry, the per-frame pump, the idle test and closing the map
// session.
#include <string>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"

namespace tavrin::net {

namespace {

constexpr std::size_t kReadChunk = 1024;
constexpr auto kIdleAfter = std::chrono::seconds(60);

// The map-server hello, sent plain: 0xAA, L = n + 13, 0x10, 0, ten zero
// bytes, the name length and the name.
Bytes helloFrame(const std::string& name) {
  Bytes frame{kFrameMarker};
  appendU16(frame, static_cast<std::uint16_t>(name.size() + 13));
  frame.push_back(0x10);
  frame.push_back(0);
  frame.insert(frame.end(), 10, 0);
  appendCountedText(frame, name);
  return frame;
}

}  // namespace

void GameSession::dropMapSessionState() {
  keyTable.reset();
  receiveBuffer.clear();
  clearOneShotQueues();
}

void GameSession::clearOneShotQueues() {
  chatQueue.clear();
  notices.clear();
  hitNotices.clear();
  effectEvents.clear();
  deathEvents.clear();
  soundEvents.clear();
  mapRegions.clear();
}

void GameSession::resetForEntry(const std::string& characterName) {
  keyTable = buildKeyTable(characterName);
  sendSequence = 0;
  challengeSent = false;
  serverVerified = false;
  lastSendTime = now();

  // The own player's block.
  ownIdKnown = false;
  ownEntityId = 0;
  positionKnown = false;
  playerX = 0;
  playerY = 0;
  viewCentreX = 0;
  viewCentreY = 0;
  viewCentreKnown = false;
  mapInfoValid = false;
  mapId = 0;
  mapWidth = 0;
  mapHeight = 0;
  mapName.clear();
  mapLight = 0;
  statusValid = false;
  statusValues = StatusValues{};
  inventory.clear();
  equipment.clear();
  spells.clear();
  groupMembers.clear();
  timedEffects.clear();
  ownAppearance = OwnAppearance{};
  ownLookChanged = false;
  ownLookId = 0;
  ownShownName.clear();
  ownName = characterName;
  // The server-set markers and switches, the own action, the turns the last
  // session waited for and what it granted start afresh too: the next login
  // may be another character on another server.
  ignoreBlocking = false;
  screenBlackout = false;
  reversedControls = 0;
  newGift = false;
  newMail = false;
  playerFlags = 0;
  ownActionSpeed = kDefaultOwnActionSpeed;
  ownAction = 0;
  ownActionSeconds = 0.0;
  pendingTurnCount = 0;
  pendingTurnTimeout = 0.0;
  pendingDirection = 0;
  pendingDirectionSet = false;
  diagnosticsLevel = 0;
  musicId = 0;
  musicMode = 0;
  musicChanged = false;

  entityNames.clear();
  // Where the last session's removed entities stood: an id the next server
  // gives to another entity must not fall back to that tile.
  removedEntities.clear();
  namesReceived = false;
  namesGivenUp = false;
  namesRequestCount = 0;
  namesWanted = true;
  readyNoticeSent = false;
  // A ready flag left from an earlier session would send the ready notice
  // before this server has signalled readiness.
  readyFlag = false;
  movementLocked = false;
  serverText.clear();
  serverTextCounter = 0;
  webLink = WebLink{};
  webLinkCounter = 0;
  paper = PaperText{};
  // What the last server sent for its windows (boards, posts and letters,
  // who was online, a ranking, a trade, a timer, a cutscene) and its status
  // page, which the HUD shows as it stands, is no part of this session.
  // The counters run on, so no reader takes an emptied record for news.
  boardList = BoardList{};
  postList = PostList{};
  post = Post{};
  postResult = PostResult{};
  userList = UserList{};
  ranking = RankingList{};
  exchange.reset();
  timerMode = 0;
  timerSeconds = 0;
  cutsceneCue = CutsceneCue{};
  statusPage = StatusPage{};
  // A map file comes whole from one server: chunks of a transfer the last
  // session began never join those of this one.
  mapTransferReady = false;
  mapTransferMapId = 0;
  mapTransferUnchanged = false;
  mapTransferValue = 0;
  mapTransferData.clear();
  mapTransferBuffer.clear();
  mapTransferPendingId = 0;
  mapTransferPendingValue = 0;
  mapTransferChunkCount = 0;
  mapTransferChunksReceived = 0;
  receiveBuffer.clear();
  clearOneShotQueues();
}

LoginResult GameSession::enterMapServer(const std::string& characterName) {
  LoginResult result;
  if (connected) {
    result.message = "Already in a map-server session - log out first.";
    return result;
  }
  if (!handoffReady) {
    result.message = "No map-server handoff info - log in successfully first.";
    return result;
  }
  if (characterName.empty() || characterName.size() > 16) {
    result.message = "Character name must be 1-16 characters (map-server's own limit).";
    return result;
  }
  std::string error;
  if (!mapConnection.connect(handoffHost, handoffPort, timing_.connectTimeoutMs, &error)) {
    result.message = error;
    return result;
  }
  if (!mapConnection.send(helloFrame(characterName))) {
    mapConnection.close();
    result.message = "Failed to send the map-server hello packet.";
    return result;
  }
  resetForEntry(characterName);

  const Clock::time_point deadline = now() + std::chrono::milliseconds(timing_.mapEntryTimeoutMs);
  Clock::time_point lastData = now();
  bool foundClosed = false;
  for (;;) {
    if (now() >= deadline) break;
    const Bytes chunk = mapConnection.receiveSome(kReadChunk, timing_.mapEntryReadWaitMs);
    if (!chunk.empty()) {
      receiveBuffer.insert(receiveBuffer.end(), chunk.begin(), chunk.end());
      dispatchPackets();
      lastData = now();
      if (!challengeSent && (readyFlag || ownIdKnown)) sendIdentityChallenge();
      if (ownIdKnown && mapInfoValid && positionKnown && serverVerified) break;
      continue;
    }
    if (!mapConnection.isOpen()) {
      foundClosed = true;
      break;
    }
    if (ownIdKnown && serverVerified &&
        now() - lastData > std::chrono::milliseconds(timing_.mapEntryQuietMs)) {
      break;
    }
  }
  dispatchPackets();

  if (!mapConnection.isOpen()) {
    result.code = foundClosed ? 1 : 2;
    result.message = "Map-server closed the connection during entry.";
    return result;
  }
  if (!serverVerified) {
    mapConnection.close();
    dropMapSessionState();
    result.message = kIdentityFailedText;
    return result;
  }
  connected = true;
  result.code = 0;
  result.message = ownIdKnown ? "Entered game as character id " + std::to_string(ownEntityId) + "."
                              : "Connected, but no character data decoded yet.";
  return result;
}

bool GameSession::pumpNetwork() {
  if (!connected) return false;
  for (;;) {
    const Bytes chunk = mapConnection.receiveSome(kReadChunk, 0);
    if (chunk.empty()) break;
    receiveBuffer.insert(receiveBuffer.end(), chunk.begin(), chunk.end());
  }
  if (!mapConnection.isOpen()) {
    // What arrived before the close is still the server's last word: decode
    // it (nothing can be sent any more) before the session ends. Its
    // one-shot events go with the session: no frame of this one is left to
    // take them.
    connected = false;
    dispatchPackets();
    dropMapSessionState();
    return true;
  }
  dispatchPackets();
  if (connected && keyTable && readyFlag && !readyNoticeSent) {
    readyNoticeSent = sendReadyNotice();
  }
  return false;
}

bool GameSession::isIdle() const {
  if (!connected) return false;
  return now() - lastSendTime > kIdleAfter;
}

void GameSession::closeMapConnection() {
  if (!connected) return;
  mapConnection.close();
  connected = false;
  dropMapSessionState();
}

}  // namespace tavrin::net
