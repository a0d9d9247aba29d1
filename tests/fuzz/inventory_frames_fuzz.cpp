// The frames about the player's own state as the dispatcher decodes them:
// status, inventory, equipment and spell slots, timed effects, the exchange,
// the group list, paper, the throw prompt, server text (with the stale-entity
// drop) and chat lines and notices. Two sessions take the same bodies in
// frames whose trailers differ: without a key table one frame ends in zero
// bytes and the other in 0xFF bytes; with a key table (bit 0 of the first
// input byte) the frames come under derived keys with different salts and
// different bytes where the zero bytes stand. After every frame both
// sessions must hold the same records, since the trailer is never read, and
// the records must keep their limits.
//
// After the first byte the input is a run of records [selector][u16 BE body
// length][body]; the selector picks the opcode (modulo the table below), a
// body shorter than announced is cut at the input's end.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/net/own_state_dump.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::fuzz {

namespace {

using net::Bytes;
using net::GameSession;

constexpr std::uint8_t kOpcodes[] = {0x08, 0x0F, 0x10, 0x37, 0x38, 0x17, 0x18, 0x3A, 0x3F,
                                     0x42, 0x63, 0x1B, 0x35, 0x4E, 0x58, 0x0A, 0x0D};
constexpr std::size_t kOpcodeCount = sizeof(kOpcodes);
// Room for the salt under a derived key.
constexpr std::size_t kMaxBody = net::kMaxFrameBody - 3;

const std::string& keyTable() {
  static const std::string table = net::buildKeyTable("Tester");
  return table;
}

// A session at a fixed time with a few entities: two that the current list
// named, two it did not, and a player.
void prepare(GameSession& session, bool keyed) {
  net::NetTiming timing;
  timing.clock = [] { return GameSession::Clock::time_point(std::chrono::hours(3)); };
  session.setTiming(std::move(timing));
  if (keyed) session.keyTable = keyTable();
  session.entityListGeneration = 4;
  const int kinds[] = {1, 2, 3, 1, 0};
  const int generations[] = {4, 4, 3, 0, 1};
  for (std::uint32_t i = 0; i < 5; ++i) {
    net::SessionEntity& e = session.entities[500 + i];
    e.id = 500 + i;
    e.kind = kinds[i];
    e.listGeneration = generations[i];
  }
}

// The frame the second session gets: the same body, other trailer bytes.
Bytes otherTrailer(std::uint8_t opcode, const Bytes& body, std::uint8_t sequence, bool keyed) {
  const bool salted = keyed && !net::receivesWithStaticKey(opcode);
  Bytes frame = test::clientBoundFrame(keyed ? &keyTable() : nullptr, opcode, body, sequence, 0xC3, 0x9E71);
  const std::size_t zeros = frame.size() - net::kFrameTrailerSize - (salted ? 3 : 0);
  for (std::size_t i = zeros; i < zeros + net::kFrameTrailerSize; ++i) frame[i] ^= 0xFF;
  return frame;
}

std::string chatDump(const GameSession& s) {
  std::string out;
  for (const net::ChatMessage& m : s.chatQueue) out += std::to_string(m.speakerId) + ":" + std::to_string(m.type) + ":" + m.text + "|";
  for (const std::string& n : s.notices) out += "notice:" + n + "|";
  return out;
}

void checkLimits(const GameSession& s) {
  fuzzCheck(s.chatQueue.size() <= GameSession::kMaxPendingChat, "the chat queue outgrew its bound");
  fuzzCheck(s.serverText.size() <= 4096, "a server text is longer than 4096 bytes");
  for (const char c : s.serverText) {
    const auto b = static_cast<unsigned char>(c);
    fuzzCheck(b == '\n' || (b >= 0x20 && b != 0x7F), "a server text kept a control byte");
  }
  fuzzCheck(s.paperCounter == 0 || s.paper.mode != 2 || s.paper.slot <= 51, "an editable paper beyond slot 51");
  auto uniqueKeys = [](const auto& list, auto key) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        if (key(list[i]) == key(list[j])) return false;
      }
    }
    return true;
  };
  fuzzCheck(uniqueKeys(s.inventory, [](const net::InventoryItem& i) { return i.slot; }), "two inventory entries share a slot");
  fuzzCheck(uniqueKeys(s.equipment, [](const net::EquipmentItem& i) { return i.code; }), "two equipment entries share a code");
  fuzzCheck(uniqueKeys(s.spells, [](const net::SpellSlot& i) { return i.slot; }), "two spells share a slot");
  fuzzCheck(uniqueKeys(s.timedEffects,
                       [](const net::TimedEffect& e) { return std::to_string(e.byId) + e.name + "#" + std::to_string(e.id); }),
            "two timed effects share a key");
  for (const net::TimedEffect& e : s.timedEffects) fuzzCheck(e.seconds != 0, "a timed effect of 0 seconds is kept");
  for (const net::InventoryItem& i : s.inventory) {
    fuzzCheck(i.slot >= 0 && i.slot < 256 && i.icon >= 0 && i.icon < 0xC000, "an inventory entry out of its byte ranges");
  }
  fuzzCheck(std::is_partitioned(s.groupMembers.begin(), s.groupMembers.end(),
                                [](const net::GroupMember& m) { return m.highlighted; }),
            "a highlighted group member after another");
  for (const auto& [id, e] : s.entities) fuzzCheck(e.kind == 0 || e.listGeneration == s.entityListGeneration || s.serverTextStaleDrops == 0,
                                                   "a stale entity survived a stale drop");
}

}  // namespace

