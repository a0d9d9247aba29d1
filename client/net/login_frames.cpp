/*
 * Blocking frame I/O for the login server. readFrame joins the 3-byte head and its L body bytes
 * from two timed reads, and sendLoginRequest frames a payload and applies the static key before
 * sending. decodeLoginReply applies the same key to its own copy of a received frame before
 * reading the result byte and counted text.
 */
#include "client/net/login_frames.h"

#include "client/net/packet_cipher.h"

namespace tavrin::net {

Bytes readFrame(TcpConnection& connection, int timeoutMs) {
  Bytes head = connection.receiveExactly(kFrameHeadSize, timeoutMs);
  if (head.size() != kFrameHeadSize || head[0] != kFrameMarker) return {};
  const std::size_t length = frameLength(head);
  if (length == 0) return head;
  Bytes rest = connection.receiveExactly(length, timeoutMs);
  if (rest.size() != length) return {};
  head.insert(head.end(), rest.begin(), rest.end());
  return head;
}

bool sendLoginRequest(TcpConnection& connection, std::uint8_t opcode, const Bytes& payload) {
  Bytes frame = buildFrame(opcode, 0, payload);
  if (frame.empty()) return false;
  applyStaticKey(frame);
  return connection.send(frame);
}

std::string countedTextAt(const Bytes& frame, std::size_t offset) {
  if (offset >= frame.size()) return {};
  const std::size_t n = frame[offset];
  // offset is below size here, so the subtraction cannot wrap. With 10 bytes and offset 6, at most
  // 3 text bytes fit.
  if (n > frame.size() - offset - 1) return {};
  const auto* start = reinterpret_cast<const char*>(frame.data() + offset + 1);
  return std::string(start, n);
}

bool decodeLoginReply(Bytes frame, int& result, std::string& message) {
  if (frame.size() < 7) return false;
  applyStaticKey(frame);
  if (frame[3] != 0x02) return false;
  result = frame[5];
  message = countedTextAt(frame, 6);
  return true;
}

bool readLoginReply(TcpConnection& connection, int& result, std::string& message, int timeoutMs) {
  return decodeLoginReply(readFrame(connection, timeoutMs), result, message);
}

}  // namespace tavrin::net
