/*
 * Tests the frame body cipher, which opcodes use the static key, and how per-frame keys are
 * derived from a key table built from a name. The tests rely on buildFrame's layout: a five-byte
 * header with the sequence at byte 4 and a big-endian length L at bytes 1 and 2, the body from
 * offset 5, and three trailing bytes after it, so that L equals the size minus three.
 * xorPacketBody mixes each body byte with the nine-byte key, the sequence and the block index.
 * deriveSendKeyWithSalt picks key bytes from the table and appends a masked three-byte salt, and
 * deriveReceiveKey reads that salt back to rebuild the same key.
 */
#include "client/net/packet_cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "client/net/md5.h"
#include "config/build_settings.h"

namespace tavrin::net {
namespace {

// Nine different bytes, so every position within a block can be told apart in the output.
const FrameKey kKey{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};

// With a zero body, each ciphered byte is the keystream byte itself, so it can be compared
// directly against key ^ block ^ sequence.
Bytes zeroBodyFrame(std::size_t bodySize, std::uint8_t sequence, std::uint8_t opcode = 0x10) {
  return buildFrame(opcode, sequence, Bytes(bodySize, 0));
}

TEST(PacketCipherTest, EachBlockAddsItsIndexExceptTheBlockThatEqualsTheSequence) {
  // Sequence 1, three 9-byte blocks of zeros: block 0 adds 0, block 1 equals
  // the sequence (no block XOR), block 2 adds 2; every byte adds the sequence.
  Bytes frame = zeroBodyFrame(27, 1);
  xorPacketBody(frame, kKey);
  for (std::size_t i = 0; i < 27; ++i) {
    const std::uint8_t block = i < 18 ? 0 : 2;
    // For example, body byte 20 is in block 2 at key index 2, so it is expected to become kKey[2]
    // ^ 2 ^ 1.
    EXPECT_EQ(frame[5 + i], kKey[i % 9] ^ block ^ 1) << "body byte " << i;
  }
}

// 258 blocks run past an 8-bit block counter, so the block index is taken modulo 256: block 256
// acts as block 0, and block 257 acts as block 1.
TEST(PacketCipherTest, BlockIndexWrapsAfterBlock255) {
  const std::uint8_t seq = 5;
  Bytes frame = zeroBodyFrame(9 * 258, seq);
  xorPacketBody(frame, kKey);
  EXPECT_EQ(frame[5 + 9 * 255], kKey[0] ^ 255 ^ seq);  // block 255
  EXPECT_EQ(frame[5 + 9 * 256], kKey[0] ^ seq);        // block 256 counts as 0
  // This is byte 4 of block 257: key index 4, and 257 mod 256 gives block value 1.
  EXPECT_EQ(frame[5 + 9 * 257 + 4], kKey[4] ^ 1 ^ seq);
  EXPECT_EQ(frame[5 + 9 * 5], kKey[0] ^ seq);  // block 5 equals the sequence
}

// Only the body is ciphered; the five header bytes and the three trailer bytes after a 20-byte
// body must stay byte for byte as built.
TEST(PacketCipherTest, LeavesHeaderAndTrailingBytesAlone) {
  Bytes frame = zeroBodyFrame(20, 7, 0x3A);
  const Bytes before = frame;
  xorPacketBody(frame, kKey);
  EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 5, before.begin()));
  EXPECT_TRUE(std::equal(frame.end() - 3, frame.end(), before.end() - 3));
}

// Each step is an XOR with values that depend only on the key, the sequence and the position, so a
// second pass restores the frame. The sizes cover an empty body, less than one block, exactly one
// block, just over one block, and many blocks.
TEST(PacketCipherTest, IsItsOwnInverse) {
  std::mt19937 rng(42);
  for (std::size_t size : {0u, 1u, 8u, 9u, 10u, 100u, 2400u}) {
    Bytes body(size);
    for (auto& b : body) b = static_cast<std::uint8_t>(rng());
    Bytes frame = buildFrame(0x33, static_cast<std::uint8_t>(rng()), body);
    const Bytes original = frame;
    xorPacketBody(frame, kKey);
    // An empty body has nothing to change, so only non-empty frames must differ after one pass.
    if (size > 0) {
      EXPECT_NE(frame, original);
    }
    xorPacketBody(frame, kKey);
    EXPECT_EQ(frame, original) << size;
  }
}

// The range is bounded by both the length field and the actual vector size. Length 500 claims far
// more than the nine bytes present, yet only body bytes 5..8 change and the vector does not grow.
TEST(PacketCipherTest, LengthBeyondTheBytesPresentOnlyTouchesWhatIsThere) {
  Bytes frame = zeroBodyFrame(4, 0);  // 12 bytes
  setFrameLength(frame, 500);
  frame.resize(9);
  xorPacketBody(frame, kKey);
  ASSERT_EQ(frame.size(), 9u);
  // With sequence 0 in block 0, each body byte becomes the plain key byte.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(frame[5 + i], kKey[i]);
}

