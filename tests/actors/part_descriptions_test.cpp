// Part description files and the two part tables, decoded from bytes made by
// the fixture writers.
#include "client/actors/part_descriptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "client/actors/part_tables.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/part_writer.h"

namespace tavrin {
namespace {

using test::PartSpec;

std::vector<PartDescription> parse(const std::vector<std::uint8_t>& bytes) {
  return parsePartDescriptions(bytes.data(), bytes.size());
}

// Five parts whose animations have 0, 1, 2, ... references.
std::vector<PartSpec> fiveParts() {
  std::vector<PartSpec> parts;
  for (std::uint32_t i = 0; i < 5; ++i) {
    PartSpec p{100 + i, i % 3, 10 * i, 0xE0 + i, {}};
    for (std::uint32_t a = 0; a <= i; ++a) {
      std::vector<std::int16_t> refs;
      for (std::uint32_t r = 0; r < a; ++r) refs.push_back(static_cast<std::int16_t>(r * 2 + a));
      p.animations.push_back(refs);
    }
    parts.push_back(p);
  }
  return parts;
}

void expectPart(const PartDescription& got, const PartSpec& want, std::size_t animations) {
  EXPECT_EQ(got.id, want.id);
  EXPECT_EQ(got.paletteIndex, want.paletteIndex);
  EXPECT_EQ(got.baseFrame, want.baseFrame);
  EXPECT_EQ(got.extra, want.extra);
  ASSERT_EQ(got.animationCount(), static_cast<int>(animations));
  ASSERT_EQ(got.animationStarts.front(), 0);
  for (std::size_t a = 0; a < animations; ++a) {
    const std::vector<int> refs(got.frameRefs.begin() + got.animationStarts[a],
                                got.frameRefs.begin() + got.animationStarts[a + 1]);
    EXPECT_EQ(refs, std::vector<int>(want.animations[a].begin(), want.animations[a].end())) << "animation " << a;
  }
}

TEST(PartDescriptions, ReadsEveryPartAndAnimationInFileOrder) {
  std::vector<PartSpec> parts = fiveParts();
  parts[4].animations[3] = {-1, 32767, -32768};  // signed references
  const std::vector<PartDescription> got = parse(test::makePartDescriptions(parts));
  ASSERT_EQ(got.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    expectPart(got[i], parts[i], parts[i].animations.size());
  }
  // Part 0 has one empty animation, and a part without animations has [0].
  EXPECT_EQ(got[0].animationStarts, (std::vector<int>{0, 0}));
  const auto bare = parse(test::makePartDescriptions({PartSpec{7, 0, 0, 0, {}}}));
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].animationStarts, std::vector<int>{0});
  EXPECT_TRUE(bare[0].frameRefs.empty());
}

TEST(PartDescriptions, ShortFilesAndZeroCounts) {
  const std::vector<std::uint8_t> whole = test::makePartDescriptions(fiveParts());
  EXPECT_TRUE(parsePartDescriptions(whole.data(), 26).empty());
  EXPECT_TRUE(parsePartDescriptions(whole.data(), 0).empty());
  EXPECT_TRUE(parsePartDescriptions(nullptr, 100).empty());
  // A count of 0 reads nothing, whatever follows.
  EXPECT_TRUE(parse(test::makePartDescriptions(fiveParts(), {.storedCount = 0})).empty());
  // 27 bytes: a count but no room for a record.
  EXPECT_TRUE(parsePartDescriptions(whole.data(), 27).empty());
}

// Where the bytes end decides what is kept: the part being read keeps the
// animations (and references) read so far, later parts are never read.
TEST(PartDescriptions, CutFilesKeepWhatWasRead) {
  const std::vector<PartSpec> parts = fiveParts();  // the count says 5
  const std::vector<std::uint8_t> whole = test::makePartDescriptions(parts);
  struct Case {
    const char* what;
    std::size_t end;
    std::size_t partsKept;
    std::size_t lastAnimations;  // animations of the last part kept
    std::size_t lastRefsInLastAnimation;
  };
  const Case cases[] = {
      // A record header that does not fit: the part is not read, no error.
      {"inside part 3's header", test::partRecordOffset(parts, 3) + 33, 3, 3, 2},
      // Part 3 has 4 animations (0..3 references); its animation 2 is cut
      // after its header and one reference.
      {"inside part 3's animation 2", test::partAnimationOffset(parts, 3, 2) + 12 + 9 + 4, 4, 3, 1},
      {"inside part 3's animation 3 header", test::partAnimationOffset(parts, 3, 3) + 11, 4, 3, 2},
      {"right after part 3", test::partRecordOffset(parts, 4), 4, 4, 3},
      {"part 4 without its last byte", whole.size() - 1, 5, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = parsePartDescriptions(whole.data(), c.end);
    ASSERT_EQ(got.size(), c.partsKept);
    for (std::size_t i = 0; i + 1 < got.size(); ++i) expectPart(got[i], parts[i], parts[i].animations.size());
    const PartDescription& last = got.back();
    EXPECT_EQ(last.id, parts[got.size() - 1].id);
    ASSERT_EQ(last.animationCount(), static_cast<int>(c.lastAnimations));
    EXPECT_EQ(last.animationLength(last.animationCount() - 1), static_cast<int>(c.lastRefsInLastAnimation));
  }

  // A cut part ends the file even when the count promised more parts.
  std::vector<PartSpec> two = {parts[2], parts[1]};
  std::vector<std::uint8_t> bytes = test::makePartDescriptions(two);
  bytes.resize(test::partAnimationOffset(two, 0, 2) + 12);  // animation 2 has no room for its 2 references
  const auto got = parse(bytes);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].animationStarts, (std::vector<int>{0, 0, 1, 1}));
}

