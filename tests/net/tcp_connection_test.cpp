/*
 * Tests the TCP client connection against loopback test servers, each of which runs a handler
 * lambda for the connection it accepts. Each test connects, then checks what connect, send,
 * receiveExactly, receiveSome and poll return and whether isOpen still holds afterwards. Deadlines
 * are taken either from real time or from a clock handed in through setClock that leaps an hour at
 * every reading, so time-out paths run at once. DeliveringPeer uses a promise so a test reads only
 * after all the sent bytes are already queued on the client side.
 */
#include "client/net/tcp_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/testserver/test_server.h"

namespace tavrin::net {
namespace {

using test::ServerConnection;
using test::TestServer;

// compare takes at most prefix.size() characters from position 0, so a text shorter than the
// prefix compares unequal: "ab" against "abc" gives false.
bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Waits for the connection to notice that the peer has gone.
bool seesTheClose(TcpConnection& connection) {
  return test::eventually([&] {
    // Reading is how the close gets noticed here; the bytes read are thrown away, and each try
    // waits at most 20 ms.
    connection.receiveSome(64, 20);
    return !connection.isOpen();
  });
}

// A clock that leaps an hour at every reading: every deadline has passed by
// the next look.
std::function<TcpConnection::Clock::time_point()> leapingClock() {
  // Shared so that every copy of the returned function advances the same time point: the readings
  // run start+1h, start+2h and so on.
  auto now = std::make_shared<TcpConnection::Clock::time_point>(TcpConnection::Clock::now());
  return [now] { return *now += std::chrono::hours(1); };
}

// A peer that sends `bytes`, waits until the client's system holds them all,
// says so, and then waits for the client to leave.
class DeliveringPeer {
 public:
  explicit DeliveringPeer(Bytes bytes)
      : server_([this, bytes](ServerConnection& c) {
          c.send(bytes);
          c.waitUntilDelivered();
          delivered_.set_value();
          c.readUntilClosed(30000);
        }) {}
  std::uint16_t port() const { return server_.port(); }
  // A promise hands out its future only once, so waitDelivered can be called once per peer.
  void waitDelivered() { delivered_.get_future().wait(); }

 private:
  std::promise<void> delivered_;
  TestServer server_;
};

TEST(TcpConnectionTest, FailedConnectClosesTheOldSocketAndReportsWhy) {
  TestServer server([](ServerConnection& c) { c.readUntilClosed(30000); });
  TcpConnection connection;
  // The first connect leaves an open socket, so the failed connect below shows that the old one is
  // closed rather than kept.
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 10000));
  ASSERT_TRUE(connection.isOpen());

  std::string error;
  // Nothing listens on the port, so the connect is refused, and the error must carry a reason
  // after its prefix.
  EXPECT_FALSE(connection.connect("127.0.0.1", test::unusedLoopbackPort(), 1000, &error));
  EXPECT_FALSE(connection.isOpen());
  EXPECT_TRUE(startsWith(error, "Failed to connect to 127.0.0.1: ")) << error;
  EXPECT_GT(error.size(), std::string("Failed to connect to 127.0.0.1: ").size());

  // An empty host fails at resolving, before any connect, and this error has its own prefix.
  EXPECT_FALSE(connection.connect("", 2000, 1000, &error));
  EXPECT_TRUE(startsWith(error, "Failed to resolve host '': ")) << error;
  EXPECT_FALSE(connection.connect("127.0.0.1", test::unusedLoopbackPort(), 1000));  // no error text asked
}

TEST(TcpConnectionTest, ConnectGivesUpAfterItsTimeOut) {
  // A listener whose backlog is full: the kernel drops further handshakes, as
  // a host that drops packets would.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // A zeroed address with port 0 lets the kernel choose the port, which getsockname reads back
  // below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // A backlog of 0 and no accept: the filler connection below takes the queue, and later
  // handshakes go unanswered.
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::uint16_t port = ntohs(addr.sin_port);

  TcpConnection filler;
  ASSERT_TRUE(filler.connect("127.0.0.1", port, 10000));
  TcpConnection connection;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = connection.connect("127.0.0.1", port, 150, &error);
  const auto took = std::chrono::steady_clock::now() - start;
  ::close(listener);
  // Some kernels accept past the backlog, and then there is no time-out to measure.
  if (ok) GTEST_SKIP() << "this kernel accepted past the backlog";
  // The system alone would keep trying for about two minutes.
  EXPECT_LT(took, std::chrono::seconds(30));
  // 10 ms under the 150 ms limit, so slack in the timing still passes.
  EXPECT_GE(took, std::chrono::milliseconds(140));
  EXPECT_TRUE(startsWith(error, "Failed to connect to 127.0.0.1: ")) << error;
}

