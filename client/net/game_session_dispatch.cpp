// The dispatcher: cuts whole frames off the receive buffer, unscrambles each
// and decodes it by opcode into the session's records. This file holds the
// frame loop and the world opcodes that are not about single entities; the
// entity opcodes are in game_session_entities.cpp.
#include <algorithm>

#include "client/net/frame_fields.h"
#include "client/net/game_session.h"
#include "client/net/game_session_chat.h"
#include "client/net/map_limits.h"
#include "client/net/packet_cipher.h"
#include "client/net/status_page_decoders.h"

namespace tavrin::net {

// Frames are cut in order from the front: the length in bytes 1 and 2 is big-endian (0x00, 0x12
// gives 18), and a frame spans that length plus the head. Consumed frames are erased together at
// the end; a partial frame stays for the next call.
void GameSession::dispatchPackets() {
  Bytes& buffer = receiveBuffer;
  // Fewer bytes than a head: the buffer is kept untouched until more arrive.
  if (buffer.size() < kFrameHeadSize) return;
  std::size_t pos = 0;
  for (;;) {
    if (buffer[pos] != kFrameMarker) {
      // Out of step with the stream: nothing in the buffer can be trusted.
      buffer.clear();
      return;
    }
    const std::size_t length = (std::size_t{buffer[pos + 1]} << 8) | buffer[pos + 2];
    // The frame is not all here yet; it and what follows stay in the buffer.
    if (pos + length + kFrameHeadSize > buffer.size()) break;  // incomplete
    Bytes frame(buffer.begin() + static_cast<std::ptrdiff_t>(pos),
                buffer.begin() + static_cast<std::ptrdiff_t>(pos + length + kFrameHeadSize));
    pos += length + kFrameHeadSize;
    handleFrame(frame);
    // Fewer than a head's bytes left: stopping here also keeps the next marker and length reads
    // inside the buffer.
    if (pos + kFrameHeadSize > buffer.size()) break;
  }
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pos));
}

// Works on a copy, so the unscrambling never alters the caller's bytes.
void GameSession::handleFrame(const Bytes& received) {
  Bytes frame = received;
  // The opcode is read before unscrambling, because whether the static key applies is chosen by
  // it; a frame of 3 bytes or fewer gets opcode 0 and falls to the default case.
  const std::uint8_t opcode = frame.size() > 3 ? frame[3] : 0;
  unscrambleFrame(frame);
  // Every handler reads the frame through this one view, which ends where
  // the body ends: the trailing bytes (and the salt after them under a
  // derived key) never complete a field or make a frame look long enough.
  const FrameFields f(frame, frameBodyEnd(frame, keyTable.has_value() && !receivesWithStaticKey(opcode)));
  switch (opcode) {
    case 0x04:
      handleOwnPosition(f);
      break;
    case 0x05:
      // Needs bytes 5 to 8 for the own id.
      if (f.len() >= 9) {
        ownEntityId = f.u32(5);
        ownIdKnown = true;
        // The player is never one of the entities: one kept under this id
        // from before it was named the own id would be drawn as a second,
        // frozen copy of the player.
        entities.erase(ownEntityId);
      }
      break;
    case 0x06:
      handleMapRegion(f);
      break;
    case 0x07:
      handleEntityList(f);
      break;
    case kChatLineOpcode:
    case kChatSpeakerOpcode:
      decodeChatFrame(f.frame(), f.len(), chatQueue, notices, kMaxPendingChat);
      break;
    case 0x08:
      handleStatus(f);
      break;
    case 0x0C:
      handleEntityStep(f);
      break;
    case 0x0E:
      handleEntityRemoval(f, false);
      break;
    case 0x0F:
      handleInventorySlot(f);
      break;
    case 0x10:
      handleInventoryClear(f);
      break;
    case 0x11:
      handleDirection(f);
      break;
    case 0x13:
      handleHit(f);
      break;
    case 0x15:
      handleMapInfo(f);
      break;
    case 0x17:
      handleSpellSlot(f);
      break;
    case 0x18:
      handleSpellClear(f);
      break;
    case 0x19:
      handleSound(f);
      break;
    case 0x1A:
      handleAction(f);
      break;
    case 0x1B:
    case 0x35:
      handlePaper(f);
      break;
    case 0x1D:
      handleLook(f);
      break;
    case 0x1E:
      // Only sets the flag; nothing is read from the body.
      readyFlag = true;
      break;
    case 0x29:
      handleEffect(f);
      break;
    case 0x2F:
    case 0x30:
    case 0x66:
      handleDialogWindow(f);
      break;
    case 0x2E:
    case 0x31:
    case 0x36:
    case 0x7D:
      handleListWindow(f);
      break;
    case 0x33:
      handleAppear(f);
      break;
    case 0x34:
      // The counter moves only when the profile decodes, so watchers see no change for a bad
      // frame.
      if (decodeUserProfile(f.frame().data(), f.len(), otherProfile)) ++otherProfileCounter;
      break;
    case 0x37:
      handleEquipmentSlot(f);
      break;
    case 0x38:
      handleEquipmentClear(f);
      break;
    case 0x39:
      if (decodeStatusPage(f.frame().data(), f.len(), statusPage)) ++statusPageCounter;
      break;
    case 0x3A:
    case 0x3F:
      handleTimedEffect(f);
      break;
    case 0x42:
      handleExchange(f);
      break;
    case 0x49:
      // The result is stored, so a failed send is seen as not sent and a later 0x49 tries again.
      readyNoticeSent = sendReadyNotice();
      break;
    case 0x4E:
      handleThrowPrompt(f);
      break;
    case 0x51:
      // Movement is locked only when byte 5 exists and is zero; a short frame or any other value
      // unlocks, and only locking bumps the counter.
      if (f.len() < 6 || f.u8(5) != 0) {
        movementLocked = false;
      } else {
        movementLocked = true;
        ++movementLockCounter;
      }
      break;
    case 0x58:
      handleServerText(f);
      break;
    case 0x5F:
      handleEntityRemoval(f, true);
      break;
    case 0x63:
      handleGroup(f);
      break;
    case 0x67:
      if (f.len() >= 10) {
        const int mode = f.u8(5);
        // A mode other than 1 or 2 becomes 0, but the seconds are still stored.
        timerMode = (mode == 1 || mode == 2) ? mode : 0;
        timerSeconds = f.u32(6);
        ++timerCounter;
      }
      break;
    case 0x6F:
      handleItemMetadata(f);
      break;
    case 0x8A:
      handleNames(f);
      break;
    case 0x8B:
      if (f.len() >= 8) {
        shakeAmplitude = f.u8(5);
        shakeMillis = f.u16(6);
        ++shakeCounter;
      }
      break;
    case 0x8C:
      handleCutscene(f);
      break;
    case 0x8D:
      if (f.len() >= 6) diagnosticsLevel = f.u8(5);
      break;
    case 0x9B:
      handleIdentityAnswer(f);
      break;
    case 0xF1:
      handleMapTransfer(f);
      break;
    default:
      break;
  }
}

