// The one object through which the client talks to the game: the login and
// map-server connections, the scrambling state, the receive buffer, the send
// sequence and time, and the decoded game state with one change counter per
// kind of record. Readers poll the counters and read the members directly;
// everything runs on the main thread.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/net/composite_requests.h"
#include "client/net/login_exchanges.h"
#include "client/net/net_timing.h"
#include "client/net/server_identity.h"
#include "client/net/session_records.h"
#include "client/net/tcp_connection.h"
#include "client/net/window_records.h"

namespace tavrin::net {

class FrameFields;  // frame_fields.h

class GameSession {
 public:
  using Clock = std::chrono::steady_clock;

  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // --- Where the servers are and how they prove themselves -----------------

  // The Ed25519 key the servers must sign with; the built-in key by default.
  void setServerKey(const ServerPublicKey& key) { serverKey_ = key; }
  const ServerPublicKey& serverKey() const { return serverKey_; }
  // The login server host; defaultServerAddress() by default.
  void setLoginHost(std::string host) { loginHost_ = std::move(host); }
  const std::string& loginHost() const { return loginHost_; }
  // Time-outs and clock of the blocking exchanges and of the send stamps.
  void setTiming(NetTiming timing) { timing_ = std::move(timing); }
  const NetTiming& timing() const { return timing_; }
  // Key and timing for the exchanges that run without a session
  // (changePassword, createCharacter, probeServerIdentity).
  ExchangeOptions exchangeOptions() const { return {serverKey_, timing_}; }

  // --- Login server ---------------------------------------------------------

  LoginResult login(const std::string& host, std::uint16_t port, std::uint16_t version,
                    const std::string& loginName, const std::string& password);
  // The identity check on the open login connection.
  bool identityHandshake();
  // Start-up probe with this session's key and timing: 0 verified, 1 no
  // verdict (not reached or version refused), 2 failed the check.
  int probeServerIdentity(const std::string& host, std::uint16_t port, std::uint16_t version) const;
  // Closes the login connection and forgets the hand-off, when logged in.
  void closeLoginConnection();
  // True when the login connection of a logged-in session has gone.
  bool pollLoginConnection();

  // --- Frames on the map connection ----------------------------------------

  // Scrambles an outgoing frame: plain without a key table, the static key
  // for the static opcodes, otherwise a fresh derived key with its salt.
  void scrambleFrame(Bytes& frame);
  // Unscrambles a received frame in place; frames too short for their salt
  // stay as they are.
  void unscrambleFrame(Bytes& frame);
  // Frames, scrambles and sends a request on the map connection; false
  // without a map session, without a key table or when the send fails.
  bool sendFrame(std::uint8_t opcode, const Bytes& body);
  // Sends a fresh identity challenge on the map connection (during entry).
  bool sendIdentityChallenge();

  Clock::time_point now() const { return timing_.now(); }

  // --- Map server: entry, per-frame pump, dispatcher ------------------------

  // Connects to the hand-off address, says hello as `characterName`, and
  // waits (blocking, up to 15 s) until the server has sent the own id, map
  // and position and has proved its identity. Codes: 0 entered, 1 the server
  // closed the connection during entry, 2 any other failure.
  LoginResult enterMapServer(const std::string& characterName);
  // Reads everything the map server has sent, decodes the whole frames and
  // sends the ready notice when due. True when the connection was found lost.
  bool pumpNetwork();
  // More than 60 s since the last successful send of a map session.
  bool isIdle() const;
  // Ends the map session: closes the socket, forgets the key table, the
  // unread bytes and what the one-shot queues still hold.
  void closeMapConnection();
  // Decodes every whole frame at the front of the receive buffer; an
  // incomplete last frame stays.
  void dispatchPackets();
  // Moves the received item metadata blobs out.
  std::vector<MetadataBlob> takeMetadataBlobs();

  // --- Requests to the map server ------------------------------------------
  // Each returns whether the frame went out; a refused request (not in a map
  // session, or an argument out of range) builds nothing and uses no
  // sequence number.

