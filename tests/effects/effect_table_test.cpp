// The decoders of efx.dat's tables: the descrambling of the effect table,
// the effect records and their frame lists, the per-frame palette numbers
// and the count check of the palette file.
#include "client/effects/effect_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "client/assets/legacy_bytes.h"
#include "client/assets/pal_file.h"
#include "config/build_settings.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/effect_writer.h"

namespace tavrin {
namespace {

using test::EffectFrameRecord;
using test::EffectListSpec;
using test::EffectRecordSpec;

// parseEffectTable takes already descrambled bytes. Tests that build tables with makeEffectTable
// can therefore call it directly, without scrambling first.
std::vector<EffectAnimation> parse(const std::vector<std::uint8_t>& plain) {
  return parseEffectTable(plain.data(), plain.size());
}

// A list of `count` frames with ids first, first + 1, ... and 50 ms each.
EffectListSpec frames(std::uint32_t first, int count, std::int32_t loopStart = -1, std::int32_t loopEnd = -1) {
  EffectListSpec list;
  // Frame ids run consecutively from first, so each list's ids show which record a parsed list
  // came from.
  for (int k = 0; k < count; ++k) list.frames.push_back({first + static_cast<std::uint32_t>(k), 50});
  list.loopStart = loopStart;
  list.loopEnd = loopEnd;
  return list;
}

EffectRecordSpec effect(EffectListSpec front, EffectListSpec back = {}) {
  // Only the front and back lists are given; the third member stays empty.
  return {std::move(front), std::move(back), std::nullopt};
}

// The stored block that descrambles from x[0..7] at block `index`: every
// byte XORed with its key byte, the positions running down from
// (start value - 4 * index) mod 27.
std::vector<std::uint8_t> storedBlock(std::uint32_t index, const std::uint8_t (&x)[8]) {
  // The key position steps back by 4 for each block index, so equal plain bytes in different
  // blocks are stored differently.
  const std::uint32_t start = (config::kItemTableStartValue - 4 * index) % 27;
  std::vector<std::uint8_t> block;
  // Adding 27 before subtracting k keeps the unsigned index from wrapping below zero. With start 2
  // and k 5, the key byte used is (2 + 27 - 5) % 27 = 24.
  for (std::uint32_t k = 0; k < 8; ++k) block.push_back(x[k] ^ config::kItemTableKey[(start + 27 - k) % 27]);
  return block;
}

TEST(EffectTableScrambling, EachOutputByteTakesItsOddBitsFromTheFirstHalfAndItsEvenBitsFromTheSecond) {
  struct Case {
    const char* name;
    std::uint8_t x[8];
    std::uint8_t out[4];
  };
  // The rows show each half's order reversed: x[0] feeds out[3] and x[3] feeds out[0]. The first
  // half supplies the 0xAA bits and the second half the 0x55 bits. In "both halves", out[0] takes
  // 0xA0 from x[3] = 0xF0 and 0x50 from x[7] = 0xF0, giving 0xF0.
  const Case cases[] = {
      {"first byte", {0xFF, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0xAA}},
      {"fourth byte", {0, 0, 0, 0xFF, 0, 0, 0, 0}, {0xAA, 0, 0, 0}},
      {"fifth byte", {0, 0, 0, 0, 0xFF, 0, 0, 0}, {0, 0, 0, 0x55}},
      {"last byte", {0, 0, 0, 0, 0, 0, 0, 0xFF}, {0x55, 0, 0, 0}},
      {"both halves", {0x0F, 0x12, 0x34, 0xF0, 0x0F, 0x12, 0x34, 0xF0}, {0xF0, 0x34, 0x12, 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same bytes at block 0 and block 5 use different key positions.
    std::vector<std::uint8_t> stored = storedBlock(0, c.x);
    std::vector<std::uint8_t> later;
    // Blocks 1 to 4 hold zeros and block 5 repeats the case. The output then shows both that the
    // key position follows the block index and that all-zero plain blocks come out as zeros.
    for (std::uint32_t i = 1; i <= 5; ++i) {
      const std::uint8_t zero[8] = {};
      const std::vector<std::uint8_t> block = storedBlock(i, i == 5 ? c.x : zero);
      later.insert(later.end(), block.begin(), block.end());
    }
    stored.insert(stored.end(), later.begin(), later.end());
    const std::vector<std::uint8_t> out = descrambleEffectTable(stored.data(), stored.size());
    // Six stored blocks of eight bytes give 24 output bytes, four per block.
    ASSERT_EQ(out.size(), 24u);
    const std::vector<std::uint8_t> expected(std::begin(c.out), std::end(c.out));
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 4), expected);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 20, out.end()), expected);
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 4, out.begin() + 20), std::vector<std::uint8_t>(16, 0));
  }
}