// Three cases leave the frame unchanged: a four-byte frame shorter than its header, a length field
// of 4 that ends before the body offset 5, and a key one byte short of nine.
TEST(PacketCipherTest, ShortFramesAndSmallLengthsStayUnchanged) {
  Bytes tiny{0xAA, 0x00, 0x10, 0x01};
  const Bytes tinyCopy = tiny;
  xorPacketBody(tiny, kKey);
  EXPECT_EQ(tiny, tinyCopy);

  Bytes smallLength = zeroBodyFrame(6, 0);
  setFrameLength(smallLength, 4);
  const Bytes copy = smallLength;
  xorPacketBody(smallLength, kKey);
  EXPECT_EQ(smallLength, copy);

  Bytes frame = zeroBodyFrame(6, 0);
  const Bytes frameCopy = frame;
  // The span has eight bytes instead of nine, and the frame is expected to stay exactly as it was.
  applyFrameKey(frame, std::span<const std::uint8_t>(kKey.data(), 8));  // 8-byte key
  EXPECT_EQ(frame, frameCopy);
}

// The static key is config::kStaticPacketKey read as bytes. With sequence 0, block 0 and a zero
// body, the output shows those bytes unmixed.
TEST(PacketCipherTest, StaticKeyIsTheConfiguredText) {
  Bytes frame = zeroBodyFrame(9, 0, 0x03);
  applyStaticKey(frame);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(frame[5 + i], static_cast<std::uint8_t>(config::kStaticPacketKey[i]));
  }
}

// Besides the listed opcodes, counting over all 256 opcodes proves that no other opcode is in
// either set. Opcodes 0x02, 0x03 and 0x62 are in both sets.
TEST(PacketCipherTest, StaticKeyOpcodeLists) {
  for (int op : {0x02, 0x03, 0x04, 0x0B, 0x15, 0x26, 0x3A, 0x42, 0x43, 0x4B, 0x50, 0x57, 0x62,
                 0x71, 0x73, 0x7B}) {
    EXPECT_TRUE(sendsWithStaticKey(static_cast<std::uint8_t>(op))) << op;
  }
  for (int op : {0x02, 0x03, 0x0A, 0x40, 0x44, 0x5E, 0x60, 0x62, 0x66, 0x6F}) {
    EXPECT_TRUE(receivesWithStaticKey(static_cast<std::uint8_t>(op))) << op;
  }
  int clientCount = 0, serverCount = 0;
  for (int op = 0; op < 256; ++op) {
    clientCount += sendsWithStaticKey(static_cast<std::uint8_t>(op));
    serverCount += receivesWithStaticKey(static_cast<std::uint8_t>(op));
  }
  EXPECT_EQ(clientCount, 16);
  EXPECT_EQ(serverCount, 10);
}

// Expected values computed with python3's hashlib from the table's formula.
TEST(KeyTableTest, MatchesAnIndependentComputation) {
  struct Case {
    std::string name;
    const char* head;
    const char* tail;
    const char* digest;
  };
  // Each case checks the first 40 characters, everything from index 1000 on, and the MD5 hex of
  // the whole table. The third name uses two bytes above 0x7F to cover non-ASCII input.
  const Case cases[] = {
      {"Tester", "868635c632907e8c68e43c1286d53006e1c2a379",
       "6dfbaeb0cfecc1cd172106fdddbd7ca49e52bc69193bc99b2ef7fff7", "1bfe94983b4608650a6a05b4809358e7"},
      {"a", "d7afde3e7059cd0a0fe09eec4b0008cd54f74fbf",
       "1d2994f73b134961237b5176195336908e7683639583e78631480f99", "bd31e92b8bbbeaa6c2c0caff062c00e4"},
      {"\xe9\xff", "8f6b47fe642f7644247afd1223964dd7e265d5e6",
       "8f7fff29c48a3ca3e9eb9b8b60771c94e179b9b2c7f3e1f2e3832aac", "b2ac3f622c07d9e225ccfa0dbfa2d7e7"},
  };
  for (const Case& c : cases) {
    const std::string table = buildKeyTable(c.name);
    ASSERT_EQ(table.size(), kKeyTableLength);
    EXPECT_EQ(table.substr(0, 40), c.head);
    EXPECT_EQ(table.substr(1000), c.tail);
    EXPECT_EQ(md5Hex(table), c.digest);
  }
}

// Each test gets a fresh table built from the same name as the first KeyTableTest case.
class FrameKeyTest : public ::testing::Test {
 protected:
  std::string table = buildKeyTable("Tester");
};

