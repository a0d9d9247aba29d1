// The item table: descrambling (block sizes, which stored bits reach which
// table bits, the key positions with their unsigned wrap), the records and
// every way a table is refused, the palette overrides text, and the rules
// that pick an icon's palette, colour-cycling step and texture name.
#include "client/assets/item_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/support/legacy/item_table_writer.h"

namespace tavrin {
namespace {

using test::ItemTableRecordSpec;
using test::ItemTableWriteOptions;
using test::makeItemTable;

// A key whose 27 bytes all differ, so that a wrong key position cannot go
// unnoticed.
ItemTableKey distinctKey() {
  ItemTableKey key{};
  for (std::size_t p = 0; p < key.size(); ++p) key[p] = static_cast<std::uint8_t>(0x13 + 37 * p);
  return key;
}

std::vector<ItemTableRecord> parse(const std::vector<std::uint8_t>& stored) {
  return parseItemTable(stored.data(), stored.size());
}

ItemTableRecord record(const ItemTableRecordSpec& r) {
  return ItemTableRecord{r.first, r.palette < 0 ? 0 : r.palette, r.third, r.fourth, r.fifth};
}

std::map<int, int> overridesOf(const std::string& text) {
  ItemPaletteOverrides parsed;
  parseItemPaletteDefaults(text, parsed);
  return {parsed.begin(), parsed.end()};
}

TEST(ItemTableDescramble, KeepsFourBytesOfEveryWholeBlockOfEight) {
  const struct {
    std::size_t in;
    std::size_t out;
  } cases[] = {{0, 0}, {7, 0}, {8, 4}, {15, 4}, {16, 8}, {23, 8}, {800, 400}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> stored(c.in, 0x5A);
    EXPECT_EQ(descrambleItemTable(stored.data(), stored.size()).size(), c.out) << c.in << " bytes";
  }
  EXPECT_TRUE(descrambleItemTable(nullptr, 64).empty());
}

// Flipping one stored bit of block 0 changes at most one table bit: the odd
// bits of bytes 0..3 and the even bits of bytes 4..7 count, each half in
// reverse byte order; the other bits are dropped.
TEST(ItemTableDescramble, RoutesEachStoredBitToItsTableBit) {
  const struct {
    int storedByte;
    int bit;
    int tableByte;  // -1: the bit is dropped
  } cases[] = {
      {0, 7, 3}, {0, 1, 3}, {0, 0, -1}, {0, 6, -1}, {1, 3, 2},  {2, 5, 1},  {3, 1, 0},  {3, 2, -1},
      {4, 0, 3}, {4, 6, 3}, {4, 7, -1}, {5, 2, 2},  {6, 4, 1},  {6, 1, -1}, {7, 6, 0},  {7, 7, -1},
  };
  const std::vector<std::uint8_t> base = {0x31, 0xC4, 0x07, 0x9B, 0x6E, 0xF0, 0x12, 0xA9};
  const std::vector<std::uint8_t> before = descrambleItemTable(base.data(), base.size());
  for (const auto& c : cases) {
    std::vector<std::uint8_t> flipped = base;
    flipped[static_cast<std::size_t>(c.storedByte)] ^= static_cast<std::uint8_t>(1u << c.bit);
    const std::vector<std::uint8_t> after = descrambleItemTable(flipped.data(), flipped.size());
    ASSERT_EQ(after.size(), 4u);
    for (int j = 0; j < 4; ++j) {
      const std::uint8_t expected = j == c.tableByte ? static_cast<std::uint8_t>(1u << c.bit) : 0;
      EXPECT_EQ(after[static_cast<std::size_t>(j)] ^ before[static_cast<std::size_t>(j)], expected)
          << "stored byte " << c.storedByte << " bit " << c.bit << ", table byte " << j;
    }
  }
}

// Block i starts at key position (start - 4i) mod 27 computed in unsigned
// 32-bit arithmetic, and its bytes run downwards from there. A block made of
// exactly those key bytes descrambles to zeros; one position off does not.
TEST(ItemTableDescramble, KeyPositionsRunDownFromTheStartValueWithUnsignedWrap) {
  const struct {
    std::uint32_t start;
    std::size_t block;
    std::uint32_t position;  // worked out by hand
  } cases[] = {
      {100, 0, 19},         // 100 mod 27
      {100, 1, 15},         // 96 mod 27
      {26, 0, 26},          //
      {5, 1, 1},            // byte positions 1, 0, 26, 25, ...
      {5, 2, 19},           // 5 - 8 wraps to 2^32 - 3, which is 19 mod 27 (not 24)
      {0, 1, 18},           // 2^32 - 4
      {0xFFFFFFFFu, 0, 21}, //
  };
  const ItemTableKey key = distinctKey();
  for (const auto& c : cases) {
    for (const int shift : {0, 1}) {
      std::vector<std::uint8_t> stored(8 * (c.block + 1), 0);
      for (std::uint32_t k = 0; k < 8; ++k) {
        stored[8 * c.block + k] = key[(c.position + shift + 27 - k) % 27];
      }
      const std::vector<std::uint8_t> plain = descrambleItemTable(stored.data(), stored.size(), key, c.start);
      ASSERT_EQ(plain.size(), 4 * (c.block + 1));
      const bool zeros = plain[4 * c.block] == 0 && plain[4 * c.block + 1] == 0 && plain[4 * c.block + 2] == 0 &&
                         plain[4 * c.block + 3] == 0;
      EXPECT_EQ(zeros, shift == 0) << "start " << c.start << " block " << c.block << " shift " << shift;
    }
  }
}

TEST(ItemTableParse, ReadsEveryRecordFieldAndClampsNegativePalettes) {
  const std::vector<ItemTableRecordSpec> records = {
      {7, 2, 100, 200, 300},
      {0xFFFFFFFFu, -1, 1, 2, 3},
      {0, std::numeric_limits<std::int32_t>::min(), 0, 0, 0},
      {42, std::numeric_limits<std::int32_t>::max(), 0xDEADBEEFu, 0, 0x80000000u},
      {5, 0, 0, 0, 0},
  };
  const std::vector<ItemTableRecord> expected = {record(records[0]), record(records[1]), record(records[2]),
                                                 record(records[3]), record(records[4])};
  EXPECT_EQ(expected[1].palette, 0);
  EXPECT_EQ(expected[2].palette, 0);

  ItemTableWriteOptions noisy;
  noisy.filler = 0xC3;  // the dropped bits carry noise
  ItemTableWriteOptions tail;
  tail.trailing = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  tail.partialBlock = {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99};
  for (const ItemTableWriteOptions& options : {ItemTableWriteOptions{}, noisy, tail}) {
    EXPECT_EQ(parse(makeItemTable(records, options)), expected);
  }
  // The noise really reached the stored bytes.
  EXPECT_NE(makeItemTable(records, noisy), makeItemTable(records));
}

TEST(ItemTableParse, RefusesDamagedTablesAsEmpty) {
  const std::vector<ItemTableRecordSpec> two = {{1, 1, 0, 0, 0}, {2, 2, 0, 0, 0}};
  const auto claiming = [&](std::uint32_t count) {
    ItemTableWriteOptions o;
    o.storedCount = count;
    return makeItemTable(two, o);
  };
  ItemTableWriteOptions otherStart;
  otherStart.start = itemTableStartValue() + 1;
  ItemTableWriteOptions otherKey;
  otherKey.key = distinctKey();
  std::vector<std::uint8_t> lastByteMissing = makeItemTable(two);
  lastByteMissing.pop_back();  // the last block is partial: its 4 table bytes are gone

  const struct {
    const char* what;
    std::vector<std::uint8_t> stored;
  } cases[] = {
      {"no bytes", {}},
      {"less than a block", std::vector<std::uint8_t>(7, 0x11)},
      {"count 0", claiming(0)},
      {"more records than stored", claiming(3)},
      {"count one past the limit", claiming(kMaxItemTableRecords + 1)},
      {"count at the limit with two records", claiming(kMaxItemTableRecords)},
      {"count 0xFFFFFFFF", claiming(0xFFFFFFFFu)},
      {"last record cut short", lastByteMissing},
      {"another start value", makeItemTable(two, otherStart)},
      {"another key", makeItemTable(two, otherKey)},
  };
  for (const auto& c : cases) EXPECT_TRUE(parse(c.stored).empty()) << c.what;
  ASSERT_EQ(parse(makeItemTable(two)).size(), 2u);
}

TEST(ItemTableParse, AcceptsTheLargestCount) {
  std::vector<ItemTableRecordSpec> records(kMaxItemTableRecords);
  records.back().palette = 9;
  const std::vector<ItemTableRecord> table = parse(makeItemTable(records));
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kMaxItemTableRecords));
  EXPECT_EQ(table.back().palette, 9);
}

