/*
 * Parses palette records into per-palette colour and range vectors and rotates their cycling
 * ranges for animation. The constructor reads either one record or a counted run of records
 * through parsePalette, which returns where the next record starts. palette, cyclePeriod,
 * applyCycle and cycledPalette then only read those vectors, and each goes through the same index
 * check.
 */
#include "client/assets/pal_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "client/assets/legacy_bytes.h"

namespace tavrin {
namespace {

constexpr char kMagic[] = "DLPalette";
constexpr std::uint64_t kMagicSize = 9;
constexpr std::uint64_t kRangeCountOffset = 24;
constexpr std::uint64_t kRangesOffset = 32;
constexpr std::uint64_t kColorBlockSize = 1024;
// The 32 header bytes plus 256 four-byte colours: the size of a record with no ranges.
constexpr std::uint64_t kMinRecordSize = kRangesOffset + kColorBlockSize;
constexpr unsigned kMaxPeriod = 64;

bool hasMagic(const std::uint8_t* p) { return std::memcmp(p, kMagic, kMagicSize) == 0; }

// Writes the rotation of one range of `source` into `target`.
void rotateRange(const std::vector<Rgb>& source, std::vector<Rgb>& target, ColorRange range, unsigned step) {
  // Reads from source and writes to target, so overlapping ranges all read the unrotated colours.
  // Example: first 10, last 13 and step 5 give length 4 and d 1, so target[10..13] = source[11,
  // 12, 13, 10]. With first 13 and last 10, d becomes 3 and target[10] = source[13].
  const unsigned lo = std::min(range.first, range.last);
  const unsigned length = static_cast<unsigned>(std::abs(int(range.last) - int(range.first))) + 1;
  if (length == 1) return;
  unsigned d = step % length;
  if (range.last < range.first) d = (length - d) % length;
  for (unsigned i = 0; i < length; ++i) target[lo + i] = source[lo + (d + i) % length];
}

}  // namespace

PalFile::PalFile(const std::uint8_t* data, std::uint64_t size) {
  if (data == nullptr || size < kMagicSize) throw std::runtime_error("PalFile: data too short to contain a palette");

  // Data that starts with the magic is a single record with no count in front.
  if (hasMagic(data)) {
    colors.emplace_back();
    ranges.emplace_back();
    parsePalette(data, size, 0, colors.back(), ranges.back());
    return;
  }

  // Otherwise a u32 count comes first. A count larger than the data holds ends with parsePalette
  // throwing on the first record that runs past the end.
  const std::uint64_t count = legacy::u32le(data);
  // Every record takes at least 1056 bytes: never reserve more than fit.
  const std::uint64_t fits = (size - 4) / kMinRecordSize;
  colors.reserve(static_cast<std::size_t>(std::min(count, fits)));
  ranges.reserve(static_cast<std::size_t>(std::min(count, fits)));
  std::uint64_t position = 4;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::vector<Rgb> paletteColors;
    std::vector<ColorRange> paletteRanges;
    position = parsePalette(data, size, position, paletteColors, paletteRanges);
    colors.push_back(std::move(paletteColors));
    ranges.push_back(std::move(paletteRanges));
  }
}

std::uint64_t PalFile::parsePalette(const std::uint8_t* data, std::uint64_t size, std::uint64_t position,
                                    std::vector<Rgb>& colorsOut, std::vector<ColorRange>& rangesOut) {
  // position > size is tested first so that size - position cannot wrap.
  if (position > size || size - position < kMagicSize || !hasMagic(data + position)) {
    throw std::runtime_error("PalFile: expected 'DLPalette' header - data is misaligned or corrupt");
  }
  if (position + kRangeCountOffset >= size) {
    throw std::runtime_error("PalFile: truncated before animationColorCount byte");
  }
  // The range count is one byte, so there are at most 255 ranges. Example: n = 3 puts the colours
  // at position + 38 and the next record at position + 1062.
  const std::uint64_t n = data[position + kRangeCountOffset];
  const std::uint64_t rangesEnd = position + kRangesOffset + 2 * n;
  if (size < rangesEnd) throw std::runtime_error("PalFile: truncated inside the animation table");

  rangesOut.clear();
  rangesOut.reserve(static_cast<std::size_t>(n));
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint8_t* p = data + position + kRangesOffset + 2 * i;
    rangesOut.push_back(ColorRange{p[0], p[1]});
  }

  if (size < rangesEnd + kColorBlockSize) throw std::runtime_error("PalFile: truncated inside the 256-color block");
  colorsOut.assign(256, Rgb{});
  for (std::size_t k = 0; k < 256; ++k) {
    // Each colour takes 4 bytes, and the fourth byte is skipped.
    const std::uint8_t* p = data + rangesEnd + 4 * k;
    colorsOut[k] = Rgb{p[0], p[1], p[2]};
  }
  return rangesEnd + kColorBlockSize;
}

void PalFile::checkIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= colors.size()) {
    throw std::out_of_range("invalid vector subscript");
  }
}

const std::vector<Rgb>& PalFile::palette(int index) const {
  checkIndex(index);
  return colors[static_cast<std::size_t>(index)];
}

unsigned PalFile::cyclePeriod(int index) const {
  checkIndex(index);
  unsigned period = 1;
  for (const ColorRange& range : ranges[static_cast<std::size_t>(index)]) {
    const unsigned length = static_cast<unsigned>(std::abs(int(range.last) - int(range.first))) + 1;
    if (length <= 1) continue;
    // Example: ranges of length 4 and 6 give 12 distinct steps. A range with first == last has
    // length 1, does not rotate and is skipped.
    period = std::lcm(period, length);
    // Returning as soon as 64 is passed keeps lcm working on small numbers.
    if (period > kMaxPeriod) return kMaxPeriod;
  }
  return period < 2 ? 1 : period;
}

void PalFile::applyCycle(int index, unsigned step, std::vector<Rgb>& colorsInOut) const {
  if (step == 0 || colorsInOut.size() < 256) return;
  checkIndex(index);
  // The copy is the source for every range, so each range rotates from the colours as they were
  // passed in.
  const std::vector<Rgb> source = colorsInOut;
  for (const ColorRange& range : ranges[static_cast<std::size_t>(index)]) {
    rotateRange(source, colorsInOut, range, step);
  }
}

std::vector<Rgb> PalFile::cycledPalette(int index, unsigned step) const {
  const std::vector<Rgb>& source = palette(index);
  std::vector<Rgb> out = source;
  if (step == 0) return out;
  // rotateRange writes only inside each range, so colours outside every range keep their palette
  // values.
  for (const ColorRange& range : ranges[static_cast<std::size_t>(index)]) rotateRange(source, out, range, step);
  return out;
}

}  // namespace tavrin
