/*
 * Checks that a Camera keeps its top-left position within zero and world minus view on each axis
 * whatever it is asked, including worlds smaller than the view and int extremes, and how its
 * screen shake is clamped, oscillates, decays and reports a margin in tiles. updateScreenShake
 * starts a shake from a request counter and then advances it, panCamera moves the camera by a key
 * direction and detaches it, and followPlayer either centres an attached camera or nudges a
 * detached one through a dead zone. Every test builds its own Camera, so no state carries between
 * tests.
 */
#include "client/world/camera.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

// The view halves truncate to 524 and 334, which the centring cases subtract.
constexpr int kViewW = 1048;
constexpr int kViewH = 669;

// --- Position and clamping --------------------------------------------------

TEST(CameraPosition, StartsAtOriginWithoutWorldOrShake) {
  // shakeMarginTiles is 0 while no shake runs, whatever the tile size.
  const Camera cam(kViewW, kViewH);
  EXPECT_EQ(cam.x(), 0);
  EXPECT_EQ(cam.y(), 0);
  EXPECT_EQ(cam.viewWidth(), kViewW);
  EXPECT_EQ(cam.viewHeight(), kViewH);
  EXPECT_EQ(cam.worldWidth(), 0);
  EXPECT_EQ(cam.worldHeight(), 0);
  EXPECT_EQ(cam.shakeOffsetX(), 0);
  EXPECT_EQ(cam.shakeOffsetY(), 0);
  EXPECT_EQ(cam.shakeRemaining(), 0.0);
  EXPECT_EQ(cam.shakeMarginTiles(48), 0);
}

// With a 480-pixel world the highest allowed position, 480 - 1048, is negative, so every setter
// lands on 0.
TEST(CameraPosition, WorldSmallerThanViewAlwaysShowsTopLeft) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(480, 480);
  cam.setPosition(100, 100);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
  cam.centerOn(479, 479);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
  cam.moveBy(300, 300);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
  cam.moveBy(-300, -300);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

// A world of 0 x 0 clamps the same way as one smaller than the view.
TEST(CameraPosition, NoWorldYetKeepsOrigin) {
  Camera cam(kViewW, kViewH);
  cam.centerOn(5000, 5000);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

// centerOn subtracts the view halves and clamps: the bottom-right pixel gives 4799 - 524 = 4275
// and 4799 - 334 = 4465, both past the limits 3752 and 4131.
TEST(CameraPosition, WorldLargerThanViewClampsAtEveryEdge) {
  // 100 x 100 cells of 48 pixels.
  const int world = 4800;
  const int maxX = world - kViewW;  // 3752
  const int maxY = world - kViewH;  // 4131
  struct Case {
    const char* what;
    int px, py;
    int wantX, wantY;
  };
  const std::vector<Case> cases = {
      {"top-left world pixel", 0, 0, 0, 0},
      {"bottom-right world pixel", world - 1, world - 1, maxX, maxY},
      {"middle", 2400, 2400, 2400 - kViewW / 2, 2400 - kViewH / 2},
      {"odd view halves truncate", 1000, 1000, 1000 - 524, 1000 - 334},
      {"near left edge", 300, 2400, 0, 2400 - 334},
      {"past the bottom", 2400, 99999, 2400 - 524, maxY},
      {"negative point", -500, -500, 0, 0},
  };
  for (const auto& c : cases) {
    Camera cam(kViewW, kViewH);
    cam.setWorldSize(world, world);
    cam.centerOn(c.px, c.py);
    EXPECT_EQ(cam.x(), c.wantX) << c.what;
    EXPECT_EQ(cam.y(), c.wantY) << c.what;
  }

  // setPosition and moveBy clamp per axis: from (3752, 0) a move of (1, -1) pushes both axes out
  // and both stay, while (-10, 10) lands inside at (3742, 10).
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(world, world);
  cam.setPosition(-1, maxY + 1);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, maxY));
  cam.setPosition(maxX, 0);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(maxX, 0));
  cam.moveBy(1, -1);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(maxX, 0));
  cam.moveBy(-10, 10);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(maxX - 10, 10));
}

