// The item table and the item palette overrides: every input is read as a
// stored "ITEM.TBL" (descrambled and parsed) and as the overrides text
// "item_palette_defaults.txt"; its first 12 bytes also give a clock and a
// palette period for the colour-cycling step.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "client/assets/item_table.h"
#include "client/assets/legacy_bytes.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/demo/demo_items.h"
#include "tests/support/legacy/item_table_writer.h"

namespace tavrin::fuzz {
namespace {

// Descrambles and parses the input; for a non-empty table it checks the stored count and bounds,
// writes the records back and parses them again, then asks the palette of every icon index.
void checkTable(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> plain = descrambleItemTable(data, size);
  // Only whole 8-byte blocks count: a 20-byte input has 2 blocks and so descrambles to 8 bytes.
  fuzzCheck(plain.size() == 4 * (size / 8), "the descrambled table is not 4 bytes per block of 8");
  const std::vector<ItemTableRecord> table = parseItemTable(data, size);
  // An empty result skips every check below, including the reads of the stored count from the
  // descrambled bytes.
  if (table.empty()) return;

  // The first 4 descrambled bytes, little-endian, hold the record count the table claims.
  fuzzCheck(legacy::u32le(plain.data()) == table.size(), "the table does not hold its stored count of records");
  fuzzCheck(table.size() <= kMaxItemTableRecords, "the table holds more records than allowed");
  fuzzCheck(4 + kItemTableRecordSize * table.size() <= plain.size(), "the records reach past the table");

  std::vector<test::ItemTableRecordSpec> specs;
  std::uint64_t sum = 0;
  for (const ItemTableRecord& r : table) {
    fuzzCheck(r.palette >= 0, "a palette index is negative");
    specs.push_back({r.first, r.palette, r.third, r.fourth, r.fifth});
    sum += r.first + static_cast<std::uint64_t>(r.palette) + r.third + r.fourth + r.fifth;
  }
  fuzzConsume(sum);
  // Written with default options, so filler, trailing bytes or a partial block in the input must
  // not change what parses.
  const std::vector<std::uint8_t> again = test::makeItemTable(specs);
  fuzzCheck(parseItemTable(again.data(), again.size()) == table, "a written table does not read back");

  // From -1 to table.size() inclusive, so one index below and one above the table are also asked,
  // with no overrides and 4 palettes.
  for (int icon = -1; icon <= static_cast<int>(table.size()); ++icon) {
    const int palette = itemIconPalette(table, {}, icon, 4);
    fuzzCheck(palette >= 0 && palette < 4, "an icon's palette is outside the palette count");
  }
}

// Any text parses; every override read back from a freshly written file, without the input's
// comments or spacing, must match.
void checkOverrides(const std::uint8_t* data, std::size_t size) {
  ItemPaletteOverrides overrides;
  parseItemPaletteDefaults(std::string_view(reinterpret_cast<const char*>(data), size), overrides);
  std::vector<test::ItemPaletteOverrideSpec> lines;
  for (const auto& [icon, palette] : overrides) {
    fuzzCheck(icon >= 0 && palette >= 0, "an override holds a negative number");
    lines.push_back({icon, palette, ""});
  }
  ItemPaletteOverrides again;
  parseItemPaletteDefaults(test::makeItemPaletteDefaults(lines), again);
  fuzzCheck(again == overrides, "written overrides do not read back");
}

// Bytes 0..7 become the clock, which may be NaN or infinite, and bytes 8..11 the period, reduced
// to 0..79; periods 0 and 1 must give step 0.
void checkStep(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return;
  double clock = 0;
  std::uint32_t period = 0;
  std::memcpy(&clock, data, 8);
  std::memcpy(&period, data + 8, 4);
  period %= 80;
  const std::size_t step = itemIconStep(period, clock);
  fuzzCheck(period < 2 ? step == 0 : step < period, "the colour-cycling step is outside the period");
}

}  // namespace

// The same bytes go through all three checks.
int fuzzItemTable(const std::uint8_t* data, std::size_t size) {
  checkTable(data, size);
  checkOverrides(data, size);
  checkStep(data, size);
  return 0;
}

// The claiming seed stores a count of 40 over one record; the last text mixes negatives, an
// overflowing number, a comment, a tab, CRLF and plus signs.
FuzzSeeds itemTableSeeds() {
  using test::ItemTableWriteOptions;
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  ItemTableWriteOptions claiming;
  claiming.storedCount = 40;
  ItemTableWriteOptions noisy;
  noisy.filler = 0x5B;
  noisy.trailing = {1, 2, 3};
  noisy.partialBlock = {9, 9, 9};
  return {
      test::demo::demoItemTable(),
      test::makeItemTable({{1, 2, 3, 4, 5}, {0, -1, 0, 0, 0}, {7, 300, 0, 0, 0}}, noisy),
      test::makeItemTable({{0, 1, 0, 0, 0}}, claiming),
      test::makeItemTable({}),
      text(test::demo::demoItemPaletteDefaults()),
      text("12 3\n4 -1\n# comment\n99999999999 2\n7\t1 trailing\r\n+5 +6\n"),
  };
}

}  // namespace tavrin::fuzz