  bool requestMapBlock(std::uint16_t x, std::uint16_t y, std::uint8_t w, std::uint8_t h);
  // (x, y) is the cell the player leaves; the region and its checksum are
  // the strip the step exposes.
  bool walk(std::uint8_t direction, std::uint16_t x, std::uint16_t y, std::uint16_t regionX,
            std::uint16_t regionY, std::uint8_t regionW, std::uint8_t regionH,
            std::uint16_t checksum);
  bool pickUp(std::uint8_t mode);
  bool dropItem(int slot, bool all);
  bool sendOpcode09();
  bool sendEntityTile(int x, int y);
  // Asks for an unknown entity; at most once per 3 s per id.
  void requestEntityDetails(std::uint32_t id);
  bool sendChat(const std::string& text, bool shout);
  bool castSpell(int slot);
  bool castSpellWithText(int slot, const std::string& text);
  bool castSpellAtTarget(int slot, std::int32_t targetId);
  bool turn(std::uint8_t direction);
  bool sendAttack();
  bool throwItem(int slot, std::uint8_t flag);
  bool requestUserList();
  bool whisper(const std::string& name, const std::string& text);
  bool setServerOption(std::uint8_t code, std::uint8_t value);
  bool toggleServerOption(std::uint8_t code);
  bool useItem(int slot);
  bool sendEmote(std::uint32_t code);
  bool takeOff(std::uint8_t code);
  bool takeOffAll();
  bool sendOpcode20();
  bool dropGold(std::uint32_t amount);
  bool requestStatusPage();
  bool requestStatusPageMode1();
  bool inviteToGroup(const std::string& name);
  bool swapItems(int a, int b);
  bool swapSpells(int a, int b);
  bool requestRefresh();
  // Tells the server an input prompt will not be answered, so that the
  // script waiting on it is released (opcode 0x39, eight zero bytes).
  bool cancelInputPrompt();
  bool travelTo(std::uint32_t mapId, std::uint32_t x, std::uint32_t y);
  bool clickEntity(std::int32_t id);
  bool sendExchange(std::uint8_t type, std::int32_t partnerId, int slot, int count,
                    std::uint32_t gold);
  bool exchangeStart(std::int32_t partnerId);
  bool exchangeAddItem(std::int32_t partnerId, int slot);
  bool exchangeAddItemCount(std::int32_t partnerId, int slot, int count);
  bool exchangeAddGold(std::int32_t partnerId, std::uint32_t amount);
  bool exchangeCancel(std::int32_t partnerId);
  bool exchangeConfirm(std::int32_t partnerId);
  bool sendReadyNotice();
  bool requestMetadataBlob(const std::string& name);
  bool requestMetadataList();
  bool requestRanking(std::uint32_t category, std::int32_t page);
  bool requestEntityNames();

  // Boards and mail: sub-requests inside the envelope (opcode 0x3B), whose
  // payload may be 1 .. 4200 bytes. Board 0 is the mailbox; fromStart asks
  // for a list from its start, otherwise for the part after what came.
  bool sendEnvelope(const Bytes& payload);
  bool requestBoardList();
  bool requestPostList(std::uint32_t board, bool fromStart);
  bool readPost(std::uint32_t board, std::uint32_t post);
  bool writePost(std::uint32_t board, const std::string& subject, const std::string& text);
  bool deletePost(std::uint32_t board, std::uint32_t post);
  bool sendMail(const std::string& recipient, const std::string& subject,
                const std::string& text, std::uint8_t flag);
  bool requestMailbox();
  bool requestMailList(bool fromStart);
  bool readMail(std::uint32_t mailId);
  bool deleteMail(std::uint32_t mailId);
  // The answer to the open dialog: an input prompt (kind 3) with opcode
  // 0x39, any other kind with 0x3A. `choice` is the chosen option's position
  // + 1 of a kind-2 dialog; `input` the text of kind 3 or 4; `replyTag` the
  // prompt's reply tag.
  bool sendDialogReply(std::uint8_t kind, std::uint32_t dialogId, std::uint8_t button,
                       std::uint8_t choice, const std::string& input,
                       const std::string& replyTag);
  // Menu answers (opcode 0x39, payload 1 .. 1024 bytes): a goods entry by
  // name, a slot entry by slot, or the menu closed.
  bool sendDialogPayload(const Bytes& payload);
  bool sendDialogInput(const std::string& entryName);
  bool selectDialogOption(std::uint8_t slot);
  bool closeDialog();
  // The text of an editable paper that was changed, on closing it.
  bool sendPaperText(std::uint8_t paperId, const std::string& text);
  // The creation window's offer; slots lie in 1 .. inventory capacity.
  bool requestItemCreation(const std::vector<ItemCreationOffer>& offers);

  // --- Connections and scrambling state ------------------------------------

  TcpConnection loginConnection;
  TcpConnection mapConnection;
  bool loggedIn = false;
  bool handoffReady = false;
  std::string handoffHost;
  std::uint16_t handoffPort = 0;
  bool connected = false;
  IdentityChallenge identityChallenge{};
  bool challengeSent = false;
  bool serverVerified = false;
  bool readyNoticeSent = false;
  std::optional<std::string> keyTable;
  Bytes receiveBuffer;
  bool readyFlag = false;
  std::uint8_t sendSequence = 0;
  Clock::time_point lastSendTime{};

