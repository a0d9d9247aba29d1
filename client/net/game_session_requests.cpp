// Requests to the map server: one method per request of fixed layout. Each
// checks the session and its arguments, builds the body and goes out through
// the common send path (sendFrame).
#include <algorithm>
#include <chrono>

#include "client/net/game_session.h"
#include "client/net/request_frames.h"

namespace tavrin::net {

namespace {

// Inclusive at both ends: inRange(52, 1, 52) is true.
bool inRange(int value, int low, int high) { return value >= low && value <= high; }

constexpr int kSpellSlots = 52;

}  // namespace

// Builds a whole frame outside sendFrame: marker, length 6 plus one byte when extra is positive,
// opcode, sequence, first byte, the optional second byte and a zeroed trailer. A negative extra
// counts as zero, so extra -3 gives length 6.
Bytes buildSmallFrame(std::uint8_t opcode, std::uint8_t sequence, std::uint8_t first, int extra,
                      std::uint8_t second) {
  Bytes frame{kFrameMarker};
  appendU16(frame, static_cast<std::uint16_t>(6 + std::max(extra, 0)));
  frame.push_back(opcode);
  frame.push_back(sequence);
  frame.push_back(first);
  if (extra > 0) frame.push_back(second);
  frame.insert(frame.end(), kFrameTrailerSize, 0);
  return frame;
}

// Trims spaces and tabs at both ends, keeps at most 15 bytes, then drops control bytes, so the
// result can be shorter than 15; "  Ann\t" becomes "Ann". An all-blank name yields an empty
// string, which inviteToGroup refuses.
std::string cleanInviteName(const std::string& name) {
  std::size_t begin = 0;
  std::size_t end = name.size();
  while (begin < end && (name[begin] == ' ' || name[begin] == '\t')) ++begin;
  while (end > begin && (name[end - 1] == ' ' || name[end - 1] == '\t')) --end;
  if (begin == end) return {};
  std::string cut = name.substr(begin, std::min<std::size_t>(end - begin, 15));
  std::string cleaned;
  for (const char c : cut) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) continue;
    cleaned.push_back(c);
  }
  return cleaned;
}

bool GameSession::requestMapBlock(std::uint16_t x, std::uint16_t y, std::uint8_t w,
                                  std::uint8_t h) {
  if (!canSend()) return false;
  Bytes body;
  appendU16(body, x);
  appendU16(body, y);
  body.insert(body.end(), {w, h, 0, 0});
  return sendFrame(0x05, body);
}

bool GameSession::walk(std::uint8_t direction, std::uint16_t x, std::uint16_t y,
                       std::uint16_t regionX, std::uint16_t regionY, std::uint8_t regionW,
                       std::uint8_t regionH, std::uint16_t checksum) {
  if (!canSend()) return false;
  Bytes body{direction, 0, 0};
  appendU16(body, x);
  appendU16(body, y);
  appendU16(body, regionX);
  appendU16(body, regionY);
  body.push_back(regionW);
  body.push_back(regionH);
  appendU16(body, checksum);
  if (!sendFrame(0x06, body)) return false;
  // Only after a successful send, the view centre moves one tile from (x, y) by direction modulo
  // 4: 0 lowers y, 1 raises x, 2 raises y, anything else lowers x. Direction 5 from (10, 10) gives
  // (11, 10).
  int cx = x;
  int cy = y;
  switch (direction % 4) {
    case 0: --cy; break;
    case 1: ++cx; break;
    case 2: ++cy; break;
    default: --cx; break;
  }
  viewCentreX = cx;
  viewCentreY = cy;
  viewCentreKnown = true;
  return true;
}

bool GameSession::pickUp(std::uint8_t mode) {
  if (!canSend()) return false;
  return sendFrame(0x07, {mode});
}

bool GameSession::dropItem(int slot, bool all) {
  // Unlike the other requests this one builds, scrambles and sends its frame itself; sendSequence
  // advances even when the send fails, and lastSendTime, which isIdle reads, moves only on
  // success.
  if (!canSend() || !inRange(slot, 1, inventoryCapacity(statusValues))) return false;
  Bytes frame = buildSmallFrame(0x08, sendSequence++, static_cast<std::uint8_t>(slot), 1,
                                all ? 1 : 0);
  scrambleFrame(frame);
  const bool sent = mapConnection.send(frame);
  if (sent) lastSendTime = now();
  return sent;
}

bool GameSession::sendOpcode09() {
  if (!canSend()) return false;
  return sendFrame(0x09, {0});
}