TEST(EffectTableScrambling, OnlyWholeBlocksOfEightBytesCount) {
  const std::vector<std::uint8_t> plain = {1, 2, 3, 4, 5, 6, 7, 8};
  // Eight plain bytes are stored as two blocks of eight, four plain bytes per block.
  const std::vector<std::uint8_t> stored = test::scrambleEffectTable(plain);
  ASSERT_EQ(stored.size(), 16u);
  struct Case {
    std::size_t size;
    std::size_t out;
  };
  // A trailing partial block is dropped. 7 bytes give nothing, and 15 bytes give only the first
  // block's 4 bytes, which must still match the plain prefix.
  for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 4}, Case{15, 4}, Case{16, 8}}) {
    SCOPED_TRACE(c.size);
    const std::vector<std::uint8_t> out = descrambleEffectTable(stored.data(), c.size);
    ASSERT_EQ(out.size(), c.out);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin()));
  }
  // A null pointer gives an empty result even with a non-zero size.
  EXPECT_TRUE(descrambleEffectTable(nullptr, 16).empty());
}

TEST(EffectTable, RecordsBecomeFrontAndBackListsInOrder) {
  EffectListSpec back = frames(7, 1);
  back.frames[0].delayMs = 250;
  // The unread field is set to all ones to show that it never reaches the parsed frame.
  back.frames[0].unread = 0xFFFFFFFFu;
  const std::vector<EffectRecordSpec> effects = {effect(frames(0, 3, 1, 2), back), effect({}, frames(3, 2))};
  // This is a full round trip: the plain table is built, scrambled, descrambled and only then
  // parsed.
  const std::vector<std::uint8_t> stored = test::scrambleEffectTable(test::makeEffectTable(effects));
  const std::vector<std::uint8_t> plain = descrambleEffectTable(stored.data(), stored.size());
  const std::vector<EffectAnimation> parsed = parse(plain);
  ASSERT_EQ(parsed.size(), 2u);

  // Frames written with no alpha come out with alpha 1.0 (see the conversion rules in the next
  // test). The front list's loop range 1..2 is kept because it lies inside its three frames.
  EXPECT_EQ(parsed[0].front, (EffectFrameList{{{0, 50, 1.0f}, {1, 50, 1.0f}, {2, 50, 1.0f}}, 1, 2}));
  EXPECT_EQ(parsed[0].back, (EffectFrameList{{{7, 250, 1.0f}}, -1, -1}));
  EXPECT_TRUE(parsed[1].front.frames.empty());
  EXPECT_EQ(parsed[1].back, (EffectFrameList{{{3, 50, 1.0f}, {4, 50, 1.0f}}, -1, -1}));
}

