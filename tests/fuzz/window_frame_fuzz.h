// Shared by the window frame targets: the input's first byte picks the
// decoder and (bit 7) whether the frame carries a derived key's salt; the
// rest is the body. Each body is framed twice, with a trailer of zero bytes
// and one of 0xFF bytes, and decoded from both: the trailer is never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "client/net/packet_cursor.h"
#include "client/net/packet_frame.h"
#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

// A received frame of `opcode` around the body, with the trailer (and salt)
// filled with `fill`.
inline net::Bytes windowFrame(std::uint8_t opcode, const std::uint8_t* body, std::size_t size, bool salted,
                              std::uint8_t fill) {
  net::Bytes frame{net::kFrameMarker, 0, 0, opcode, 0};
  frame.insert(frame.end(), body, body + size);
  const std::size_t trailer = net::kFrameTrailerSize + (salted ? 3 : 0);
  frame.insert(frame.end(), trailer, fill);
  net::setFrameLength(frame, static_cast<std::uint16_t>(frame.size() - 3));
  return frame;
}

// Decodes with both trailers into records that start as `sentinel`; the two
// must agree (`same`), and a refusal must leave the sentinel whole. Returns
// the record decoded from the zero trailer.
template <typename Record, typename Decode, typename Same>
Record decodeBothTrailers(Decode decode, Same same, std::uint8_t opcode, const std::uint8_t* body,
                          std::size_t size, bool salted, const Record& sentinel, bool& decoded) {
  const net::Bytes zeros = windowFrame(opcode, body, size, salted, 0x00);
  const net::Bytes ones = windowFrame(opcode, body, size, salted, 0xFF);
  Record a = sentinel;
  Record b = sentinel;
  decoded = decode(zeros, net::frameBodyEnd(zeros, salted), a);
  const bool again = decode(ones, net::frameBodyEnd(ones, salted), b);
  fuzzCheck(decoded == again, "the trailer's bytes changed whether the frame decodes");
  fuzzCheck(same(a, b), "the trailer's bytes changed the record");
  if (!decoded) fuzzCheck(same(a, sentinel), "a refused frame changed the record");
  return a;
}

// Seeds of (decoder number, body): each plain and salted.
inline FuzzSeeds windowFrameSeeds(const std::vector<std::pair<int, net::Bytes>>& bodies) {
  FuzzSeeds seeds;
  for (const auto& [which, body] : bodies) {
    for (const int salt : {0x00, 0x80}) {
      std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(which | salt)};
      seed.insert(seed.end(), body.begin(), body.end());
      seeds.push_back(seed);
    }
  }
  return seeds;
}

}  // namespace tavrin::fuzz