// The own position also becomes the view centre that outOfView measures entities against.
void GameSession::handleOwnPosition(const FrameFields& f) {
  if (f.len() < 9) return;
  playerX = f.u16(5);
  playerY = f.u16(7);
  positionKnown = true;
  viewCentreX = playerX;
  viewCentreY = playerY;
  viewCentreKnown = true;
  ++positionCounter;
}

// A new map id drops the entity names and starts a fresh names request; the entities and details
// requests are dropped on every 0x15. The view centre stays unknown until the next 0x04, so
// outOfView rejects nothing meanwhile.
void GameSession::handleMapInfo(const FrameFields& f) {
  if (f.len() < 14) return;
  const int id = f.u16(5);
  if (id != mapId) {
    entityNames.clear();
    namesRequestCount = 0;
    namesWanted = true;
    namesGivenUp = false;
  }
  detailsRequestCount = 0;
  detailsRequestNext = 0;
  viewCentreKnown = false;
  entities.clear();
  ++mapChangeCounter;
  mapId = id;
  mapWidth = f.u16(7);
  mapHeight = f.u16(9);
  const std::size_t n = f.u8(13);
  // The name and light are optional: a frame too short for them keeps the
  // old ones and leaves the map info marked incomplete.
  if (n + 16 <= f.len()) {
    mapName = f.text(14, n);
    mapLight = f.u16(14 + n);
    mapInfoValid = true;
  }
}

// Each cell is 6 bytes holding three 16-bit values, from byte 12: a 2 by 3 region has 6 cells,
// needs 36 bytes after 12 and yields 18 values. Regions with zero cells or too few bytes are
// dropped.
void GameSession::handleMapRegion(const FrameFields& f) {
  if (f.len() < 12) return;
  const int w = f.u8(10);
  const int h = f.u8(11);
  const std::size_t cellCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (cellCount == 0 || !f.has(12, 6 * cellCount)) return;
  MapRegionUpdate update;
  update.x = f.u16(6);
  update.y = f.u16(8);
  update.width = w;
  update.height = h;
  update.cells.reserve(3 * cellCount);
  for (std::size_t i = 0; i < cellCount; ++i) {
    const std::size_t at = 12 + 6 * i;
    update.cells.push_back(f.u16(at));
    update.cells.push_back(f.u16(at + 2));
    update.cells.push_back(f.u16(at + 4));
  }
  mapRegions.push_back(std::move(update));
}

