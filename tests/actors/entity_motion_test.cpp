// Entity gliding, step times and idle phases with a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>

#include "client/actors/entity_motion.h"

namespace tavrin {
namespace {

// One frame at 60 frames per second, so every expected distance and clock below is a whole number
// of these steps.
constexpr double kFrame = 1.0 / 60.0;

// Every entity gets id 5; speed 80 is the default the tests use for timing.
net::SessionEntity entityAt(int tileX, int tileY, int walkSpeed = 80) {
  net::SessionEntity e;
  e.id = 5;
  e.tileX = tileX;
  e.tileY = tileY;
  e.walkSpeed = walkSpeed;
  return e;
}

TEST(WalkStepSeconds, FollowsTheSpeedValueWithinItsLimits) {
  struct Case {
    int speed;
    double seconds;
  };
  // Negative speeds give the speed-80 time, 0 gives the 0.05 s floor and 1000 the 1.2 s ceiling,
  // so out-of-range values are either replaced or clamped.
  for (const Case c : {Case{80, 0.31304}, Case{27, 0.126922}, Case{0, 0.05}, Case{-1, 0.31304},
                       Case{-500, 0.31304}, Case{1000, 1.2}, Case{200, 0.73444}}) {
    EXPECT_NEAR(walkStepSeconds(c.speed), c.seconds, 1e-5) << c.speed;
  }
}

TEST(EntityGlide, FirstSightPlacesTheEntityOnItsTileCentre) {
  net::SessionEntity e = entityAt(10, 4);
  // The first glide on a fresh record places it on the tile centre, tile × 48 + 24, with no motion
  // and a zero walk clock.
  glideEntity(e, kFrame);
  EXPECT_TRUE(e.motionPlaced);
  EXPECT_DOUBLE_EQ(e.drawX, 10 * 48 + 24);
  EXPECT_DOUBLE_EQ(e.drawY, 4 * 48 + 24);
  EXPECT_FALSE(e.moving);
  EXPECT_EQ(e.walkTime, 0.0);
}

// A step covers 48 px at 48 / 0.31304 / 60 ≈ 2.556 px a frame, and 48 / 2.556 ≈ 18.8 rounds up to
// 19 frames.
TEST(EntityGlide, OneTileStepAtSpeed80TakesAboutNineteenFrames) {
  net::SessionEntity e = entityAt(10, 4);
  glideEntity(e, kFrame);
  e.tileX = 11;
  glideEntity(e, kFrame);
  ASSERT_TRUE(e.moving);
  const double perFrame = 48.0 / 0.31304 / 60.0;  // 2.556 px
  EXPECT_NEAR(e.drawX - (10 * 48 + 24), perFrame, 1e-3);
  EXPECT_DOUBLE_EQ(e.drawY, 4 * 48 + 24);
  int frames = 1;
  while (e.moving && frames < 100) {
    glideEntity(e, kFrame);
    ++frames;
  }
  EXPECT_EQ(frames, 19);
  EXPECT_DOUBLE_EQ(e.drawX, 11 * 48 + 24);
  EXPECT_NEAR(e.walkTime, 19 * kFrame, 1e-9);

  // At rest the walk clock stands and the entity stays on its centre.
  glideEntity(e, kFrame);
  EXPECT_NEAR(e.walkTime, 19 * kFrame, 1e-9);
  EXPECT_DOUBLE_EQ(e.drawX, 11 * 48 + 24);

  // The next step carries on with the same walk clock.
  e.tileY = 5;
  // The clock only runs while moving, so it resumes at 19 frames and reaches 20 here.
  glideEntity(e, kFrame);
  EXPECT_TRUE(e.moving);
  EXPECT_NEAR(e.walkTime, 20 * kFrame, 1e-9);
}

// A one-tile diagonal glides, but a jump of two columns snaps to the tile and leaves the walk
// clock at zero.
TEST(EntityGlide, TwoTilesGlideButThreeSnap) {
  net::SessionEntity diagonal = entityAt(10, 4);
  glideEntity(diagonal, kFrame);
  diagonal.tileX = 11;
  diagonal.tileY = 5;
  glideEntity(diagonal, kFrame);
  EXPECT_TRUE(diagonal.moving);
  EXPECT_LT(diagonal.drawX, 11 * 48 + 24);

  net::SessionEntity jump = entityAt(10, 4);
  glideEntity(jump, kFrame);
  jump.tileX = 12;
  jump.tileY = 5;
  glideEntity(jump, kFrame);
  EXPECT_FALSE(jump.moving);
  EXPECT_DOUBLE_EQ(jump.drawX, 12 * 48 + 24);
  EXPECT_DOUBLE_EQ(jump.drawY, 5 * 48 + 24);
  EXPECT_EQ(jump.walkTime, 0.0);
}

TEST(EntityGlide, FallsBehindCatchesUpProportionallyAndSnapsFarBehind) {
  // 100 px behind: 100 / 48 times the normal step.
  net::SessionEntity e = entityAt(10, 4);
  glideEntity(e, kFrame);
  e.tileX = 11;
  glideEntity(e, kFrame);  // now gliding
  e.drawX = 11 * 48 + 24 - 100.0;
  glideEntity(e, kFrame);
  const double normal = 48.0 / 0.31304 / 60.0;
  // At 100 px behind, one frame covers 2.556 × 100 / 48 ≈ 5.3 px, leaving about 94.7 px.
  EXPECT_NEAR(11 * 48 + 24 - e.drawX, 100.0 - normal * 100.0 / 48.0, 1e-6);

  // More than 288 px behind: placed at once.
  e.drawX = 11 * 48 + 24 - 300.0;
  // The snap still counts this frame on the walk clock.
  const double walked = e.walkTime;
  glideEntity(e, kFrame);
  EXPECT_FALSE(e.moving);
  EXPECT_DOUBLE_EQ(e.drawX, 11 * 48 + 24);
  EXPECT_NEAR(e.walkTime, walked + kFrame, 1e-12);
}

TEST(EntityGlide, ARecreatedRecordSnapsToItsTileAgain) {
  net::SessionEntity e = entityAt(3, 3);
  glideEntity(e, kFrame);
  // Assigning a new record clears motionPlaced, so the next glide places it afresh instead of
  // gliding 27 tiles.
  e = entityAt(30, 30);  // removed and listed again far away
  glideEntity(e, kFrame);
  EXPECT_DOUBLE_EQ(e.drawX, 30 * 48 + 24);
  EXPECT_DOUBLE_EQ(e.drawY, 30 * 48 + 24);
}

TEST(IdleClock, SeedsByIdThenRuns) {
  auto phaseAfterOneFrame = [](std::uint32_t id) {
    net::SessionEntity e;
    e.id = id;
    advanceIdleClock(e, kFrame);
    return e.idlePhase;
  };
  // The seed is (id % 997) × 0.37, so ids 1 and 998 share a phase.
  EXPECT_DOUBLE_EQ(phaseAfterOneFrame(1), phaseAfterOneFrame(998));
  EXPECT_NEAR(phaseAfterOneFrame(2) - phaseAfterOneFrame(1), 0.37, 1e-12);
  EXPECT_NEAR(phaseAfterOneFrame(0xFFFFFFFFu), (0xFFFFFFFFu % 997u) * 0.37 + kFrame, 1e-9);

  net::SessionEntity e;
  e.id = 997;  // seed 0: stays 0 until the first add
  advanceIdleClock(e, kFrame);
  advanceIdleClock(e, kFrame);
  // The second call adds a frame to the zero phase; it does not seed again.
  EXPECT_NEAR(e.idlePhase, 2 * kFrame, 1e-12);
}

}  // namespace
}  // namespace tavrin
