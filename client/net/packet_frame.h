// The frame both servers speak in both directions:
//   0xAA, L (big-endian u16: bytes after this field), opcode, sequence byte,
//   body from byte 5, three trailing bytes; the whole frame is L + 3 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavrin::net {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kFrameMarker = 0xAA;
inline constexpr std::size_t kFrameHeadSize = 3;  // marker and length
inline constexpr std::size_t kFrameBodyOffset = 5;
inline constexpr std::size_t kFrameTrailerSize = 3;
// The largest body a frame can carry: L = body + 5 must fit 16 bits.
inline constexpr std::size_t kMaxFrameBody = 0xFFFF - 5;

// L of a frame of at least 3 bytes (0 for a shorter one).
std::uint16_t frameLength(const Bytes& frame);
void setFrameLength(Bytes& frame, std::uint16_t length);

// 0xAA, L = body + 5, opcode, sequence byte, body, three zero bytes; empty
// when the body is too long for the length field.
Bytes buildFrame(std::uint8_t opcode, std::uint8_t sequence, const Bytes& body);

// Body building helpers (big-endian integers, counted texts).
void appendU8(Bytes& out, std::uint8_t value);
void appendU16(Bytes& out, std::uint16_t value);
void appendU32(Bytes& out, std::uint32_t value);
void appendBytes(Bytes& out, std::string_view bytes);
// A length byte followed by the bytes; the caller keeps the text below 256 bytes.
void appendCountedText(Bytes& out, std::string_view text);

}  // namespace tavrin::net
