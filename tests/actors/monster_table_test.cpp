// The monster and mount tables read from bytes the writers made: whole and
// cut tables, counts that promise more than the bytes hold, and the timing
// rules of monster animations (durations of 0, rounding of the clock,
// action animations with their fall-backs, the drawn animation of a
// request).
#include "client/actors/monster_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/legacy/monster_writer.h"

namespace tavrin {
namespace {

using test::MonsterFrameSpec;
using test::MonsterSpec;
using test::MountSpec;

// Passes the vector's data and size straight through, so an empty vector reaches the parser with a
// size of 0.
std::vector<MonsterRecord> parse(const std::vector<std::uint8_t>& bytes) {
  return parseMonsterTable(bytes.data(), bytes.size());
}

// The count test feeds monster-table bytes to this mount parser as well, relying on the two tables
// sharing one layout.
std::vector<MountRecord> parseMounts(const std::vector<std::uint8_t>& bytes) {
  return parseRidingsTable(bytes.data(), bytes.size());
}

// One record per animation list: frame offsets 10 * animation + frame,
// durations 100 + frame.
MonsterSpec numberedMonster(std::int32_t base, std::int16_t palette, const std::vector<int>& framesPerAnimation) {
  MonsterSpec m{base, palette, {}};
  for (std::size_t a = 0; a < framesPerAnimation.size(); ++a) {
    auto& animation = m.animations.emplace_back();
    for (int f = 0; f < framesPerAnimation[a]; ++f) {
      // Animation 2 frame 1 gets offset 10 * 2 + 1 = 21 and duration 100 + 1 = 101, the values
      // checked for the first record below.
      animation.push_back({static_cast<std::uint16_t>(10 * a + f), static_cast<std::uint16_t>(100 + f)});
    }
  }
  return m;
}

std::vector<int> frameCounts(const MonsterRecord& m) {
  std::vector<int> counts;
  // Reads back one frame count per animation index from 0 to animationCount() - 1, so the result
  // can be compared with the framesPerAnimation list the writer was given.
  for (int a = 0; a < m.animationCount(); ++a) counts.push_back(m.frameCount(a));
  return counts;
}

TEST(MonsterTable, RecordsKeepTheirFieldsAndFramesInOrder) {
  const std::vector<MonsterSpec> specs = {
      numberedMonster(1200, -3, {2, 0, 3}),
      numberedMonster(-7, 9, {}),
      MonsterSpec{65536 * 3, 32767, {{{65535, 65535}}}},
  };
  const std::vector<MonsterRecord> monsters = parse(test::makeMonsterTable(specs));
  ASSERT_EQ(monsters.size(), 3u);

  EXPECT_EQ(monsters[0].baseFrame, 1200);
  EXPECT_EQ(monsters[0].palette, -3);  // sign-extended from 16 bits
  EXPECT_EQ(frameCounts(monsters[0]), (std::vector<int>{2, 0, 3}));
  // The starts are running sums of the frame counts: {2, 0, 3} gives 0, 2, 2, 5. That is one more
  // entry than there are animations, and the last entry equals the number of frames.
  EXPECT_EQ(monsters[0].animationStarts, (std::vector<std::uint32_t>{0, 2, 2, 5}));
  EXPECT_EQ(monsters[0].frameEntry(2, 1).frameOffset, 21u);
  EXPECT_EQ(monsters[0].frameEntry(2, 1).durationMs, 101);

  EXPECT_EQ(monsters[1].baseFrame, -7);
  EXPECT_EQ(monsters[1].animationCount(), 0);

  // 65536 * 3 needs more than 16 bits, so baseFrame must be read wider than the 16-bit palette.
  EXPECT_EQ(monsters[2].baseFrame, 65536 * 3);
  EXPECT_EQ(monsters[2].palette, 32767);
  EXPECT_EQ(monsters[2].frameEntry(0, 0).frameOffset, 65535u);  // unsigned 16-bit fields
  EXPECT_EQ(monsters[2].frameEntry(0, 0).durationMs, 65535);
}

TEST(MonsterTable, FrameEntryOutsideTheTablesIsTheSharedZeroFrame) {
  // at(0) throws if the parse returns no record, so the test fails cleanly instead of reading past
  // the end.
  const MonsterRecord m = parse(test::makeMonsterTable({numberedMonster(0, 0, {2, 1})})).at(0);
  // Taken as the reference zero frame: the loop compares addresses, so every lookup outside the
  // tables must return this same object.
  const MonsterFrame& zero = m.frameEntry(-1, 0);
  // Covers a frame past the count, a negative frame, frame 1 of the one-frame animation 1, an
  // animation just past the table, and negative and far-off animations.
  for (auto [animation, frame] : {std::pair{0, 2}, {0, -1}, {1, 1}, {2, 0}, {-1, 0}, {1000, 0}}) {
    SCOPED_TRACE(testing::Message() << animation << "/" << frame);
    EXPECT_EQ(&m.frameEntry(animation, frame), &zero);
  }
  EXPECT_EQ(zero.frameOffset, 0u);
  EXPECT_EQ(zero.durationMs, 0);
  // An in-range lookup still reaches real data: animation 1 frame 0 has offset 10 * 1 + 0.
  EXPECT_EQ(m.frameEntry(1, 0).frameOffset, 10u);
  // A record with no starts at all has no animations.
  MonsterRecord empty;
  empty.animationStarts.clear();
  EXPECT_EQ(empty.animationCount(), 0);
  // The zero frame taken from another record is the same object, so it is shared across records,
  // not held per record.
  EXPECT_EQ(&empty.frameEntry(0, 0), &zero);
}

// Cutting the table at a byte position leaves what was read before it.
struct CutCase {
  const char* name;
  // Computes the cut position from the specs using the writer's offset helpers, so the cases
  // follow the byte layout and need no fixed numbers.
  std::size_t (*cutAt)(const std::vector<MonsterSpec>&);
  std::vector<std::vector<int>> expected;  // frame counts per record read
};

TEST(MonsterTable, ACutTableKeepsWhatWasRead) {
  const std::vector<MonsterSpec> specs = {numberedMonster(5, 0, {2, 3}), numberedMonster(6, 1, {4, 1, 2}),
                                          numberedMonster(7, 2, {1})};
  // A header cut short drops that record, while a record cut inside its animations is kept. An
  // animation whose frame count is missing is dropped, and a cut animation keeps the frames it
  // read. The "+ 2 + 9 * 1 - 1" case stops one byte short of the first frame, which gives {4, 0}.
  const CutCase cases[] = {
      {"before the count", [](const auto&) -> std::size_t { return 3; }, {}},
      {"inside the first header", [](const auto& s) { return test::monsterRecordOffset(s, 0) + 7; }, {}},
      {"inside the second header", [](const auto& s) { return test::monsterRecordOffset(s, 1) + 5; }, {{2, 3}}},
      {"before an animation's frame count",
       [](const auto& s) { return test::monsterAnimationOffset(s, 1, 1) + 1; },
       {{2, 3}, {4}}},
      {"inside an animation's frames",
       [](const auto& s) { return test::monsterAnimationOffset(s, 1, 1) + 2 + 9 * 1 - 1; },
       {{2, 3}, {4, 0}}},
      {"after the first frame of an animation",
       [](const auto& s) { return test::monsterAnimationOffset(s, 1, 2) + 2 + 9 + 8; },
       {{2, 3}, {4, 1, 1}}},
      {"at the end of a record", [](const auto& s) { return test::monsterRecordOffset(s, 2); }, {{2, 3}, {4, 1, 2}}},
  };
  const std::vector<std::uint8_t> whole = test::makeMonsterTable(specs);
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case cuts its own copy of the intact table.
    std::vector<std::uint8_t> bytes = whole;
    bytes.resize(c.cutAt(specs));
    const std::vector<MonsterRecord> monsters = parse(bytes);
    ASSERT_EQ(monsters.size(), c.expected.size());
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      EXPECT_EQ(frameCounts(monsters[i]), c.expected[i]) << "record " << i;
      // Even a record that was cut must keep its last start equal to its frame total.
      EXPECT_EQ(monsters[i].animationStarts.back(), monsters[i].frames.size());
      // Base frames 5, 6 and 7 show that the kept records are the leading ones, in order.
      EXPECT_EQ(monsters[i].baseFrame, 5 + static_cast<int>(i));
    }
  }
}

