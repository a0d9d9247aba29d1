// Who gets a label or a health bar, the steady label height, the bar fill
// and the placement of speech bubbles.
#include <gtest/gtest.h>

#include "client/actors/overhead_rules.h"
#include "client/shell/ui_options.h"

namespace tavrin {
namespace {

TEST(OverheadClasses, KindFirstForLabelsIdOnlyForBars) {
  struct Case {
    int kind;
    std::uint32_t id;
    LabelClass label;
    int barOption;
  };
  const Case cases[] = {
      {1, 5, LabelClass::Monster, core::kOptionPlayerHealthBar},  // a monster kind with a player id
      {2, 0x40000000u, LabelClass::Npc, core::kOptionMobHealthBar},
      {0, 7, LabelClass::Player, core::kOptionPlayerHealthBar},
      {0, 0x3FFFFFFEu, LabelClass::Player, core::kOptionPlayerHealthBar},
      {0, 0x3FFFFFFFu, LabelClass::Monster, core::kOptionMobHealthBar},
      {0, 0x7A0A1EFEu, LabelClass::Monster, core::kOptionMobHealthBar},
      {0, 0x7A0A1EFFu, LabelClass::Never, core::kOptionMobHealthBar},
      {0, 2100000000u, LabelClass::Never, core::kOptionMobHealthBar},
      {0, 0xBFFFFFFFu, LabelClass::Never, core::kOptionMobHealthBar},
      {0, 0xC0000000u, LabelClass::Npc, -1},
      {3, 0xFFFFFFFFu, LabelClass::Npc, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " id " << c.id);
    EXPECT_EQ(labelClassFor(c.kind, c.id), c.label);
    EXPECT_EQ(healthBarOptionFor(c.id), c.barOption);
  }
}

TEST(OverheadClasses, LabelColours) {
  EXPECT_EQ(labelColourFor(LabelClass::Monster, 2), rgba(224, 56, 52));
  EXPECT_EQ(labelColourFor(LabelClass::Npc, 1), rgba(86, 214, 96));
  EXPECT_EQ(labelColourFor(LabelClass::Player, 1), rgba(224, 56, 52));
  EXPECT_EQ(labelColourFor(LabelClass::Player, 2), rgba(58, 96, 214));
  EXPECT_EQ(labelColourFor(LabelClass::Player, 3), rgba(34, 132, 62));
  EXPECT_EQ(labelColourFor(LabelClass::Player, 0), rgba(236, 234, 224));
  EXPECT_EQ(labelColourFor(LabelClass::Player, 9), rgba(236, 234, 224));
}

TEST(SteadyHeight, KeepsTheHighestTopOfSmallChangesAndFollowsLargeOnes) {
  SteadyHeight h;
  updateSteadyOffset(h, -60, true);
  EXPECT_EQ(h.offset, -60);
  // A walking bob of 3 px: the label stays at the highest top.
  for (int d : {-57, -63, -60, -57}) updateSteadyOffset(h, d, true);
  EXPECT_EQ(h.offset, -63);
  // 30 px lower (a mount or pose change): follows at once.
  updateSteadyOffset(h, -33, true);
  EXPECT_EQ(h.offset, -33);
  // Any higher top is followed too.
  updateSteadyOffset(h, -40, true);
  EXPECT_EQ(h.offset, -40);
  // Action frames 40 px higher do not move it.
  updateSteadyOffset(h, -80, false);
  EXPECT_EQ(h.offset, -40);
}

TEST(SteadyHeight, AnActionFirstSetsItOnceThenTheFirstSettledFrameTakesOver) {
  SteadyHeight h;
  updateSteadyOffset(h, -90, false);
  EXPECT_EQ(h.offset, -90);
  updateSteadyOffset(h, -50, false);
  EXPECT_EQ(h.offset, -90);
  updateSteadyOffset(h, -70, true);  // within 24 px, but no settled height yet
  EXPECT_EQ(h.offset, -70);
  EXPECT_TRUE(h.settledOffsetSet);
}

TEST(HealthBarFill, WidthByPercent) {
  const std::pair<double, int> cases[] = {{10.0, 5}, {100.0, 32}, {0.0, 0},   {50.0, 16},
                                          {1.0, 5},  {150.0, 32}, {-5.0, 0}, {97.0, 31}};
  for (const auto& [percent, width] : cases) EXPECT_EQ(healthBarFillWidth(percent), width) << percent;
}

TEST(BubblePlacement, OnlyNeighboursWithTheAboveSpaceTakenPushBelow) {
  const BubbleRect above{100, 100, 112, 18};
  const BubbleRect below{100, 206, 112, 18};
  const PlacedBubble older{{120, 95, 112, 18}, 10, 10};
  // Nothing placed yet: above.
  EXPECT_FALSE(bubbleGoesBelow(above, below, 11, 10, {}));
  // An adjacent speaker's bubble covers the space above; below is free.
  EXPECT_TRUE(bubbleGoesBelow(above, below, 11, 10, {older}));
  EXPECT_TRUE(bubbleGoesBelow(above, below, 9, 11, {older}));
  // Below is taken as well: above anyway.
  const PlacedBubble underneath{{90, 210, 112, 18}, 10, 11};
  EXPECT_FALSE(bubbleGoesBelow(above, below, 11, 10, {older, underneath}));
  // Three tiles apart: never pushed, even though the boxes overlap.
  EXPECT_FALSE(bubbleGoesBelow(above, below, 13, 10, {older}));
  // Touching edges do not overlap; empty rectangles overlap nothing.
  EXPECT_FALSE(bubbleGoesBelow(above, below, 10, 10, {PlacedBubble{{212, 100, 10, 10}, 10, 10}}));
  EXPECT_FALSE(bubbleGoesBelow(above, below, 10, 10, {PlacedBubble{{120, 100, 0, 10}, 10, 10}}));
}

TEST(BubblePlacement, CornerInsetsOfTheRoundedBox) {
  // A 12-pixel box gets radius 5: rows 0..4 and 7..11 are inset.
  const int r = std::min(std::min(12, 112) / 2, 5);
  ASSERT_EQ(r, 5);
  const int expected[12] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bubbleCornerInset(i, r, 12), expected[i]) << i;
  // A 6-pixel box gets radius 3.
  EXPECT_EQ(std::min(std::min(6, 112) / 2, 5), 3);
  const int small[6] = {1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bubbleCornerInset(i, 3, 6), small[i]) << i;
}

}  // namespace
}  // namespace tavrin
