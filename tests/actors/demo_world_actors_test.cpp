// The client in a small living world served by the test map server, with
// the demo's character parts installed: the listed monster, NPC and ground
// item appear as squares and the other player and the own character as
// paperdolls in the read-back game view, the monster glides between the
// tiles it walks to, and the other player's said line shows as a speech
// bubble.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "client/actors/actors_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/world/camera.h"
#include "client/world/map_scene_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/world/scene_install.h"

namespace tavrin::core {
namespace {

constexpr std::uint32_t kMonsterRgb = 0x3C3CC8;  // (200, 60, 60)
constexpr std::uint32_t kNpcRgb = 0xC8B446;      // (70, 180, 200)
constexpr std::uint32_t kOtherRgb = 0x3CB4D2;    // (210, 180, 60)

constexpr std::uint32_t kRat = 501;
constexpr std::uint32_t kMerchant = 502;
constexpr std::uint32_t kItem = 503;
constexpr std::uint32_t kWanderer = 601;

class DemoWorldActors : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeSceneTileData(dir.path());
    test::writeCharacterData((dir.path() / "assets/data").string(), test::demo::demoCharacterData());
    world = std::make_shared<MapFile>(MapFile::createEmpty(60, 40));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) world->setCell(x, y, 1 + (x + y) % 4, 0, 0);
    }
    map.updateScript([&](test::MapServerScript& s) { s.world = world; });
    test::LoginServerScript script;
    script.acceptAnyLogin = true;
    script.handoffPort = map.port();
    login = std::make_unique<test::LoginServer>(script, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);

    // The rat walks around its corner; the wanderer stands and talks.
    const test::MapServerScript served = test::MapServerScript{};
    test::DemoWorldFile demo;
    test::DemoActor rat;
    rat.kind = test::DemoActor::Kind::Monster;
    rat.entity = served.entities[0];
    rat.walkEvery = 0.15;
    rat.radius = 1;
    test::DemoActor wanderer;
    wanderer.kind = test::DemoActor::Kind::Player;
    wanderer.player = served.players[0];
    wanderer.says = {"Hi"};
    wanderer.sayEvery = 1.0;
    demo.actors = {rat, wanderer};
    runner = std::make_unique<test::DemoRunner>(map, demo, world);
  }
  void TearDown() override {
    runner.reset();
    app.reset();
  }

  void enterGame() {
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    app->metadataCache->metaCacheFile = (dir / "Meta.dat").string();
    const auto result = app->session->login("127.0.0.1", login->port(), config::kClientVersion, "Tester", "secret");
    ASSERT_EQ(result.code, 0) << result.message;
    const auto entered = app->session->enterMapServer("Tester");
    ASSERT_EQ(entered.code, 0) << entered.message;
    app->screenState = kScreenInGame;
  }

  template <typename Done>
  bool runFrames(Done done) {
    return test::runGameFramesUntil(*app, done, std::chrono::milliseconds(10));
  }

  std::uint32_t canvasRgb(int x, int y) {
    SDL_Rect at{x, y, 1, 1};
    std::uint8_t px[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0);
    return std::uint32_t{px[0]} | (std::uint32_t{px[1]} << 8) | (std::uint32_t{px[2]} << 16);
  }
  // The canvas point of an entity's drawn feet, raised by `up`.
  bool entityPoint(std::uint32_t id, int up, int& x, int& y) {
    const auto found = app->session->entities.find(id);
    if (found == app->session->entities.end() || !found->second.motionPlaced) return false;
    x = static_cast<int>(std::lround(found->second.drawX)) - app->camera->x() + kGameView.x;
    y = static_cast<int>(std::lround(found->second.drawY)) - app->camera->y() + kGameView.y - up;
    return true;
  }
  // A paperdoll was drawn for `id` this frame: its pick rectangle stands
  // over the feet and is taller than a square.
  bool paperdollShows(std::uint32_t id) {
    int x = 0;
    int y = 0;
    if (!entityPoint(id, 0, x, y)) return false;
    for (const PickRect& r : app->actors->actorPickRects) {
      if (r.entityId == id) return r.x <= x && x < r.x + r.w && r.y < y - 22 && y <= r.y + r.h;
    }
    return false;
  }
  bool squareShows(std::uint32_t id, int up, std::uint32_t rgb) {
    int x = 0;
    int y = 0;
    return entityPoint(id, up, x, y) && canvasRgb(x, y) == rgb;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::shared_ptr<MapFile> world;
  test::MapServer map{test::MapServerScript{}, keys};
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<test::DemoRunner> runner;
  std::unique_ptr<Application> app;
};

TEST_F(DemoWorldActors, EntitiesShowWalkAndTalk) {
  enterGame();
  // Everyone listed at entry stands on its tile: the monster, NPC and item
  // as squares, the other player as a paperdoll; the own character too.
  ASSERT_TRUE(runFrames([&] {
    return squareShows(kRat, 11, kMonsterRgb) && squareShows(kMerchant, 11, kNpcRgb) &&
           squareShows(kItem, 0, kOtherRgb) && paperdollShows(kWanderer);
  }));
  EXPECT_TRUE(app->mapScene->selfRectValid);
  EXPECT_GT(app->mapScene->selfRect.h, 22);
  EXPECT_EQ(app->actors->groundItemPickRects.size(), 1u);

  // The rat's steps arrive one tile at a time and it glides between them.
  const net::SessionEntity& rat = app->session->entities.at(kRat);
  bool glided = false;
  ASSERT_TRUE(runFrames([&] {
    const double tx = rat.tileX * 48 + 24;
    const double ty = rat.tileY * 48 + 24;
    if (rat.moving && (rat.drawX != tx || rat.drawY != ty)) glided = true;
    return glided && !rat.moving && squareShows(kRat, 11, kMonsterRgb);
  }));

  // The wanderer's said line: a bubble above its head.
  ASSERT_TRUE(runFrames([&] { return app->actors->speechBubbles.count(kWanderer) == 1; }));
  app->renderer->clear();
  app->renderGame();
  const SpeechBubble& bubble = app->actors->speechBubbles.at(kWanderer);
  EXPECT_EQ(bubble.text, "Hi");
  EXPECT_TRUE(bubble.placementDecided);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(entityPoint(kWanderer, 0, x, y));
  EXPECT_EQ(canvasRgb(x, y - (bubble.lineSkip + 4) - 78), 0xF0F0F0u);
}

}  // namespace
}  // namespace tavrin::core