int fuzzInventoryFrames(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool keyed = (data[0] & 1) != 0;
  GameSession a;
  GameSession b;
  prepare(a, keyed);
  prepare(b, keyed);
  std::size_t at = 1;
  std::uint8_t sequence = 0;
  while (at < size) {
    const std::uint8_t opcode = kOpcodes[data[at++] % kOpcodeCount];
    std::size_t length = 0;
    if (at < size) length = std::size_t{data[at++]} << 8;
    if (at < size) length |= data[at++];
    length = std::min({length, size - at, kMaxBody});
    const Bytes body(data + at, data + at + length);
    at += length;

    const Bytes first = test::clientBoundFrame(keyed ? &keyTable() : nullptr, opcode, body, sequence);
    const Bytes second = otherTrailer(opcode, body, sequence, keyed);
    ++sequence;
    a.receiveBuffer.insert(a.receiveBuffer.end(), first.begin(), first.end());
    b.receiveBuffer.insert(b.receiveBuffer.end(), second.begin(), second.end());
    a.dispatchPackets();
    b.dispatchPackets();
    fuzzCheck(a.receiveBuffer.empty() && b.receiveBuffer.empty(), "a whole frame stayed in the receive buffer");
    fuzzCheck(net::dumpOwnState(a) == net::dumpOwnState(b), "the trailer's bytes changed a record");
    fuzzCheck(chatDump(a) == chatDump(b), "the trailer's bytes changed a chat line or notice");
    checkLimits(a);
    if (a.chatQueue.size() > 32) {
      a.chatQueue.clear();
      b.chatQueue.clear();
    }
    a.notices.clear();
    b.notices.clear();
  }
  fuzzConsume(net::dumpOwnState(a).size());
  return 0;
}

namespace {

using Frames = std::vector<std::pair<std::uint8_t, Bytes>>;

std::vector<std::uint8_t> seedOf(bool keyed, const Frames& frames) {
  std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(keyed ? 1 : 0)};
  for (const auto& [opcode, body] : frames) {
    const auto found = std::find(std::begin(kOpcodes), std::end(kOpcodes), opcode);
    seed.push_back(static_cast<std::uint8_t>(found - std::begin(kOpcodes)));
    net::appendU16(seed, static_cast<std::uint16_t>(body.size()));
    seed.insert(seed.end(), body.begin(), body.end());
  }
  return seed;
}

