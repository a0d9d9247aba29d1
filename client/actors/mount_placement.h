// A riding player on its mount: which mount and dye its sprite number
// names, whether the mount stands behind or in front of the rider, the
// floating mount's lift and lean, where the rider sits, the mount's walking
// frame and the rider's paperdoll pose. Shared by the drawing of other
// players and of the own character.
#pragma once

#include "client/actors/appearance.h"
#include "client/actors/player_pose.h"

namespace tavrin {

// Mounts with rules of their own: 55 shows only the rider's head parts,
// 56 floats and leans.
inline constexpr int kHeadOnlyMount = 55;
inline constexpr int kFloatingMount = 56;

struct MountPlacement {
  int mount = 0;
  int dye = 0;
  int facing = 2;         // the mount's facing, 0..3
  bool mountFirst = true; // drawn before the rider (behind it); else after it, in front
  int bob = 0;            // lift of the floating mount, pixels up
  int tilt = 0;           // lean of the floating mount and its rider while moving, degrees
};

// The placement for a riding player's sprite number ((mount x 32 + dye) + 1,
// at least 1) in `facing`. The mount faces like its rider (a facing outside
// 0..3 counts as 2); facing 2, mounts other than 55 and 56 stand in front of
// the rider, every other mount and facing behind it. Mount 56 floats by
// mountBobOffset(clock) and leans 8 degrees (facing 1) or -8 degrees
// (facing 3) while moving.
MountPlacement mountPlacement(int sprite, int facing, bool moving, double clock);

// Where the rider sits: mount 55 by its own table (dx -1, dy 3, 4, 9, 4 by
// the mount's facing, no tilt); others by mountRiderPose, mount 56 lifted
// by the bob and leaning with the mount.
struct RiderOffset {
  int dx = 0;
  int dy = 0;
  int tilt = 0;
};
RiderOffset riderOffset(const MountPlacement& placement);

// The mount's animation (1 + facing standing, 5 + facing walking) and its
// frame: 0 standing, else eight frames a second over `frameCount` frames
// (0 without frames, or for a clock that is not a finite, non-negative
// number).
int mountAnimation(bool walking, int facing);
int mountWalkFrame(bool walking, double walkSeconds, int frameCount);

// The rider's paperdoll on a mount: animation 55 on the floating mount,
// else 8 (the weapon the same), frame 0, no face animation or emotion, no
// weapon or shield; on mount 55 a rider with any head part (hair, face,
// helmet, hair decoration) shows only those: body, coat, mantle, shoes and
// neck are left out.
PaperdollPose seatRider(const PaperdollParts& parts, int facing, int mount);

// A player on its mount this frame, as the drawing of the rider and of the
// mount in front of it need it.
struct MountedRider {
  bool riding = false;  // the mount was found: the rider sits on it
  MountPlacement placement;
  RiderOffset offset;
  bool moving = false;
  double walkSeconds = 0.0;
  int x = 0;  // world point of the feet
  int y = 0;
};

// The ghost picture's float: round(sin(ticks / 1000 x 2.2) x 3), -3..3.
int ghostBob(unsigned ticks);

}  // namespace tavrin