TEST(MonsterTable, ACountBeyondTheBytesReservesOnlyWhatFits) {
  const std::vector<MonsterSpec> specs = {numberedMonster(1, 0, {1}), numberedMonster(2, 0, {})};
  // Both stored counts promise far more records than the bytes hold, and 0xFFFFFFFF is the largest
  // a 32-bit count can be.
  for (std::uint32_t stored : {0xFFFFFFFFu, 1000000u}) {
    const std::vector<std::uint8_t> bytes = test::makeMonsterTable(specs, {.storedCount = stored});
    const std::vector<MonsterRecord> monsters = parse(bytes);
    EXPECT_EQ(monsters.size(), 2u);
    // Capacity is bounded by the bytes after the 4-byte count divided by 8, so a huge stored count
    // cannot force a huge reservation.
    EXPECT_LE(monsters.capacity(), (bytes.size() - 4) / 8);
    const std::vector<MountRecord> mounts = parseMounts(bytes);
    EXPECT_EQ(mounts.size(), 2u);
    EXPECT_LE(mounts.capacity(), (bytes.size() - 4) / 8);
  }
  // A count below the records written stops there.
  EXPECT_EQ(parse(test::makeMonsterTable(specs, {.storedCount = 1})).size(), 1u);
  // Both an empty input and a null pointer with a non-zero size give no records.
  EXPECT_TRUE(parse({}).empty());
  EXPECT_TRUE(parseMonsterTable(nullptr, 100).empty());
}

