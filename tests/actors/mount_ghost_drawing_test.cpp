// Riders and ghosts in a started client, read back from the canvas: the
// mount in front of or behind its rider, the floating mount's lift and lean
// with its shadow left on the ground, the head-only mount, walking mount
// frames, riders standing on the ground when there is no mount art; dead
// players as their ghost pictures or faded paperdolls; and the own
// character riding, as a ghost and in a monster look.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/actors/mount_placement.h"
#include "client/actors/ridings_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "tests/actors/in_game_view_fixture.h"
#include "tests/actors/mob_fixture.h"
#include "tests/actors/player_art_fixture.h"
#include "tests/support/client/log_capture.h"
#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/legacy/byte_builder.h"

namespace tavrin::core {
namespace {

namespace art = test::player_art;

constexpr std::uint32_t kRiderId = 21;
constexpr int kTile = 8;

// The sprite number of a riding player on `mount` with dye 0.
constexpr int riding(int mount) { return mount * 32 + 1; }

// Palette indices of the mount frames (rampPalette(1), like the player art).
constexpr int mountStandIndex(int mount, int facing) {
  return (mount == 10 ? 200 : mount == kHeadOnlyMount ? 220 : 230) + facing;
}
constexpr int mountWalkIndex(int facing, int frame) { return 210 + facing * 2 + frame; }

// The player art with a riding animation (8 + facing: the first attack
// frame of that facing).
test::CharacterDataSpec ridingArt() {
  test::CharacterDataSpec spec = art::playerArtData();
  for (test::PartSpec& body : spec.kinds[0].parts) {
    for (int f = 0; f < 4; ++f) body.animations[8 + f] = {static_cast<std::int16_t>(art::attackFrame(f, 0))};
  }
  return spec;
}

// Mounts 10, 55 and 56 in "mon.dat": 40 x 16 blocks standing on the anchor
// (left -20, top -16); mount 10 walks in two frames per facing.
test::MonsterDataSpec mountData() {
  test::RidingsSpec ridings;
  ridings.palettes = {test::rampPalette(1)};
  ridings.mounts.resize(57);
  const auto frame = [&](int index) {
    ridings.frames.push_back(test::solidFrame(-20, -16, 40, 16, static_cast<std::uint8_t>(index)));
    return static_cast<std::uint16_t>(ridings.frames.size() - 1);
  };
  for (int mount : {10, kHeadOnlyMount, kFloatingMount}) {
    test::MountSpec& m = ridings.mounts[static_cast<std::size_t>(mount)];
    m.animations.resize(9);
    for (int f = 0; f < 4; ++f) {
      m.animations[1 + f] = {frame(mountStandIndex(mount, f))};
      if (mount == 10) m.animations[5 + f] = {frame(mountWalkIndex(f, 0)), frame(mountWalkIndex(f, 1))};
    }
  }
  test::MonsterDataSpec spec;
  spec.palettes = {test::rampPalette(1)};
  spec.ridings = ridings;
  return spec;
}

// A w x h picture in one colour, as a PNG file.
void writePicture(const std::string& path, int w, int h, std::uint32_t rgb) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < w * h; ++i) {
    rgba.insert(rgba.end(), {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                             static_cast<std::uint8_t>(rgb >> 16), 255});
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  test::legacy::writeBytesToFile(path, test::demo::encodePng(w, h, rgba));
}

class RiderDrawTest : public test::InGameViewTest {
 protected:
  void SetUp() override {
    InGameViewTest::SetUp();
    app->ridings->ghostTicks = [] { return 0u; };
    std::filesystem::create_directories("assets/data");
    test::writeCharacterData("assets/data", ridingArt());
  }

  static void installMounts() { test::writeMonsterData("assets/data", mountData()); }

  // Another player standing on (x, y), placed, idle at its first frame.
  net::SessionEntity& addPlayer(std::uint32_t id, int x, int y, int state, int sprite, int facing = 2) {
    net::SessionEntity& e = standingEntity(id, 0, x, y, facing, sprite, state, 80);
    e.idlePhase = 0.01;
    return e;
  }

