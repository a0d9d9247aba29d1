// A riding player on its mount without drawing: which mount and dye its
// sprite number names, the drawing order and the floating mount's lift and
// lean, the rider's seat, the mount's walking frame, the rider's pose and
// the ghost's float.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/actors/mount_placement.h"

namespace tavrin {
namespace {

// The sprite number of a riding player on `mount` with `dye`.
constexpr int riding(int mount, int dye) { return mount * 32 + dye + 1; }

struct PlacementCase {
  int sprite;
  int facing;
  bool moving;
  double clock;
  int mount;
  int dye;
  int mountFacing;
  bool mountFirst;
  int bob;
  int tilt;
};

TEST(MountPlacement, MountDyeFacingOrderLiftAndLean) {
  const PlacementCase cases[] = {
      // Facing the viewer, an ordinary mount stands in front of its rider.
      {riding(10, 0), 2, false, 0.0, 10, 0, 2, false, 0, 0},
      {riding(10, 0), 7, false, 0.0, 10, 0, 2, false, 0, 0},
      {riding(10, 0), -1, true, 0.0, 10, 0, 2, false, 0, 0},
      // Any other facing puts it behind.
      {riding(10, 5), 0, false, 0.0, 10, 5, 0, true, 0, 0},
      {riding(10, 31), 1, true, 0.0, 10, 31, 1, true, 0, 0},
      {riding(10, 31), 3, false, 0.0, 10, 31, 3, true, 0, 0},
      // The head-only and the floating mount are always behind.
      {riding(55, 0), 2, false, 0.0, 55, 0, 2, true, 0, 0},
      {riding(56, 0), 2, false, 0.0, 56, 0, 2, true, 12, 0},
      // The floating mount lifts 9..15 pixels and leans only while moving sideways.
      {riding(56, 3), 1, true, 0.55, 56, 3, 1, true, 15, 8},
      {riding(56, 0), 3, true, 1.65, 56, 0, 3, true, 9, -8},
      {riding(56, 0), 1, false, 0.0, 56, 0, 1, true, 12, 0},
      {riding(56, 0), 0, true, 0.0, 56, 0, 0, true, 12, 0},
      // Sprite numbers at the edges of a mount's 32 dyes.
      {1, 0, false, 0.0, 0, 0, 0, true, 0, 0},
      {32, 0, false, 0.0, 0, 31, 0, true, 0, 0},
      {33, 0, false, 0.0, 1, 0, 0, true, 0, 0},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "sprite " << c.sprite << " facing " << c.facing << " moving " << c.moving
                                      << " clock " << c.clock);
    const MountPlacement p = mountPlacement(c.sprite, c.facing, c.moving, c.clock);
    EXPECT_EQ(p.mount, c.mount);
    EXPECT_EQ(p.dye, c.dye);
    EXPECT_EQ(p.facing, c.mountFacing);
    EXPECT_EQ(p.mountFirst, c.mountFirst);
    EXPECT_EQ(p.bob, c.bob);
    EXPECT_EQ(p.tilt, c.tilt);
  }
}

TEST(MountPlacement, WhereTheRiderSits) {
  struct Case {
    int mount;
    int facing;
    int bob;
    int tilt;
    RiderOffset expected;
  };
  const Case cases[] = {
      {55, 0, 0, 0, {-1, 3, 0}},     {55, 1, 0, 0, {-1, 4, 0}},   {55, 2, 0, 0, {-1, 9, 0}},
      {55, 3, 0, 0, {-1, 4, 0}},     {53, 1, 0, 0, {-6, 14, 0}},  {54, 3, 0, 0, {16, 8, -26}},
      {54, 1, 0, 0, {-16, 8, 26}},   {10, 2, 0, 0, {0, 0, 0}},
      // The floating mount's rider rises with it and leans with it.
      {56, 0, 12, 0, {0, -56, 0}},   {56, 1, 15, 8, {0, -47, 8}}, {56, 3, 9, -8, {0, -41, -8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mount " << c.mount << " facing " << c.facing);
    MountPlacement p;
    p.mount = c.mount;
    p.facing = c.facing;
    p.bob = c.bob;
    p.tilt = c.tilt;
    const RiderOffset r = riderOffset(p);
    EXPECT_EQ(r.dx, c.expected.dx);
    EXPECT_EQ(r.dy, c.expected.dy);
    EXPECT_EQ(r.tilt, c.expected.tilt);
  }
}

TEST(MountPlacement, AnimationAndWalkingFrame) {
  EXPECT_EQ(mountAnimation(false, 0), 1);
  EXPECT_EQ(mountAnimation(false, 2), 3);
  EXPECT_EQ(mountAnimation(true, 3), 8);
  EXPECT_EQ(mountAnimation(true, 9), 7);
  EXPECT_EQ(mountAnimation(false, -4), 3);

  // Eight frames a second: with 6 frames, 0.2 s shows frame 1 and 0.76 s
  // frame 6 mod 6 = 0; standing always frame 0.
  EXPECT_EQ(mountWalkFrame(true, 0.2, 6), 1);
  EXPECT_EQ(mountWalkFrame(true, 0.76, 6), 0);
  EXPECT_EQ(mountWalkFrame(true, 0.9, 6), 1);
  EXPECT_EQ(mountWalkFrame(false, 0.2, 6), 0);
  EXPECT_EQ(mountWalkFrame(true, 0.2, 0), 0);
  // A clock no frame number can hold still gives a frame of the animation.
  const int far = mountWalkFrame(true, 1e300, 6);
  EXPECT_GE(far, 0);
  EXPECT_LT(far, 6);
  EXPECT_EQ(mountWalkFrame(true, -0.5, 6), 0);
  EXPECT_EQ(mountWalkFrame(true, std::numeric_limits<double>::quiet_NaN(), 6), 0);
  EXPECT_EQ(mountWalkFrame(true, std::numeric_limits<double>::infinity(), 6), 0);
}

TEST(MountPlacement, TheRiderSeatedOnItsMount) {
  PaperdollParts look;
  look.body = 1;
  look.coat = 3;
  look.hair = 2;
  look.face = 0;
  look.mantle = 4;
  look.shoes = 5;
  look.neck = 6;
  look.weaponCode = 10002;
  look.shield = 1;

  const PaperdollPose floating = seatRider(look, 1, kFloatingMount);
  EXPECT_EQ(floating.animation, 55);
  EXPECT_EQ(floating.weaponAnimation, 55);
  EXPECT_EQ(floating.facing, 1);
  EXPECT_EQ(floating.frame, 0);
  EXPECT_EQ(floating.faceAnimation, -1);
  EXPECT_EQ(floating.emotion, -1);
  EXPECT_EQ(floating.parts.weaponCode, -1);
  EXPECT_EQ(floating.parts.shield, -1);
  EXPECT_EQ(floating.parts.body, 1);
  EXPECT_EQ(floating.parts.coat, 3);

  const PaperdollPose ordinary = seatRider(look, 7, 10);
  EXPECT_EQ(ordinary.animation, 8);
  EXPECT_EQ(ordinary.weaponAnimation, 8);
  EXPECT_EQ(ordinary.facing, 2);
  EXPECT_EQ(ordinary.parts.neck, 6);

  // On mount 55 a rider with a head part shows only the head.
  const PaperdollPose headOnly = seatRider(look, 2, kHeadOnlyMount);
  EXPECT_EQ(headOnly.animation, 8);
  EXPECT_EQ(headOnly.parts.body, -1);
  EXPECT_EQ(headOnly.parts.coat, -1);
  EXPECT_EQ(headOnly.parts.mantle, -1);
  EXPECT_EQ(headOnly.parts.shoes, -1);
  EXPECT_EQ(headOnly.parts.neck, -1);
  EXPECT_EQ(headOnly.parts.hair, 2);
  EXPECT_EQ(headOnly.parts.face, 0);

  // Any one head part is enough; without one the whole rider shows.
  for (int part = 0; part < 4; ++part) {
    PaperdollParts head;
    head.body = 0;
    (part == 0 ? head.hair : part == 1 ? head.face : part == 2 ? head.helmet : head.hairDec) = 0;
    EXPECT_EQ(seatRider(head, 2, kHeadOnlyMount).parts.body, -1) << "head part " << part;
  }
  PaperdollParts bare;
  bare.body = 0;
  EXPECT_EQ(seatRider(bare, 2, kHeadOnlyMount).parts.body, 0);
}

TEST(MountPlacement, GhostFloat) {
  EXPECT_EQ(ghostBob(0), 0);
  EXPECT_EQ(ghostBob(714), 3);    // sin(1.571) = 1
  EXPECT_EQ(ghostBob(2142), -3);  // sin(4.712) = -1
  EXPECT_EQ(ghostBob(1428), 0);   // sin(3.142) = 0
  EXPECT_LE(std::abs(ghostBob(0xFFFFFFFFu)), 3);
}

}  // namespace
}  // namespace tavrin
