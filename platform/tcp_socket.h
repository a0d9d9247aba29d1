// A TCP client socket over POSIX sockets: host resolution, a connect that
// honours its time-out, readiness waits, single reads and whole-buffer sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin::platform {

enum class ConnectStatus { Ok, ResolveFailed, ConnectFailed };

class TcpSocket {
 public:
  TcpSocket() = default;
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Resolves `host` (dotted IPv4 text or a name) and connects to it, waiting
  // at most timeoutMs milliseconds for the connection (a negative value waits
  // without limit). A socket already open is closed first. On failure
  // `detail` receives the system's reason and the socket stays closed.
  ConnectStatus connect(const std::string& host, std::uint16_t port, int timeoutMs,
                        std::string& detail);

  bool isOpen() const { return fd_ >= 0; }
  void close();

  // Waits up to timeoutMs (0 = do not wait) until a read would not block.
  // Returns 1 when readable (data or an orderly close), 0 on time-out, -1 on
  // an error or a closed socket.
  int waitReadable(int timeoutMs);

  // One read of at most maxBytes: the count read, 0 when the peer closed,
  // -1 on an error.
  long readSome(std::uint8_t* out, std::size_t maxBytes);

  // Sends every byte of the buffer; false when the socket is closed or the
  // system accepted fewer bytes (a peer that stops reading for longer than
  // the send time-out counts as a failure).
  bool sendAll(const std::uint8_t* data, std::size_t size);

 private:
  int fd_ = -1;
};

// Resolves a host to an IPv4 address in network byte order.
bool resolveIPv4(const std::string& host, std::uint32_t& addressOut, std::string& detail);

}  // namespace tavrin::platform