TEST(RidingsTable, OffsetsPerAnimationAndCutRecordsAreKept) {
  const std::vector<MountSpec> specs = {
      MountSpec{40, -1, {{}, {1, 2}, {3}}},
      MountSpec{-2, 3, {{7, 8, 9}}},
      MountSpec{0, 0, {}},
  };
  const std::vector<std::uint8_t> whole = test::makeRidingsTable(specs);
  const std::vector<MountRecord> mounts = parseMounts(whole);
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].baseFrame, 40);
  EXPECT_EQ(mounts[0].palette, -1);
  // Mount animations hold plain 32-bit frame offsets, and an empty animation keeps its place in
  // the list.
  EXPECT_EQ(mounts[0].animations, (std::vector<std::vector<std::int32_t>>{{}, {1, 2}, {3}}));
  EXPECT_EQ(mounts[1].animations, (std::vector<std::vector<std::int32_t>>{{7, 8, 9}}));
  EXPECT_TRUE(mounts[2].animations.empty());
  EXPECT_EQ(mounts[0].frameCount(1), 2);
  // Index 3 is one past the three animations. It yields 0, like the negative index.
  EXPECT_EQ(mounts[0].frameCount(3), 0);
  EXPECT_EQ(mounts[0].frameCount(-1), 0);

  // The mount table shares the monster table's layout, so the writer's
  // offsets of the same records apply.
  std::vector<MonsterSpec> asMonsters;
  for (const MountSpec& m : specs) {
    MonsterSpec s{m.baseFrame, m.palette, {}};
    // Builds a frame list of the same length from default frames: only the sizes matter for the
    // writer's offset helpers.
    for (const auto& offsets : m.animations) s.animations.emplace_back(offsets.size());
    asMonsters.push_back(s);
  }
  struct Cut {
    std::size_t at;
    std::vector<std::vector<std::vector<std::int32_t>>> expected;
  };
  // In the second cut, "+ 2 + 9 + 4" passes the first frame of record 1 and part of the second, so
  // that animation keeps {7}.
  const Cut cuts[] = {
      // Before the third animation's frame count: the first two are kept.
      {test::monsterAnimationOffset(asMonsters, 0, 2) + 1, {{{}, {1, 2}}}},
      // Inside the second record's frames: the cut animation keeps one.
      {test::monsterAnimationOffset(asMonsters, 1, 0) + 2 + 9 + 4, {{{}, {1, 2}, {3}}, {{7}}}},
      // Inside the third record's header.
      {test::monsterRecordOffset(asMonsters, 2) + 4, {{{}, {1, 2}, {3}}, {{7, 8, 9}}}},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.at);
    std::vector<std::uint8_t> bytes = whole;
    // Each cut is applied to a fresh copy of the whole table.
    bytes.resize(cut.at);
    const std::vector<MountRecord> read = parseMounts(bytes);
    ASSERT_EQ(read.size(), cut.expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].animations, cut.expected[i]);
  }
}

// --- timing --------------------------------------------------------------------

