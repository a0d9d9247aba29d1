/*
 * Checks cycleFocus, which moves a FocusRing's current group and id to the next or previous
 * enabled entry. The ring helper builds buttons in group 0 whose id is their index. The cases
 * cover where focus starts from kNoFocusId and how disabled entries are skipped with wrap-around
 * in both directions. They also check that group and id together tell entries apart and that focus
 * restarts when the current entry is gone or disabled. Finally they cover returning false with the
 * current entry left alone, and a count larger than the entries array.
 */
#include "client/render/focus_ring.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tavrin {
namespace {

// A ring of buttons (group 0, id = index) with the given enabled flags.
FocusRing ring(const std::vector<bool>& enabled) {
  FocusRing r;
  for (std::size_t i = 0; i < enabled.size(); ++i) {
    r.entries[i] = {0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(enabled[i])};
  }
  r.count = static_cast<int>(enabled.size());
  return r;
}

TEST(CycleFocus, StartsAtTheFirstOrLastEnabledEntry) {
  FocusRing forwards = ring({false, true, true, false});
  EXPECT_EQ(forwards.currentId, kNoFocusId);
  ASSERT_TRUE(cycleFocus(forwards, false));
  EXPECT_EQ(forwards.currentId, 1);
  FocusRing backwards = ring({false, true, true, false});
  ASSERT_TRUE(cycleFocus(backwards, true));
  EXPECT_EQ(backwards.currentId, 2);
}

TEST(CycleFocus, StepsOverDisabledEntriesAndWraps) {
  FocusRing r = ring({true, false, true, true});
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(cycleFocus(r, false));
    seen.push_back(r.currentId);
  }
  // Going forward from no focus gives the first enabled entry 0, then 2 and 3 (skipping disabled
  // 1), then wraps to 0 and 2.
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3, 0, 2}));
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(cycleFocus(r, true));
    seen.push_back(r.currentId);
  }
  // Going backwards from 2 gives 0, then wraps to 3, 2 and 0.
  EXPECT_EQ(seen, (std::vector<int>{0, 3, 2, 0}));
}

TEST(CycleFocus, GroupsTellEqualIdsApart) {
  FocusRing r;
  r.entries[0] = {1, 0, 1};  // text field 0
  r.entries[1] = {0, 0, 1};  // button 0
  r.count = 2;
  r.currentGroup = 0;
  r.currentId = 0;
  // The current entry is group 0 id 0, the last entry, and going forward wraps to the text field.
  // A match by id alone would have picked the wrong entry.
  ASSERT_TRUE(cycleFocus(r, false));
  EXPECT_EQ(r.currentGroup, 1);
  EXPECT_EQ(r.currentId, 0);
}

TEST(CycleFocus, CurrentEntryGoneOrDisabledRestarts) {
  FocusRing r = ring({true, true, true});
  r.currentId = 1;
  r.entries[1].enabled = 0;
  // The current entry is disabled, so going forward restarts at the first enabled entry. An
  // unknown id going backwards restarts at the last.
  ASSERT_TRUE(cycleFocus(r, false));
  EXPECT_EQ(r.currentId, 0);
  r.currentId = 9;  // no such entry
  ASSERT_TRUE(cycleFocus(r, true));
  EXPECT_EQ(r.currentId, 2);
}

TEST(CycleFocus, NothingToFocus) {
  FocusRing empty;
  EXPECT_FALSE(cycleFocus(empty, false));
  FocusRing negative = ring({true});
  negative.count = -3;
  EXPECT_FALSE(cycleFocus(negative, false));

  FocusRing disabled = ring({false, false, false});
  disabled.currentGroup = 4;
  disabled.currentId = 7;
  EXPECT_FALSE(cycleFocus(disabled, false));
  EXPECT_FALSE(cycleFocus(disabled, true));
  EXPECT_EQ(disabled.currentGroup, 4);  // left as it was
  EXPECT_EQ(disabled.currentId, 7);
}

TEST(CycleFocus, OneEnabledEntryAlwaysWins) {
  FocusRing r = ring({false, false, true, false});
  for (bool backwards : {false, true, false, false, true}) {
    ASSERT_TRUE(cycleFocus(r, backwards));
    EXPECT_EQ(r.currentId, 2);
  }
}

TEST(CycleFocus, CountBeyondTheEntriesIsCut) {
  FocusRing r = ring({false, false});
  r.entries[15] = {0, 15, 1};
  r.count = 40;
  // Entry 15 is still found with count 40 in both directions, so the count is cut to the array
  // rather than rejected.
  ASSERT_TRUE(cycleFocus(r, true));
  EXPECT_EQ(r.currentId, 15);
  ASSERT_TRUE(cycleFocus(r, false));
  EXPECT_EQ(r.currentId, 15);
}

}  // namespace
}  // namespace tavrin
