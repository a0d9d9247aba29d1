/*
 * A blocking IPv4 TCP client socket. connect resolves the host and connects without blocking so
 * the wait can be bounded, then switches the socket back to blocking mode for the reads and sends
 * that follow. waitReadable and readSome are meant to be used together, polling first so that a
 * read does not block, and sendAll pushes a whole buffer under a fixed send time-out. The object
 * owns at most one descriptor, which close, the destructor or a new connect releases.
 */
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrin::platform {

namespace {

// A peer that accepts no data for this long makes a send fail.
constexpr int kSendTimeoutSeconds = 20;

std::string errnoText(int err) { return std::strerror(err); }

// Reads the current flags and changes only O_NONBLOCK, keeping the others.
bool setBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return ::fcntl(fd, F_SETFL, wanted) == 0;
}

// poll() that resumes after signals, keeping to the original time-out only
// approximately (a signal restarts the wait with the full slice).
int pollOne(int fd, short events, int timeoutMs, short& revents) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    revents = p.revents;
    return r;
  }
}

}  // namespace

// A dotted IPv4 literal is taken as is, without a lookup; otherwise the first IPv4 address that
// getaddrinfo returns is used. The address stays in network byte order, ready for sin_addr.
bool resolveIPv4(const std::string& host, std::uint32_t& addressOut, std::string& detail) {
  if (host.empty()) {
    detail = "empty host name";
    return false;
  }
  in_addr direct{};
  if (::inet_pton(AF_INET, host.c_str(), &direct) == 1) {
    addressOut = direct.s_addr;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    // detail carries the resolver's text, or a fixed one when the lookup succeeded but returned no
    // entry.
    detail = rc != 0 ? ::gai_strerror(rc) : "no IPv4 address";
    if (found != nullptr) ::freeaddrinfo(found);
    return false;
  }
  addressOut = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return true;
}

TcpSocket::~TcpSocket() { close(); }

void TcpSocket::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

ConnectStatus TcpSocket::connect(const std::string& host, std::uint16_t port, int timeoutMs,
                                 std::string& detail) {
  // Any earlier connection is closed first, so a failed connect leaves the object closed.
  close();
  std::uint32_t address = 0;
  if (!resolveIPv4(host, address, detail)) return ConnectStatus::ResolveFailed;

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    detail = errnoText(errno);
    return ConnectStatus::ConnectFailed;
  }
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = address;

  auto fail = [&](int err) {
    detail = errnoText(err);
    ::close(fd);
    return ConnectStatus::ConnectFailed;
  };

  if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect. An interrupted connect also
    // keeps going in the background, so both cases wait for writability.
    if (errno != EINPROGRESS && errno != EINTR) return fail(errno);
    short revents = 0;
    // A negative timeoutMs waits without limit.
    const int r = pollOne(fd, POLLOUT, timeoutMs < 0 ? -1 : timeoutMs, revents);
    if (r < 0) return fail(errno);
    if (r == 0) return fail(ETIMEDOUT);
    int soError = 0;
    socklen_t len = sizeof soError;
    // Writability only says the attempt has ended; SO_ERROR tells whether it succeeded, for
    // example ECONNREFUSED for a closed port.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) return fail(errno);
    if (soError != 0) return fail(soError);
  }

  // In blocking mode recv and send wait, and the send time-out set below makes send fail after 20
  // seconds without progress. Neither setsockopt result is checked.
  if (!setBlocking(fd, true)) return fail(errno);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval sendTimeout{kSendTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
  // The descriptor is stored only on success; each failure path above closes it itself.
  fd_ = fd;
  return ConnectStatus::Ok;
}

int TcpSocket::waitReadable(int timeoutMs) {
  if (fd_ < 0) return -1;
  short revents = 0;
  // Here a negative timeout means an immediate check, unlike connect, where it means waiting
  // without limit.
  const int r = pollOne(fd_, POLLIN, timeoutMs < 0 ? 0 : timeoutMs, revents);
  if (r < 0) return -1;
  if (r == 0) return 0;
  // Errors and hang-ups count as readable: the read that follows reports them.
  return 1;
}

long TcpSocket::readSome(std::uint8_t* out, std::size_t maxBytes) {
  if (fd_ < 0 || maxBytes == 0) return -1;
  for (;;) {
    // Returns recv's result unchanged: the byte count, 0 when the peer closed the connection, or
    // -1 on error; only a signal causes a retry. A maxBytes of 0 gives -1, so a 0 always means the
    // peer closed the connection.
    const ssize_t n = ::recv(fd_, out, maxBytes, 0);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool TcpSocket::sendAll(const std::uint8_t* data, std::size_t size) {
  if (fd_ < 0) return false;
  std::size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A partial send is continued from
    // where it stopped, and the send time-out shows up here as a failed send.
    const ssize_t n = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace tavrin::platform
