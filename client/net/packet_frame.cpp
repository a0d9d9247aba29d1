/*
 * Builds and measures frames. L at bytes 1-2 counts from the opcode to the end of the three
 * trailing bytes. The append helpers write body values big-endian.
 */
#include "client/net/packet_frame.h"

namespace tavrin::net {

// A frame too short for the length field gives 0, which xorPacketBody treats as nothing to
// scramble.
std::uint16_t frameLength(const Bytes& frame) {
  if (frame.size() < kFrameHeadSize) return 0;
  return static_cast<std::uint16_t>((frame[1] << 8) | frame[2]);
}

void setFrameLength(Bytes& frame, std::uint16_t length) {
  if (frame.size() < kFrameHeadSize) return;
  frame[1] = static_cast<std::uint8_t>(length >> 8);
  frame[2] = static_cast<std::uint8_t>(length & 0xFF);
}

Bytes buildFrame(std::uint8_t opcode, std::uint8_t sequence, const Bytes& body) {
  // Example: a 10-byte body gives L = 15 and an 18-byte frame.
  if (body.size() > kMaxFrameBody) return {};
  Bytes frame;
  frame.reserve(body.size() + kFrameBodyOffset + kFrameTrailerSize);
  frame.push_back(kFrameMarker);
  appendU16(frame, static_cast<std::uint16_t>(body.size() + 5));
  frame.push_back(opcode);
  frame.push_back(sequence);
  frame.insert(frame.end(), body.begin(), body.end());
  frame.insert(frame.end(), kFrameTrailerSize, 0);
  return frame;
}

void appendU8(Bytes& out, std::uint8_t value) { out.push_back(value); }

void appendU16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void appendU32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendBytes(Bytes& out, std::string_view bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The length is cut to its low byte, so a 300-byte text would be announced as 44.
void appendCountedText(Bytes& out, std::string_view text) {
  out.push_back(static_cast<std::uint8_t>(text.size()));
  appendBytes(out, text);
}

}  // namespace tavrin::net
