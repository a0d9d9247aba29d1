// The village cutscene of the demo: the client, logged in with the demo
// installation to the test servers running tools/demo/world.txt, walks
// south from the square into the village; the map server sends cutscene 1
// on the first step in, the client plays it full screen from the demo's
// stills, and Escape skips to its ending once allowed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/cutscene_player.h"
#include "client/world/movement_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

class CutsceneFlow : public ::testing::Test {
 protected:
  void TearDown() override { app.reset(); }

  test::DemoWorldServers servers{test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  std::unique_ptr<Application> app;
  SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
};

TEST_F(CutsceneFlow, EnteringTheVillagePlaysItsCutscene) {
  ASSERT_EQ(servers.world.scenes.size(), 1u);
  const test::SceneArea village = servers.world.scenes[0];
  app = servers.enterGame([this](SDL_Scancode key) { return key == held; });
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->session->positionKnown && app->movement->playerTileKnown; }));
  const test::MapServer::Cell start = servers.map->playerCell();
  ASSERT_FALSE(village.contains(start.x, start.y));

  held = SDL_SCANCODE_DOWN;
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->cutscenePlayer->playing; }));
  held = SDL_SCANCODE_UNKNOWN;
  const test::MapServer::Cell in = servers.map->playerCell();
  EXPECT_TRUE(village.contains(in.x, in.y));
  const CutscenePlayer& player = *app->cutscenePlayer;
  EXPECT_EQ(player.loadedId, 1);
  EXPECT_EQ(player.textures.size(), 3u);
  EXPECT_EQ(player.size, 100);
  EXPECT_EQ(player.opacity, 100);
  EXPECT_TRUE(app->movementLockout());

  // Escape once skipping is allowed: the clock jumps to the out flash and
  // the cutscene ends within its flash and fade.
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return player.time >= player.cutscene.skipAfter; }));
  // The game frame shows the first still over everything between black
  // letterbox bars: down the middle column, black rows, then the top of
  // its dawn sky, dark blue going orange.
  app->renderGame();
  SDL_Rect column{640, 0, 1, 360};
  std::vector<std::uint8_t> px(4 * 360);
  ASSERT_EQ(SDL_RenderReadPixels(app->renderer->get(), &column, SDL_PIXELFORMAT_RGBA32, px.data(), 4), 0)
      << SDL_GetError();
  int top = 0;
  while (top < 360 && px[4 * top] + px[4 * top + 1] + px[4 * top + 2] == 0) ++top;
  EXPECT_GE(top, 16) << "a letterbox bar above the still";
  ASSERT_LT(top + 8, 360) << "no still in the upper half";
  ASSERT_LT(top + 150, 360);
  const std::uint8_t* high = &px[4 * (top + 8)];
  const std::uint8_t* low = &px[4 * (top + 150)];
  EXPECT_GT(high[2], high[0]) << "blue at the top of the sky";
  EXPECT_GT(high[2], high[1]);
  EXPECT_GT(low[0], low[2]) << "orange lower down";
  EXPECT_GT(low[0], high[0] + 40);
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  app->handleEvent(escape);
  const Cutscene& c = player.cutscene;
  EXPECT_GE(player.time, c.totalDuration() - c.fadeOut - c.outFlash);
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !player.playing; }));
}

}  // namespace
}  // namespace tavrin::core