TEST(EffectTable, FrameFieldsAreConverted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    EffectFrameRecord record;
    EffectFrame expected;
  };
  // The rules shown are these. An id with the top bit set becomes -1. A delay that is zero or
  // negative as a signed value becomes 100. The stored float becomes 1 minus itself, so 0.25 gives
  // 0.75 and 1.0 gives 0.0. A value outside 0..1, or NaN, gives 1.0.
  const Case cases[] = {
      {{0x80000000u, 100, 0.0f}, {-1, 100, 1.0f}},
      {{0xFFFFFFFFu, 100, 0.0f}, {-1, 100, 1.0f}},
      {{0x7FFFFFFFu, 100, 0.0f}, {0x7FFFFFFF, 100, 1.0f}},
      {{1000003, 100, 0.0f}, {1000003, 100, 1.0f}},
      {{5, 0, 0.0f}, {5, 100, 1.0f}},
      {{5, 0x80000000u, 0.0f}, {5, 100, 1.0f}},
      {{5, 0x7FFFFFFFu, 0.0f}, {5, 0x7FFFFFFF, 1.0f}},
      {{5, 1, 0.0f}, {5, 1, 1.0f}},
      {{5, 40, 0.25f}, {5, 40, 0.75f}},
      {{5, 40, 1.0f}, {5, 40, 0.0f}},
      {{5, 40, 1.5f}, {5, 40, 1.0f}},
      {{5, 40, -0.5f}, {5, 40, 1.0f}},
      {{5, 40, nan}, {5, 40, 1.0f}},
  };
  EffectListSpec list;
  for (const Case& c : cases) list.frames.push_back(c.record);
  // All thirteen records go into one front list, so the index of each parsed frame matches its
  // case.
  const std::vector<EffectAnimation> parsed = parse(test::makeEffectTable({effect(list)}));
  ASSERT_EQ(parsed.size(), 1u);
  ASSERT_EQ(parsed[0].front.frames.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(parsed[0].front.frames[i], cases[i].expected);
  }
}

TEST(EffectTable, LoopRangesOutsideTheListAreDropped) {
  struct Case {
    std::int32_t start;
    std::int32_t end;
    bool kept;
  };
  // A list of four frames.
  const Case cases[] = {{0, 3, true}, {1, 1, true}, {3, 3, true}, {2, 1, false}, {0, 4, false},
                        {-1, 2, false}, {-1, -1, false}, {0, -1, false}, {5, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << ", " << c.end);
    const std::vector<EffectAnimation> parsed =
        parse(test::makeEffectTable({effect(frames(0, 4, c.start, c.end), frames(0, 4, c.start, c.end))}));
    ASSERT_EQ(parsed.size(), 1u);
    for (const EffectFrameList* list : {&parsed[0].front, &parsed[0].back}) {
      EXPECT_EQ(list->frames.size(), 4u);
      EXPECT_EQ(list->loopStart, c.kept ? c.start : -1);
      EXPECT_EQ(list->loopEnd, c.kept ? c.end : -1);
    }
  }
  // An empty list never has a range.
  const std::vector<EffectAnimation> empty = parse(test::makeEffectTable({effect(frames(0, 0, 0, 0))}));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].front.loopStart, -1);
}

