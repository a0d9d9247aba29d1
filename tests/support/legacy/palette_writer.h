// Writes legacy palettes: "DLPalette" records (9-byte magic, 15 unused
// bytes, range count n, 7 unused bytes, n ranges {first, last}, 256 colours
// {r, g, b, unused}), single or behind a u32 LE count.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin::test {

struct PaletteColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

struct PaletteCycle {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
};

struct PaletteSpec {
  std::vector<PaletteColor> colors;  // the first 256 are written; missing ones are black
  std::vector<PaletteCycle> cycles;  // at most 255 are written
};

// 256 distinct colours derived from `seed`: colour k = (k, 255 - k, k ^ seed).
PaletteSpec rampPalette(std::uint8_t seed);

// One record. The bytes the reader ignores are filled with 0xA5.
std::vector<std::uint8_t> makePaletteRecord(const PaletteSpec& palette);
// A single-record palette entry.
std::vector<std::uint8_t> makePaletteFile(const PaletteSpec& palette);
// A counted entry: u32 LE count, then the records.
std::vector<std::uint8_t> makePaletteFile(const std::vector<PaletteSpec>& palettes);

}  // namespace tavrin::test
