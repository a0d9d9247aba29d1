// The action table as drawers and the motion step read it.
#include <gtest/gtest.h>

#include "client/actors/action_pose.h"

namespace tavrin {
namespace {

TEST(ActionPose, TableCases) {
  struct Case {
    int code;
    int facing;
    bool valid;
    int body;
    int emotion;
    bool weapon;
    bool still;
    int sound;
    double seconds;
  };
  const Case cases[] = {
      {24, 3, true, 51, 16, false, false, 303, 0.0},  // per facing: emotion 13 + facing
      {12, 1, true, 0, 1, false, true, 301, 0.0},     // still: the standing animation
      {7, 2, true, 30, -1, false, false, 0, 0.0},     // not per facing: base - facing
      {2, 0, true, 12, -1, true, false, 0, 0.0},      // the weapon swing
      {4, 1, true, 24, -1, false, false, 406, 0.0},   // pick up
      {22, 0, true, 49, 11, false, false, 311, 1.5},  // a fixed length
      {7, 7, true, 30, -1, false, false, 0, 0.0},     // facing 7 counts as 2
      {7, -1, true, 30, -1, false, false, 0, 0.0},    // so does a negative facing
      {24, -1, true, 51, 15, false, false, 303, 0.0},
      {9, -40, true, 33, -1, false, false, 312, 0.0},
      {1, 0, false, 0, -1, false, false, 0, 0.0},
      {26, 0, false, 0, -1, false, false, 0, 0.0},
      {0, 2, false, 0, -1, false, false, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " facing " << c.facing);
    const ActionPose p = actionPose(c.code, c.facing);
    EXPECT_EQ(p.valid, c.valid);
    EXPECT_EQ(p.bodyAnimation, c.body);
    EXPECT_EQ(p.emotion, c.emotion);
    EXPECT_EQ(p.faceAnimation, -1);
    EXPECT_EQ(p.showsWeapon, c.weapon);
    EXPECT_EQ(p.stillFrame, c.still);
    EXPECT_EQ(p.soundId, c.sound);
    EXPECT_DOUBLE_EQ(p.seconds, c.seconds);
  }
}

TEST(ActionPose, EmotionsCoverCodesElevenToTwentyFour) {
  for (int code = 11; code <= 23; ++code) EXPECT_EQ(actionPose(code, 0).emotion, code - 11) << code;
  for (int facing = 0; facing < 4; ++facing) EXPECT_EQ(actionPose(24, facing).emotion, 13 + facing);
  EXPECT_EQ(actionPose(10, 0).emotion, -1);
  EXPECT_EQ(actionAnimation(25).animationBase, 12);
  EXPECT_EQ(actionAnimation(1).animationBase, -1);
}

}  // namespace
}  // namespace tavrin
