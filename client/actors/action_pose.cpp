/*
 * Turns server action codes 2 to 25 into drawing data through a fixed table. `actionAnimation`
 * copies a code's row out of the table, and `actionPose` builds on that row for one facing. It
 * clamps the facing, then derives the body animation, an emotion index and the face animation from
 * the row's base and its per-facing flag.
 */
#include "client/actors/action_pose.h"

#include <array>
#include <cstddef>

namespace tavrin {
namespace {

// The face animation and its per-facing flag are not columns here, so `actionAnimation` leaves
// them at the struct defaults.
struct Row {
  int base;
  bool perFacing;
  int soundId;
  bool showsWeapon;
  bool stillFrame;
  double seconds;
};

// Codes 2..25 in order.
constexpr std::array<Row, 24> kActions = {{
    {12, true, 0, true, false, 0.0},     // 2
    {20, true, 0, false, false, 0.0},    // 3
    {24, true, 406, false, false, 0.0},  // 4
    {24, true, 0, false, false, 0.0},    // 5
    {28, true, 0, false, false, 0.0},    // 6
    {32, false, 0, false, false, 0.0},   // 7
    {32, false, 403, false, false, 0.0}, // 8
    {33, true, 312, false, false, 0.0},  // 9
    {37, false, 313, false, false, 0.0}, // 10
    {38, false, 300, false, true, 0.0},  // 11
    {39, false, 301, false, true, 0.0},  // 12
    {40, false, 302, false, true, 0.0},  // 13
    {41, false, 303, false, true, 0.0},  // 14
    {42, false, 304, false, true, 0.0},  // 15
    {43, false, 305, false, true, 0.0},  // 16
    {44, false, 306, false, true, 0.0},  // 17
    {45, false, 307, false, true, 0.0},  // 18
    {46, false, 308, false, true, 0.0},  // 19
    {47, false, 309, false, false, 0.0}, // 20
    {48, false, 310, false, true, 0.0},  // 21
    {49, false, 311, false, false, 1.5}, // 22
    {50, false, 301, false, true, 0.0},  // 23
    {51, true, 303, false, false, 0.0},  // 24
    {12, true, 0, true, false, 0.0},     // 25
}};

}  // namespace

ActionAnimation actionAnimation(int actionCode) {
  ActionAnimation a;
  if (actionCode < 2 || actionCode > 25) return a;
  // The code minus 2 indexes the table. For example, code 9 reads row 7: base 33, per facing,
  // sound 312.
  const Row& row = kActions[static_cast<std::size_t>(actionCode - 2)];
  a.animationBase = row.base;
  a.perFacing = row.perFacing;
  a.soundId = row.soundId;
  a.showsWeapon = row.showsWeapon;
  a.stillFrame = row.stillFrame;
  a.seconds = row.seconds;
  return a;
}

ActionPose actionPose(int actionCode, int facing) {
  ActionPose pose;
  const ActionAnimation a = actionAnimation(actionCode);
  // An unknown code returns a default pose with `valid` false.
  if (a.animationBase < 0) return pose;
  facing = drawnFacing(facing);
  pose.valid = true;
  const int played = a.perFacing ? a.animationBase + facing : a.animationBase;
  // The emotion is the played animation minus 38, but only when that falls in 0 to 16. For
  // example, code 14 (base 41, not per facing) gives emotion 3, while code 9 at facing 3 plays 36
  // and gives none.
  if (played - 38 >= 0 && played - 38 <= 16) pose.emotion = played - 38;
  if (a.stillFrame) {
    pose.bodyAnimation = 0;
  } else {
    // Still frames use body animation 0. A per-facing row keeps its base here, while any other row
    // subtracts the facing. For example, code 10 at facing 1 gives 36.
    pose.bodyAnimation = a.perFacing ? a.animationBase : a.animationBase - facing;
  }
  if (a.faceAnimation < 0) {
    pose.faceAnimation = -1;
  } else {
    pose.faceAnimation = a.facePerFacing ? a.faceAnimation : a.faceAnimation - facing;
  }
  pose.showsWeapon = a.showsWeapon;
  pose.stillFrame = a.stillFrame;
  pose.soundId = a.soundId;
  pose.seconds = a.seconds;
  return pose;
}

}  // namespace tavrin