// Flag 0 says the map is unchanged and is ready at once with no data. Otherwise chunks are
// gathered: chunk 0 starts a transfer and sets the chunk count, chunks of another id are ignored,
// and the map becomes ready when as many chunks as announced have arrived.
void GameSession::handleMapTransfer(const FrameFields& f) {
  if (f.len() < 21) return;
  const std::uint16_t id = f.u16(5);
  const std::uint32_t flag = f.u32(7);
  const std::uint32_t value = f.u32(11);
  const std::uint16_t index = f.u16(15);
  const std::uint16_t count = f.u16(17);
  const std::size_t size = f.u16(19);
  if (flag == 0) {
    mapTransferMapId = id;
    mapTransferValue = value;
    mapTransferUnchanged = true;
    mapTransferData.clear();
    mapTransferReady = true;
    return;
  }
  if (!f.has(21, size)) return;
  if (index == 0) {
    mapTransferBuffer.clear();
    mapTransferPendingId = id;
    mapTransferPendingValue = value;
    mapTransferChunkCount = count;
    mapTransferChunksReceived = 0;
  }
  // A chunk 0 announcing zero chunks leaves the count at 0, so that transfer is never completed.
  if (id != mapTransferPendingId || mapTransferChunkCount == 0) return;
  if (mapTransferBuffer.size() + size > kMaxMapFileBytes) {
    // Larger than any map the client keeps: the whole transfer is dropped,
    // and its later chunks are ignored until a new chunk 0 arrives.
    mapTransferBuffer.clear();
    mapTransferBuffer.shrink_to_fit();
    mapTransferChunkCount = 0;
    mapTransferChunksReceived = 0;
    return;
  }
  const Bytes chunk = f.bytes(21, size);
  mapTransferBuffer.insert(mapTransferBuffer.end(), chunk.begin(), chunk.end());
  ++mapTransferChunksReceived;
  if (mapTransferChunksReceived >= mapTransferChunkCount) {
    mapTransferMapId = mapTransferPendingId;
    mapTransferValue = mapTransferPendingValue;
    mapTransferUnchanged = false;
    mapTransferData = std::move(mapTransferBuffer);
    // The moved-from buffer is cleared so the next transfer starts from a known empty state.
    mapTransferBuffer.clear();
    mapTransferChunkCount = 0;
    mapTransferReady = true;
  }
}

void GameSession::handleEffect(const FrameFields& f) {
  // The layout is chosen by the body's length: the trailer of a short form
  // must not make it look like the tile form.
  if (f.len() < 13) return;
  // Bodies of 17 bytes or more carry a tile at 13 and 15; shorter ones name an entity at 5.
  EffectEvent event;
  event.effectId = f.u16(9);
  event.repeatCount = static_cast<std::int16_t>(f.u16(11));
  if (f.len() >= 17) {
    event.entityId = 0;
    event.tileX = f.u16(13);
    event.tileY = f.u16(15);
    event.atTile = true;
    effectEvents.push_back(event);
    return;
  }
  // The entity's position comes from the live entities, then from the recently removed ones; an
  // unknown id other than the own one is asked about.
  const std::uint32_t id = f.u32(5);
  event.entityId = id;
  const auto known = entities.find(id);
  if (known != entities.end()) {
    event.fallbackKnown = true;
    event.fallbackX = known->second.tileX;
    event.fallbackY = known->second.tileY;
  } else {
    const auto removed = std::find_if(removedEntities.begin(), removedEntities.end(),
                                      [id](const RemovedEntity& r) { return r.id == id; });
    if (removed != removedEntities.end()) {
      event.fallbackKnown = true;
      event.fallbackX = removed->tileX;
      event.fallbackY = removed->tileY;
    } else if (!isOwnId(id)) {
      requestEntityDetails(id);
    }
  }
  effectEvents.push_back(event);
}

