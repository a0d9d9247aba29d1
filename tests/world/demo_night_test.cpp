// The demo world at night: with the world file's night line on, the map
// arrives dark, and the demo player's lantern shield (the generated
// light_items.txt) keeps a clear circle around the player, read back from
// the canvas of a client logged in through the test servers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/lighting_state.h"
#include "client/world/map_scene_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

constexpr int kNightLight = 6;

class DemoNight : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(dir.path());
    std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The night line switched on as tools/run-client --night does.
    std::string night = text.str();
    const std::size_t line = night.find("\n# light ");
    ASSERT_NE(line, std::string::npos) << "tools/demo/world.txt has no night line";
    night.erase(line + 1, 2);
    std::string error;
    auto parsed = test::parseDemoWorldFile(night, error);
    ASSERT_TRUE(parsed) << error;
    world = *parsed;
    ASSERT_EQ(world.light, kNightLight);
    test::MapServerScript mapScript = test::demoWorldScript(world, (dir / "demo/world/map.txt").string());
    map = std::make_unique<test::MapServer>(mapScript, keys);
    test::LoginServerScript loginScript;
    for (const auto& [name, password] : world.accounts) loginScript.accounts[name] = password;
    loginScript.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(loginScript, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
  }
  void TearDown() override {
    app.reset();
    login.reset();
    map.reset();
  }

  std::uint32_t viewRgb(int x, int y) {
    SDL_Rect at{kGameView.x + x, kGameView.y + y, 1, 1};
    std::uint8_t px[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0);
    return std::uint32_t{px[0]} | (std::uint32_t{px[1]} << 8) | (std::uint32_t{px[2]} << 16);
  }
  static int brightness(std::uint32_t rgb) { return (rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF); }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  test::DemoWorldFile world;
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<Application> app;
};

TEST_F(DemoNight, TheMapIsDarkAndTheLanternLightsThePlayersCircle) {
  ASSERT_FALSE(world.accounts.empty());
  const auto& [account, password] = world.accounts.front();
  StartupHooks hooks;
  hooks.netTiming = test::fastNetTiming();
  app = std::make_unique<Application>(hooks);
  ASSERT_EQ(app->session->login("127.0.0.1", login->port(), config::kClientVersion, account, password).code, 0);
  ASSERT_EQ(app->session->enterMapServer(account).code, 0);
  app->screenState = kScreenInGame;
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->session->mapInfoValid && app->session->ownLookChanged && app->mapScene->selfRectValid && app->lighting->darkness > 0.0;
  }));
  EXPECT_EQ(app->session->mapLight, kNightLight);
  EXPECT_EQ(std::lround(app->lighting->darkness), fadeAlpha(kNightLight));

  // The same frame by day and by night.
  const int cx = app->mapScene->selfRect.x + app->mapScene->selfRect.w / 2;
  const int cy = app->mapScene->selfRect.y + app->mapScene->selfRect.h - 24;
  // Ground beside the player, past the circle's edge and clear of the
  // panels drawn over the view's corners.
  const int farX = cx >= 440 ? cx - 420 : cx + 420;
  const int farY = cy;
  const double night = app->lighting->darkness;
  app->lighting->darkness = 0.0;
  app->renderer->clear();
  app->renderGame();
  const std::uint32_t dayCentre = viewRgb(cx, cy);
  const std::uint32_t dayFar = viewRgb(farX, farY);
  app->lighting->darkness = night;
  app->renderer->clear();
  app->renderGame();
  EXPECT_EQ(app->lighting->lightShields, std::vector<int>{0});
  EXPECT_EQ(viewRgb(cx, cy), dayCentre);  // inside the lantern's circle
  ASSERT_GT(brightness(dayFar), 60) << "the far ground is too dark to tell";
  EXPECT_NEAR(brightness(viewRgb(farX, farY)), brightness(dayFar) * (255 - fadeAlpha(kNightLight)) / 255, 4);
}

}  // namespace
}  // namespace tavrin::core
