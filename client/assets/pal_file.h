// Legacy palette file: one or more 256-colour palettes, each with its
// colour-cycling ranges.
//
// A palette record: "DLPalette" (9 bytes), 15 bytes not read, byte n (the
// number of cycling ranges), 7 bytes not read, n ranges {first, last}, then
// 256 colours of 4 bytes {r, g, b, unused}. An entry is one record, or a
// u32 LE count followed by that many records.
#pragma once

#include <cstdint>
#include <vector>

#include "client/assets/byte_span.h"

namespace tavrin {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// One cycling range; last < first cycles the other way.
struct ColorRange {
  std::uint8_t first = 0;
  std::uint8_t last = 0;
  bool operator==(const ColorRange&) const = default;
};

class PalFile {
 public:
  // Parses the whole entry; throws std::runtime_error ("PalFile: ...").
  // Keeps copies of everything, not the bytes.
  PalFile(const std::uint8_t* data, std::uint64_t size);
  explicit PalFile(ByteSpan bytes) : PalFile(bytes.data, bytes.size) {}

  // Parses one record at `position`; returns the position after it.
  static std::uint64_t parsePalette(const std::uint8_t* data, std::uint64_t size, std::uint64_t position,
                                    std::vector<Rgb>& colorsOut, std::vector<ColorRange>& rangesOut);

  std::size_t count() const { return colors.size(); }
  // The 256 colours of palette `index`; std::out_of_range for a bad index.
  const std::vector<Rgb>& palette(int index) const;
  // Distinct animation steps of the palette's ranges: their lengths' least
  // common multiple, 64 once it passes 64, at least 1.
  unsigned cyclePeriod(int index) const;
  // Rotates the palette's ranges within `colors` to `step`. Does nothing for
  // step 0 or fewer than 256 colours; then checks the index.
  void applyCycle(int index, unsigned step, std::vector<Rgb>& colorsInOut) const;
  // A copy of the palette with its ranges rotated to `step`.
  std::vector<Rgb> cycledPalette(int index, unsigned step) const;

  // One element per palette, both of the same length.
  std::vector<std::vector<Rgb>> colors;
  std::vector<std::vector<ColorRange>> ranges;

 private:
  void checkIndex(int index) const;
};

}  // namespace tavrin