  // Two frames: the first makes the part library (the own character's
  // drawing does), the second draws the other players with it.
  void drawFrames(std::uint8_t grey = 0) {
    for (int i = 0; i < 2; ++i) drawGameFrame(grey);
  }

  static int centre(int tile) { return tile * 48 + 24; }
  static std::uint32_t bodyRgb(int frame) { return art::indexRgb(art::bodyIndex(0, frame)); }

  const PickRect* pickOf(std::uint32_t id) const {
    for (const PickRect& r : app->actors->actorPickRects) {
      if (r.entityId == id) return &r;
    }
    return nullptr;
  }
};

TEST_F(RiderDrawTest, FacingTheViewerTheMountCoversTheRidersLegsOtherwiseTheRiderSitsOnTop) {
  installMounts();
  net::SessionEntity& rider = addPlayer(kRiderId, kTile, kTile, 3, riding(10));
  const int x = centre(kTile);
  const int y = centre(kTile);
  struct Case {
    int facing;
    bool mountInFront;
  };
  for (const Case c : {Case{2, true}, Case{0, false}, Case{1, false}, Case{3, false}}) {
    SCOPED_TRACE(::testing::Message() << "facing " << c.facing);
    rider.direction = c.facing;
    drawFrames();
    // The mount's block spans y - 12 .. y + 3; the rider's y - 26 .. y + 3.
    const std::uint32_t seat = viewRgb(x, y - 5);
    EXPECT_EQ(seat, c.mountInFront ? art::indexRgb(mountStandIndex(10, c.facing))
                                   : bodyRgb(art::attackFrame(c.facing, 0)));
    EXPECT_EQ(viewRgb(x, y - 15), bodyRgb(art::attackFrame(c.facing, 0)));  // below the hair
    EXPECT_EQ(viewRgb(x - 20, y - 5), art::indexRgb(mountStandIndex(10, c.facing)));
    EXPECT_EQ(viewRgb(x - 21, y - 5), 0u);
    // The rider is what the player is picked and labelled by.
    const PickRect* pick = pickOf(kRiderId);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->x, x - 6 + kGameView.x);
    EXPECT_EQ(pick->y, y - 26 + kGameView.y);
    EXPECT_EQ(pick->w, art::kBodyWidth);
    EXPECT_EQ(pick->h, art::kBodyHeight);
  }

  // Walking, the mount steps eight frames a second: 0.2 s shows frame 1.
  rider.direction = 2;
  rider.moving = true;
  rider.walkTime = 0.2;
  for (int i = 0; i < 2; ++i) {
    SDL_SetRenderDrawColor(app->renderer->get(), 0, 0, 0, 255);
    SDL_RenderClear(app->renderer->get());
    app->renderGame();
  }
  EXPECT_EQ(viewRgb(x, y - 5), art::indexRgb(mountWalkIndex(2, 1)));
  EXPECT_EQ(app->actors->actorTextureCache.count("ride_10_0_7_1"), 1u);
}

