// The frame cursor of an effect instance stepped by its delays: repeats,
// the loop start, long steps, the frames a pass shows; the repeat count and
// lifetime an instance starts with.
#include <gtest/gtest.h>

#include <vector>

#include "client/effects/effect_instance.h"

namespace tavrin {
namespace {

EffectFrameList listOf(std::vector<int> delays, int loopStart = -1) {
  EffectFrameList list;
  for (std::size_t i = 0; i < delays.size(); ++i) list.frames.push_back({static_cast<int>(i), delays[i], 1.0f});
  list.loopStart = loopStart;
  list.loopEnd = loopStart < 0 ? -1 : static_cast<int>(delays.size()) - 1;
  return list;
}

// The frame shown after each step of `ms`, until the cursor is done (-1
// marks the step that ended it).
std::vector<int> shownFrames(const EffectFrameList& list, int repeat, double ms, int steps) {
  FrameCursor cursor{0, 0.0, repeat, false};
  std::vector<int> shown;
  for (int i = 0; i < steps && !cursor.done; ++i) {
    advanceFrameCursor(cursor, &list, ms);
    shown.push_back(cursor.done ? -1 : static_cast<int>(cursor.frameIndex));
  }
  return shown;
}

TEST(FrameCursorTest, PassesRepeatFromTheLoopStartAndEndAfterTheLastRepeat) {
  struct Case {
    const char* name;
    EffectFrameList list;
    int repeat;
    double ms;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"three 100 ms frames, three passes", listOf({100, 100, 100}), 3, 100.0, {1, 2, 0, 1, 2, 0, 1, 2, -1}},
      {"loop start 2: repeats show frame 2 on", listOf({100, 100, 100, 100}, 2), 3, 100.0, {1, 2, 3, 2, 3, 2, 3, -1}},
      {"delays below 1 count 100 ms", listOf({0, -5}), 1, 50.0, {0, 1, 1, -1}},
      {"half steps gather time", listOf({100, 100}), 1, 50.0, {0, 1, 1, -1}},
      {"one step may pass several frames", listOf({10, 10, 10, 10, 10}), 2, 30.0, {3, 1, 4, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownFrames(c.list, c.repeat, c.ms, 100), c.shown);
  }
}

TEST(FrameCursorTest, AThreeFramePassPlayedThreeTimesEndsAfterNineHundredMs) {
  const EffectFrameList list = listOf({100, 100, 100});
  FrameCursor cursor{0, 0.0, 3, false};
  for (int i = 0; i < 8; ++i) advanceFrameCursor(cursor, &list, 100.0);
  EXPECT_FALSE(cursor.done);  // 0.8 s: the last frame of the third pass
  EXPECT_EQ(cursor.frameIndex, 2u);
  advanceFrameCursor(cursor, &list, 100.0);
  EXPECT_TRUE(cursor.done);
}

TEST(FrameCursorTest, AtMostSixtyFourFrameStepsPerCallAndTheRestIsKept) {
  EffectFrameList list = listOf(std::vector<int>(200, 1));
  FrameCursor cursor{0, 0.0, 1, false};
  advanceFrameCursor(cursor, &list, 100.0);
  EXPECT_EQ(cursor.frameIndex, 64u);
  EXPECT_DOUBLE_EQ(cursor.accumulatedMs, 36.0);
  advanceFrameCursor(cursor, &list, 0.0);
  EXPECT_EQ(cursor.frameIndex, 100u);
  EXPECT_DOUBLE_EQ(cursor.accumulatedMs, 0.0);
}

TEST(FrameCursorTest, NoListAnEmptyListOrALoopStartPastTheEnd) {
  FrameCursor none{0, 0.0, 1, false};
  advanceFrameCursor(none, nullptr, 10.0);
  EXPECT_TRUE(none.done);
  const EffectFrameList empty;
  FrameCursor onEmpty{0, 0.0, 1, false};
  advanceFrameCursor(onEmpty, &empty, 10.0);
  EXPECT_TRUE(onEmpty.done);

  // A loop start beyond the list parks the cursor past the end: it shows
  // nothing and never reads beyond the frames (the lifetime ends it).
  const EffectFrameList past = listOf({100, 100}, 7);
  FrameCursor cursor{0, 0.0, 5, false};
  for (int i = 0; i < 10; ++i) advanceFrameCursor(cursor, &past, 100.0);
  EXPECT_FALSE(cursor.done);
  EXPECT_EQ(cursor.frameIndex, 7u);
}

TEST(EffectStartTest, RepeatCountAndLifetime) {
  for (const auto& [given, played] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {20, 20}, {50, 20}}) {
    EXPECT_EQ(effectRepeatCount(given), played) << given;
  }
  const EffectFrameList oneSecond = listOf({1000});
  const EffectFrameList tenSeconds = listOf(std::vector<int>(10, 1000));
  const EffectFrameList zeros = listOf(std::vector<int>(80, 0));  // 80 x 100 ms
  EXPECT_DOUBLE_EQ(effectLifetime(&oneSecond, nullptr), 6.0);
  EXPECT_DOUBLE_EQ(effectLifetime(&oneSecond, &tenSeconds), 10.0);
  EXPECT_DOUBLE_EQ(effectLifetime(nullptr, &zeros), 8.0);
  EXPECT_DOUBLE_EQ(effectLifetime(nullptr, nullptr), 6.0);
  EXPECT_EQ(effectTextureName(-12), "efxtex_-12");
  EXPECT_EQ(effectTextureName(1000003), "efxtex_1000003");
}

}  // namespace
}  // namespace tavrin
