/*
 * Tests GameSession's frame scrambling, unscrambling and sending against a local test server that
 * records every frame the client writes. Scrambling is checked in three cases: without a key table
 * frames stay unchanged, a static-key opcode keeps its size, and a derived-key opcode grows by
 * three salt bytes and round-trips through the test server's unscrambler. sendFrame and
 * sendIdentityChallenge run over a real loopback connection. The server's handler thread stores
 * frames under a mutex, and the test thread waits on a condition variable for a frame count. In
 * every frame, byte 4 carries the send sequence and the body starts at byte 5.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "config/build_settings.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/server_frames.h"
#include "tests/support/testserver/test_server.h"

namespace tavrin::net {
namespace {

using test::ServerConnection;
using test::TestServer;

// A map-server stand-in that keeps every frame it receives.
class FrameCollector {
 public:
  // The handler captures this, so it relies on server_ being declared last: mutex_, changed_ and
  // frames_ exist before the server can run the handler, and they outlive it because members are
  // destroyed in reverse order. Each connection is read until readFrame returns an empty frame,
  // with a 30000 timeout per read.
  FrameCollector()
      : server_([this](ServerConnection& c) {
          for (;;) {
            Bytes frame = c.readFrame(30000);
            if (frame.empty()) return;
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back(std::move(frame));
            changed_.notify_all();
          }
        }) {}

  std::uint16_t port() const { return server_.port(); }

  // Waits at most test::kEventBound and returns a copy of all frames so far, which may be fewer
  // than count on timeout, so callers assert the size before indexing.
  std::vector<Bytes> waitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, test::kEventBound, [&] { return frames_.size() >= count; });
    return frames_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Bytes> frames_;
  TestServer server_;
};

class SessionFramesTest : public ::testing::Test {
 protected:
  // Sets up the three things sendFrame checks: an open map connection, a key table and the
  // connected flag.
  void enter() {
    ASSERT_TRUE(session.mapConnection.connect("127.0.0.1", collector.port(), 10000));
    session.keyTable = buildKeyTable("Tester");
    session.connected = true;
  }

  FrameCollector collector;
  GameSession session;
};

// Both a static-key opcode (0x03) and a derived-key one (0x10) pass through untouched while
// keyTable is empty.
TEST_F(SessionFramesTest, WithoutKeyTableFramesGoOutPlainEvenForStaticOpcodes) {
  for (std::uint8_t opcode : {std::uint8_t{0x03}, std::uint8_t{0x10}}) {
    Bytes frame = buildFrame(opcode, 0, Bytes{1, 2, 3});
    const Bytes plain = frame;
    session.scrambleFrame(frame);
    EXPECT_EQ(frame, plain);
  }
}

// 11 bytes are 5 header bytes, 3 body bytes and a 3-byte zero trailer. The static key neither adds
// bytes nor touches the last trailer byte.
TEST_F(SessionFramesTest, StaticOpcodeKeepsItsSizeAndZeroTrailer) {
  session.keyTable = buildKeyTable("Tester");
  Bytes frame = buildFrame(0x03, 4, Bytes{1, 2, 3});
  Bytes expected = frame;
  applyStaticKey(expected);
  session.scrambleFrame(frame);
  EXPECT_EQ(frame, expected);
  EXPECT_EQ(frame.size(), 11u);
  EXPECT_EQ(frame[10], 0);
}

// Worked sizes: a 12-byte body gives a plain frame of 20 bytes, then 23 once scrambled.
// frameLength reads 20, which is the total minus the first 3 bytes, the same relation the
// challenge frame shows (47 and 44).
TEST_F(SessionFramesTest, DerivedKeyFrameGrowsByItsSaltAndUnscramblesOnTheServerSide) {
  session.keyTable = buildKeyTable("Tester");
  const Bytes body{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11};
  Bytes frame = buildFrame(0x10, 4, body);
  const std::size_t plainSize = frame.size();
  session.scrambleFrame(frame);
  ASSERT_EQ(frame.size(), plainSize + 3);
  EXPECT_EQ(frameLength(frame), body.size() + 8);

  // After the server-side unscramble, the body is back at byte 5 and the three trailer bytes after
  // it read 0 again.
  test::unscrambleClientFrame(&*session.keyTable, frame);
  EXPECT_TRUE(std::equal(body.begin(), body.end(), frame.begin() + 5));
  EXPECT_EQ(frame[5 + body.size()], 0);  // the former zero trailer
  EXPECT_EQ(frame[6 + body.size()], 0);
  EXPECT_EQ(frame[7 + body.size()], 0);
}

TEST_F(SessionFramesTest, UnscramblesServerFrames) {
  session.keyTable = buildKeyTable("Tester");
  const Bytes body{0x00, 0x01, 0x00, 0x02, 0x33};

  // The trailing arguments 77 and 4242 are passed as they stand, and the check only looks at the
  // body from byte 5.
  Bytes derived = test::derivedKeyServerFrame(*session.keyTable, 0x04, 9, body, 77, 4242);
  session.unscrambleFrame(derived);
  EXPECT_TRUE(std::equal(body.begin(), body.end(), derived.begin() + 5));

  // A static-key opcode is unscrambled with or without a key table.
  GameSession fresh;
  // fresh has no key table, yet opcode 0x0A under the static key is still restored.
  Bytes chat = test::serverFrame(0x0A, 3, body, test::Scramble::StaticKey);
  fresh.unscrambleFrame(chat);
  EXPECT_TRUE(std::equal(body.begin(), body.end(), chat.begin() + 5));
}

// A header length larger than the frame, or a frame shorter than the header, must leave every byte
// as it was instead of reading past the end.
TEST_F(SessionFramesTest, ServerFrameTooShortForItsSaltIsLeftAsItCame) {
  session.keyTable = buildKeyTable("Tester");
  Bytes frame = buildFrame(0x04, 0, Bytes{1, 2, 3});
  setFrameLength(frame, 40);  // claims more than it holds
  const Bytes before = frame;
  session.unscrambleFrame(frame);
  EXPECT_EQ(frame, before);

  Bytes three{0xAA, 0x00, 0x00};
  session.unscrambleFrame(three);
  EXPECT_EQ(three, (Bytes{0xAA, 0x00, 0x00}));
}

// Neither refusal consumes a sequence number. Without the connected flag sendFrame fails, and with
// the flag but no key table it still fails.
TEST_F(SessionFramesTest, SendFrameNeedsASessionAndAKeyTable) {
  EXPECT_FALSE(session.sendFrame(0x10, Bytes{1}));
  session.connected = true;
  EXPECT_FALSE(session.sendFrame(0x10, Bytes{1}));  // no key table
  EXPECT_EQ(session.sendSequence, 0);
}

// An injected clock makes lastSendTime exactly comparable. The two frames show consecutive
// sequence bytes 0 and 1 and the two size rules: 5 + 2 + 3 + 3 = 13 under the derived key and 5 +
// 2 + 3 = 10 under the static key.
TEST_F(SessionFramesTest, SendFrameNumbersScramblesAndStampsEachFrame) {
  enter();
  auto fakeNow = std::chrono::steady_clock::time_point(std::chrono::seconds(1234));
  NetTiming timing;
  timing.clock = [&] { return fakeNow; };
  session.setTiming(timing);

  ASSERT_TRUE(session.sendFrame(0x10, Bytes{0xDE, 0xAD}));
  ASSERT_TRUE(session.sendFrame(0x03, Bytes{0xBE, 0xEF}));
  EXPECT_EQ(session.sendSequence, 2);
  EXPECT_EQ(session.lastSendTime, fakeNow);

  const std::vector<Bytes> frames = collector.waitFor(2);
  ASSERT_EQ(frames.size(), 2u);
  Bytes first = frames[0];
  Bytes second = frames[1];
  EXPECT_EQ(first[4], 0);
  EXPECT_EQ(second[4], 1);
  EXPECT_EQ(first.size(), 13u);  // derived key: 2 + 8 + 3 salt
  EXPECT_EQ(second.size(), 10u);  // static key: trailer stays
  test::unscrambleClientFrame(&*session.keyTable, first);
  test::unscrambleClientFrame(&*session.keyTable, second);
  EXPECT_EQ(first[5], 0xDE);
  EXPECT_EQ(first[6], 0xAD);
  EXPECT_EQ(second[5], 0xBE);
  EXPECT_EQ(second[6], 0xEF);
}

// The sequence is a byte. 255 goes out in the frame and the counter wraps to 0. A send on a closed
// connection still advances the counter, to 1, but lastSendTime is only stamped on success.
TEST_F(SessionFramesTest, SequenceWrapsAndIsUsedEvenWhenTheSendFails) {
  enter();
  session.sendSequence = 255;
  ASSERT_TRUE(session.sendFrame(0x10, Bytes{}));
  EXPECT_EQ(session.sendSequence, 0);
  EXPECT_EQ(collector.waitFor(1).at(0)[4], 255);

  const auto stamp = session.lastSendTime;
  session.mapConnection.close();
  EXPECT_FALSE(session.sendFrame(0x10, Bytes{}));
  EXPECT_EQ(session.sendSequence, 1);
  EXPECT_EQ(session.lastSendTime, stamp);
}

// The challenge needs a key table but not the connected flag. It uses the current sequence (6) and
// advances it to 7. It is 47 bytes on the wire with frameLength 44, and byte 3 holds 0x9A.
TEST_F(SessionFramesTest, IdentityChallengeGoesOutUnderADerivedKeyBeforeTheSessionIsConnected) {
  EXPECT_FALSE(session.sendIdentityChallenge());  // no key table
  EXPECT_FALSE(session.challengeSent);

  ASSERT_TRUE(session.mapConnection.connect("127.0.0.1", collector.port(), 10000));
  session.keyTable = buildKeyTable("Tester");
  session.sendSequence = 6;
  ASSERT_TRUE(session.sendIdentityChallenge());
  EXPECT_TRUE(session.challengeSent);
  EXPECT_EQ(session.sendSequence, 7);

  Bytes frame = collector.waitFor(1).at(0);
  ASSERT_EQ(frame.size(), 47u);
  EXPECT_EQ(frameLength(frame), 44);
  EXPECT_EQ(frame[3], 0x9A);
  EXPECT_EQ(frame[4], 6);
  test::unscrambleClientFrame(&*session.keyTable, frame);
  EXPECT_TRUE(std::equal(session.identityChallenge.begin(), session.identityChallenge.end(),
                         frame.begin() + 5));
  // Bytes 37 to 40 are assembled big-endian, most significant byte first, and must equal
  // config::kIdentityChallengeTag.
  const std::uint32_t tag = (std::uint32_t{frame[37]} << 24) | (frame[38] << 16) |
                            (frame[39] << 8) | frame[40];
  EXPECT_EQ(tag, config::kIdentityChallengeTag);
}

}  // namespace
}  // namespace tavrin::net