bool GameSession::sendEntityTile(int x, int y) {
  if (!canSend() || !inRange(x, 0, 65535) || !inRange(y, 0, 65535)) return false;
  Bytes body;
  appendU16(body, static_cast<std::uint16_t>(x));
  appendU16(body, static_cast<std::uint16_t>(y));
  return sendFrame(0x0A, body);
}

void GameSession::requestEntityDetails(std::uint32_t id) {
  // Id 0 and the own entity are never asked about.
  if (!canSend() || id == 0 || isOwnId(id)) return;
  const double nowSeconds =
      std::chrono::duration<double>(now().time_since_epoch()).count();
  int found = -1;
  // A repeat for an id already among the used slots is dropped within 3 seconds of its last
  // request; later it only refreshes that slot's time.
  for (int i = 0; i < detailsRequestCount; ++i) {
    if (detailsRequests[static_cast<std::size_t>(i)].entityId == id) {
      found = i;
      break;
    }
  }
  if (found >= 0) {
    DetailsRequestSlot& slot = detailsRequests[static_cast<std::size_t>(found)];
    if (nowSeconds - slot.requestedAt < 3.0) return;
    slot.requestedAt = nowSeconds;
  } else {
    // New ids fill unused slots first; once all are taken, detailsRequestNext overwrites them in
    // turn and wraps back to 0.
    std::size_t index = 0;
    if (detailsRequestCount < static_cast<int>(detailsRequests.size())) {
      index = static_cast<std::size_t>(detailsRequestCount++);
    } else {
      index = static_cast<std::size_t>(detailsRequestNext);
      detailsRequestNext = (detailsRequestNext + 1) % static_cast<int>(detailsRequests.size());
    }
    detailsRequests[index] = {id, nowSeconds};
  }
  Bytes body;
  appendU32(body, id);
  // The slot time is set before sending, so the next request for this id waits 3 seconds whatever
  // sendFrame returns.
  sendFrame(0x0C, body);
}

bool GameSession::sendChat(const std::string& text, bool shout) {
  if (!canSend() || text.empty()) return false;
  // The text is cut to 100 bytes, sent as counted text after the shout byte and closed by a zero
  // byte.
  const std::string_view cut = std::string_view(text).substr(0, 100);
  Bytes body{static_cast<std::uint8_t>(shout ? 1 : 0)};
  appendCountedText(body, cut);
  body.push_back(0);
  return sendFrame(0x0E, body);
}

bool GameSession::castSpell(int slot) {
  if (!canSend() || !inRange(slot, 1, kSpellSlots)) return false;
  return sendFrame(0x0F, {static_cast<std::uint8_t>(slot)});
}

bool GameSession::castSpellWithText(int slot, const std::string& text) {
  if (!canSend() || !inRange(slot, 1, kSpellSlots)) return false;
  // Cut to 63 bytes before zero bytes are removed, so the only zero in the text part is the one
  // appended below.
  std::string cut = text.substr(0, 63);
  cut.erase(std::remove(cut.begin(), cut.end(), '\0'), cut.end());
  Bytes body{static_cast<std::uint8_t>(slot)};
  appendBytes(body, cut);
  body.push_back(0);
  return sendFrame(0x0F, body);
}

bool GameSession::castSpellAtTarget(int slot, std::int32_t targetId) {
  // 0 and -2 are refused as targets here and in clickEntity.
  if (!canSend() || !inRange(slot, 1, kSpellSlots) || targetId == 0 || targetId == -2) {
    return false;
  }
  Bytes body{static_cast<std::uint8_t>(slot)};
  appendU32(body, static_cast<std::uint32_t>(targetId));
  return sendFrame(0x0F, body);
}

bool GameSession::turn(std::uint8_t direction) {
  if (!canSend()) return false;
  if (!sendFrame(0x11, {direction})) return false;
  // Every sent turn raises the count and restarts the timeout at 2.0, so the wait runs from the
  // latest turn; resetForEntry clears both.
  pendingTurnCount += 1;
  pendingTurnTimeout = 2.0;
  return true;
}

bool GameSession::sendAttack() {
  if (!canSend()) return false;
  return sendFrame(0x13, {0});
}

bool GameSession::throwItem(int slot, std::uint8_t flag) {
  if (!canSend() || !inRange(slot, 1, inventoryCapacity(statusValues))) return false;
  // The flag byte precedes the slot.
  return sendFrame(0x17, {flag, static_cast<std::uint8_t>(slot)});
}

