/*
 * Builds "DLPalette" records: a cycle count clamped to 255, the cycle ranges, and exactly 256
 * four-byte colours. They are wrapped either as a lone record or behind a u32 little-endian count.
 * rampPalette supplies a full palette of 256 colours computed from a seed for tests.
 */
#include "tests/support/legacy/palette_writer.h"

#include <algorithm>
#include <cstring>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {

PaletteSpec rampPalette(std::uint8_t seed) {
  PaletteSpec p;
  for (int k = 0; k < 256; ++k) {
    // With seed 0x0F, colour 3 is (3, 252, 3 ^ 15 = 12).
    p.colors.push_back({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                        static_cast<std::uint8_t>(k ^ seed)});
  }
  return p;
}

std::vector<std::uint8_t> makePaletteRecord(const PaletteSpec& palette) {
  constexpr std::uint8_t kUnused = 0xA5;
  std::vector<std::uint8_t> out(9);
  // Copies the 9 magic characters without the string's terminating zero into the 9 zeroed bytes.
  std::memcpy(out.data(), "DLPalette", 9);
  legacy::appendFill(out, 15, kUnused);
  // The count is stored in one byte, so cycles past the 255th are dropped. A record is 1056 + 2 *
  // n bytes long.
  const std::size_t n = std::min<std::size_t>(palette.cycles.size(), 255);
  out.push_back(static_cast<std::uint8_t>(n));
  legacy::appendFill(out, 7, kUnused);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(palette.cycles[i].first);
    out.push_back(palette.cycles[i].last);
  }
  for (std::size_t k = 0; k < 256; ++k) {
    // Colours past the 256th are ignored; missing ones come out as black (0, 0, 0).
    const PaletteColor c = k < palette.colors.size() ? palette.colors[k] : PaletteColor{};
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
    out.push_back(kUnused);
  }
  return out;
}

std::vector<std::uint8_t> makePaletteFile(const PaletteSpec& palette) { return makePaletteRecord(palette); }

std::vector<std::uint8_t> makePaletteFile(const std::vector<PaletteSpec>& palettes) {
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, static_cast<std::uint32_t>(palettes.size()));
  // Records follow the count back to back with no padding between them.
  for (const PaletteSpec& p : palettes) legacy::appendBytes(out, makePaletteRecord(p));
  return out;
}

}  // namespace tavrin::test
