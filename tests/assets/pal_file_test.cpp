/*
 * Checks PalFile, which reads either one palette record or a count followed by records; each
 * record carries a "DLPalette" header, a count of colour ranges, the ranges and 256 colours.
 * Parsed palettes and their ranges are kept side by side by index. cycledPalette and applyCycle
 * rotate the colours inside each range by a step, and cyclePeriod gives how many steps pass before
 * the rotation repeats. The palette writer helpers build the bytes, and the results are compared
 * with the specs they came from.
 */
#include "client/assets/pal_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/legacy/expect_throw.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin {
namespace {

using test::PaletteSpec;
using test::throwsWithMessage;

// Builds a PalFile from a raw pointer and length.
PalFile parse(const std::vector<std::uint8_t>& bytes) { return PalFile(bytes.data(), bytes.size()); }

// Keeps only red, green and blue from each spec colour, the form that palette() returns.
std::vector<Rgb> asRgb(const PaletteSpec& spec) {
  std::vector<Rgb> out;
  for (const auto& c : spec.colors) out.push_back(Rgb{c.r, c.g, c.b});
  return out;
}

// With no ranges, one record is 1056 bytes and the period is 1 because nothing rotates.
TEST(PalFile, SingleRecordWithoutRangesIs1056Bytes) {
  const PaletteSpec spec = test::rampPalette(0x3C);
  const auto bytes = test::makePaletteFile(spec);
  ASSERT_EQ(bytes.size(), 1056u);
  const PalFile pal = parse(bytes);
  ASSERT_EQ(pal.count(), 1u);
  EXPECT_EQ(pal.palette(0), asRgb(spec));
  EXPECT_TRUE(pal.ranges[0].empty());
  EXPECT_EQ(pal.cyclePeriod(0), 1u);
}

TEST(PalFile, CountedEntryKeepsEachPaletteWithItsRangesAndIgnoresTrailingBytes) {
  PaletteSpec a = test::rampPalette(1);
  // {40, 35} runs backwards, and ranges are kept as given rather than reordered.
  a.cycles = {{10, 12}, {40, 35}};
  PaletteSpec b = test::rampPalette(2);
  b.cycles = {{200, 203}};
  auto bytes = test::makePaletteFile(std::vector<PaletteSpec>{a, b});
  // Five extra bytes after the last record must be ignored.
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  const PalFile pal = parse(bytes);
  ASSERT_EQ(pal.count(), 2u);
  EXPECT_EQ(pal.palette(0), asRgb(a));
  EXPECT_EQ(pal.palette(1), asRgb(b));
  EXPECT_EQ(pal.ranges[0], (std::vector<ColorRange>{{10, 12}, {40, 35}}));
  EXPECT_EQ(pal.ranges[1], (std::vector<ColorRange>{{200, 203}}));

  // Count 0 (the entry still needs 9 bytes).
  auto zero = test::makePaletteFile(std::vector<PaletteSpec>{});
  EXPECT_THROW(parse(zero), std::runtime_error);
  // Padding the short counted file with 0xEE filler up to 9 bytes is enough for a count of 0 to
  // parse.
  zero.resize(9, 0xEE);
  EXPECT_EQ(parse(zero).count(), 0u);
}

TEST(PalFile, CountBeyondTheRecordsFailsOnTheFirstMissingOne) {
  const PaletteSpec p = test::rampPalette(7);
  auto bytes = test::makePaletteFile(std::vector<PaletteSpec>{p});
  // The count now claims two records but only one follows, so the parser hits the end while
  // looking for the second header and reports a header mismatch, not a truncation.
  bytes[0] = 2;
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
      [&] { parse(bytes); }, "PalFile: expected 'DLPalette' header - data is misaligned or corrupt"));

  // The second record is cut at each of its fields in turn.
  PaletteSpec withRanges = p;
  withRanges.cycles = {{1, 2}, {3, 4}, {5, 6}};
  const auto second = test::makePaletteRecord(withRanges);
  // From these cuts, the range count byte sits at offset 24, three 2-byte ranges end at offset 37
  // and the colour block starts at 38. With 256 colours of 4 bytes the record is 38 + 1024 = 1062
  // bytes, so keeping 1061 leaves it one byte short; with no ranges the same sum gives 32 + 1024 =
  // 1056.
  const struct {
    std::size_t keep;
    const char* message;
  } cuts[] = {
      {5, "PalFile: expected 'DLPalette' header - data is misaligned or corrupt"},
      {24, "PalFile: truncated before animationColorCount byte"},
      {31, "PalFile: truncated inside the animation table"},
      {37, "PalFile: truncated inside the animation table"},
      {38, "PalFile: truncated inside the 256-color block"},
      {1061, "PalFile: truncated inside the 256-color block"},
  };
  for (const auto& cut : cuts) {
    auto twice = bytes;
    // The count-2 file gets only the first cut.keep bytes of a second record.
    twice.insert(twice.end(), second.begin(), second.begin() + static_cast<std::ptrdiff_t>(cut.keep));
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { parse(twice); }, cut.message)) << cut.keep;
  }
}