TEST_F(FrameKeyTest, SendKeyPicksTableBytesAndAppendsTheMaskedSalt) {
  Bytes frame = buildFrame(0x10, 3, Bytes{1, 2, 3});  // L = 8, 11 bytes
  const FrameKey key = deriveSendKeyWithSalt(table, frame, 0, 5);
  // c = 0: index = d + i * 3i.
  const int indexes[9] = {5, 8, 17, 32, 53, 80, 113, 152, 197};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(key[i], static_cast<std::uint8_t>(table[indexes[i]])) << i;

  // The salt adds three bytes, so the frame grows from 11 to 14 bytes and L from 8 to 11. The salt
  // therefore sits at offsets L..L+2.
  ASSERT_EQ(frame.size(), 14u);
  EXPECT_EQ(frameLength(frame), 11);
  // Salt layout: the low byte of d ^ kSendSaltMask16, then c ^ kSendSaltMask8, then the high byte
  // of the masked d.
  const std::uint16_t masked = 5 ^ config::kSendSaltMask16;
  EXPECT_EQ(frame[11], masked & 0xFF);
  EXPECT_EQ(frame[12], 0 ^ config::kSendSaltMask8);
  EXPECT_EQ(frame[13], masked >> 8);
  EXPECT_EQ(frame[8], 0);  // the former trailer is now body
}

// With c = 255, c * c = 65025. For i = 1 the step is 65025 + 3 = 65028, and (1020 + 65028) % 1024
// = 66048 % 1024 = 512, so key[1] comes from table[512].
TEST_F(FrameKeyTest, IndexesWrapAt1024) {
  Bytes frame = buildFrame(0x10, 0, Bytes{});
  const FrameKey key = deriveSendKeyWithSalt(table, frame, 255, 1020);
  EXPECT_EQ(key[0], static_cast<std::uint8_t>(table[1020]));
  EXPECT_EQ(key[1], static_cast<std::uint8_t>(table[(1020 + 65028) % 1024]));
}

// The last argument 1 is used for frames salted with the send masks, and 0 is used for frames
// salted with the receive masks, as in the next test.
TEST_F(FrameKeyTest, ReceiveKeyRecoversTheSendKeyFromTheSalt) {
  std::mt19937 rng(7);
  for (int round = 0; round < 50; ++round) {
    // Bodies of 0 to 49 bytes move the salt to a different offset in each round.
    Bytes frame = buildFrame(0x10, 0, Bytes(round, 0x5A));
    const auto c = static_cast<std::uint8_t>(rng());
    const auto d = static_cast<std::uint16_t>(rng());
    const FrameKey sent = deriveSendKeyWithSalt(table, frame, c, d);
    EXPECT_EQ(deriveReceiveKey(table, frame, 1), sent);
  }
}

// Builds a salted server frame by hand: a four-byte body gives 12 bytes with L = 9. The vector
// grows to 15 bytes and L is set to 12, so the salt lands at offsets 12..14.
TEST_F(FrameKeyTest, ReceiveKeyUsesTheReceiveMasksForServerFrames) {
  Bytes frame = buildFrame(0x33, 0, Bytes(4, 0));  // L = 9
  frame.resize(15, 0);
  setFrameLength(frame, 12);
  const std::uint16_t d = 700;
  const std::uint8_t c = 9;
  const std::uint16_t masked = d ^ config::kReceiveSaltMask16;
  frame[12] = masked & 0xFF;
  frame[13] = c ^ config::kReceiveSaltMask8;
  frame[14] = masked >> 8;
  const FrameKey key = deriveReceiveKey(table, frame, 0);
  for (unsigned i = 0; i < 9; ++i) {
    // With d = 700 and c = 9 the step is 81 + 3i. For example, key[1] = table[(700 + 84) % 1024] =
    // table[784].
    EXPECT_EQ(key[i], static_cast<std::uint8_t>(table[(d + i * (c * c + 3 * i)) % 1024]));
  }
}

// The salt is read at offsets L..L+2. A 12-byte frame with L = 9 just fits; one byte fewer throws
// std::out_of_range.
TEST_F(FrameKeyTest, FrameTooShortForItsSaltIsARangeError) {
  Bytes frame = buildFrame(0x33, 0, Bytes(4, 0));  // L = 9, 12 bytes: salt at 9..11 fits
  EXPECT_NO_THROW(deriveReceiveKey(table, frame, 0));
  frame.pop_back();
  EXPECT_THROW(deriveReceiveKey(table, frame, 0), std::out_of_range);
  // Two bytes cannot hold the length field, which needs bytes 1 and 2.
  Bytes head{0xAA, 0x00};
  EXPECT_THROW(deriveReceiveKey(table, head, 0), std::out_of_range);
}

}  // namespace
}  // namespace tavrin::net