TEST(ItemPaletteDefaults, ParsesLinesOfTwoNumbersAndSkipsTheRest) {
  const struct {
    const char* text;
    std::map<int, int> expected;
  } cases[] = {
      {"12 3", {{12, 3}}},
      {"12\t3 and a note", {{12, 3}}},
      {"   7    2   # gilded", {{7, 2}}},
      {"0 0", {{0, 0}}},
      {"+8 +1", {{8, 1}}},
      {"1 2 3", {{1, 2}}},
      {"12 3abc", {{12, 3}}},
      {"3 4\r\n5 6\r\n", {{3, 4}, {5, 6}}},
      {"4 1\n4 2", {{4, 2}}},
      {"2147483647 0", {{2147483647, 0}}},
      {"# 5 6", {}},
      {"", {}},
      {"\n\n\n", {}},
      {"   # only a comment", {}},
      {"5", {}},
      {"5   ", {}},
      {"5 -1", {}},
      {"-1 5", {}},
      {"12#3 4", {}},
      {"12abc 3", {}},
      {"12,3", {}},
      {"12 - 3", {}},
      {"x 1", {}},
      {"2147483648 1", {}},
      {"1 2147483648", {}},
      {"99999999999999999999999999999999 1", {}},
      {"1 -99999999999999999999999999999999", {}},
      {"1 2\n5\nbad line\n-3 3\n7 7 # kept\n8", {{1, 2}, {7, 7}}},
  };
  for (const auto& c : cases) EXPECT_EQ(overridesOf(c.text), c.expected) << "'" << c.text << "'";

  // A line of a million digits is skipped like any other bad line.
  EXPECT_EQ(overridesOf(std::string(1'000'000, '9') + " 1\n2 3"), (std::map<int, int>{{2, 3}}));
}

