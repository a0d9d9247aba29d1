// A bounds-checked reader over the body of one received frame. Positions
// count from byte 0 of the frame; values are big-endian. Once a read does not
// fit, `overflow` is set and every later read yields 0 or an empty text, so a
// decoder checks the flag once after a run of reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/packet_frame.h"

namespace tavrin::net {

struct PacketCursor {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;  // where the readable bytes end
  std::size_t position = 0;
  bool overflow = false;

  std::size_t remaining() const { return position <= size ? size - position : 0; }

  // True (and the position moved) when n more bytes are present.
  bool take(std::size_t n) {
    if (overflow || n > remaining()) {
      overflow = true;
      return false;
    }
    position += n;
    return true;
  }
  std::uint8_t readU8() { return take(1) ? data[position - 1] : 0; }
  std::uint16_t readU16() {
    if (!take(2)) return 0;
    return static_cast<std::uint16_t>((data[position - 2] << 8) | data[position - 1]);
  }
  std::uint32_t readU32() {
    if (!take(4)) return 0;
    const std::uint8_t* p = data + position - 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
           (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
  }
  std::string readBytes(std::size_t n) {
    if (!take(n)) return {};
    return std::string(reinterpret_cast<const char*>(data + position - n), n);
  }
  std::string readStr8() {
    const std::size_t n = readU8();
    return overflow ? std::string{} : readBytes(n);
  }
  std::string readStr16() {
    const std::size_t n = readU16();
    return overflow ? std::string{} : readBytes(n);
  }
};

// A cursor over `frame` that stops at `end` (never past the frame), at `position`.
inline PacketCursor cursorAt(const Bytes& frame, std::size_t end, std::size_t position) {
  return PacketCursor{frame.data(), std::min(end, frame.size()), position};
}

// Where the body of a received frame ends: before its three trailing zero
// bytes, and before the three salt bytes too when it came under a derived key.
// Never below the body offset, never past the frame.
inline std::size_t frameBodyEnd(const Bytes& frame, bool derivedKey) {
  const std::size_t trailer = kFrameTrailerSize + (derivedKey ? 3 : 0);
  if (frame.size() <= kFrameBodyOffset + trailer) return std::min(frame.size(), kFrameBodyOffset);
  return frame.size() - trailer;
}

}  // namespace tavrin::net
