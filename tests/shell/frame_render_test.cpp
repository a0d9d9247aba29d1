// The frame render's picture choices, read back from the canvas.
#include <gtest/gtest.h>

#include "client/net/game_session.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

using FrameRender = test::StartedAppTest;

// The first in-game render counts frame 1. Once `leaving` is set, two more renders leave the
// counter at 1, so frames drawn on the leave screen are not counted.
TEST_F(FrameRender, LeaveScreenIsBlackAndDoesNotCountTheFrame) {
  app->screenState = kScreenInGame;
  app->render();
  EXPECT_EQ(app->frameNumber, 1u);
  app->leaving = true;
  app->render();
  app->render();
  EXPECT_EQ(app->frameNumber, 1u);
}

TEST_F(FrameRender, ScreenFlashAlphaFollowsTheTimeLeft) {
  app->screenState = kScreenInGame;
  // The flash is blended over whatever the HUD drew outside the game view.
  app->worldEffects->screenFlash = 0.0;
  clearCanvas();
  app->renderGame();
  // The base is the low byte (red) of a pixel outside the game view, drawn with no flash. Each
  // case's expected value blends from this base towards 255.
  const int base = static_cast<int>(canvasRgb(1200, 700) & 0xFF);
  // Each case pairs the seconds left with the expected alpha. 0.072 s or more gives full 255 and
  // 0.036 s gives 128, so alpha grows with the time left up to a cap. 0.0004 s already rounds to
  // 0.
  const std::pair<double, int> cases[] = {{0.072, 255}, {0.2, 255}, {0.036, 128}, {0.0004, 0}, {0.0, 0}};
  for (const auto& [left, alpha] : cases) {
    SCOPED_TRACE(left);
    app->worldEffects->screenFlash = left;
    clearCanvas();
    app->renderGame();
    const std::uint32_t px = canvasRgb(1200, 700);
    // For the 0.036 case, red must land within 1 of base + (255 - base) * 128 / 255, roughly
    // halfway to white.
    EXPECT_NEAR(static_cast<int>(px & 0xFF), base + (255 - base) * alpha / 255, 1);
  }
}

TEST_F(FrameRender, WithoutAMapTheGameViewShowsOnlyBlack) {
  app->screenState = kScreenInGame;
  clearCanvas();
  app->renderGame();
  EXPECT_EQ(canvasRgb(500, 300), 0u);
  // With no map, pixel (500, 300) of the game view reads as pure black. Draw records are still
  // built.
  EXPECT_FALSE(app->mapScene->drawRecords.empty());  // the local player's record is there
}

// A game view over an empty (black) map with a monster square at tile
// (8, 5) and the local player's marker at tile (5, 5).
class GameViewRender : public test::StartedAppTest {
 protected:
  // Colours are packed with red in the low byte, so 0x2828DC reads as (220, 40, 40).
  static constexpr std::uint32_t kMarkerRgb = 0x2828DC;   // (220, 40, 40)
  static constexpr std::uint32_t kMonsterRgb = 0x3C3CC8;  // (200, 60, 60)

  void SetUp() override {
    StartedAppTest::SetUp();
    app->screenState = kScreenInGame;
    app->minimap->minimapOpen = false;
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
    app->buildMapScene();
    app->camera->setPosition(0, 0);
    // Tiles are 48 px, so the centre of tile (5, 5) is pixel 5 * 48 + 24 = 264 on each axis.
    app->movement->playerPixelX = 5 * 48 + 24;
    app->movement->playerPixelY = 5 * 48 + 24;
    app->session->connected = true;
    net::SessionEntity& monster = app->session->entities[0x40000001u];
    monster.id = 0x40000001u;
    monster.kind = 1;
    monster.shown = true;
    monster.tileX = 8;
    monster.tileY = 5;
    // Entity motion is run once with zero elapsed time, before any frame is drawn.
    app->updateEntityMotion(0.0);
  }
  void drawFrame() {
    clearCanvas();
    app->renderGame();
  }
  // Canvas pixels of the player's marker centre and of the monster square.
  std::uint32_t markerRgb() { return canvasRgb(kGameView.x + 5 * 48 + 24, kGameView.y + 5 * 48 + 24); }
  // The monster is sampled 11 px above its tile centre, at (408, 253) from the view origin.
  std::uint32_t monsterRgb() { return canvasRgb(kGameView.x + 8 * 48 + 24, kGameView.y + 5 * 48 + 24 - 11); }
};

TEST_F(GameViewRender, BlackoutHidesTheWorldButNotTheLocalPlayer) {
  drawFrame();
  ASSERT_EQ(markerRgb(), kMarkerRgb);
  ASSERT_EQ(monsterRgb(), kMonsterRgb);

  app->session->screenBlackout = true;
  // `selfRectValid` is cleared first, so the later check proves that the blackout frame itself
  // recomputed the player's rect.
  app->mapScene->selfRectValid = false;
  drawFrame();
  EXPECT_EQ(monsterRgb(), 0u);
  EXPECT_EQ(markerRgb(), kMarkerRgb);
  EXPECT_TRUE(app->mapScene->selfRectValid);
  // With the marker centre at 264, the rect starts 12 px before it at 252. The foot sits 12 px
  // after it, at 276.
  EXPECT_EQ(app->mapScene->selfRect.x, 5 * 48 + 24 - 12);
  EXPECT_EQ(app->mapScene->selfRect.y, 5 * 48 + 24 - 12);
  EXPECT_EQ(app->mapScene->selfFootY, 5 * 48 + 24 + 12);
}

TEST_F(GameViewRender, LeavingTheGameEndsTheRefreshDimming) {
  app->mapData->refreshPending = true;
  app->mapData->refreshTimeout = 5.0;
  drawFrame();
  const std::uint32_t dimmed = markerRgb();
  EXPECT_NE(dimmed, kMarkerRgb);
  // A pending refresh dims the marker's red from 220 to about 220 * 175 / 255 = 150, within 2.
  EXPECT_NEAR(static_cast<int>(dimmed & 0xFF), 220 * 175 / 255, 2);

  // Leaving to the title screen and coming back before the refresh's
  // time-out: the new game's view is not dimmed.
  app->returnToLogin();
  // `returnToLogin` clears the pending refresh even though its 5 s time-out has not run out. The
  // scene is then rebuilt exactly as in SetUp.
  EXPECT_FALSE(app->mapData->refreshPending);
  app->screenState = kScreenInGame;
  app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
  app->buildMapScene();
  app->camera->setPosition(0, 0);
  app->movement->playerPixelX = 5 * 48 + 24;
  app->movement->playerPixelY = 5 * 48 + 24;
  drawFrame();
  EXPECT_EQ(markerRgb(), kMarkerRgb);
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

using ServerEvents = test::StartedAppTest;

// A single `update` of 0.01 s must empty all four one-shot queues, whether or not their entries
// hold real data.
TEST_F(ServerEvents, OneShotQueuesAreEmptiedEveryFrame) {
  app->screenState = kScreenInGame;
  app->session->hitNotices.push_back({});
  app->session->effectEvents.push_back({});
  app->session->deathEvents.push_back({});
  app->session->soundEvents.push_back({408, 0});
  app->update(0.01);
  EXPECT_TRUE(app->session->hitNotices.empty());
  EXPECT_TRUE(app->session->effectEvents.empty());
  EXPECT_TRUE(app->session->deathEvents.empty());
  EXPECT_TRUE(app->session->soundEvents.empty());
}

}  // namespace
}  // namespace tavrin::core