TEST(EffectTable, ReadingStopsAtTheFirstBadRecordAndKeepsTheOnesBefore) {
  std::vector<EffectRecordSpec> five;
  // Effect i has front ids 10i and 10i + 1 and back id 10i + 5, so the loop below can tell which
  // records survived.
  for (std::uint32_t i = 0; i < 5; ++i) five.push_back(effect(frames(10 * i, 2), frames(10 * i + 5, 1)));
  const std::vector<std::uint8_t> whole = test::makeEffectTable(five);
  const std::size_t third = test::effectRecordOffset(five, 2);
  const std::size_t fourth = test::effectRecordOffset(five, 3);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t effects;
  };
  auto changed = [&](std::size_t index, auto change) {
    std::vector<EffectRecordSpec> spec = five;
    change(spec[index]);
    return test::makeEffectTable(spec);
  };
  auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + size); };
  // Every bad record ends reading and keeps only the records before it. The rejected cases are
  // these: an index that differs from the record's position; a list count above 100000; a count of
  // 100000 that runs past the bytes; and a cut anywhere short of the record's end. A cut 27 or 28
  // bytes in leaves two effects, while a cut exactly at the fourth record's start keeps three. The
  // table's own count only limits: 7 still yields 5 records, 2 yields 2.
  const Case cases[] = {
      {"whole", whole, 5},
      {"index 5 at position 4", changed(4, [](EffectRecordSpec& e) { e.index = 5; }), 4},
      {"index 0 at position 2", changed(2, [](EffectRecordSpec& e) { e.index = 0; }), 2},
      {"front of 100001 frames", changed(3, [](EffectRecordSpec& e) { e.front.storedCount = 100001; }), 3},
      {"back of 100001 frames", changed(3, [](EffectRecordSpec& e) { e.back.storedCount = 100001; }), 3},
      {"front count past the bytes", changed(3, [](EffectRecordSpec& e) { e.front.storedCount = 100000; }), 3},
      {"back count past the bytes", changed(4, [](EffectRecordSpec& e) { e.back.storedCount = 9; }), 4},
      {"cut inside a head", cut(third + 27), 2},
      {"cut after a head", cut(third + 28), 2},
      {"cut inside the back list", cut(fourth - 1), 2},
      {"cut at a record's end", cut(fourth), 3},
      {"count above the records", test::makeEffectTable(five, {.storedCount = 7}), 5},
      {"count below the records", test::makeEffectTable(five, {.storedCount = 2}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<EffectAnimation> parsed = parse(c.bytes);
    ASSERT_EQ(parsed.size(), c.effects);
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      // at(0) throws on an empty list, so a record parsed with lost frames fails the test instead
      // of reading past the vector.
      EXPECT_EQ(parsed[i].front.frames.at(0).frameId, static_cast<int>(10 * i));
      EXPECT_EQ(parsed[i].back.frames.at(0).frameId, static_cast<int>(10 * i + 5));
    }
  }
}

TEST(EffectTable, CountsOutsideTheirRangeGiveNoEffects) {
  const std::vector<EffectRecordSpec> one = {effect(frames(0, 1))};
  // A table count of zero or above 1000000 gives no effects at all; 1000000 itself is accepted
  // (checked below).
  for (std::uint32_t count : {0u, 1000001u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    EXPECT_TRUE(parse(test::makeEffectTable(one, {.storedCount = count})).empty());
  }
  const std::vector<std::uint8_t> whole = test::makeEffectTable(one);
  // Sizes that cannot hold the count plus one whole record give nothing. The fixed 31-byte cut is
  // one of them for this record.
  for (std::size_t size : {0u, 3u, 4u, 31u}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(parseEffectTable(whole.data(), size).empty());
  }
  EXPECT_TRUE(parseEffectTable(nullptr, 100).empty());
  EXPECT_EQ(parse(test::makeEffectTable(one, {.storedCount = 1000000})).size(), 1u);
}

TEST(EffectTable, ACountOfAMillionReservesNoMoreEffectsThanTheBytesHold) {
  const std::vector<EffectRecordSpec> two = {effect(frames(0, 1)), effect(frames(1, 1))};
  const std::vector<std::uint8_t> bytes = test::makeEffectTable(two, {.storedCount = 1000000});
  const std::vector<EffectAnimation> parsed = parse(bytes);
  EXPECT_EQ(parsed.size(), 2u);
  // The million announced records must not be reserved up front. Capacity stays within one entry
  // per 28 bytes actually present, so a large count in a small file cannot force a large
  // allocation.
  EXPECT_LE(parsed.capacity(), bytes.size() / 28);
}

TEST(EffectFramePalettes, OnlyTheValuesPresentAreRead) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<int> expected;
  };
  std::vector<std::uint8_t> ragged = test::makeFramePalettes({4, 5, 6});
  ragged.resize(ragged.size() - 1);
  // The leading count caps how many values are read but cannot raise it: 0xFFFFFFFF still yields
  // only the three present. Values are signed, so -1 survives. A value cut short is dropped, and
  // fewer than four bytes give an empty list.
  const Case cases[] = {
      {"as written", test::makeFramePalettes({0, 2, -1, 7}), {0, 2, -1, 7}},
      {"count below the values", test::makeFramePalettes({1, 2, 3}, 2), {1, 2}},
      {"count above the values", test::makeFramePalettes({1, 2, 3}, 0xFFFFFFFFu), {1, 2, 3}},
      {"a partial last value", ragged, {4, 5}},
      {"count only", test::makeFramePalettes({}, 9), {}},
      {"three bytes", {3, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parseFramePalettes(c.bytes.data(), c.bytes.size()), c.expected);
  }
}