  // --- Own player, position and map ----------------------------------------

  bool ownIdKnown = false;
  std::uint32_t ownEntityId = 0;
  bool positionKnown = false;
  int playerX = 0;
  int playerY = 0;
  int positionCounter = 0;
  int viewCentreX = 0;
  int viewCentreY = 0;
  bool viewCentreKnown = false;
  bool mapInfoValid = false;
  int mapId = 0;
  int mapWidth = 0;
  int mapHeight = 0;
  std::string mapName;
  int mapLight = 0;
  int mapChangeCounter = 0;
  bool ignoreBlocking = false;
  bool screenBlackout = false;
  int reversedControls = 0;
  bool newGift = false;
  bool newMail = false;
  std::uint32_t playerFlags = 0;
  bool statusValid = false;
  StatusValues statusValues;
  std::string ownName;
  std::string ownShownName;
  bool ownLookChanged = false;
  int ownLookId = 0;
  OwnAppearance ownAppearance;
  int ownActionSpeed = kDefaultOwnActionSpeed;
  int ownActionCounter = 0;
  int ownAction = 0;
  double ownActionSeconds = 0.0;
  int pendingTurnCount = 0;
  double pendingTurnTimeout = 0.0;
  int pendingDirection = 0;
  bool pendingDirectionSet = false;
  bool movementLocked = false;
  int movementLockCounter = 0;
  int diagnosticsLevel = 0;
  int musicId = 0;
  int musicMode = 0;
  bool musicChanged = false;

  // --- Entities ---------------------------------------------------------------

  std::unordered_map<std::uint32_t, SessionEntity> entities;
  int entityListGeneration = 0;
  std::unordered_map<std::uint32_t, std::string> entityNames;
  std::deque<RemovedEntity> removedEntities;  // at most kMaxRemovedEntities
  bool namesWanted = false;
  bool namesReceived = false;
  bool namesGivenUp = false;
  int namesRequestCount = 0;
  std::array<DetailsRequestSlot, 64> detailsRequests{};
  int detailsRequestCount = 0;
  int detailsRequestNext = 0;

  // --- Inventory, equipment, spells, group, timed effects ---------------------

  std::vector<InventoryItem> inventory;
  std::vector<EquipmentItem> equipment;
  std::vector<SpellSlot> spells;
  std::vector<GroupMember> groupMembers;
  int groupCounter = 0;
  std::vector<TimedEffect> timedEffects;

  // --- One-shot queues, emptied by the update step every frame ----------------

  std::vector<ChatMessage> chatQueue;  // at most kMaxPendingChat
  std::vector<std::string> notices;
  std::vector<HitNotice> hitNotices;
  std::vector<EffectEvent> effectEvents;
  std::vector<DeathEvent> deathEvents;
  std::vector<SoundEvent> soundEvents;
  std::vector<MapRegionUpdate> mapRegions;

  // --- Exchange and one-value records ------------------------------------------

  ExchangeState exchange;
  int exchangeCounter = 0;
  int throwPromptValue = 0;
  int throwPromptCounter = 0;
  int shakeAmplitude = 0;
  int shakeMillis = 0;
  int shakeCounter = 0;
  CutsceneCue cutsceneCue;
  int cutsceneCounter = 0;
  int timerMode = 0;
  std::uint32_t timerSeconds = 0;
  int timerCounter = 0;
  PaperText paper;
  int paperCounter = 0;
  std::string serverText;
  int serverTextCounter = 0;
  int serverTextPackets = 0;
  int serverTextStaleDrops = 0;
  int serverTextAccepted = 0;
  int serverTextRejected = 0;
  std::vector<MetadataListEntry> metadataList;
  int metadataListCounter = 0;
  std::vector<MetadataBlob> metadataBlobs;  // at most kMaxPendingBlobs

  // --- Map file transfer ---------------------------------------------------------

  bool mapTransferReady = false;
  std::uint16_t mapTransferMapId = 0;
  bool mapTransferUnchanged = false;
  std::uint32_t mapTransferValue = 0;
  Bytes mapTransferData;
  Bytes mapTransferBuffer;
  std::uint16_t mapTransferPendingId = 0;
  std::uint32_t mapTransferPendingValue = 0;
  std::uint16_t mapTransferChunkCount = 0;
  std::uint16_t mapTransferChunksReceived = 0;

  // --- Window records --------------------------------------------------------------