TEST_F(RiderDrawTest, TheFloatingMountLiftsItsRiderLeansWithItAndLeavesItsShadowOnTheGround) {
  installMounts();
  net::SessionEntity& rider = addPlayer(kRiderId, kTile, kTile, 3, riding(kFloatingMount), 0);
  const int x = centre(kTile);
  const int y = centre(kTile);
  struct Case {
    double clock;
    int bob;
  };
  for (const Case c : {Case{0.55, 15}, Case{1.65, 9}}) {
    SCOPED_TRACE(::testing::Message() << "clock " << c.clock);
    app->clock = c.clock;
    drawFrames();
    const int mountTop = y - 16 - c.bob + 4;
    EXPECT_EQ(viewRgb(x, mountTop), art::indexRgb(mountStandIndex(kFloatingMount, 0)));
    EXPECT_EQ(viewRgb(x, mountTop + 15), art::indexRgb(mountStandIndex(kFloatingMount, 0)));
    EXPECT_EQ(viewRgb(x, mountTop + 16), 0u);
    // The rider sits 44 pixels up and rises with the mount, in its idle pose.
    const int riderTop = y - 30 - 44 - c.bob + 4;
    EXPECT_EQ(viewRgb(x, riderTop + 12), bodyRgb(art::idleFrame(0, 0)));
    EXPECT_EQ(viewRgb(x, riderTop - 1), 0u);
    const PickRect* pick = pickOf(kRiderId);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->y, riderTop + kGameView.y);
  }

  // Moving sideways (where it sits 32 pixels up) the rider leans 8 degrees
  // about a point near its top: its feet swing back.
  app->clock = 0.55;
  rider.direction = 1;
  const int riderLeft = x - 6;
  const int riderBottom = y - 30 - 32 - 15 + 4 + 28;
  drawFrames();
  EXPECT_EQ(viewRgb(riderLeft + 10, riderBottom), bodyRgb(art::idleFrame(1, 0)));
  EXPECT_EQ(viewRgb(riderLeft - 2, riderBottom), 0u);
  rider.moving = true;
  rider.walkTime = 0.01;
  drawFrames();
  EXPECT_EQ(viewRgb(riderLeft + 10, riderBottom), 0u);
  EXPECT_EQ(viewRgb(riderLeft - 2, riderBottom), bodyRgb(art::idleFrame(1, 0)));

  // The mount's shadow stays at its feet however high it floats.
  rider.moving = false;
  app->options[kOptionShadow] = true;
  drawFrames(100);
  const std::uint32_t shaded = viewRgb(x, y + 6);
  EXPECT_LT(shaded & 0xFF, 100u);
  EXPECT_GT(shaded & 0xFF, 40u);
}

TEST_F(RiderDrawTest, OnTheHeadOnlyMountOnlyTheRidersHeadShows) {
  installMounts();
  net::SessionEntity& rider = addPlayer(kRiderId, kTile, kTile, 3, riding(kHeadOnlyMount));
  const int x = centre(kTile);
  const int y = centre(kTile);
  // Seated 1 pixel left and 9 down: the rider spans y - 17 .. y + 12, its
  // hair y - 17 .. y - 10.
  // Without a head part the whole rider shows, over the mount.
  rider.hair = 200;
  drawFrames();
  EXPECT_EQ(viewRgb(x - 2, y - 5), bodyRgb(art::attackFrame(2, 0)));
  EXPECT_EQ(viewRgb(x - 2, y - 20), 0u);
  rider.hair = 0;
  drawFrames();
  EXPECT_EQ(viewRgb(x - 2, y - 15), art::indexRgb(art::hairIndex(0, 2)));
  EXPECT_EQ(viewRgb(x - 7, y - 15), art::indexRgb(art::hairIndex(0, 2)));
  EXPECT_EQ(viewRgb(x + 5, y - 15), 0u);
  EXPECT_EQ(viewRgb(x - 2, y - 5), art::indexRgb(mountStandIndex(kHeadOnlyMount, 2)));
}

TEST_F(RiderDrawTest, WithoutMountArtRidersStandOnTheGroundAndTheLineIsLoggedOnce) {
  struct Case {
    const char* name;
    bool monsterArchive;
  };
  for (const Case c : {Case{"mon.dat without RIDINGS", true}, Case{"no mon.dat", false}}) {
    SCOPED_TRACE(c.name);
    app->ridings->ridingsRenderer.reset();
    app->ridings->ridingsRendererFailed = false;
    std::filesystem::remove("assets/data/mon.dat");
    if (c.monsterArchive) {
      test::MonsterDataSpec spec;
      spec.palettes = {test::rampPalette(1)};
      test::writeMonsterData("assets/data", spec);
    }
    test::LogCapture log;
    addPlayer(kRiderId, kTile, kTile, 3, riding(10));
    addPlayer(kRiderId + 1, kTile + 4, kTile, 3, riding(56));
    drawFrames();
    drawFrames();
    const std::vector<std::string> lines = log.startingWith("Milestone 90: ");
    ASSERT_EQ(lines.size(), 1u);
    if (c.monsterArchive) {
      EXPECT_EQ(lines[0],
                "Milestone 90: RIDINGS unavailable (RidingsRenderer: mon.dat lacks RIDINGS.DNA/EPF/PAL) - mounts "
                "won't show");
    } else {
      EXPECT_EQ(lines[0].rfind("Milestone 90: RIDINGS unavailable (DatArchive: ", 0), 0u) << lines[0];
    }
    EXPECT_TRUE(app->ridings->ridingsRendererFailed);
    // Standing on the ground in the idle pose, at their foot points.
    EXPECT_EQ(viewRgb(centre(kTile), centre(kTile) - 10), bodyRgb(art::idleFrame(2, 0)));
    EXPECT_EQ(viewRgb(centre(kTile + 4), centre(kTile) - 10), bodyRgb(art::idleFrame(2, 0)));
  }
}

