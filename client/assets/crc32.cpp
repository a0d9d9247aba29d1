/*
 * Computes the standard CRC-32 using eight bytes per step. A constexpr function builds eight
 * 256-entry tables at compile time. crc32Update consumes eight-byte blocks through all eight
 * tables, then finishes the remaining bytes one at a time. crc32 is crc32Update started from 0.
 */
#include "client/assets/crc32.h"

#include <array>

namespace tavrin {
namespace {

// Eight tables: the checksum runs eight bytes per step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables makeTables() {
  CrcTables t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Table 0 is the classic byte table: each index is shifted through eight reflected polynomial
    // steps.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n) {
    // Table k holds the effect of a byte followed by k zero bytes, so eight lookups account for
    // eight bytes at once.
    for (int k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  }
  return t;
}

constexpr CrcTables kTables = makeTables();

}  // namespace

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  if (!data) return crc;
  // Because the value is inverted on entry and again on exit, a returned CRC can be passed back in
  // as `crc` to continue the checksum.
  std::uint32_t c = ~crc;
  while (size >= 8) {
    const std::uint32_t lo = c ^ (static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                  (static_cast<std::uint32_t>(data[2]) << 16) |
                                  (static_cast<std::uint32_t>(data[3]) << 24));
    const std::uint32_t hi = static_cast<std::uint32_t>(data[4]) | (static_cast<std::uint32_t>(data[5]) << 8) |
                             (static_cast<std::uint32_t>(data[6]) << 16) |
                             (static_cast<std::uint32_t>(data[7]) << 24);
    // The first four bytes lie furthest from the block's end, so they take tables 7 to 4, and the
    // last four bytes take tables 3 to 0.
    c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^ kTables[4][lo >> 24] ^
        kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^ kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
    data += 8;
    size -= 8;
  }
  while (size > 0) {
    c = kTables[0][(c ^ *data++) & 0xFF] ^ (c >> 8);
    --size;
  }
  return ~c;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) { return crc32Update(0, data, size); }

}  // namespace tavrin
