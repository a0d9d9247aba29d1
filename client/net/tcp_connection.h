// The client's transport: one TCP client socket with exact-count reads under
// a time-out, bounded reads of whatever is ready, a zero-wait liveness poll
// and all-or-nothing sends. It knows nothing of frames or keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"

namespace tavrin::net {

using Bytes = std::vector<std::uint8_t>;

class TcpConnection {
 public:
  using Clock = std::chrono::steady_clock;

  TcpConnection() = default;
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Closes any open socket, then connects, giving up after timeoutMs. On
  // failure `error` (when given) receives "Failed to resolve host '<host>': "
  // or "Failed to connect to <host>: " followed by the reason.
  bool connect(const std::string& host, std::uint16_t port, int timeoutMs,
               std::string* error = nullptr);

  void close();
  bool isOpen() const { return socket_.isOpen(); }

  // Sends the whole buffer. False when closed or empty (nothing sent) or when
  // not every byte went out; a partial send closes the connection, since the
  // peer would read the rest of the stream misaligned.
  bool send(const Bytes& bytes);

  // Exactly `count` bytes, or empty after a time-out or a failed read, which
  // also close the connection. A count of 0 returns empty at once and leaves
  // the connection as it is. The time-out is measured on the connection's
  // clock; bytes that are already there when it has passed are still taken,
  // so a reader held up past its deadline does not lose an answer that came.
  Bytes receiveExactly(std::size_t count, int timeoutMs);

  // Waits up to timeoutMs (0 = no wait) for data, then reads at most maxBytes.
  // Empty when closed, when nothing arrived in time or when the read failed;
  // a failed read (the peer's orderly close included) closes the connection.
  Bytes receiveSome(std::size_t maxBytes, int timeoutMs);

  // Zero-wait check that the peer is still there: pending bytes (up to 256)
  // are read and dropped. False, and closed, when the peer has gone.
  bool poll();

  // The time source of receiveExactly's time-out; empty: the steady clock.
  void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

 private:
  Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }

  platform::TcpSocket socket_;
  std::function<Clock::time_point()> clock_;
};

}  // namespace tavrin::net