void GameSession::handleHit(const FrameFields& f) {
  if (f.len() < 15) return;
  HitNotice hit;
  hit.entityId = f.u32(5);
  // Byte 9 of 0xFF marks a critical hit; the health percent is capped at 100.
  hit.critical = f.u8(9) == 0xFF;
  hit.hpPercent = std::min<int>(f.u8(10), 100);
  hit.amount = f.u32(11);
  if (isOwnId(hit.entityId)) {
    if (positionKnown) {
      hit.tileX = playerX;
      hit.tileY = playerY;
      hit.positionKnown = true;
    }
  } else {
    const auto known = entities.find(hit.entityId);
    if (known != entities.end()) {
      hit.tileX = known->second.tileX;
      hit.tileY = known->second.tileY;
      hit.positionKnown = true;
    }
  }
  // A hit of 0 is dropped after its position was looked up.
  if (hit.amount != 0) hitNotices.push_back(hit);
}

void GameSession::handleSound(const FrameFields& f) {
  if (f.len() < 6) return;
  const int subType = f.u8(5);
  // Subtypes 1 and 2 set the music, needing 11 bytes; any other subtype is a sound event, whose
  // extra value is read only from a body of 16 bytes or more.
  if (subType == 1 || subType == 2) {
    if (f.len() < 11) return;
    musicId = f.u16(7);
    musicMode = subType;
    musicChanged = true;
    return;
  }
  if (f.len() < 9) return;
  SoundEvent sound;
  sound.soundId = f.u16(7);
  sound.extra = f.len() >= 16 ? f.u32(12) : 0;
  // Sound 0 is not queued.
  if (sound.soundId != 0) soundEvents.push_back(sound);
}

void GameSession::handleCutscene(const FrameFields& f) {
  if (f.len() < 9) return;
  CutsceneCue cue;
  cue.sceneId = f.u8(5);
  cue.skippable = (f.u8(6) & 1) != 0;
  cue.param = f.u16(7);
  if (f.len() >= 11) {
    const int dim = f.u8(9);
    const int box = f.u8(10);
    // 0 means 100; the dim is held to 1 to 100 and the box to 10 to 100, so a box byte of 5
    // becomes 10. Without bytes 9 and 10 the cue keeps its defaults.
    cue.dimPercent = dim == 0 ? 100 : std::clamp(dim, 1, 100);
    cue.boxPercent = box == 0 ? 100 : std::clamp(box, 10, 100);
  }
  cutsceneCue = cue;
  ++cutsceneCounter;
}

void GameSession::handleIdentityAnswer(const FrameFields& f) {
  // Checked once only: after a challenge went out and before the server is verified; the signature
  // starts at byte 5.
  if (!challengeSent || serverVerified || f.len() < kMinChallengeAnswerSize) return;
  serverVerified = verifyServerSignature(identityChallenge.data(), f.frame().data() + 5, serverKey());
}

void GameSession::handleItemMetadata(const FrameFields& f) {
  if (f.len() < 6) return;
  const int subType = f.u8(5);
  // A list of names with checksums: each entry is a length byte, the name and 4 bytes. Unlike the
  // entity list, one bad or empty entry discards the whole list, and the old list stays.
  if (subType == 1) {
    if (f.len() < 8) return;
    const std::size_t n = f.u16(6);
    if (n > kMaxPendingBlobs) return;
    std::vector<MetadataListEntry> list;
    std::size_t at = 8;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t nameLength = f.u8(at);
      if (!f.has(at, 1 + nameLength + 4) || nameLength == 0) return;
      MetadataListEntry entry;
      entry.name = f.text(at + 1, nameLength);
      entry.crc = f.u32(at + 1 + nameLength);
      list.push_back(std::move(entry));
      at += 1 + nameLength + 4;
    }
    metadataList = std::move(list);
    ++metadataListCounter;
  } else if (subType == 0) {
    // One blob: name length at 6, name at 7, checksum after it, data size at 11 + m and data from
    // 13 + m. It is dropped once the pending blobs reach their limit.
    if (f.len() < 7) return;
    const std::size_t m = f.u8(6);
    if (m == 0 || m + 13 > f.len()) return;
    const std::size_t size = f.u16(11 + m);
    if (!f.has(13 + m, size) || metadataBlobs.size() >= kMaxPendingBlobs) return;
    MetadataBlob blob;
    blob.name = f.text(7, m);
    blob.crc = f.u32(7 + m);
    blob.data = f.bytes(13 + m, size);
    metadataBlobs.push_back(std::move(blob));
  }
}

std::vector<MetadataBlob> GameSession::takeMetadataBlobs() {
  std::vector<MetadataBlob> taken = std::move(metadataBlobs);
  // Left empty after the move, so later blobs start a fresh batch.
  metadataBlobs.clear();
  return taken;
}

}  // namespace tavrin::net