TEST_F(RiderDrawTest, TheOwnCharacterRidesLikeOtherPlayers) {
  installMounts();
  app->movement->playerPixelX = centre(kTile);
  app->movement->playerPixelY = centre(kTile);
  app->movement->facing = 2;
  app->session->ownAppearance.state = 3;
  app->session->ownAppearance.formSprite = riding(10);
  drawFrames();
  const int x = centre(kTile);
  const int y = centre(kTile);
  EXPECT_EQ(viewRgb(x, y - 5), art::indexRgb(mountStandIndex(10, 2)));
  EXPECT_EQ(viewRgb(x + 4, y - 14), bodyRgb(art::attackFrame(2, 0)));  // beside the face, above the mount
  ASSERT_TRUE(app->mapScene->selfRectValid);
  EXPECT_EQ(app->mapScene->selfRect.x, x - 6);
  EXPECT_EQ(app->mapScene->selfRect.y, y - 26);
  EXPECT_EQ(app->mapScene->selfFootX, x);
  EXPECT_EQ(app->mapScene->selfFootY, y + 4);

  // Facing away, on top of the mount.
  app->movement->facing = 0;
  drawFrames();
  EXPECT_EQ(viewRgb(x, y - 5), bodyRgb(art::attackFrame(0, 0)));
}

// The own mount steps only while the player does: a planned path waiting
// for its next step keeps the walking clock running, and the mount stands.
TEST_F(RiderDrawTest, TheOwnMountWalksOnlyDuringAStep) {
  installMounts();
  app->movement->playerPixelX = centre(kTile);
  app->movement->playerPixelY = centre(kTile);
  app->movement->facing = 2;
  app->session->ownAppearance.state = 3;
  app->session->ownAppearance.formSprite = riding(10);
  app->movement->walkAnimClock = 0.2;
  const int x = centre(kTile);
  const int y = centre(kTile);
  for (const bool stepping : {false, true, false}) {
    app->movement->playerMoving = stepping;
    drawFrames();
    EXPECT_EQ(viewRgb(x, y - 5), art::indexRgb(stepping ? mountWalkIndex(2, 1) : mountStandIndex(10, 2)))
        << "stepping " << stepping;
  }
}

class GhostDrawTest : public RiderDrawTest {};

constexpr std::uint32_t kGhostRgb = 0xE0D0C0;
constexpr std::uint32_t kOwnGhostRgb = 0x30A050;

