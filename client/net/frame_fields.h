// Bounds-checked field readers over one received frame. Offsets count from
// byte 0 of the frame; multi-byte values are big-endian. The readable bytes
// end at len(): the body's end for the dispatcher's handlers, so the frame's
// trailer is never read as a field. A read that does not fit yields 0 (or an
// empty text), so a handler that forgets a length check still never reads
// past len().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/packet_frame.h"

namespace tavrin::net {

class FrameFields {
 public:
  // Reads that stop at `end` (a body end before the trailer), never past the frame.
  FrameFields(const Bytes& frame, std::size_t end) : frame_(frame), end_(end < frame.size() ? end : frame.size()) {}

  std::size_t len() const { return end_; }
  // The whole frame, for decoders that take it with len() as their end.
  const Bytes& frame() const { return frame_; }
  // True when bytes offset .. offset+count-1 are all present.
  bool has(std::size_t offset, std::size_t count) const {
    return offset <= end_ && count <= end_ - offset;
  }

  std::uint8_t u8(std::size_t i) const { return i < end_ ? frame_[i] : 0; }
  std::uint16_t u16(std::size_t i) const {
    if (!has(i, 2)) return 0;
    return static_cast<std::uint16_t>((frame_[i] << 8) | frame_[i + 1]);
  }
  std::uint32_t u32(std::size_t i) const {
    if (!has(i, 4)) return 0;
    return (std::uint32_t{frame_[i]} << 24) | (std::uint32_t{frame_[i + 1]} << 16) |
           (std::uint32_t{frame_[i + 2]} << 8) | std::uint32_t{frame_[i + 3]};
  }
  // The u16 at i, with 0xFFFF standing for "none" (-1).
  int code16(std::size_t i) const {
    const std::uint16_t v = u16(i);
    return v == 0xFFFF ? -1 : v;
  }
  // n > 0 bytes from i, all present and all in 0x20..0x7E.
  bool printable(std::size_t i, std::size_t n) const {
    if (n == 0 || !has(i, n)) return false;
    for (std::size_t k = i; k < i + n; ++k) {
      if (frame_[k] < 0x20 || frame_[k] > 0x7E) return false;
    }
    return true;
  }
  // n bytes from i as a text; empty when they are not all present.
  std::string text(std::size_t i, std::size_t n) const {
    if (!has(i, n)) return {};
    return std::string(reinterpret_cast<const char*>(frame_.data() + i), n);
  }
  // n bytes from i; empty when they are not all present.
  Bytes bytes(std::size_t i, std::size_t n) const {
    if (!has(i, n)) return {};
    return Bytes(frame_.begin() + static_cast<std::ptrdiff_t>(i), frame_.begin() + static_cast<std::ptrdiff_t>(i + n));
  }

 private:
  const Bytes& frame_;
  std::size_t end_;
};

// A received 16-bit sprite value with its range base taken off: 0x8000 for
// monsters, NPCs and forms, 0xC000 for ground items.
inline int lessBase(std::uint16_t value, std::uint16_t base) {
  return value >= base ? value - base : value;
}

}  // namespace tavrin::net
