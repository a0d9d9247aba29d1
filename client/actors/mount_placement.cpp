/*
 * Turns a riding player's sprite number, facing and clock into a mount placement, and derives the
 * rider's seat offset from that placement. mountAnimation and mountWalkFrame pick the mount's
 * animation and frame, and seatRider builds the rider's paperdoll pose. riderOffset reads the bob
 * and tilt that mountPlacement stored, so it needs a placement made by that call.
 */
#include "client/actors/mount_placement.h"

#include <array>
#include <cmath>

#include "client/actors/action_pose.h"
#include "client/actors/ridings_renderer.h"

namespace tavrin {
namespace {

constexpr int kMountsPerSprite = 32;
constexpr int kFloatingLean = 8;
constexpr double kMountFramesPerSecond = 8.0;
// Rider animations: on the floating mount, and on every other.
constexpr int kFloatingRideAnimation = 55;
constexpr int kRideAnimation = 8;
// The rider's lift on the head-only mount by the mount's facing.
constexpr std::array<int, 4> kHeadOnlyRiderDy{3, 4, 9, 4};
constexpr double kGhostBobRate = 2.2;
constexpr double kGhostBobPixels = 3.0;

}  // namespace

MountPlacement mountPlacement(int sprite, int facing, bool moving, double clock) {
  MountPlacement p;
  // Sprite numbers start at 1. Sprite 70 gives c 69, which is mount 2, dye 5.
  const int c = sprite - 1;
  p.mount = c / kMountsPerSprite;
  p.dye = c % kMountsPerSprite;
  p.facing = drawnFacing(facing);
  // Facing the viewer, the rider sits behind the mount's front, except on
  // the two mounts that carry their rider high.
  p.mountFirst = p.facing != 2 || p.mount == kHeadOnlyMount || p.mount == kFloatingMount;
  if (p.mount == kFloatingMount) {
    p.bob = mountBobOffset(clock);
    // Only facings 1 and 3 lean. Facings 0 and 2, and a mount standing still, keep tilt 0.
    if (moving && facing == 1) p.tilt = kFloatingLean;
    if (moving && facing == 3) p.tilt = -kFloatingLean;
  }
  return p;
}

RiderOffset riderOffset(const MountPlacement& placement) {
  if (placement.mount == kHeadOnlyMount) {
    // drawnFacing is applied again, so a placement whose facing is outside 0..3 still indexes the
    // table (as facing 2).
    return RiderOffset{-1, kHeadOnlyRiderDy[static_cast<std::size_t>(drawnFacing(placement.facing))], 0};
  }
  const RiderPose pose = mountRiderPose(placement.mount, placement.facing);
  // Subtracting the bob raises the seat by as many pixels as the mount floats up. The mount's tilt
  // replaces the pose's own tilt.
  if (placement.mount == kFloatingMount) return RiderOffset{pose.dx, pose.dy - placement.bob, placement.tilt};
  return RiderOffset{pose.dx, pose.dy, pose.tiltDegrees};
}

// Walking in facing 1 gives 4 + 1 + 1 = 6. Standing in facing 1 gives 2.
int mountAnimation(bool walking, int facing) { return (walking ? 4 : 0) + drawnFacing(facing) + 1; }

int mountWalkFrame(bool walking, double walkSeconds, int frameCount) {
  if (!walking || frameCount <= 0 || !std::isfinite(walkSeconds) || walkSeconds < 0.0) return 0;
  const double frames = std::trunc(walkSeconds * kMountFramesPerSecond);
  // A very large finite clock can overflow to infinity when multiplied, so the product is checked
  // again before fmod and the int cast.
  if (!std::isfinite(frames)) return 0;
  // Truncating first keeps whole frames. 1.3 s gives 10 frames, and 10 mod 4 is frame 2 of a
  // four-frame walk.
  return static_cast<int>(std::fmod(frames, frameCount));
}

PaperdollPose seatRider(const PaperdollParts& parts, int facing, int mount) {
  PaperdollPose pose;
  pose.parts = parts;
  pose.facing = drawnFacing(facing);
  pose.animation = mount == kFloatingMount ? kFloatingRideAnimation : kRideAnimation;
  pose.weaponAnimation = pose.animation;
  pose.faceAnimation = -1;
  pose.emotion = -1;
  pose.frame = 0;
  pose.parts.weaponCode = -1;
  pose.parts.shield = -1;
  if (mount == kHeadOnlyMount &&
      (parts.hair >= 0 || parts.face >= 0 || parts.helmet >= 0 || parts.hairDec >= 0)) {
    pose.parts.body = -1;
    pose.parts.coat = -1;
    pose.parts.mantle = -1;
    pose.parts.shoes = -1;
    pose.parts.neck = -1;
  }
  return pose;
}

int ghostBob(unsigned ticks) {
  // At 2.2 radians a second, the float repeats about every 2.86 seconds.
  return static_cast<int>(std::lround(std::sin(ticks / 1000.0 * kGhostBobRate) * kGhostBobPixels));
}

}  // namespace tavrin