bool GameSession::requestUserList() {
  if (!canSend()) return false;
  return sendFrame(0x18, {});
}

bool GameSession::whisper(const std::string& name, const std::string& text) {
  if (!canSend() || name.empty() || text.empty()) return false;
  Bytes body;
  // Name and text are each cut to 80 bytes before counting.
  appendCountedText(body, std::string_view(name).substr(0, 80));
  appendCountedText(body, std::string_view(text).substr(0, 80));
  body.push_back(0);
  return sendFrame(0x19, body);
}

bool GameSession::setServerOption(std::uint8_t code, std::uint8_t value) {
  if (!canSend()) return false;
  return sendFrame(0x1B, {0, code, value});
}

bool GameSession::toggleServerOption(std::uint8_t code) {
  if (!canSend()) return false;
  // The same request as setServerOption, sent without the value byte.
  return sendFrame(0x1B, {0, code});
}

bool GameSession::useItem(int slot) {
  if (!canSend() || !inRange(slot, 1, inventoryCapacity(statusValues))) return false;
  return sendFrame(0x1C, {static_cast<std::uint8_t>(slot)});
}

bool GameSession::sendEmote(std::uint32_t code) {
  if (!canSend() || code >= 256) return false;
  // Codes must fit a byte; the byte sent is code minus 11 wrapped to 8 bits, so code 11 sends 0
  // and code 3 sends 248.
  return sendFrame(0x1D, {static_cast<std::uint8_t>((code - 11) & 0xFF)});
}

bool GameSession::takeOff(std::uint8_t code) {
  if (!canSend()) return false;
  // Only codes listed in kEquipmentCodes are sent.
  if (std::find(kEquipmentCodes.begin(), kEquipmentCodes.end(), code) == kEquipmentCodes.end()) {
    return false;
  }
  return sendFrame(0x1F, {code});
}

bool GameSession::takeOffAll() {
  if (!canSend()) return false;
  bool any = false;
  for (const std::uint8_t code : kEquipmentCodes) {
    // canSend is checked again before each code, so the loop stops once sending is no longer
    // possible; true means at least one frame went out.
    if (!canSend()) break;
    if (sendFrame(0x1F, {code})) any = true;
  }
  return any;
}

bool GameSession::sendOpcode20() {
  if (!canSend()) return false;
  return sendFrame(0x20, {0});
}

bool GameSession::dropGold(std::uint32_t amount) {
  if (!canSend() || amount == 0) return false;
  Bytes body;
  appendU32(body, amount);
  return sendFrame(0x24, body);
}

bool GameSession::requestStatusPage() {
  if (!canSend()) return false;
  return sendFrame(0x2D, {0});
}

bool GameSession::requestStatusPageMode1() {
  if (!canSend()) return false;
  return sendFrame(0x2D, {1});
}

bool GameSession::inviteToGroup(const std::string& name) {
  if (!canSend()) return false;
  const std::string cleaned = cleanInviteName(name);
  if (cleaned.empty()) return false;
  Bytes body;
  appendCountedText(body, cleaned);
  return sendFrame(0x2E, body);
}