// Here world minus view is 0 on both axes, so the only allowed position is the origin.
TEST(CameraPosition, WorldExactlyTheViewSizeCannotMove) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(kViewW, kViewH);
  cam.centerOn(kViewW, kViewH);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

// Changing the world size re-clamps the current position: 3000 becomes 2400 - 1048 = 1352 and 1200
// - 669 = 531, and a 100-pixel world forces the origin.
TEST(CameraPosition, ShrinkingTheWorldPullsThePositionBackIn) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(4800, 4800);
  cam.setPosition(3000, 3000);
  cam.setWorldSize(2400, 1200);
  EXPECT_EQ(cam.x(), 2400 - kViewW);
  EXPECT_EQ(cam.y(), 1200 - kViewH);
  cam.setWorldSize(100, 100);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

// INT_MAX plus INT_MAX, or INT_MIN minus a view half, does not fit in an int, so these checks
// require the clamped result to be reached without that arithmetic going out of range; negative
// world sizes clamp to the origin.
TEST(CameraPosition, ExtremeValuesStayInRangeWithoutOverflow) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(INT_MAX, INT_MAX);
  cam.setPosition(INT_MAX, INT_MAX);
  EXPECT_EQ(cam.x(), INT_MAX - kViewW);
  cam.moveBy(INT_MAX, INT_MAX);
  EXPECT_EQ(cam.x(), INT_MAX - kViewW);
  cam.centerOn(INT_MIN, INT_MIN);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
  cam.moveBy(INT_MIN, INT_MIN);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
  cam.setWorldSize(INT_MIN, -5);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

// --- Shake -------------------------------------------------------------------