MonsterRecord withDurations(const std::vector<std::vector<std::uint16_t>>& animations) {
  // Base frame, palette and frame offsets stay at their defaults; only the durations vary.
  MonsterSpec spec;
  for (const auto& durations : animations) {
    auto& animation = spec.animations.emplace_back();
    for (std::uint16_t d : durations) animation.push_back({0, d});
  }
  return parse(test::makeMonsterTable({spec})).at(0);
}

TEST(MonsterTiming, FrameForTimeWalksThePositiveDurations) {
  // Animation 0 has a middle frame of duration 0, animation 1 is all zeros, animation 2 has a
  // single frame, animation 3 is empty, and index 4 is outside the table.
  const MonsterRecord m = withDurations({{100, 0, 100}, {0, 0, 0}, {250}, {}});
  struct Case {
    int animation;
    double seconds;
    int frame;
  };
  // Animation 0 loops every 200 ms and skips its 0 ms frame. At 0.25 s, 250 % 200 = 50 ms lands in
  // frame 0, and at 0.35 s, 150 ms lands in frame 2. All-zero animation 1 steps at 125 ms: 0.4 s
  // is step 3, and 3 % 3 = 0.
  const Case cases[] = {
      {0, 0.0, 0},
      {0, 0.05, 0},
      {0, 0.0994, 0},
      {0, 0.0995, 2},  // 99.5 ms rounds up to 100
      {0, 0.1, 2},
      {0, 0.15, 2},
      {0, 0.25, 0},
      {0, 0.35, 2},  // frame 1 is never shown
      {0, -3.0, 0},
      {0, -0.0004, 0},
      // 64-bit milliseconds: 10^15 ms + 150 does not fit 32 bits.
      {0, 1e12 + 0.15, 2},
      // Durations of 0 everywhere: eight frames a second, truncated.
      {1, 0.124, 0},
      {1, 0.125, 1},
      {1, 0.3, 2},
      {1, 0.4, 0},
      {1, -0.5, 0},
      {1, 375000000000.125, 1},  // 3 * 10^12 + 1 steps
      // One frame, none, an animation outside the table.
      {2, 0.3, 0},
      {3, 0.3, 0},
      {4, 0.3, 0},
      {-1, 0.3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << c.animation << " at " << c.seconds << " s");
    EXPECT_EQ(frameForTime(&m, c.animation, c.seconds), c.frame);
  }
  // A null record gives frame 0.
  EXPECT_EQ(frameForTime(nullptr, 0, 0.15), 0);
}

TEST(MonsterTiming, TimesThatAreNoNumberOrBeyondAnyClockStayInTheAnimation) {
  const MonsterRecord m = withDurations({{100, 0, 100}, {0, 0, 0}});
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // These include infinities, NaN, and magnitudes whose millisecond count passes the 64-bit
  // integer range. All must still give an index inside the animation.
  for (double seconds : {kInf, -kInf, std::nan(""), 1e300, 9.3e15, 4.6e15, -1e300}) {
    SCOPED_TRACE(seconds);
    for (int animation : {0, 1}) {
      const int frame = frameForTime(&m, animation, seconds);
      EXPECT_GE(frame, 0);
      EXPECT_LT(frame, 3);
      if (animation == 0) {
        // Frame 1 has duration 0, so it must stay hidden even for these times.
        EXPECT_NE(frame, 1);
      }
    }
  }
}

TEST(MonsterTiming, AnimationSecondsSumsThePositiveDurationsOfMovingAnimations) {
  // For animation 3, 65535 + 65535 = 131070 ms, or 131.07 s. The sum must not wrap at 16 bits.
  const MonsterRecord m = withDurations({{100, 0, 100}, {0, 0}, {500}, {65535, 65535}});
  EXPECT_DOUBLE_EQ(animationSeconds(&m, 0), 0.2);
  // This is 0 even though frameForTime steps such an animation eight times a second.
  EXPECT_DOUBLE_EQ(animationSeconds(&m, 1), 0.0);  // every duration 0
  EXPECT_DOUBLE_EQ(animationSeconds(&m, 2), 0.0);  // one frame
  EXPECT_DOUBLE_EQ(animationSeconds(&m, 3), 131.07);
  EXPECT_DOUBLE_EQ(animationSeconds(&m, 4), 0.0);
  EXPECT_DOUBLE_EQ(animationSeconds(nullptr, 0), 0.0);
}

