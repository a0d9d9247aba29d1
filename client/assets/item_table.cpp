/*
 * Reads the item table and the palette-override text, and applies the rules that build on them.
 * descrambleItemTable turns each 8 stored bytes into 4 plain bytes, using a key and start value
 * from the build settings. parseItemTable reads a count and 20-byte records from the plain bytes,
 * and yields an empty vector on any size fault. parseItemPaletteDefaults fills an icon-to-palette
 * map line by line, and itemIconPalette combines that map with the table. itemIconStep and
 * itemIconName then name an icon's texture at a given time.
 */
#include "client/assets/item_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "client/assets/legacy_bytes.h"
#include "config/build_settings.h"

namespace tavrin {
namespace {

// Copies the configured key into a std::array at compile time. The static_assert below requires
// the source to be exactly 27 bytes.
constexpr ItemTableKey makeConfiguredKey() {
  ItemTableKey key{};
  for (std::size_t i = 0; i < kItemTableKeySize; ++i) key[i] = config::kItemTableKey[i];
  return key;
}

constexpr ItemTableKey kConfiguredKey = makeConfiguredKey();
static_assert(sizeof(config::kItemTableKey) == kItemTableKeySize, "the item table key has 27 bytes");

// '\n' is not treated as blank, because parseItemPaletteDefaults has already split the text into
// lines at it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads an optionally signed decimal integer at `pos` (after skipping
// blanks). False when there are no digits or the value does not fit an int;
// `pos` then points past whatever digits were there.
bool readInt(std::string_view text, std::size_t& pos, int& value) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t digitsStart = pos;
  // Magnitudes are kept up to one past INT_MAX; anything larger only keeps
  // the overflow flag.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t magnitude = 0;
  bool overflow = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (!overflow) {
      magnitude = magnitude * 10 + (text[pos] - '0');
      // After overflow, the digits are still consumed, so pos ends after the whole number.
      if (magnitude > kLimit) overflow = true;
    }
    ++pos;
  }
  if (pos == digitsStart || overflow) return false;
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int>::max() || signedValue < std::numeric_limits<int>::min()) return false;
  value = static_cast<int>(signedValue);
  return true;
}

void parseOverrideLine(std::string_view line, ItemPaletteOverrides& overrides) {
  const std::size_t hash = line.find('#');
  // The comment is cut first, so "5 # 7" holds only one number and is skipped.
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::size_t pos = 0;
  int icon = 0;
  int palette = 0;
  if (!readInt(line, pos, icon)) return;
  // The two numbers are separated by white space.
  if (pos >= line.size() || !isBlank(line[pos])) return;
  if (!readInt(line, pos, palette)) return;
  // Signed values parse, but negatives are dropped here, so "-1 4" adds nothing.
  if (icon < 0 || palette < 0) return;
  // A later line replaces an earlier value for the same icon.
  overrides[icon] = palette;
}

}  // namespace

const ItemTableKey& itemTableKey() { return kConfiguredKey; }

std::uint32_t itemTableStartValue() { return config::kItemTableStartValue; }

std::vector<std::uint8_t> descrambleItemTable(const std::uint8_t* data, std::uint64_t size, const ItemTableKey& key,
                                              std::uint32_t start) {
  if (data == nullptr) return {};
  const std::uint64_t blocks = size / 8;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(blocks * 4));
  for (std::uint64_t i = 0; i < blocks; ++i) {
    // Unsigned 32-bit on purpose: the start position wraps with the block
    // number the way the stored tables were written.
    const std::uint32_t s = static_cast<std::uint32_t>(start - static_cast<std::uint32_t>(4 * i)) % kItemTableKeySize;
    const std::uint8_t* block = data + 8 * i;
    std::uint8_t x[8];
    for (std::uint32_t k = 0; k < 8; ++k) {
      // Adding 27 x 8 keeps s - k non-negative before the modulo, since k is at most 7.
      const std::uint32_t position = (s + kItemTableKeySize * 8 - k) % kItemTableKeySize;
      x[k] = static_cast<std::uint8_t>(block[k] ^ key[position]);
    }
    std::uint8_t* o = out.data() + 4 * i;
    // Output byte j takes bits 7, 5, 3 and 1 from x[3 - j] and bits 6, 4, 2 and 0 from x[7 - j].
    for (int j = 0; j < 4; ++j) o[j] = static_cast<std::uint8_t>((x[3 - j] & 0xAA) | (x[7 - j] & 0x55));
  }
  return out;
}