TEST(CameraShake, StartKeepsAmplitudeAndDurationInRange) {
  struct Case {
    double amplitude, duration;
    double wantAmplitude, wantDuration;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Amplitude is clamped to [1, 32] and duration to [0.05, 3], and the remaining time starts at
  // the clamped duration; zero, negative and NaN inputs all take the lower bounds.
  const std::vector<Case> cases = {
      {0, 0, 1, 0.05},      {100, 10, 32, 3},  {6, 0.4, 6, 0.4},  {-3, -1, 1, 0.05},
      {32, 3, 32, 3},       {1, 0.05, 1, 0.05}, {nan, nan, 1, 0.05},
  };
  for (const auto& c : cases) {
    Camera cam(kViewW, kViewH);
    cam.startShake(c.amplitude, c.duration);
    EXPECT_EQ(cam.shakeAmplitude(), c.wantAmplitude) << c.amplitude;
    EXPECT_EQ(cam.shakeDuration(), c.wantDuration) << c.duration;
    EXPECT_EQ(cam.shakeRemaining(), c.wantDuration) << c.duration;
  }
}

TEST(CameraShake, OffsetsChangeOnlyOnUpdateAndStartInPhase) {
  Camera cam(kViewW, kViewH);
  cam.startShake(20, 1.0);
  cam.updateShake(0.2);
  const int oldX = cam.shakeOffsetX();
  const int oldY = cam.shakeOffsetY();

  // startShake changes amplitude and remaining time but leaves the offsets from the previous
  // updateShake in place.
  cam.startShake(32, 2.0);  // replaces the running shake at once
  EXPECT_EQ(cam.shakeRemaining(), 2.0);
  EXPECT_EQ(cam.shakeOffsetX(), oldX);
  EXPECT_EQ(cam.shakeOffsetY(), oldY);

  // An update of zero right after a start evaluates the oscillation at elapsed time 0, so x is
  // sin(0) * 32 = 0 and y is sin(1) * 32.
  cam.updateShake(0.0);
  EXPECT_EQ(cam.shakeOffsetX(), 0);
  EXPECT_EQ(cam.shakeOffsetY(), std::lround(std::sin(1.0) * 32));  // 27
  EXPECT_EQ(cam.shakeOffsetY(), 27);
}

TEST(CameraShake, OffsetsFollowTheDecayingOscillation) {
  // Expected values worked out by hand: x = sin(2 pi e 17) * s,
  // y = sin(2 pi e 13 + 1) * s with s decaying linearly to 0.
  struct Step {
    double dt;
    int wantX, wantY;
  };
  {
    Camera cam(kViewW, kViewH);
    cam.startShake(20, 1.0);
    // At the first step elapsed is 0.2 and the scale 20 * 0.8 = 16, so x = sin(2 pi * 3.4) * 16,
    // about 0.588 * 16, rounds to 9 and y = sin(2 pi * 2.6 + 1) * 16, about -0.998 * 16, rounds to
    // -16.
    const std::vector<Step> steps = {{0.2, 9, -16}, {0.2, -11, 9}, {0.2, 8, -2}, {0.2, -2, -1}};
    for (const auto& s : steps) {
      cam.updateShake(s.dt);
      EXPECT_EQ(cam.shakeOffsetX(), s.wantX) << cam.shakeRemaining();
      EXPECT_EQ(cam.shakeOffsetY(), s.wantY) << cam.shakeRemaining();
    }
  }
  {
    Camera cam(kViewW, kViewH);
    cam.startShake(10, 2.0);
    // The first step gives a scale of 10 * 1.875 / 2 = 9.375 and x = sin(2 pi * 2.125) * 9.375 =
    // sin(pi / 4) * 9.375, about 6.6, which rounds to 7.
    const std::vector<Step> steps = {{0.125, 7, -9}, {0.125, 9, 5}, {0.25, 0, -6}, {0.5, 0, 4}};
    for (const auto& s : steps) {
      cam.updateShake(s.dt);
      EXPECT_EQ(cam.shakeOffsetX(), s.wantX) << cam.shakeRemaining();
      EXPECT_EQ(cam.shakeOffsetY(), s.wantY) << cam.shakeRemaining();
    }
  }
}

TEST(CameraShake, EndsAtZeroAndStaysIdle) {
  Camera cam(kViewW, kViewH);
  cam.startShake(10, 1.0);
  cam.updateShake(0.25);
  cam.updateShake(0.25);
  cam.updateShake(0.25);
  EXPECT_GT(cam.shakeRemaining(), 0.0);
  // A 10-pixel shake needs one 48-pixel tile of margin while time remains; four updates of 0.25
  // use up the 1.0 exactly.
  EXPECT_EQ(cam.shakeMarginTiles(48), 1);
  cam.updateShake(0.25);  // exactly used up
  // Once the remaining time reaches 0 the offsets and the margin drop to 0, and further updates
  // keep the camera idle.
  EXPECT_EQ(cam.shakeRemaining(), 0.0);
  EXPECT_EQ(cam.shakeOffsetX(), 0);
  EXPECT_EQ(cam.shakeOffsetY(), 0);
  EXPECT_EQ(cam.shakeMarginTiles(48), 0);
  cam.updateShake(0.25);
  EXPECT_EQ(cam.shakeRemaining(), 0.0);
  EXPECT_EQ(cam.shakeOffsetY(), 0);

  // A frame longer than what is left ends it as well.
  cam.startShake(10, 1.0);
  cam.updateShake(0.1);
  EXPECT_NE(cam.shakeOffsetY(), 0);
  cam.updateShake(5.0);
  EXPECT_EQ(cam.shakeRemaining(), 0.0);
  EXPECT_EQ(cam.shakeOffsetX(), 0);
  EXPECT_EQ(cam.shakeOffsetY(), 0);
}

TEST(CameraShake, MarginCoversTheAmplitudeInWholeTiles) {
  struct Case {
    double amplitude;
    int tileSize;
    int want;
  };
  // The margin is the amplitude divided by the tile size, rounded up: 16.2 / 16 gives 2 and 32 /
  // 10 = 3.2 gives 4; a tile size of zero or less gives 0.
  const std::vector<Case> cases = {
      {1, 48, 1}, {1.5, 48, 1}, {32, 48, 1}, {16, 16, 1}, {16.2, 16, 2},
      {32, 16, 2}, {32, 10, 4}, {5, 0, 0},   {5, -48, 0},
  };
  for (const auto& c : cases) {
    Camera cam(kViewW, kViewH);
    cam.startShake(c.amplitude, 1.0);
    EXPECT_EQ(cam.shakeMarginTiles(c.tileSize), c.want) << c.amplitude << " / " << c.tileSize;
  }
}

TEST(ScreenShakeStep, StartsOnANewRequestOnlyWhenTheOptionIsOn) {
  Camera cam(kViewW, kViewH);
  int seen = 0;

  // The request holds a counter, an amplitude and a duration in milliseconds; a shake starts only
  // when the counter differs from seen, and seen takes the counter whether or not the option is
  // on.
  updateScreenShake(cam, {0, 10, 1000}, seen, true, 0.016);
  EXPECT_EQ(cam.shakeRemaining(), 0.0) << "unchanged counter starts nothing";

  updateScreenShake(cam, {1, 10, 1000}, seen, false, 0.016);
  EXPECT_EQ(seen, 1) << "the request is consumed even when shaking is off";
  EXPECT_EQ(cam.shakeRemaining(), 0.0);
  updateScreenShake(cam, {1, 10, 1000}, seen, true, 0.016);
  EXPECT_EQ(cam.shakeRemaining(), 0.0) << "turning the option on does not replay it";

  // With dt 0 the shake step still runs after the start, so the offset is already at its phase-0
  // value.
  updateScreenShake(cam, {2, 12, 1500}, seen, true, 0.0);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(cam.shakeAmplitude(), 12.0);
  EXPECT_EQ(cam.shakeDuration(), 1.5);
  EXPECT_EQ(cam.shakeOffsetY(), std::lround(std::sin(1.0) * 12)) << "the shake step ran";

  // dt 0.5 takes the 1.5-second shake down to 1.0 remaining.
  updateScreenShake(cam, {2, 12, 1500}, seen, true, 0.5);
  EXPECT_DOUBLE_EQ(cam.shakeRemaining(), 1.0) << "same counter: no restart, just decay";
}

TEST(ScreenShakeStep, MissingValuesTakeTheDefaults) {
  struct Case {
    int amplitude, millis;
    double wantAmplitude, wantDuration;
  };
  // A zero or negative amplitude becomes 6 and a zero or negative duration 400 ms; other values
  // pass through the shake clamps, so 1 ms becomes 0.05 s and 200 and 60000 ms become 32 and 3 s.
  const std::vector<Case> cases = {
      {0, 0, 6, 0.4}, {-4, -1, 6, 0.4}, {0, 1, 6, 0.05}, {200, 60000, 32, 3}, {3, 250, 3, 0.25},
  };
  for (const auto& c : cases) {
    Camera cam(kViewW, kViewH);
    int seen = 7;
    // Counter 8 differs from seen 7, so every case starts a shake.
    updateScreenShake(cam, {8, c.amplitude, c.millis}, seen, true, 0.0);
    EXPECT_EQ(cam.shakeAmplitude(), c.wantAmplitude) << c.amplitude;
    EXPECT_DOUBLE_EQ(cam.shakeDuration(), c.wantDuration) << c.millis;
  }
}

// --- Pan and follow ------------------------------------------------------------

TEST(CameraPan, MovesFourHundredPixelsASecondAndDetaches) {
  // panCamera moves 400 pixels per second along each axis of the key direction, truncated to whole
  // pixels, and marks the camera detached; a zero direction neither moves nor detaches.
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(4800, 4800);
  cam.setPosition(1000, 1000);
  bool detached = false;

  panCamera(cam, 0, 0, 0.5, detached);
  EXPECT_FALSE(detached);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(1000, 1000));

  panCamera(cam, 1, -1, 0.016, detached);  // 6.4 pixels, truncated
  EXPECT_TRUE(detached);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(1006, 994));

  panCamera(cam, -1, 0, 0.5, detached);
  // Half a second to the left is 200 pixels: 1006 - 200 = 806.
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(806, 994));

  panCamera(cam, -1, -1, 100.0, detached);  // clamped at the world's corner
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

