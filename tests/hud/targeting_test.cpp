// Target choice without an application: the order of the candidates, the
// wrap of a step at both ends, the candidate under a click where rectangles
// overlap, and the rings' pulse, rectangles and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "client/hud/targeting.h"

namespace tavrin {
namespace {

TargetCandidate candidate(std::uint32_t id, int tileX, int tileY, SDL_Rect r = {0, 0, 0, 0}) {
  return TargetCandidate{id, r.x, r.y, r.w, r.h, tileX, tileY, 0};
}

TEST(TargetOrder, RowThenColumnThenId) {
  std::vector<TargetCandidate> list{candidate(9, 4, 2), candidate(3, 1, 5), candidate(7, 4, 2), candidate(1, 8, 1),
                                    candidate(2, 0, 2)};
  sortTargetCandidates(list);
  std::vector<std::uint32_t> ids;
  for (const TargetCandidate& c : list) ids.push_back(c.entityId);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 7, 9, 3}));
}

TEST(TargetOrder, StepsWrapAtBothEnds) {
  struct Case {
    int index;
    int step;
    int count;
    int expected;
  };
  const Case cases[] = {
      {2, 1, 3, 0},  {0, -1, 3, 2}, {1, 1, 3, 2},  {1, -1, 3, 0}, {0, -1, 1, 0},
      {0, 1, 1, 0},  {0, -4, 3, 2}, {5, 1, 3, 0},  {0, 1, 0, 0},  {std::numeric_limits<int>::max(), 1, 7, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapTargetIndex(c.index, c.step, c.count), c.expected)
        << c.index << " + " << c.step << " among " << c.count;
  }
}

TEST(TargetOrder, TheClickPicksTheCandidateStandingInFront) {
  // A tall monster on row 6 reaches up over one on row 5; a third stands
  // on row 5 further right, overlapping both at x 40..49.
  const std::vector<TargetCandidate> list{
      candidate(11, 2, 5, {20, 20, 30, 30}),
      candidate(12, 2, 6, {20, 0, 30, 80}),
      candidate(13, 3, 5, {40, 10, 30, 30}),
      candidate(0, 9, 9, {0, 0, 200, 200}),  // no id: never picked
      candidate(14, 2, 6, {20, 0, 30, 80}),  // a full tie with 12: the earlier stays
  };
  EXPECT_EQ(targetCandidateAt(list, 25, 25), 1);   // 11 and 12 hold it: row 6 wins
  EXPECT_EQ(targetCandidateAt(list, 45, 15), 1);   // 12 on row 6 over 13 on row 5
  EXPECT_EQ(targetCandidateAt(list, 60, 15), 2);   // only 13
  EXPECT_EQ(targetCandidateAt(list, 49, 79), 1);   // the last pixel of 12
  EXPECT_EQ(targetCandidateAt(list, 50, 79), -1);  // just right of it
  EXPECT_EQ(targetCandidateAt(list, 150, 150), -1);

  // Same row: the further right column wins whatever the list order.
  const std::vector<TargetCandidate> sameRow{candidate(21, 7, 3, {0, 0, 50, 50}), candidate(22, 6, 3, {0, 0, 50, 50})};
  EXPECT_EQ(targetCandidateAt(sameRow, 5, 5), 0);
}

TEST(TargetRings, PulseOverElevenTenthsOfASecond) {
  EXPECT_EQ(targetPulse(0.0), 22);
  EXPECT_EQ(targetPulse(0.275), 11);
  EXPECT_EQ(targetPulse(0.55), 0);
  EXPECT_EQ(targetPulse(1.1), 22);
  EXPECT_EQ(targetPulse(1.1 * 1000 + 0.55), 0);
  EXPECT_EQ(targetPulse(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(targetPulse(std::numeric_limits<double>::infinity()), 0);
}

TEST(TargetRings, FiveOutlinesFromOutsideInInTheStateColours) {
  const SDL_Rect r{100, 50, 20, 30};
  struct Case {
    bool locked;
    int pulse;
    std::array<Color, 5> colours;
  };
  const Case cases[] = {
      {false, 0,
       {rgba(76, 86, 160), rgba(105, 109, 185), rgba(86, 90, 166), rgba(66, 74, 154), rgba(47, 62, 134)}},
      {true, 22,
       {rgba(182, 50, 47), rgba(207, 58, 57), rgba(188, 52, 50), rgba(176, 46, 44), rgba(156, 42, 37)}},
      // A channel never goes past 255.
      {false, 100,
       {rgba(176, 186, 255), rgba(205, 209, 255), rgba(186, 190, 255), rgba(166, 174, 254), rgba(147, 162, 234)}},
  };
  const SDL_Rect expectedRects[5] = {
      {98, 48, 24, 34}, {99, 49, 22, 32}, {100, 50, 20, 30}, {101, 51, 18, 28}, {102, 52, 16, 26}};
  for (const Case& c : cases) {
    const auto rings = targetRings(r, c.locked, c.pulse);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(::testing::Message() << "locked " << c.locked << " pulse " << c.pulse << " ring " << i + 1);
      EXPECT_EQ(rings[i].rect.x, expectedRects[i].x);
      EXPECT_EQ(rings[i].rect.y, expectedRects[i].y);
      EXPECT_EQ(rings[i].rect.w, expectedRects[i].w);
      EXPECT_EQ(rings[i].rect.h, expectedRects[i].h);
      EXPECT_EQ(rings[i].colour, c.colours[i]);
    }
  }
}

}  // namespace
}  // namespace tavrin
