// A TCP server on loopback for protocol tests: it accepts connections on a
// port of its own (port 0 picks a free one) and runs a handler for each
// connection on a thread of its own. Stopping wakes every handler (their
// reads end as if the peer had closed) and joins the threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "client/net/packet_frame.h"

namespace tavrin::test {

using Bytes = net::Bytes;

// The server's side of one accepted connection.
class ServerConnection {
 public:
  explicit ServerConnection(int fd) : fd_(fd) {}
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Exactly n bytes, or false when the peer closed or nothing came in time.
  bool readExactly(std::size_t n, Bytes& out, int timeoutMs);
  // One whole frame as it arrived (not unscrambled), or empty.
  Bytes readFrame(int timeoutMs = 30000);
  // Every byte that arrives until the peer closes or timeoutMs passes quietly.
  Bytes readUntilClosed(int timeoutMs);
  // Whether bytes (or the peer's close) arrived within timeoutMs.
  bool readable(int timeoutMs);
  bool send(const Bytes& bytes);
  // Bytes sent so far.
  std::size_t bytesSent() const { return sent_.load(); }
  // Waits until the client's system has acknowledged every byte sent, that
  // is until it all lies in the client's receive buffer; false after
  // timeoutMs or on an error.
  bool waitUntilDelivered(int timeoutMs = 30000);
  // Ends the connection both ways (the client sees an orderly close).
  void close();
  bool isOpen() const { return open_; }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool open_ = true;
  std::atomic<std::size_t> sent_{0};  // sends may come from a test's thread too
};

class TestServer {
 public:
  using Handler = std::function<void(ServerConnection&)>;

  // Listens on 127.0.0.1:port; throws std::runtime_error when it cannot.
  explicit TestServer(Handler handler, std::uint16_t port = 0);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::uint16_t port() const { return port_; }
  int connectionsAccepted() const { return accepted_.load(); }
  void stop();

 private:
  struct Session {
    int fd = -1;  // -1 once the handler has finished and closed it
    std::thread thread;
  };
  void acceptLoop();

  Handler handler_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::mutex mutex_;
  std::list<Session> sessions_;
  std::thread acceptThread_;
};

// A loopback port that nothing listens on (bound once, then released).
std::uint16_t unusedLoopbackPort();

}  // namespace tavrin::test