TEST_F(GhostDrawTest, DeadPlayersFloatAsTheirGhostPictures) {
  writePicture("assets/textures/ghost.png", 20, 41, kGhostRgb);
  writePicture("assets/textures/ghost_7.png", 20, 41, kOwnGhostRgb);
  test::LogCapture log;
  net::SessionEntity& seven = addPlayer(kRiderId, kTile, kTile, 1, -1);
  seven.stateParam = 7;
  net::SessionEntity& other = addPlayer(kRiderId + 1, kTile + 4, kTile, 1, -1);
  other.stateParam = 3;
  app->ridings->ghostTicks = [] { return 714u; };  // floating 3 pixels up
  drawFrames();
  const int x = centre(kTile);
  const int y = centre(kTile);
  // 82 pixels high and 20 x 82 / 41 = 40 wide, centred, 78 + 3 above the feet.
  EXPECT_EQ(viewRgb(x - 20, y - 81), kOwnGhostRgb);
  EXPECT_EQ(viewRgb(x + 19, y), kOwnGhostRgb);
  EXPECT_EQ(viewRgb(x + 20, y), 0u);
  EXPECT_EQ(viewRgb(x - 20, y - 82), 0u);
  EXPECT_EQ(viewRgb(x, y + 1), 0u);
  EXPECT_EQ(viewRgb(centre(kTile + 4), y - 40), kGhostRgb);  // no picture of its own
  const PickRect* pick = pickOf(kRiderId);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->x, x - 20 + kGameView.x);
  EXPECT_EQ(pick->y, y - 81 + kGameView.y);
  EXPECT_EQ(pick->w, 40);
  EXPECT_EQ(pick->h, 82);
  ASSERT_EQ(app->actors->labelAnchors.size(), 2u);
  EXPECT_TRUE(app->actors->labelAnchors[0].settled);
  EXPECT_TRUE(log.startingWith("Milestone 99").empty());

  app->ridings->ghostTicks = [] { return 0u; };
  drawFrames();
  EXPECT_EQ(viewRgb(x, y - 78), kOwnGhostRgb);
  EXPECT_EQ(viewRgb(x, y - 79), 0u);
}

TEST_F(GhostDrawTest, WithoutGhostPicturesTheDeadAreFadedPaperdollsAndTheLineIsLoggedOnce) {
  test::LogCapture log;
  addPlayer(kRiderId, kTile, kTile, 1, -1).stateParam = 7;
  addPlayer(kRiderId + 1, kTile + 4, kTile, 1, -1).stateParam = 0;
  drawFrames();
  drawFrames();
  const std::vector<std::string> lines = log.startingWith("Milestone 99: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Milestone 99: no assets/textures/ghost.png (Failed to load texture '", 0), 0u)
      << lines[0];
  EXPECT_NE(lines[0].find(") - dead actors use a faded paperdoll"), std::string::npos) << lines[0];
  // The paperdoll at alpha 110 over black.
  const std::uint32_t body = bodyRgb(art::idleFrame(2, 0));
  const std::uint32_t got = viewRgb(centre(kTile), centre(kTile) - 10);
  for (int shift = 0; shift < 24; shift += 8) {
    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>(((body >> shift) & 0xFF) * 110 / 255), 1);
  }
  EXPECT_NE(pickOf(kRiderId), nullptr);
}

TEST_F(GhostDrawTest, TheOwnCharacterAsAGhostAndInAMonsterLook) {
  writePicture("assets/textures/ghost.png", 20, 41, kGhostRgb);
  app->session->ownEntityId = 4242;
  app->session->ownIdKnown = true;
  app->movement->playerPixelX = centre(kTile);
  app->movement->playerPixelY = centre(kTile);
  app->session->ownAppearance.state = 1;
  drawFrames();
  const int x = centre(kTile);
  const int y = centre(kTile);
  EXPECT_EQ(viewRgb(x, y - 40), kGhostRgb);
  EXPECT_FALSE(app->mapScene->selfRectValid);  // no paperdoll: not a target of its own
  EXPECT_EQ(app->mapScene->selfRect.x, x - 20);
  EXPECT_EQ(app->mapScene->selfRect.y, y - 78);
  const PickRect* pick = pickOf(4242);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->w, 40);

  // A monster look without monster art: the monster's square on the feet.
  app->session->ownAppearance.state = 4;
  app->session->ownAppearance.formSprite = 12;
  drawFrames();
  EXPECT_EQ(viewRgb(x, y - 11), 0x3C3CC8u);
  EXPECT_EQ(viewRgb(x, y - 40), 0u);
  EXPECT_FALSE(app->mapScene->selfRectValid);
  pick = pickOf(4242);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->x, x - 11 + kGameView.x);
  EXPECT_EQ(pick->w, 22);
  ASSERT_EQ(app->actors->labelAnchors.size(), 1u);
  EXPECT_EQ(app->actors->labelAnchors[0].entityId, 4242u);
}

}  // namespace
}  // namespace tavrin::core
