// What a server action code means for drawing: the fixed table of action
// animations and the pose a drawer takes from it for one facing.
#pragma once

namespace tavrin {

// Facings are 0 up, 1 right, 2 down, 3 left; any other value, negative
// ones included, is drawn as 2.
constexpr int drawnFacing(int facing) { return facing >= 0 && facing <= 3 ? facing : 2; }

struct ActionAnimation {
  int animationBase = -1;  // -1: unknown code
  bool perFacing = false;  // the facing 0-3 is added to the base
  int soundId = 0;         // 0: none
  bool showsWeapon = false;
  bool stillFrame = false;
  int faceAnimation = -1;
  bool facePerFacing = false;
  double seconds = 0.0;  // 0: the server's duration
};

struct ActionPose {
  bool valid = false;
  int bodyAnimation = 0;
  int faceAnimation = -1;
  int emotion = -1;
  bool showsWeapon = false;
  bool stillFrame = false;
  int soundId = 0;
  double seconds = 0.0;
};

// The table row of an action code; codes outside 2..25 give base -1.
ActionAnimation actionAnimation(int actionCode);

// The pose of an action for a facing (outside 0..3 counts as 2); `valid` is
// false for an unknown code.
ActionPose actionPose(int actionCode, int facing);

}  // namespace tavrin