  DialogPrompt dialog;
  int dialogCounter = 0;
  DialogMenu menu;
  int menuCounter = 0;
  WebLink webLink;
  int webLinkCounter = 0;
  BoardList boardList;
  int boardListCounter = 0;
  PostList postList;
  int postListCounter = 0;
  Post post;
  int postCounter = 0;
  PostResult postResult;
  int postResultCounter = 0;
  UserList userList;
  int userListCounter = 0;
  RankingList ranking;
  int rankingCounter = 0;
  WorldMapInfo worldMap;
  int worldMapCounter = 0;
  StatusPage statusPage;
  int statusPageCounter = 0;
  UserProfile otherProfile;
  int otherProfileCounter = 0;

  // The equipment slot codes, in the order takeOffAll sends them.
  static constexpr std::array<std::uint8_t, 14> kEquipmentCodes = {1,  2,  3,  4,  6,  7,  8,
                                                                   13, 14, 16, 20, 21, 22, 23};

  static constexpr int kDefaultOwnActionSpeed = 20;
  static constexpr std::size_t kMaxRemovedEntities = 32;
  static constexpr std::size_t kMaxPendingChat = 64;
  static constexpr std::size_t kMaxPendingBlobs = 32;

 private:
  // The entity `id` when it is known; otherwise asks the server about it
  // (requestEntityDetails) and answers null.
  SessionEntity* knownEntityOrAsk(std::uint32_t id);
  void forgetLogin();
  // What map-server entry puts back to its start values before the hello's
  // answers arrive.
  void resetForEntry(const std::string& characterName);
  // Forgets the map session's key, its unread bytes and whatever its
  // one-shot queues still hold (the socket is closed by the caller or
  // already gone).
  void dropMapSessionState();
  // Empties the one-shot queues: what one session decoded and nobody took
  // is never played, shown or filed in another.
  void clearOneShotQueues();
  // Connected with a key table: the common precondition of every request.
  bool canSend() const { return connected && keyTable.has_value(); }

  // Opcode handlers of the dispatcher. handleFrame takes one whole frame as
  // received, unscrambles it and hands the others a view of it that ends at
  // the body's end.
  void handleFrame(const Bytes& frame);
  void handleOwnPosition(const FrameFields& f);
  void handleMapInfo(const FrameFields& f);
  void handleMapRegion(const FrameFields& f);
  void handleMapTransfer(const FrameFields& f);
  void handleEntityList(const FrameFields& f);
  void handleEntityStep(const FrameFields& f);
  void handleEntityRemoval(const FrameFields& f, bool died);
  void handleDirection(const FrameFields& f);
  void handleAction(const FrameFields& f);
  void handleLook(const FrameFields& f);
  void handleAppear(const FrameFields& f);
  void handleEffect(const FrameFields& f);
  void handleHit(const FrameFields& f);
  void handleSound(const FrameFields& f);
  void handleCutscene(const FrameFields& f);
  void handleNames(const FrameFields& f);
  void handleIdentityAnswer(const FrameFields& f);
  void handleItemMetadata(const FrameFields& f);
  // Boards, mail, users online, ranking and world map (0x2E, 0x31, 0x36, 0x7D).
  void handleListWindow(const FrameFields& f);
  // Dialogs, input prompts, menus and web links (0x2F, 0x30, 0x66).
  void handleDialogWindow(const FrameFields& f);
  // The status block (0x08), the throw prompt (0x4E) and server text (0x58).
  void handleStatus(const FrameFields& f);
  void handleThrowPrompt(const FrameFields& f);
  void handleServerText(const FrameFields& f);
  // Inventory, equipment and spell slots set and cleared (0x0F, 0x10, 0x37,
  // 0x38, 0x17, 0x18), timed effects (0x3A, 0x3F).
  void handleInventorySlot(const FrameFields& f);
  void handleInventoryClear(const FrameFields& f);
  void handleEquipmentSlot(const FrameFields& f);
  void handleEquipmentClear(const FrameFields& f);
  void handleSpellSlot(const FrameFields& f);
  void handleSpellClear(const FrameFields& f);
  void handleTimedEffect(const FrameFields& f);
  // The exchange with another player (0x42).
  void handleExchange(const FrameFields& f);
  // The group list (0x63) and paper popups (0x1B, 0x35).
  void handleGroup(const FrameFields& f);
  void handlePaper(const FrameFields& f);
  // Inserts or fetches the entity and takes its id off the details ring.
  SessionEntity& rememberEntity(std::uint32_t id);
  void forgetDetailsRequest(std::uint32_t id);
  bool outOfView(int x, int y) const;
  bool isOwnId(std::uint32_t id) const { return ownIdKnown && id == ownEntityId; }

  ServerPublicKey serverKey_;
  std::string loginHost_;
  NetTiming timing_;
};

// The inventory capacity that a status value stands for (below 1 means 52).
inline int inventoryCapacity(const StatusValues& status) {
  return status.inventorySize < 1 ? 52 : status.inventorySize;
}

}  // namespace tavrin::net