// Counts that promise more than the file holds cost nothing: no part count,
// animation count or reference count makes the decoder reserve or read
// beyond the bytes.
TEST(PartDescriptions, OverstatedCountsReserveOnlyWhatFits) {
  const std::vector<PartSpec> parts = fiveParts();
  const std::vector<std::uint8_t> overstated = test::makePartDescriptions(parts, {.storedCount = 0xFFFFFFFFu});
  const auto got = parse(overstated);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_LE(got.capacity(), (overstated.size() - 27) / 34);  // as many record headers as fit

  std::vector<std::uint8_t> bytes = test::makePartDescriptions({PartSpec{1, 0, 0, 0, {{1, 2}}}});
  test::legacy::putU32LE(bytes, test::partRecordOffset({}, 0) + 30, 0xFFFFFFFFu);  // animation count
  auto one = parse(bytes);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].animationStarts, (std::vector<int>{0, 2}));

  bytes = test::makePartDescriptions({PartSpec{1, 0, 0, 0, {{1, 2}}}});
  test::legacy::putU32LE(bytes, test::partAnimationOffset({PartSpec{1, 0, 0, 0, {{1, 2}}}}, 0, 0) + 8, 0xFFFFFFFFu);
  one = parse(bytes);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].frameRefs, (std::vector<int>{1, 2}));
}

TEST(PartDescriptions, GlobalFramesAddTheBaseAndStayInRange) {
  PartDescription part;
  part.baseFrame = 40;
  part.frameRefs = {0, 3, -2, -41};
  part.animationStarts = {0, 2, 4};
  EXPECT_EQ(part.globalFrame(0, 1), 43);
  EXPECT_EQ(part.globalFrame(1, 0), 38);
  EXPECT_EQ(part.globalFrame(1, 1), -1);  // below frame 0
  EXPECT_EQ(part.globalFrame(2, 0), -1);  // no animation 2
  EXPECT_EQ(part.globalFrame(-1, 0), -1);
  EXPECT_EQ(part.globalFrame(0, 2), -1);
  EXPECT_EQ(part.globalFrame(0, -1), -1);
  part.baseFrame = 0xFFFFFFF0u;  // past INT_MAX
  EXPECT_EQ(part.globalFrame(0, 0), -1);
  EXPECT_EQ(part.animationLength(1), 2);
  EXPECT_EQ(part.animationLength(5), 0);
}

std::vector<int> hairTable(const std::string& text) {
  return parseHairColorTable(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::vector<std::uint8_t> accessoryTable(const std::string& text) {
  return parseAccessoryTable(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(PartTables, HairColourOffsets) {
  struct Case {
    std::string text;
    std::vector<int> offsets;
  };
  const Case cases[] = {
      {"3, -2 x7", {3, -2, 7}},
      {"-a 4", {4}},  // a lone '-' gives no number
      {"--5 1-2", {-5, 1, -2}},
      {"", {}},
      {"0012\r\n-0", {12, 0}},
      {std::string("9\0-8", 4), {9, -8}},
      {"2147483647 2147483648 99999999999999999999", {INT_MAX, INT_MAX, INT_MAX}},
      {"-2147483647 -99999999999999999999", {-INT_MAX, -INT_MAX}},
      {test::makeHairColorTable({0, -31, 17, 2}), {0, -31, 17, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hairTable(c.text), c.offsets);
  }
  EXPECT_TRUE(parseHairColorTable(nullptr, 5).empty());
}

TEST(PartTables, AccessoryMasks) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> masks;
  };
  const Case cases[] = {
      {"101 11 0110 011", {5, 6}},
      {"000,111;100", {0, 7, 1}},
      {"1010", {}},
      {"x001y", {4}},
      {"01", {}},
      {"", {}},
      {test::makeAccessoryTable({0, 1, 2, 3, 4, 5, 6, 7}), {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(accessoryTable(c.text), c.masks);
  }
  EXPECT_TRUE(parseAccessoryTable(nullptr, 3).empty());
}

}  // namespace
}  // namespace tavrin
