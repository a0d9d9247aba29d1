/*
 * Scrambles frame bodies. Opcode lists choose the static key. Otherwise a 9-byte key is picked
 * from an MD5-built table of the character name, indexed by salt bytes that the sender appends
 * after L and the receiver reads back. xorPacketBody is its own inverse, so one call serves both
 * ways. The salt lies past the new L, so scrambling after the send key is derived leaves the salt
 * readable.
 */
#include "client/net/packet_cipher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "client/net/md5.h"
#include "config/build_settings.h"

namespace tavrin::net {

namespace {

constexpr std::uint8_t kClientStaticOpcodes[] = {0x02, 0x03, 0x04, 0x0B, 0x15, 0x26, 0x3A, 0x42,
                                                 0x43, 0x4B, 0x50, 0x57, 0x62, 0x71, 0x73, 0x7B};
constexpr std::uint8_t kServerStaticOpcodes[] = {0x02, 0x03, 0x0A, 0x40, 0x44,
                                                 0x5E, 0x60, 0x62, 0x66, 0x6F};

// The key is the first 9 bytes of a 10-byte constant (9 characters and the terminator).
FrameKey staticKey() {
  static_assert(sizeof(config::kStaticPacketKey) == 10, "the static key is 9 characters");
  FrameKey key{};
  std::memcpy(key.data(), config::kStaticPacketKey, key.size());
  return key;
}

// Only the first 1024 table characters are used. Example: base 5 and m 2 make byte i come from (5
// + i*(4+3i)) mod 1024, so i=0 gives 5, i=1 gives 12 and i=2 gives 25.
FrameKey pickKey(const std::string& keyTable, unsigned base, unsigned m) {
  if (keyTable.size() < kKeyTableIndexed) throw std::out_of_range("key table too short");
  FrameKey key{};
  for (unsigned i = 0; i < key.size(); ++i) {
    const unsigned index = (base + i * (m * m + 3 * i)) % kKeyTableIndexed;
    key[i] = static_cast<std::uint8_t>(keyTable[index]);
  }
  return key;
}

}  // namespace

bool sendsWithStaticKey(std::uint8_t opcode) {
  return std::find(std::begin(kClientStaticOpcodes), std::end(kClientStaticOpcodes), opcode) !=
         std::end(kClientStaticOpcodes);
}

bool receivesWithStaticKey(std::uint8_t opcode) {
  return std::find(std::begin(kServerStaticOpcodes), std::end(kServerStaticOpcodes), opcode) !=
         std::end(kServerStaticOpcodes);
}

// Each body byte i is XORed with key byte i mod 9, with the block number i/9 (mod 256) unless that
// equals the sequence byte, and with the sequence byte. Example with seq 3: byte 20 takes key[2],
// then 2, then 3. Byte 27 is in block 3, which equals seq, so it takes only key[0] and 3.
void xorPacketBody(Bytes& frame, const FrameKey& key) {
  if (frame.size() < 5) return;
  const std::size_t length = frameLength(frame);
  if (length < 5) return;
  // Scrambling stops at whichever ends first, the bytes present or L, so a short frame is never
  // read past its end.
  const std::size_t n = std::min(frame.size() - 5, length - 5);
  const std::uint8_t seq = frame[4];
  for (std::size_t i = 0; i < n; ++i) {
    const auto block = static_cast<std::uint8_t>((i / 9) % 256);
    std::uint8_t b = frame[5 + i] ^ key[i % 9];
    if (block != seq) b ^= block;
    b ^= seq;
    frame[5 + i] = b;
  }
}

void applyStaticKey(Bytes& frame) { xorPacketBody(frame, staticKey()); }

void applyFrameKey(Bytes& frame, std::span<const std::uint8_t> key) {
  // Only the first 9 bytes of a longer key are used.
  if (key.size() < 9) return;
  FrameKey k{};
  std::copy_n(key.begin(), k.size(), k.begin());
  xorPacketBody(frame, k);
}

std::string buildKeyTable(std::string_view characterName) {
  // The table starts at 32 hex characters and each pass appends 32 more, so 33*32 = 1056 =
  // kKeyTableLength.
  std::string table = md5Hex(md5Hex(characterName));
  table.reserve(kKeyTableLength);
  for (int pass = 0; pass < 32; ++pass) table += md5Hex(table);
  return table;
}

FrameKey deriveSendKeyWithSalt(const std::string& keyTable, Bytes& frame, std::uint8_t c,
                               std::uint16_t d) {
  // d is the table base and c the multiplier, in that order.
  const FrameKey key = pickKey(keyTable, d, c);
  // A complete frame is L + 3 bytes, so index L + 3 is just past its end. The salt goes there,
  // after the trailing zeros: the masked low byte of d, then c, then the high byte of d.
  const std::size_t grown = static_cast<std::size_t>(frameLength(frame)) + 3;
  const auto maskedD = static_cast<std::uint16_t>(d ^ config::kSendSaltMask16);
  frame.resize(grown + 3, 0);
  frame[grown] = static_cast<std::uint8_t>(maskedD & 0xFF);
  frame[grown + 1] = static_cast<std::uint8_t>(c ^ config::kSendSaltMask8);
  frame[grown + 2] = static_cast<std::uint8_t>(maskedD >> 8);
  setFrameLength(frame, static_cast<std::uint16_t>(grown));
  return key;
}

FrameKey deriveSendKey(const std::string& keyTable, Bytes& frame) {
  // The salt only has to vary; the peer reads it back from the frame.
  const auto c = static_cast<std::uint8_t>(std::rand() & 0xFF);
  const auto d = static_cast<std::uint16_t>(std::rand() & 0xFFFF);
  return deriveSendKeyWithSalt(keyTable, frame, c, d);
}

FrameKey deriveReceiveKey(const std::string& keyTable, const Bytes& frame, int direction) {
  const std::size_t length = frameLength(frame);
  // The salt sits at bytes L..L+2, so the frame needs more than L + 2 bytes.
  if (frame.size() < kFrameHeadSize || frame.size() <= length + 2) {
    throw std::out_of_range("frame too short for its salt");
  }
  const unsigned s0 = frame[length], s1 = frame[length + 1], s2 = frame[length + 2];
  // Direction 1 undoes exactly the masks deriveSendKeyWithSalt applied, so base and m come back as
  // the d and c it used.
  const unsigned mask16 = direction == 0 ? config::kReceiveSaltMask16 : config::kSendSaltMask16;
  const unsigned mask8 = direction == 0 ? config::kReceiveSaltMask8 : config::kSendSaltMask8;
  const unsigned base = ((s2 << 8) | s0) ^ mask16;
  const unsigned m = s1 ^ mask8;
  return pickKey(keyTable, base, m);
}

}  // namespace tavrin::net