TEST(ItemPaletteDefaults, AddsToAndReplacesEarlierOverrides) {
  ItemPaletteOverrides overrides{{1, 1}, {2, 2}};
  parseItemPaletteDefaults("2 5\n3 3\n", overrides);
  EXPECT_EQ((std::map<int, int>(overrides.begin(), overrides.end())), (std::map<int, int>{{1, 1}, {2, 5}, {3, 3}}));
}

TEST(ItemPaletteDefaults, WriterOutputParsesBack) {
  const std::string text = test::makeItemPaletteDefaults({{4, 1, "the potion glows"}, {9, 2, ""}},
                                                         "Item palette defaults\nicon palette");
  EXPECT_EQ(overridesOf(text), (std::map<int, int>{{4, 1}, {9, 2}}));
}

TEST(ItemIconRules, PaletteComesFromTheTableThenTheOverrideWithinThePaletteCount) {
  const std::vector<ItemTableRecord> table = {{0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}, {0, 7, 0, 0, 0}};
  const ItemPaletteOverrides overrides{{1, 0}, {3, 2}, {4, 9}, {5, -1}};
  const struct {
    int icon;
    std::size_t paletteCount;
    int expected;
  } cases[] = {
      {0, 3, 1},  // from the table
      {1, 3, 0},  // the override wins over the table
      {2, 3, 0},  // the table's palette is past the count
      {3, 3, 2},  // beyond the table, from the override
      {4, 3, 0},  // override past the count
      {5, 3, 0},  // a negative override
      {6, 3, 0},  // neither
      {2, 8, 7},  // enough palettes
      {0, 1, 0},  // one palette only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(itemIconPalette(table, overrides, c.icon, c.paletteCount), c.expected) << "icon " << c.icon;
  }
  EXPECT_EQ(itemIconPalette({}, {}, 2, 4), 0);
  EXPECT_EQ(itemIconPalette({}, {{2, 3}}, 2, 4), 3);
}

TEST(ItemIconRules, StepRunsAtThreeAndAHalfPerSecondWithinThePeriod) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    unsigned period;
    double clock;
    std::size_t step;
  } cases[] = {
      {0, 5.0, 0},   {1, 5.0, 0},       {4, 0.0, 0},      {4, 0.3, 1},      {4, 1.0, 3},
      {4, 1.2, 0},   {8, 2.0, 7},       {8, 2.3, 0},      {64, 100.0, 30},  {4, -3.0, 0},
      {4, inf, 0},   {4, -inf, 0},      {4, std::nan(""), 0}, {4, 1e308, 0}, {3, 6.0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(itemIconStep(c.period, c.clock), c.step) << "period " << c.period << " clock " << c.clock;
  }
}

TEST(ItemIconRules, TextureNamesCarryIconDyeAndStep) {
  EXPECT_EQ(itemIconName(12, 0, 0), "itemicon_12_0_0");
  EXPECT_EQ(itemIconName(3, -1, 5), "itemicon_3_-1_5");
  EXPECT_EQ(itemIconName(2147483647, 31, 63), "itemicon_2147483647_31_63");
}

}  // namespace
}  // namespace tavrin
