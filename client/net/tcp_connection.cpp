/*
 * Wraps one platform socket with the read and send rules the session relies on. Any failed read or
 * failed send closes the socket, so isOpen() afterwards tells whether the stream can still be
 * used. receiveExactly gathers bytes in chunks of at most 512 and waits in slices of at most 100
 * ms, measuring its deadline on the injectable clock. receiveSome waits once and reads once, and
 * poll reads and drops up to 256 pending bytes.
 */
#include "client/net/tcp_connection.h"

#include <algorithm>
#include <chrono>

namespace tavrin::net {

namespace {
// Each wait is capped so the loop rechecks the clock often; with 250 ms left it waits 100 ms, not
// 250.
constexpr int kWaitSliceMs = 100;
constexpr std::size_t kExactReadChunk = 512;
constexpr std::size_t kPollReadChunk = 256;
}  // namespace

TcpConnection::~TcpConnection() { close(); }

bool TcpConnection::connect(const std::string& host, std::uint16_t port, int timeoutMs,
                            std::string* error) {
  // Any earlier socket is dropped first, so a reconnect never keeps two open.
  close();
  std::string detail;
  switch (socket_.connect(host, port, timeoutMs, detail)) {
    case platform::ConnectStatus::Ok:
      return true;
    case platform::ConnectStatus::ResolveFailed:
      if (error != nullptr) *error = "Failed to resolve host '" + host + "': " + detail;
      return false;
    case platform::ConnectStatus::ConnectFailed:
      if (error != nullptr) *error = "Failed to connect to " + host + ": " + detail;
      return false;
  }
  // Reached only for a status other than the three handled above.
  return false;
}

void TcpConnection::close() { socket_.close(); }

bool TcpConnection::send(const Bytes& bytes) {
  if (!isOpen() || bytes.empty()) return false;
  if (socket_.sendAll(bytes.data(), bytes.size())) return true;
  close();
  return false;
}

Bytes TcpConnection::receiveExactly(std::size_t count, int timeoutMs) {
  if (count == 0 || !isOpen()) return {};
  const auto start = now();
  Bytes gathered;
  gathered.reserve(count);
  std::uint8_t chunk[kExactReadChunk];
  while (gathered.size() < count) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now() - start).count();
    // Recomputed on every pass, so time spent reading also counts toward the deadline; it goes to
    // zero or below once the deadline has passed.
    const long long remaining = static_cast<long long>(timeoutMs) - elapsed;
    // Past the deadline one look without waiting remains: what has arrived
    // by now counts, what has not is a time-out.
    const int ready = socket_.waitReadable(
        remaining < 1 ? 0 : static_cast<int>(std::min<long long>(remaining, kWaitSliceMs)));
    // A wait error, or nothing ready on the final zero-wait look, ends the read, and every byte
    // gathered so far is dropped with the connection.
    if (ready < 0 || (ready == 0 && remaining < 1)) {
      close();
      return {};
    }
    if (ready == 0) continue;
    // Asks only for what is still missing, so bytes beyond `count` stay in the socket for the next
    // read.
    const std::size_t want = std::min(count - gathered.size(), kExactReadChunk);
    const long n = socket_.readSome(chunk, want);
    // Zero is the peer's orderly close and below zero a read error; both leave the stream
    // unusable.
    if (n < 1) {
      close();
      return {};
    }
    gathered.insert(gathered.end(), chunk, chunk + n);
  }
  return gathered;
}

Bytes TcpConnection::receiveSome(std::size_t maxBytes, int timeoutMs) {
  if (!isOpen() || maxBytes == 0) return {};
  // A wait error or a time-out returns empty here without closing the connection.
  if (socket_.waitReadable(timeoutMs) <= 0) return {};
  Bytes out(maxBytes);
  const long n = socket_.readSome(out.data(), maxBytes);
  if (n < 1) {
    close();
    return {};
  }
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool TcpConnection::poll() {
  if (!isOpen()) return false;
  // Nothing pending counts as the peer still being there.
  if (socket_.waitReadable(0) <= 0) return true;
  std::uint8_t sink[kPollReadChunk];
  if (socket_.readSome(sink, sizeof sink) < 1) {
    close();
    return false;
  }
  return true;
}

}  // namespace tavrin::net
