// Frames as the game servers send them, for the test servers and for tests
// that script replies by hand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/net/packet_frame.h"

namespace tavrin::test {

using Bytes = net::Bytes;

enum class Scramble { None, StaticKey };

// The big-endian u32 at `at` of a client frame's body; the caller has
// checked that the four bytes are there.
inline std::uint32_t u32At(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// 0xAA, L, opcode, sequence byte, body, three zero bytes; scrambled with the
// static key when asked.
Bytes serverFrame(std::uint8_t opcode, std::uint8_t sequence, const Bytes& body,
                  Scramble scramble = Scramble::None);

// A server frame under a derived key: salt drawn from (c, d) and written with
// the receive masks, as a map server does.
Bytes derivedKeyServerFrame(const std::string& keyTable, std::uint8_t opcode,
                            std::uint8_t sequence, const Bytes& body, std::uint8_t c,
                            std::uint16_t d);

// Unscrambles a frame the client sent on a map connection (static key or
// derived key with the send masks).
void unscrambleClientFrame(const std::string* keyTable, Bytes& frame);

Bytes greetingFrame();
// Byte 4: 0 accepted, 1 other version; the patch text from byte 9 (12 bytes
// in all without one).
Bytes versionAnswerFrame(bool accepted, std::string_view patchUrl = {});
// Opcode 0x02: result byte, counted text (the message reply).
Bytes messageReplyFrame(std::uint8_t result, std::string_view text);
// Byte 4 = 0x17.
Bytes loginAcceptedFrame();
// Opcode 0x02, byte 4 = 2, counted text at byte 6.
Bytes loginRefusedFrame(std::string_view text);
// Bytes 4..7 the IPv4 address, last octet first; bytes 8..9 the port.
Bytes handoffFrame(const std::string& dottedHost, std::uint16_t port);
// Opcode 0x9B with the signature at 5..68, scrambled with the static key;
// `size` cuts or pads the frame to that many bytes (0 = the full 72).
Bytes identityAnswerFrame(const std::array<std::uint8_t, 64>& signature, std::size_t size = 0);

}  // namespace tavrin::test
