// The own player's status frame (0x08), the throw prompt (0x4E) and server
// text (0x58). Every length the handlers compare is the body's end, before
// the frame's trailer, so the trailer never stands in for a missing field.
#include <algorithm>
#include <iterator>

#include "client/net/frame_fields.h"
#include "client/net/game_session.h"

namespace tavrin::net {
namespace {

constexpr std::uint8_t kIgnoreBlockingBit = 0x80;
constexpr std::uint8_t kStatsBlockBit = 0x40;
constexpr std::uint8_t kGaugesBlockBit = 0x20;
constexpr std::uint8_t kWealthBlockBit = 0x10;
constexpr std::uint8_t kHasBlocksBit = 0x08;
// Flag values that are forms of their own rather than bit sets.
constexpr std::uint8_t kClearIgnoreBlockingFlag = 0x08;
constexpr std::uint8_t kBlackoutFlag = 0x38;

constexpr std::size_t kStatsBlockSize = 29;
constexpr std::size_t kGaugesBlockSize = 8;
constexpr std::size_t kWealthBlockSize = 9;

constexpr std::size_t kMaxServerTextBytes = 4096;

// A line feed stays, a tab becomes a space, other control bytes and DEL go;
// the rest (printable ASCII and every byte from 0x80 up) stays. The result
// is cut to kMaxServerTextBytes.
std::string sanitiseServerText(const std::string& raw) {
  std::string out;
  out.reserve(std::min(raw.size(), kMaxServerTextBytes));
  for (const char c : raw) {
    if (out.size() == kMaxServerTextBytes) break;
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') {
      out.push_back('\n');
    } else if (b == '\t') {
      out.push_back(' ');
    } else if (b >= 0x20 && b != 0x7F) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

void GameSession::handleStatus(const FrameFields& f) {
  const std::size_t len = f.len();
  if (len < 6) return;
  const std::uint8_t flag = f.u8(5);
  if ((flag & kIgnoreBlockingBit) != 0) ignoreBlocking = true;
  if (flag == kClearIgnoreBlockingFlag) ignoreBlocking = false;
  if (flag == kBlackoutFlag) {
    if (len > 28) screenBlackout = f.u8(28) != 0;
    if (len > 29) reversedControls = f.u8(29);
    return;
  }
  if ((flag & kHasBlocksBit) == 0) return;

  // Each block the flag names takes its place whether or not the frame holds
  // it, so the blocks after it and the tail are looked for further on.
  std::size_t at = 6;
  if ((flag & kStatsBlockBit) != 0) {
    if (f.has(at, kStatsBlockSize)) {
      statusValues.nation = f.u8(7);
      statusValues.totem = f.u8(8);
      statusValues.level = f.u8(10);
      statusValues.maxVita = static_cast<int>(f.u32(11));
      statusValues.maxMana = static_cast<int>(f.u32(15));
      statusValues.might = f.u8(19);
      statusValues.will = f.u8(20);
      statusValues.grace = f.u8(23);
      statusValues.armorClass = static_cast<std::int8_t>(f.u8(26));
      statusValues.inventorySize = f.u8(34);
      statusValid = true;
    }
    at += kStatsBlockSize;
  }
  if ((flag & kGaugesBlockBit) != 0) {
    if (f.has(at, kGaugesBlockSize)) {
      statusValues.vita = static_cast<int>(f.u32(at));
      statusValues.mana = static_cast<int>(f.u32(at + 4));
      statusValid = true;
    }
    at += kGaugesBlockSize;
  }
  if ((flag & kWealthBlockBit) != 0) {
    if (f.has(at, kWealthBlockSize)) {
      statusValues.exp = static_cast<int>(f.u32(at));
      statusValues.gold = f.u32(at + 4);
      statusValues.expPercent = f.u8(at + 8);
      statusValid = true;
    }
    at += kWealthBlockSize;
  }
  if (len > at) reversedControls = f.u8(at);
  if (len > at + 1) screenBlackout = f.u8(at + 1) != 0;
  if (len > at + 5) {
    const std::uint8_t markers = f.u8(at + 5);
    newGift = (markers & 0x01) != 0;
    newMail = (markers & 0x10) != 0;
  }
  if (f.has(at + 7, 4)) playerFlags = f.u32(at + 7);
}

void GameSession::handleThrowPrompt(const FrameFields& f) {
  if (f.len() < 6 || f.u8(5) == 0) return;
  throwPromptValue = f.u8(5);
  ++throwPromptCounter;
}

void GameSession::handleServerText(const FrameFields& f) {
  if (f.len() < 6) return;
  ++serverTextPackets;
  if (f.u8(5) == 0) {
    // The entities the last list did not name are gone; players stay.
    ++serverTextStaleDrops;
    for (auto it = entities.begin(); it != entities.end();) {
      const SessionEntity& e = it->second;
      it = (e.kind != 0 && e.listGeneration != entityListGeneration) ? entities.erase(it) : std::next(it);
    }
    return;
  }
  const std::size_t n = f.u16(6);
  if (f.len() < 8 || !f.has(8, n)) {
    ++serverTextRejected;
    return;
  }
  serverText = sanitiseServerText(f.text(8, n));
  ++serverTextCounter;
  ++serverTextAccepted;
}

}  // namespace tavrin::net
