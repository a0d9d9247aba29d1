// The frame render's picture choices, read back from the canvas.
#include <gtest/gtest.h>

#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

using FrameRender = test::StartedAppTest;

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
  app->screenFlash = 0.0;
  clearCanvas();
  app->renderGame();
  const int base = static_cast<int>(canvasRgb(1200, 700) & 0xFF);
  const std::pair<double, int> cases[] = {{0.072, 255}, {0.2, 255}, {0.036, 128}, {0.0004, 0}, {0.0, 0}};
  for (const auto& [left, alpha] : cases) {
    SCOPED_TRACE(left);
    app->screenFlash = left;
    clearCanvas();
    app->renderGame();
    const std::uint32_t px = canvasRgb(1200, 700);
    EXPECT_NEAR(static_cast<int>(px & 0xFF), base + (255 - base) * alpha / 255, 1);
  }
}

TEST_F(FrameRender, WithoutAMapTheGameViewShowsOnlyBlack) {
  app->screenState = kScreenInGame;
  clearCanvas();
  app->renderGame();
  EXPECT_EQ(canvasRgb(500, 300), 0u);
  EXPECT_FALSE(app->drawRecords.empty());  // the local player's record is there
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

using ServerEvents = test::StartedAppTest;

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
