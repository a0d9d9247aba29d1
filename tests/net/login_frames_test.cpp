#include "client/net/login_frames.h"

#include <gtest/gtest.h>

#include <future>

#include "client/net/packet_cipher.h"
#include "tests/support/testserver/server_frames.h"
#include "tests/support/testserver/silence_clock.h"
#include "tests/support/testserver/test_server.h"

namespace tavrin::net {
namespace {

using test::ServerConnection;
using test::TestServer;

// A peer that sends the given bytes, falls silent once the client's system
// holds them all, and waits for the client to leave. The client's reads run
// on the silence clock: what was sent is read, and a read that waits for
// more times out at once.
class SendingPeer {
 public:
  explicit SendingPeer(Bytes bytes)
      : server_([this, bytes](ServerConnection& c) {
          c.send(bytes);
          if (c.waitUntilDelivered()) silence_.fallSilent();
          c.readUntilClosed(30000);
        }) {
    EXPECT_TRUE(connection.connect("127.0.0.1", server_.port(), 10000));
    connection.setClock(silence_.function());
  }
  TcpConnection connection;

 private:
  test::SilenceClock silence_;
  TestServer server_;
};

constexpr int kLongWaitMs = 30000;

TEST(ReadFrameTest, EmptyFrameIsItsHeadAlone) {
  SendingPeer peer(Bytes{0xAA, 0x00, 0x00, 0xAA, 0x00, 0x02, 0x07, 0x08});
  EXPECT_EQ(readFrame(peer.connection, kLongWaitMs), (Bytes{0xAA, 0x00, 0x00}));
  EXPECT_EQ(readFrame(peer.connection, kLongWaitMs), (Bytes{0xAA, 0x00, 0x02, 0x07, 0x08}));
  EXPECT_TRUE(peer.connection.isOpen());
}

TEST(ReadFrameTest, WrongMarkerConsumesTheHeadAndKeepsTheConnection) {
  SendingPeer peer(Bytes{0x55, 0x00, 0x01, 0xAA, 0x00, 0x01, 0x09});
  EXPECT_TRUE(readFrame(peer.connection, kLongWaitMs).empty());
  EXPECT_TRUE(peer.connection.isOpen());
  EXPECT_EQ(readFrame(peer.connection, kLongWaitMs), (Bytes{0xAA, 0x00, 0x01, 0x09}));
}

TEST(ReadFrameTest, TruncatedFrameTimesOutAndCloses) {
  SendingPeer peer(Bytes{0xAA, 0x00, 0x09, 0x01, 0x02});
  EXPECT_TRUE(readFrame(peer.connection, kLongWaitMs).empty());
  EXPECT_FALSE(peer.connection.isOpen());
}

TEST(LoginReplyTest, ReadsResultAndTextWithinTheFrame) {
  struct Case {
    Bytes frame;
    bool ok;
    int result;
    std::string message;
  };
  const Case cases[] = {
      {test::messageReplyFrame(0, "Fine."), true, 0, "Fine."},
      {test::messageReplyFrame(4, ""), true, 4, ""},
      // The length byte counts past the end of the frame: no text.
      {test::serverFrame(0x02, 0, Bytes{1, 40, 'a', 'b'}, test::Scramble::StaticKey), true, 1, ""},
      // Too short (6 bytes) and another opcode.
      {Bytes{0xAA, 0x00, 0x03, 0x02, 0x00, 0x00}, false, -1, ""},
      {test::serverFrame(0x03, 0, Bytes{0, 2, 'h', 'i'}, test::Scramble::StaticKey), false, -1, ""},
  };
  for (const Case& c : cases) {
    SendingPeer peer(c.frame);
    int result = -1;
    std::string message;
    EXPECT_EQ(readLoginReply(peer.connection, result, message, kLongWaitMs), c.ok);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(message, c.message);
  }
}

TEST(LoginRequestTest, FramesWithSequenceZeroUnderTheStaticKey) {
  std::promise<Bytes> received;
  TestServer server([&](ServerConnection& c) { received.set_value(c.readFrame(30000)); });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 10000));
  Bytes payload;
  appendCountedText(payload, "Name");
  appendCountedText(payload, "pw");
  ASSERT_TRUE(sendLoginRequest(connection, 0x03, payload));
  Bytes frame = received.get_future().get();
  ASSERT_EQ(frame.size(), payload.size() + 8);
  EXPECT_EQ(frameLength(frame), payload.size() + 5);
  EXPECT_EQ(frame[3], 0x03);
  EXPECT_EQ(frame[4], 0);
  applyStaticKey(frame);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), frame.begin() + 5));
  EXPECT_EQ(frame.back(), 0);
}

TEST(CountedTextTest, NeverReadsPastTheFrame) {
  const Bytes frame{0xAA, 0x00, 0x06, 0x02, 0x00, 0x00, 0x02, 'o', 'k'};
  EXPECT_EQ(countedTextAt(frame, 6), "ok");
  EXPECT_EQ(countedTextAt(frame, 7), "");   // counts 111 bytes
  EXPECT_EQ(countedTextAt(frame, 9), "");   // past the end
  EXPECT_EQ(countedTextAt(frame, 4), "");   // length 0
}

}  // namespace
}  // namespace tavrin::net