bool GameSession::swapItems(int a, int b) {
  const int capacity = inventoryCapacity(statusValues);
  if (!canSend() || !inRange(a, 1, capacity) || !inRange(b, 1, capacity) || a == b) return false;
  // Sub-type 0 swaps inventory slots and sub-type 1 (swapSpells) spell slots; equal or
  // out-of-range slots are refused.
  return sendFrame(0x30, {0, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
}

bool GameSession::swapSpells(int a, int b) {
  if (!canSend() || !inRange(a, 1, kSpellSlots) || !inRange(b, 1, kSpellSlots) || a == b) {
    return false;
  }
  return sendFrame(0x30, {1, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
}

bool GameSession::requestRefresh() {
  if (!canSend()) return false;
  return sendFrame(0x38, {0});
}

bool GameSession::travelTo(std::uint32_t mapId, std::uint32_t x, std::uint32_t y) {
  // All three values must fit 16 bits.
  if (!canSend() || mapId > 65535 || x > 65535 || y > 65535) return false;
  Bytes body;
  appendU16(body, static_cast<std::uint16_t>(mapId));
  appendU16(body, static_cast<std::uint16_t>(x));
  appendU16(body, static_cast<std::uint16_t>(y));
  return sendFrame(0x3F, body);
}

bool GameSession::clickEntity(std::int32_t id) {
  if (!canSend() || id == 0 || id == -2) return false;
  Bytes body{0};
  appendU32(body, static_cast<std::uint32_t>(id));
  return sendFrame(0x43, body);
}

bool GameSession::sendExchange(std::uint8_t type, std::int32_t partnerId, int slot, int count,
                               std::uint32_t gold) {
  if (!canSend() || partnerId == 0) return false;
  Bytes body{type};
  appendU32(body, static_cast<std::uint32_t>(partnerId));
  // After the type and partner id come four bytes: the slot and zeros for 1, the slot, count's low
  // byte and zeros for 2, the gold for 3, zeros otherwise. A count of 300 sends 44.
  switch (type) {
    case 1:
      body.insert(body.end(), {static_cast<std::uint8_t>(slot), 0, 0, 0});
      break;
    case 2:
      body.insert(body.end(),
                  {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(count & 0xFF), 0, 0});
      break;
    case 3:
      appendU32(body, gold);
      break;
    default:
      body.insert(body.end(), 4, 0);
      break;
  }
  return sendFrame(0x4A, body);
}

bool GameSession::exchangeStart(std::int32_t partnerId) {
  return sendExchange(0, partnerId, 0, 0, 0);
}

bool GameSession::exchangeAddItem(std::int32_t partnerId, int slot) {
  if (!inRange(slot, 1, inventoryCapacity(statusValues))) return false;
  return sendExchange(1, partnerId, slot, 0, 0);
}

bool GameSession::exchangeAddItemCount(std::int32_t partnerId, int slot, int count) {
  // Only count's low byte is sent, so a count such as 256 whose low byte is 0 is refused.
  if (!inRange(slot, 1, inventoryCapacity(statusValues)) || (count & 0xFF) == 0) return false;
  return sendExchange(2, partnerId, slot, count, 0);
}

bool GameSession::exchangeAddGold(std::int32_t partnerId, std::uint32_t amount) {
  return sendExchange(3, partnerId, 0, 0, amount);
}

bool GameSession::exchangeCancel(std::int32_t partnerId) {
  return sendExchange(4, partnerId, 0, 0, 0);
}

bool GameSession::exchangeConfirm(std::int32_t partnerId) {
  if (!sendExchange(5, partnerId, 0, 0, 0)) return false;
  // The own OK is marked only after a successful send and only for the open exchange with this
  // partner; handleExchange reads this flag to tell an acknowledgement of the own OK from the
  // partner's OK.
  if (exchange.active && exchange.partnerId == static_cast<std::uint32_t>(partnerId)) {
    exchange.confirmFlags[0] = 1;
  }
  return true;
}

bool GameSession::sendReadyNotice() {
  if (!canSend()) return false;
  return sendFrame(0x4F, {0, 0, 0});
}

bool GameSession::requestMetadataBlob(const std::string& name) {
  // Names of 1 to 200 bytes are accepted.
  if (!canSend() || name.empty() || name.size() > 200) return false;
  Bytes body{0};
  appendCountedText(body, name);
  return sendFrame(0x7B, body);
}

bool GameSession::requestMetadataList() {
  if (!canSend()) return false;
  return sendFrame(0x7B, {1});
}

bool GameSession::requestRanking(std::uint32_t category, std::int32_t page) {
  // The last byte is (page + 1) * 10, so pages 0 to 24 fit (24 sends 250, 25 would need 260); the
  // sum is taken in 64 bits so a large page cannot overflow.
  if (!canSend() || category > 255 || page < 0 || (static_cast<std::int64_t>(page) + 1) * 10 > 255) {
    return false;
  }
  Bytes body{0, 0, static_cast<std::uint8_t>(category)};
  body.insert(body.end(), 9, 0);
  body.push_back(static_cast<std::uint8_t>((page + 1) * 10));
  return sendFrame(0x7D, body);
}

bool GameSession::requestEntityNames() {
  if (!canSend() || namesGivenUp) return false;
  // After three requests with no names received the next call gives up: it sets namesGivenUp and
  // clears namesWanted, and every later call returns false until resetForEntry resets them.
  if (!namesReceived && namesRequestCount >= 3) {
    namesWanted = false;
    namesGivenUp = true;
    return false;
  }
  const bool sent = sendFrame(0x8A, {0});
  // Requests sent after names have arrived are not counted.
  if (sent && !namesReceived) ++namesRequestCount;
  return sent;
}

}  // namespace tavrin::net