// The flags after the camera are detached and Ctrl held, then the player's pixel point and whether
// the player moved; attached and without Ctrl the camera centres even with the moved flag false,
// 2424 - 524 = 1900.
TEST(CameraFollow, AttachedCameraCentresUnlessCtrlIsHeld) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(4800, 4800);
  followPlayer(cam, false, false, 2424, 2424, false);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(2424 - 524, 2424 - 334));

  // With Ctrl held the camera stays put even though the player is elsewhere and moving.
  followPlayer(cam, false, true, 3000, 3000, true);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(2424 - 524, 2424 - 334));
}

// A detached camera ignores a player far off its view while the moved flag is false.
TEST(CameraFollow, DetachedCameraMovesOnlyWhenThePlayerMoves) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(4800, 4800);
  cam.setPosition(1000, 1000);
  followPlayer(cam, true, false, 10, 10, false);
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(1000, 1000));
}

TEST(CameraFollow, DetachedDeadZoneKeepsThePlayerAwayFromTheEdges) {
  struct Case {
    const char* what;
    int viewW, viewH;
    int px, py;  // camera starts at (1000, 1000)
    int wantX, wantY;
  };
  // The player must keep 48 pixels from the left, right and bottom of the view and 96 from the
  // top, else the camera moves just enough: 40 from the left gives 1040 - 48 = 992, and 1010 on
  // both axes gives (962, 914); a view too small for both margins centres the player, (1500 - 40,
  // 1500 - 50), and a zero view leaves the axis.
  const std::vector<Case> cases = {
      {"inside the zone", kViewW, kViewH, 1500, 1300, 1000, 1000},
      {"40 px from the left edge", kViewW, kViewH, 1040, 1300, 992, 1000},
      {"47 px from the left edge", kViewW, kViewH, 1047, 1300, 999, 1000},
      {"48 px from the left edge", kViewW, kViewH, 1048, 1300, 1000, 1000},
      {"past the right edge zone", kViewW, kViewH, 1000 + 1001, 1300, 2001 + 48 - kViewW, 1000},
      {"exactly at the right zone edge", kViewW, kViewH, 1000 + 1000, 1300, 1000, 1000},
      {"95 px from the top", kViewW, kViewH, 1500, 1095, 1000, 999},
      {"96 px from the top", kViewW, kViewH, 1500, 1096, 1000, 1000},
      {"near the bottom", kViewW, kViewH, 1500, 1000 + 622, 1000, 1622 + 48 - kViewH},
      {"both axes", kViewW, kViewH, 1010, 1010, 962, 914},
      {"narrow view centres", 80, 100, 1500, 1500, 1460, 1450},
      {"empty view leaves the axis", 0, 0, 3000, 3000, 1000, 1000},
  };
  for (const auto& c : cases) {
    Camera cam(c.viewW, c.viewH);
    cam.setWorldSize(4800, 4800);
    cam.setPosition(1000, 1000);
    followPlayer(cam, true, false, c.px, c.py, true);
    EXPECT_EQ(cam.x(), c.wantX) << c.what;
    EXPECT_EQ(cam.y(), c.wantY) << c.what;
  }
}

// The dead zone asks for x = 30 - 48 and y = 40 - 96, both negative, so the world edge holds the
// camera at (0, 0).
TEST(CameraFollow, DetachedDeadZoneStopsAtTheWorldEdge) {
  Camera cam(kViewW, kViewH);
  cam.setWorldSize(4800, 4800);
  cam.setPosition(10, 10);
  followPlayer(cam, true, true, 30, 40, true);  // Ctrl held: the dead zone still applies
  EXPECT_EQ(std::make_pair(cam.x(), cam.y()), std::make_pair(0, 0));
}

}  // namespace
}  // namespace tavrin