// {10,12} covers 3 colours. At forward step 1 each slot takes the next colour and the last wraps
// to the first (out[12] = base[10]); a backward range shifts the other way (out[10] = base[12]).
TEST(PalFile, RangeRotationFollowsItsDirection) {
  PaletteSpec spec = test::rampPalette(0);
  spec.cycles = {{10, 12}};
  const PalFile forward = parse(test::makePaletteFile(spec));
  spec.cycles = {{12, 10}};
  const PalFile backward = parse(test::makePaletteFile(spec));
  const std::vector<Rgb>& base = forward.palette(0);

  const auto f1 = forward.cycledPalette(0, 1);
  EXPECT_EQ(f1[10], base[11]);
  EXPECT_EQ(f1[11], base[12]);
  EXPECT_EQ(f1[12], base[10]);
  const auto b1 = backward.cycledPalette(0, 1);
  EXPECT_EQ(b1[10], base[12]);
  EXPECT_EQ(b1[11], base[10]);
  EXPECT_EQ(b1[12], base[11]);

  // A full turn and step 0 are the plain palette; colours outside stay.
  EXPECT_EQ(forward.cycledPalette(0, 3), base);
  // Step 3 equals the range length of 3, a full turn.
  EXPECT_EQ(forward.cycledPalette(0, 0), base);
  EXPECT_EQ(f1[9], base[9]);
  EXPECT_EQ(f1[13], base[13]);

  // applyCycle rotates a given list the same way.
  std::vector<Rgb> list = base;
  backward.applyCycle(0, 4, list);  // 4 mod 3 = 1
  EXPECT_EQ(list, b1);
}

// Each range reads from the unrotated palette, so where ranges overlap the later one decides.
// Range 0..3 alone would give index 3 base[0], but range 2..5 writes base[4] there. {7,7} has one
// colour and cannot move.
TEST(PalFile, OverlappingRangesEachReadTheUnrotatedColours) {
  PaletteSpec spec = test::rampPalette(0);
  spec.cycles = {{0, 3}, {2, 5}, {7, 7}};
  const PalFile pal = parse(test::makePaletteFile(spec));
  const auto& base = pal.palette(0);
  const auto out = pal.cycledPalette(0, 1);
  EXPECT_EQ(out[0], base[1]);
  EXPECT_EQ(out[1], base[2]);
  // Indices 2..5 come from the second range, which was applied last.
  EXPECT_EQ(out[2], base[3]);
  EXPECT_EQ(out[3], base[4]);
  EXPECT_EQ(out[4], base[5]);
  EXPECT_EQ(out[5], base[2]);
  EXPECT_EQ(out[7], base[7]);
}

// A range is |to - from| + 1 long. Worked: {0,2} and {10,13} are 3 and 4 long, lcm 12; lengths 5,
// 7 and 11 give 385, capped to 64; {5,0} is 6 long; {0,64} is 65 long and capped; {0,63} is
// exactly 64; one-colour ranges give 1.
TEST(PalFile, CyclePeriodIsTheLeastCommonMultipleCappedAt64) {
  const struct {
    std::vector<test::PaletteCycle> cycles;
    unsigned period;
  } cases[] = {
      {{}, 1},
      {{{4, 4}}, 1},
      {{{0, 2}, {10, 13}}, 12},
      {{{0, 4}, {10, 16}, {20, 30}}, 64},
      {{{5, 0}}, 6},
      {{{0, 63}}, 64},
      {{{0, 64}}, 64},
      {{{0, 1}, {2, 3}}, 2},
  };
  for (const auto& c : cases) {
    PaletteSpec spec = test::rampPalette(0);
    spec.cycles = c.cycles;
    EXPECT_EQ(parse(test::makePaletteFile(spec)).cyclePeriod(0), c.period) << c.cycles.size();
  }
}

// A list of 255 colours is left unchanged even though range 0..9 would fit inside it.
TEST(PalFile, ApplyCycleLeavesShortListsAndStepZeroAlone) {
  PaletteSpec spec = test::rampPalette(0);
  spec.cycles = {{0, 9}};
  const PalFile pal = parse(test::makePaletteFile(spec));
  std::vector<Rgb> shortList(pal.palette(0).begin(), pal.palette(0).begin() + 255);
  const auto before = shortList;
  pal.applyCycle(0, 1, shortList);
  EXPECT_EQ(shortList, before);

  // The index is checked only when there is something to rotate.
  std::vector<Rgb> full = pal.palette(0);
  EXPECT_NO_THROW(pal.applyCycle(5, 0, full));
  EXPECT_NO_THROW(pal.applyCycle(5, 1, shortList));
  // Index 5 of a one-palette file throws once a full list and a non-zero step reach the lookup.
  EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { pal.applyCycle(5, 1, full); }, "invalid vector subscript"));
}

TEST(PalFile, BadPaletteIndexIsOutOfRange) {
  const PalFile pal = parse(test::makePaletteFile(test::rampPalette(0)));
  // The file has one palette, so -1, 1 and 1000 are each invalid for every accessor.
  for (int index : {-1, 1, 1000}) {
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { pal.palette(index); }, "invalid vector subscript"));
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { pal.cyclePeriod(index); }, "invalid vector subscript"));
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { pal.cycledPalette(index, 1); }, "invalid vector subscript"));
  }
}

}  // namespace
}  // namespace tavrin
