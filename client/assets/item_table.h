// The item table of misc.dat ("ITEM.TBL"), its descrambling, the text of
// item palette overrides ("item_palette_defaults.txt") and the small rules
// that pick an item icon's palette, colour-cycling step and texture name.
//
// Stored table: blocks of 8 bytes, each descrambling to 4 bytes (see
// descrambleItemTable). Descrambled, little-endian:
//   u32 count (1 to 1,000,000), then count records of 20 bytes
//   {u32 first field, i32 palette index, u32, u32, u32}.
// Bytes after the last record are ignored.
//
// Overrides text: one override per line, an icon number and a palette index
// as decimal integers separated by white space; everything from the first
// '#' of a line is a comment; text after the two numbers is ignored.
//
// Nothing here throws on bad input: a damaged table parses as an empty one
// and a bad overrides line is skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/assets/byte_span.h"

namespace tavrin {

inline constexpr std::size_t kItemTableKeySize = 27;
using ItemTableKey = std::array<std::uint8_t, kItemTableKeySize>;

// The key and start value the client reads its tables with (build settings).
const ItemTableKey& itemTableKey();
std::uint32_t itemTableStartValue();

// Most records a table may claim.
inline constexpr std::uint32_t kMaxItemTableRecords = 1'000'000;
inline constexpr std::size_t kItemTableRecordSize = 20;

struct ItemTableRecord {
  std::uint32_t first = 0;
  std::int32_t palette = 0;  // a negative stored value reads as 0
  std::uint32_t third = 0;
  std::uint32_t fourth = 0;
  std::uint32_t fifth = 0;
  bool operator==(const ItemTableRecord&) const = default;
};

// The stored bytes in blocks of 8; block i gives output bytes 4i..4i+3, so
// the result holds 4 * (size / 8) bytes (a trailing partial block is
// ignored). Block i starts at key position s = (start - 4i) mod 27 (unsigned
// 32-bit); its byte k is XORed with the key byte at (s - k) mod 27, giving
// x0..x7; output byte j = (x[3 - j] & 0xAA) | (x[7 - j] & 0x55).
std::vector<std::uint8_t> descrambleItemTable(const std::uint8_t* data, std::uint64_t size, const ItemTableKey& key,
                                              std::uint32_t start);
// With the client's key and start value.
std::vector<std::uint8_t> descrambleItemTable(const std::uint8_t* data, std::uint64_t size);
inline std::vector<std::uint8_t> descrambleItemTable(ByteSpan bytes) {
  return descrambleItemTable(bytes.data, bytes.size);
}

// Descrambles the stored table and reads its records, indexed by icon
// number. Empty for a count of 0 or above kMaxItemTableRecords, or when the
// descrambled bytes hold fewer than 4 + 20 x count.
std::vector<ItemTableRecord> parseItemTable(const std::uint8_t* data, std::uint64_t size);
inline std::vector<ItemTableRecord> parseItemTable(ByteSpan bytes) { return parseItemTable(bytes.data, bytes.size); }

// Icon number -> palette index.
using ItemPaletteOverrides = std::unordered_map<int, int>;

// Adds the overrides of `text` to `overrides`: lines are split at '\n' and
// cut at their first '#'; a line whose first two white-space separated
// fields start with decimal integers of 0 or more (optionally signed, the
// first one followed by white space) sets overrides[icon] = palette,
// replacing an earlier value. A line with fewer than two numbers, a
// negative one or one too large for an int is skipped.
void parseItemPaletteDefaults(std::string_view text, ItemPaletteOverrides& overrides);

// The palette an icon is drawn with: the table's palette index for the icon
// (0 without a record), replaced by its override when there is one; 0 when
// that is negative or not below `paletteCount`.
int itemIconPalette(const std::vector<ItemTableRecord>& table, const ItemPaletteOverrides& overrides, int icon,
                    std::size_t paletteCount);

// Colour-cycling steps per second of item icons.
inline constexpr double kItemIconStepsPerSecond = 3.5;

// The colour-cycling step at `clockSeconds` for a palette of `period` steps:
// floor(fmod(max(0, clock x 3.5), period)) when the period is 2 or more,
// else 0 (also for a clock that is not a finite number).
std::size_t itemIconStep(unsigned period, double clockSeconds);

// "itemicon_<icon>_<dye>_<step>".
std::string itemIconName(int icon, int dye, std::size_t step);

}  // namespace tavrin