net::GroupMember groupMember(std::uint32_t id, const std::string& name, bool highlighted) {
  net::GroupMember m;
  m.id = id;
  m.name = name;
  m.highlighted = highlighted;
  m.face = 2;
  m.hair = 5;
  m.hairDye = 1;
  m.helmet = highlighted ? 12 : -1;
  m.helmetDye = highlighted ? 3 : -1;
  m.maxVita = 100;
  m.vita = 80;
  m.maxMana = 50;
  m.mana = 50;
  return m;
}

}  // namespace

FuzzSeeds inventoryFramesSeeds() {
  net::StatusValues values;
  values.level = 12;
  values.vita = 80;
  values.maxVita = 100;
  values.gold = 1500;
  values.armorClass = -3;
  values.inventorySize = 52;
  const test::StatusTail tail{0, false, true, false, 0x12};
  net::InventoryItem sword{0, 12, 3, "Iron Sword", "A plain blade.", 1, 1, 2, 3};
  net::InventoryItem apples{4, 30, 0, "Apple", "Sweet.", 20, 0, 0, 0};
  net::PaperText letter{2, 6, 40, 12, "Dear Bren,\nsee you at the well."};
  Bytes notice{8};
  net::appendU16(notice, 14);
  net::appendBytes(notice, "Server restart");
  Bytes said{0};
  net::appendU32(said, 601);
  net::appendCountedText(said, "Alda: hello");

  const Frames status = {
      {0x08, test::statusBody(0x78, values, tail)},
      {0x08, test::statusBody(0x88, {}, tail)},
      {0x08, test::blackoutStatusBody(true, 1)},
      {0x4E, test::throwPromptBody(2)},
      {0x58, test::serverTextBody("Welcome!\n\tEnjoy.")},
      {0x58, test::staleEntityDropBody()},
      {0x0A, notice},
      {0x0D, said},
  };
  const Frames inventory = {
      {0x0F, test::inventorySlotBody(sword)},
      {0x0F, test::inventorySlotBody(apples, false)},
      {0x10, test::inventoryClearBody(4)},
      {0x37, test::equipmentSlotBody({1, 12, 3, "Iron Sword", "A plain blade.", 1})},
      {0x38, test::equipmentClearBody(1)},
      {0x17, test::spellSlotBody({0, 1, "Heal", "Mends wounds."})},
      {0x17, test::spellSlotBody({1, 2, "Light", ""}, false)},
      {0x18, test::spellClearBody(1)},
      {0x3A, test::timedEffectByNameBody("Haste", 30)},
      {0x3F, test::timedEffectByNumberBody(7, 60)},
      {0x3A, test::timedEffectByNameBody("Haste", 0)},
  };
  const Frames exchange = {
      {0x42, test::exchangeStartBody(601, "Alda", 14)},
      {0x42, test::exchangeCountRequestBody(4)},
      {0x42, test::exchangeItemBody(false, {12, 3, "Iron Sword"})},
      {0x42, test::exchangeItemBody(true, {-1, 0, "Cap"})},
      {0x42, test::exchangeGoldBody(true, 250)},
      {0x42, test::exchangeConfirmBody(1)},
      {0x42, test::exchangeConfirmBody(0, "The exchange is done.")},
      {0x42, test::exchangeStartBody(602, "Bren", 3)},
      {0x42, test::exchangeCancelBody("Bren cancelled.")},
      {0x63, test::groupListBody({groupMember(601, "Alda", false), groupMember(602, "Bren", true)})},
      {0x1B, test::editablePaperBody(letter)},
      {0x35, test::readOnlyPaperBody(letter)},
  };
  Frames all = status;
  all.insert(all.end(), inventory.begin(), inventory.end());
  all.insert(all.end(), exchange.begin(), exchange.end());
  FuzzSeeds seeds;
  for (const bool keyed : {false, true}) {
    seeds.push_back(seedOf(keyed, status));
    seeds.push_back(seedOf(keyed, inventory));
    seeds.push_back(seedOf(keyed, exchange));
    seeds.push_back(seedOf(keyed, all));
  }
  return seeds;
}

}  // namespace tavrin::fuzz