std::vector<std::uint8_t> descrambleItemTable(const std::uint8_t* data, std::uint64_t size) {
  return descrambleItemTable(data, size, itemTableKey(), itemTableStartValue());
}

std::vector<ItemTableRecord> parseItemTable(const std::uint8_t* data, std::uint64_t size) {
  const std::vector<std::uint8_t> plain = descrambleItemTable(data, size);
  if (plain.size() < 4) return {};
  const std::uint32_t count = legacy::u32le(plain.data());
  if (count == 0 || count > kMaxItemTableRecords) return {};
  // Written as a division so nothing can overflow. For example, 44 plain bytes give (44 - 4) / 20
  // = 2 records, enough for a count of 2.
  if ((plain.size() - 4) / kItemTableRecordSize < count) return {};

  std::vector<ItemTableRecord> records(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* r = plain.data() + 4 + kItemTableRecordSize * i;
    ItemTableRecord& record = records[i];
    record.first = legacy::u32le(r);
    const std::int32_t palette = static_cast<std::int32_t>(legacy::u32le(r + 4));
    record.palette = palette < 0 ? 0 : palette;
    record.third = legacy::u32le(r + 8);
    record.fourth = legacy::u32le(r + 12);
    record.fifth = legacy::u32le(r + 16);
  }
  return records;
}

void parseItemPaletteDefaults(std::string_view text, ItemPaletteOverrides& overrides) {
  std::size_t start = 0;
  // The `<=` test lets an empty text, or the text after a final '\n', reach parseOverrideLine as
  // one line, where an empty line adds nothing.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    parseOverrideLine(text.substr(start, stop - start), overrides);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

int itemIconPalette(const std::vector<ItemTableRecord>& table, const ItemPaletteOverrides& overrides, int icon,
                    std::size_t paletteCount) {
  int palette = 0;
  // An icon outside the table starts from palette 0 but can still take an override.
  if (icon >= 0 && static_cast<std::size_t>(icon) < table.size()) palette = table[static_cast<std::size_t>(icon)].palette;
  const auto it = overrides.find(icon);
  if (it != overrides.end()) palette = it->second;
  // An out-of-range palette falls back to 0 rather than being clamped to the last palette.
  if (palette < 0 || static_cast<std::size_t>(palette) >= paletteCount) return 0;
  return palette;
}

std::size_t itemIconStep(unsigned period, double clockSeconds) {
  if (period < 2 || !std::isfinite(clockSeconds)) return 0;
  // For example, a clock of 2.0 s with period 4 gives fmod(7.0, 4) = 3.0, so the step is 3. A
  // negative clock becomes 0 and gives step 0.
  const double phase = std::fmod(std::max(0.0, clockSeconds * kItemIconStepsPerSecond), static_cast<double>(period));
  // A huge finite clock can make the product infinite, and fmod of infinity is NaN. The comparison
  // is false for NaN, so the step is 0.
  if (!(phase >= 0.0)) return 0;
  const auto step = static_cast<std::size_t>(std::floor(phase));
  return step < period ? step : period - 1;
}

std::string itemIconName(int icon, int dye, std::size_t step) {
  char name[64];
  // For example, itemIconName(12, 0, 3) gives "itemicon_12_0_3". The 64-byte buffer holds the
  // prefix with two ints and a 64-bit step.
  std::snprintf(name, sizeof name, "itemicon_%d_%d_%zu", icon, dye, step);
  return name;
}

}  // namespace tavrin