TEST(MonsterTiming, ActionAnimationsNeedAllFourFacingsWithOneFrameCount) {
  // Frame counts per animation 0..28; 17..20 all 2 frames, 21..24 uneven,
  // 25..28 all empty.
  std::vector<int> counts(29, 0);
  // Animations 13 to 16 get three frames each and act as the fall-back set.
  for (int a = 13; a <= 16; ++a) counts[static_cast<std::size_t>(a)] = 3;
  for (int a = 17; a <= 20; ++a) counts[static_cast<std::size_t>(a)] = 2;
  for (int a = 21; a <= 24; ++a) counts[static_cast<std::size_t>(a)] = 2;
  counts[23] = 1;
  const MonsterRecord withoutOneOff = parse(test::makeMonsterTable({numberedMonster(0, 0, counts)})).at(0);
  // Only animation 0 changes between the two records, which isolates the action 5 cases.
  counts[0] = 4;
  const MonsterRecord withOneOff = parse(test::makeMonsterTable({numberedMonster(0, 0, counts)})).at(0);

  struct Case {
    const MonsterRecord* monster;
    int action;
    int facing;
    int animation;
  };
  // With a full action set, action 2 facing 1 gives 17 + 1 = 18. When the four animations of an
  // action are uneven, empty or past the table, the result is 13 + facing, as for actions 3, 4, 6
  // and 8 here and for a null record. Action 5 gives animation 0 only when animation 0 has frames.
  const Case cases[] = {
      {&withoutOneOff, 1, 0, 13}, {&withoutOneOff, 1, 3, 16}, {&withoutOneOff, 2, 1, 18},
      {&withoutOneOff, 2, 3, 20}, {&withoutOneOff, 3, 1, 14},  // animation 23 has one frame fewer
      {&withoutOneOff, 4, 2, 15},                              // 25..28 have no frames
      {&withoutOneOff, 6, 0, 13}, {&withoutOneOff, 8, 0, 13},  // beyond the table
      {&withoutOneOff, 5, 1, 14}, {&withOneOff, 5, 1, 0},      // the one-off animation
      {&withOneOff, 0, 3, 16},    {&withOneOff, 9, 0, 13},    {&withOneOff, -2, 1, 14},
      {&withOneOff, 2, 7, 19},    {&withOneOff, 2, -1, 19},  // other facings count as 2
      {nullptr, 2, 1, 14},        {nullptr, 5, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " facing " << c.facing);
    EXPECT_EQ(animationForAction(c.monster, c.action, c.facing), c.animation);
  }
}

TEST(MonsterTiming, DrawnAnimationFallsBackToStandingThenThreeThenAnyWithFrames) {
  struct Case {
    std::vector<int> framesPerAnimation;
    int requested;
    int drawn;
  };
  // Fall-backs go in this order: the request, then the standing animation, then animation 3, then
  // the first animation with frames. The result is -1 when no animation has frames.
  const Case cases[] = {
      {{1, 1, 1, 1, 1, 1, 1}, 6, 6},  // present
      {{1, 1, 1, 1, 1}, 6, 2},        // walking 6 missing: standing 2
      {{1, 1, 0, 1, 1}, 6, 3},        // standing 2 empty too: animation 3
      {{1, 1, 1, 1, 1}, 16, 4},       // the last facing of the action animations
      {{1, 1, 1, 1, 1}, 17, 3},       // beyond 16: no standing fall-back
      {{1, 1, 1, 1, 1}, -1, 3},
      {{1}, 9, 0},         // only animation 0
      {{0, 0, 1}, 10, 2},  // standing 2 of facing 1
      {{0, 1, 0}, 20, 1},  // fewer than four: the first with frames
      {{0, 0, 0, 0, 1}, 3, 4},
      {{0, 0, 0}, 1, -1},
      {{}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "request " << c.requested << " of " << c.framesPerAnimation.size());
    // Each case builds its own record from its frame counts, with offsets and durations numbered
    // as numberedMonster does.
    const MonsterRecord m = parse(test::makeMonsterTable({numberedMonster(0, 0, c.framesPerAnimation)})).at(0);
    // The animation count is passed separately from the record. Here it is the record's own count.
    EXPECT_EQ(drawnAnimation(m, c.requested, m.animationCount()), c.drawn);
  }
}

}  // namespace
}  // namespace tavrin
