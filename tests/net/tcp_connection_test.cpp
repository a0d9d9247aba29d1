#include "client/net/tcp_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/support/testserver/test_server.h"

namespace tavrin::net {
namespace {

using test::ServerConnection;
using test::TestServer;

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Waits (briefly) for the connection to notice that the peer has gone.
bool closedWithin(TcpConnection& connection, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    connection.receiveSome(64, 20);
    if (!connection.isOpen()) return true;
  }
  return false;
}

TEST(TcpConnectionTest, FailedConnectClosesTheOldSocketAndReportsWhy) {
  TestServer server([](ServerConnection& c) { c.readUntilClosed(2000); });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 1000));
  ASSERT_TRUE(connection.isOpen());

  std::string error;
  EXPECT_FALSE(connection.connect("127.0.0.1", test::unusedLoopbackPort(), 1000, &error));
  EXPECT_FALSE(connection.isOpen());
  EXPECT_TRUE(startsWith(error, "Failed to connect to 127.0.0.1: ")) << error;
  EXPECT_GT(error.size(), std::string("Failed to connect to 127.0.0.1: ").size());

  EXPECT_FALSE(connection.connect("", 2000, 1000, &error));
  EXPECT_TRUE(startsWith(error, "Failed to resolve host '': ")) << error;
  EXPECT_FALSE(connection.connect("127.0.0.1", test::unusedLoopbackPort(), 1000));  // no error text asked
}

TEST(TcpConnectionTest, ConnectGivesUpAfterItsTimeOut) {
  // A listener whose backlog is full: the kernel drops further handshakes, as
  // a host that drops packets would.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const std::uint16_t port = ntohs(addr.sin_port);

  TcpConnection filler;
  ASSERT_TRUE(filler.connect("127.0.0.1", port, 1000));
  TcpConnection connection;
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  const bool ok = connection.connect("127.0.0.1", port, 150, &error);
  const auto took = std::chrono::steady_clock::now() - start;
  ::close(listener);
  if (ok) GTEST_SKIP() << "this kernel accepted past the backlog";
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_GE(took, std::chrono::milliseconds(140));
  EXPECT_TRUE(startsWith(error, "Failed to connect to 127.0.0.1: ")) << error;
}

TEST(TcpConnectionTest, ReceiveExactlyGathersPiecesAndZeroBytesLeaveTheConnectionAlone) {
  TestServer server([](ServerConnection& c) {
    c.send(Bytes{1, 2});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    c.send(Bytes{3, 4, 5, 6});
    c.readUntilClosed(2000);
  });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 1000));
  EXPECT_TRUE(connection.receiveExactly(0, 1000).empty());
  EXPECT_TRUE(connection.isOpen());
  EXPECT_EQ(connection.receiveExactly(5, 2000), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(connection.receiveSome(100, 1000), (Bytes{6}));
}

TEST(TcpConnectionTest, ShortDataTimesOutDiscardsAndCloses) {
  TestServer server([](ServerConnection& c) {
    c.send(Bytes{1, 2, 3});
    c.readUntilClosed(2000);
  });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 1000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(connection.receiveExactly(5, 150).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(connection.isOpen());
  EXPECT_TRUE(connection.receiveExactly(1, 100).empty());
}

TEST(TcpConnectionTest, PeerCloseIsSeenByReceiveSomeAndByPoll) {
  TestServer server([](ServerConnection& c) { c.close(); });
  TcpConnection a;
  ASSERT_TRUE(a.connect("127.0.0.1", server.port(), 1000));
  EXPECT_TRUE(closedWithin(a, 2000));
  EXPECT_TRUE(a.receiveSome(10, 0).empty());

  TcpConnection b;
  ASSERT_TRUE(b.connect("127.0.0.1", server.port(), 1000));
  bool alive = true;
  for (int i = 0; i < 200 && alive; ++i) {
    alive = b.poll();
    if (alive) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(alive);
  EXPECT_FALSE(b.isOpen());
  EXPECT_FALSE(b.poll());
}

TEST(TcpConnectionTest, PollDropsAtMost256PendingBytesAndStaysAlive) {
  std::promise<void> sent;
  auto sentFuture = sent.get_future();
  TestServer server([&](ServerConnection& c) {
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    c.send(data);
    sent.set_value();
    c.readUntilClosed(2000);
  });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 1000));
  sentFuture.wait();
  // Let the bytes arrive, then poll once.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(connection.poll());
  const Bytes rest = connection.receiveSome(1024, 500);
  ASSERT_EQ(rest.size(), 44u);
  EXPECT_EQ(rest[0], 256 & 0xFF);
  EXPECT_TRUE(connection.poll());  // nothing pending: alive
}

TEST(TcpConnectionTest, SendRefusesEmptyBuffersAndClosedConnections) {
  std::promise<Bytes> received;
  TestServer server([&](ServerConnection& c) { received.set_value(c.readUntilClosed(300)); });
  TcpConnection connection;
  EXPECT_FALSE(connection.send(Bytes{1}));  // never opened
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 1000));
  EXPECT_FALSE(connection.send(Bytes{}));
  EXPECT_TRUE(connection.isOpen());
  EXPECT_TRUE(connection.send(Bytes{7, 8}));
  connection.close();
  EXPECT_FALSE(connection.send(Bytes{9}));
  EXPECT_EQ(received.get_future().get(), (Bytes{7, 8}));
}

TEST(TcpConnectionTest, ReceiveSomeWithoutDataReturnsEmptyAndStaysOpen) {
  TestServer server([](ServerConnection& c) { c.readUntilClosed(2000); });
  TcpConnection connection;
  ASSERT_TRUE(connection.connect("127.0.0.1", server.port(), 1000));
  EXPECT_TRUE(connection.receiveSome(1024, 0).empty());
  EXPECT_TRUE(connection.receiveSome(1024, 30).empty());
  EXPECT_TRUE(connection.isOpen());
}

}  // namespace
}  // namespace tavrin::net
