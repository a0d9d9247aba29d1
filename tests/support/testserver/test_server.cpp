/*
 * A loopback TCP test server. The constructor binds and listens, and an accept thread starts one
 * handler thread per connection. Each handler gets a ServerConnection for blocking, time-limited
 * reads and complete sends, plus a check that sent bytes were acknowledged. Sessions share a mutex
 * with the accept loop and stop(). Finished sessions mark themselves with fd -1 so the accept loop
 * can join and drop them. stop() unblocks and joins everything.
 */
#include "tests/support/testserver/test_server.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace tavrin::test {

namespace {

// Returns poll's result: above 0 when readable, 0 on time-out, below 0 on error. An interrupted
// wait restarts with the full time-out.
int waitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}

// Port 0 lets the kernel choose. getsockname then reports the port actually bound, which boundPort
// receives.
int bindLoopback(std::uint16_t port, bool listening, std::uint16_t& boundPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (listening && ::listen(fd, 16) != 0)) {
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  boundPort = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

bool ServerConnection::readExactly(std::size_t n, Bytes& out, int timeoutMs) {
  out.clear();
  // One deadline covers all the reads, so a slow trickle still fails at timeoutMs. On failure, out
  // keeps any partial bytes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::uint8_t chunk[4096];
  while (out.size() < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0 || waitReadable(fd_, static_cast<int>(left)) <= 0) return false;
    const std::size_t want = std::min(n - out.size(), sizeof chunk);
    const ssize_t got = ::recv(fd_, chunk, want, 0);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return false;
    }
    out.insert(out.end(), chunk, chunk + got);
  }
  return true;
}

Bytes ServerConnection::readFrame(int timeoutMs) {
  Bytes head;
  // A frame is a three-byte head with its marker, then as many bytes as the length field says. Any
  // short read or wrong marker yields an empty result.
  if (!readExactly(3, head, timeoutMs) || head[0] != net::kFrameMarker) return {};
  const std::size_t length = net::frameLength(head);
  Bytes rest;
  if (length > 0 && !readExactly(length, rest, timeoutMs)) return {};
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

Bytes ServerConnection::readUntilClosed(int timeoutMs) {
  Bytes all;
  std::uint8_t chunk[4096];
  // The time-out applies to each wait, not the whole read. Reading ends after timeoutMs of quiet,
  // at peer close, or on error.
  while (waitReadable(fd_, timeoutMs) > 0) {
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    all.insert(all.end(), chunk, chunk + got);
  }
  return all;
}

// Errors also count as readable, since only a time-out returns 0.
bool ServerConnection::readable(int timeoutMs) { return waitReadable(fd_, timeoutMs) != 0; }

bool ServerConnection::send(const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE. The
    // loop resends whatever a partial send left.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
    sent_ += static_cast<std::size_t>(n);
  }
  return true;
}

bool ServerConnection::waitUntilDelivered(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int unacknowledged = 0;
    // On Linux, SIOCOUTQ reports bytes still in the send queue, and those are not yet acknowledged
    // by the peer. The loop polls every millisecond until the queue is empty or the deadline
    // passes.
    if (::ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0) return false;
    if (unacknowledged == 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Only shuts the socket down. The descriptor itself is closed by the session thread.
void ServerConnection::close() {
  if (open_) {
    ::shutdown(fd_, SHUT_RDWR);
    open_ = false;
  }
}

TestServer::TestServer(Handler handler, std::uint16_t port) : handler_(std::move(handler)) {
  listenFd_ = bindLoopback(port, true, port_);
  if (listenFd_ < 0) throw std::runtime_error("TestServer: cannot listen on port " + std::to_string(port));
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestServer::~TestServer() { stop(); }

void TestServer::acceptLoop() {
  while (!stopping_.load()) {
    // The 20 ms wait bounds how long the loop takes to notice stopping_.
    if (waitReadable(listenFd_, 20) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    accepted_.fetch_add(1);
    std::lock_guard<std::mutex> lock(mutex_);
    // Checking again under the mutex ensures no session is added after stop() starts shutting
    // sessions down.
    if (stopping_.load()) {
      ::close(fd);
      break;
    }
    // Join the handlers that have finished, so a long run does not pile them up.
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (it->fd < 0) {
        it->thread.join();
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
    Session& session = sessions_.emplace_back();
    session.fd = fd;
    // The thread writes through this pointer, so the element must stay in place until it is
    // joined.
    Session* slot = &session;
    session.thread = std::thread([this, slot, fd] {
      {
        // The connection is scoped so it is finished before the descriptor is closed.
        ServerConnection connection(fd);
        handler_(connection);
        connection.close();
      }
      std::lock_guard<std::mutex> done(mutex_);
      ::close(fd);
      slot->fd = -1;
    });
  }
}

void TestServer::stop() {
  // exchange makes stop() run once, so a stop() before the destructor is harmless.
  if (stopping_.exchange(true)) return;
  // The accept thread is joined first, so no new sessions appear while the rest are stopped.
  if (acceptThread_.joinable()) acceptThread_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Session& s : sessions_) {
      // shutdown wakes handlers blocked in poll or recv on their connection.
      if (s.fd >= 0) ::shutdown(s.fd, SHUT_RDWR);
    }
  }
  // The handlers lock the mutex as they finish, so join without holding it.
  for (Session& s : sessions_) {
    if (s.thread.joinable()) s.thread.join();
  }
  sessions_.clear();
  ::close(listenFd_);
  listenFd_ = -1;
}

// Binds port 0 without listening, reads the chosen port, and releases it. It returns 0 if the
// socket cannot be made. The port is only known to be free at that moment.
std::uint16_t unusedLoopbackPort() {
  std::uint16_t port = 0;
  const int fd = bindLoopback(0, false, port);
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace tavrin::test