TEST(EffectPaletteCount, ACountAboveTheCompleteRecordsIsLoweredToThem) {
  test::PaletteSpec cycling = test::rampPalette(3);
  cycling.cycles = {{1, 4}, {9, 7}, {20, 30}};  // a record 6 bytes longer
  const std::vector<test::PaletteSpec> three = {test::rampPalette(1), cycling, test::rampPalette(2)};
  const std::vector<std::uint8_t> whole = test::makePaletteFile(three);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t count;  // after the repair
    std::size_t parsed;   // palettes PalFile reads then; 0: it refuses the file
  };
  auto withCount = [&](std::uint32_t count) {
    std::vector<std::uint8_t> bytes = whole;
    // Only the leading little-endian count is replaced; every record byte stays as written.
    test::legacy::putU32LE(bytes, 0, count);
    return bytes;
  };
  std::vector<std::uint8_t> lastCut = withCount(5);
  lastCut.pop_back();
  std::vector<std::uint8_t> junkAfterTwo = whole;
  // Offset 4 skips the count, 1056 is the first plain record and 1056 + 6 the cycling one. So this
  // is the first byte of the third record, which then fails to read as a record.
  junkAfterTwo[4 + 1056 + (1056 + 6)] = 'X';
  // The repair only lowers the count to the number of complete records from the start, never
  // raising it: "1 announced, 3 present" stays 1. With 1000 bytes no record is complete, the count
  // stays 3, and PalFile refuses the file.
  const Case cases[] = {
      {"5 announced, 3 complete", withCount(5), 3, 3},
      {"5 announced, the third cut short", lastCut, 2, 2},
      {"3 announced, junk instead of the third", junkAfterTwo, 2, 2},
      {"3 announced, 3 complete", whole, 3, 3},
      {"1 announced, 3 present", withCount(1), 1, 1},
      {"0 announced", withCount(0), 0, 0},
      {"no complete record", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 1000), 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = c.bytes;
    repairPaletteCount(bytes);
    EXPECT_EQ(legacy::u32le(bytes.data()), c.count);
    // Size and all bytes after the count must be unchanged, so the repair only rewrites the count.
    EXPECT_EQ(bytes.size(), c.bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.end(), c.bytes.begin() + 4));
    // PalFile signals a file it refuses by throwing std::runtime_error, which the rows mark with 0
    // palettes.
    try {
      const PalFile file(bytes.data(), bytes.size());
      EXPECT_EQ(file.count(), c.parsed);
      if (c.parsed >= 2) {
        // The second palette keeps its three cycle ranges. This shows that the longer record was
        // stepped over with its true length, not a fixed 1056.
        EXPECT_EQ(file.ranges[1].size(), 3u);
      }
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(c.parsed, 0u) << e.what();
    }
  }
  // A single bare record has no count to repair.
  const std::vector<std::uint8_t> bare = test::makePaletteFile(test::rampPalette(1));
  std::vector<std::uint8_t> copy = bare;
  repairPaletteCount(copy);
  EXPECT_EQ(copy, bare);
  std::vector<std::uint8_t> tiny = {9, 0, 0};
  repairPaletteCount(tiny);
  EXPECT_EQ(tiny, (std::vector<std::uint8_t>{9, 0, 0}));
}

}  // namespace
}  // namespace tavrin