TEST(TcpConnectionTest, ReceiveExactlyGathersPiecesAndZeroBytesLeaveTheConnectionAlone) {
  TestServer server([](ServerConnection& c) {
    c.send(Bytes{1, 2});
    c.waitUntilDelivered();  // most likely read on its own
    c.send(Bytes{3, 4, 5, 6});
    c.readUntilClosed(30000);
  });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 10000));
  // Asking for zero bytes returns at once with nothing and must not close the connection.
  EXPECT_TRUE(connection.receiveExactly(0, 1000).empty());
  EXPECT_TRUE(connection.isOpen());
  // Five bytes come from two sends: 1,2 from the first and 3,4,5 from the second, which leaves 6
  // queued for the receiveSome below.
  EXPECT_EQ(connection.receiveExactly(5, 30000), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(connection.receiveSome(100, 30000), (Bytes{6}));
}

TEST(TcpConnectionTest, BytesThatArrivedByTheDeadlineAreTakenPastIt) {
  DeliveringPeer peer(Bytes{1, 2, 3, 4, 5, 6});
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", peer.port(), 10000));
  peer.waitDelivered();
  // The clock is swapped only after the bytes are queued, so the deadline has passed at the first
  // look and yet the five bytes there are returned.
  connection.setClock(leapingClock());
  EXPECT_EQ(connection.receiveExactly(5, 1000), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_TRUE(connection.isOpen());
}

TEST(TcpConnectionTest, ShortDataTimesOutDiscardsAndCloses) {
  DeliveringPeer peer(Bytes{1, 2, 3});
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", peer.port(), 10000));
  peer.waitDelivered();
  // The time-out is measured on the connection's clock: an hour passes at
  // each look, and the three bytes there are not enough.
  connection.setClock(leapingClock());
  // Only 3 of the 5 bytes are there, so the result is empty, the connection closes, and the next
  // read at 144 finds nothing.
  EXPECT_TRUE(connection.receiveExactly(5, 60000).empty());
  EXPECT_FALSE(connection.isOpen());
  EXPECT_TRUE(connection.receiveExactly(1, 100).empty());
}

TEST(TcpConnectionTest, PeerCloseIsSeenByReceiveSomeAndByPoll) {
  TestServer server([](ServerConnection& c) { c.close(); });
  TcpConnection a;
  ASSERT_TRUE(a.connect("127.0.0.1", server.port(), 10000));
  EXPECT_TRUE(seesTheClose(a));
  // Once closed, receiveSome returns empty at once, even with no wait.
  EXPECT_TRUE(a.receiveSome(10, 0).empty());

  TcpConnection b;
  ASSERT_TRUE(b.connect("127.0.0.1", server.port(), 10000));
  EXPECT_TRUE(test::eventually([&] { return !b.poll(); }));
  EXPECT_FALSE(b.isOpen());
  // poll keeps returning false once the close has been seen.
  EXPECT_FALSE(b.poll());
}

TEST(TcpConnectionTest, PollDropsAtMost256PendingBytesAndStaysAlive) {
  Bytes data(300);
  // Byte i holds i mod 256, so byte 256 holds 0.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  DeliveringPeer peer(data);
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", peer.port(), 10000));
  peer.waitDelivered();
  EXPECT_TRUE(connection.poll());
  const Bytes rest = connection.receiveSome(1024, 30000);
  // 300 bytes minus the 256 that poll dropped leaves 44, and the first of them is byte 256.
  ASSERT_EQ(rest.size(), 44u);
  EXPECT_EQ(rest[0], 256 & 0xFF);
  EXPECT_TRUE(connection.poll());  // nothing pending: alive
}

TEST(TcpConnectionTest, SendRefusesEmptyBuffersAndClosedConnections) {
  std::promise<Bytes> received;
  TestServer server([&](ServerConnection& c) { received.set_value(c.readUntilClosed(30000)); });
  TcpConnection connection;
  EXPECT_FALSE(connection.send(Bytes{1}));  // never opened
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 10000));
  // An empty buffer is refused, but the connection stays open.
  EXPECT_FALSE(connection.send(Bytes{}));
  EXPECT_TRUE(connection.isOpen());
  EXPECT_TRUE(connection.send(Bytes{7, 8}));
  connection.close();
  EXPECT_FALSE(connection.send(Bytes{9}));
  // The server reads until the close and gets only 7,8, because the 9 was refused after close.
  EXPECT_EQ(received.get_future().get(), (Bytes{7, 8}));
}

TEST(TcpConnectionTest, ReceiveSomeWithoutDataReturnsEmptyAndStaysOpen) {
  TestServer server([](ServerConnection& c) { c.readUntilClosed(30000); });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 10000));
  // With nothing sent, a wait of 0 or 30 ms gives an empty result and no close.
  EXPECT_TRUE(connection.receiveSome(1024, 0).empty());
  EXPECT_TRUE(connection.receiveSome(1024, 30).empty());
  EXPECT_TRUE(connection.isOpen());
}

}  // namespace
}  // namespace tavrin::net
