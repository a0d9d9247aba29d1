// The player walks in the game against the local test servers: by a held
// arrow and by a right-click path; every step goes out with the strip it
// exposes and its checksum, the server follows the steps, the camera
// follows the player, and steps into water or walls are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/world/camera.h"
#include "client/world/lighting_state.h"
#include "client/world/map_data_state.h"
#include "client/world/map_requests.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/world/scene_install.h"

namespace tavrin::core {
namespace {

int centre(int cell) { return cell * kTileSize + kTileSize / 2; }

// The test server's world: a 40 x 30 meadow with a pond (unwalkable) south
// of the player, who starts at (20, 15); the listed entities and players
// stand where the default script puts them.
std::shared_ptr<const MapFile> meadowWithPond() {
  auto world = std::make_shared<MapFile>(MapFile::createEmpty(40, 30));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) world->setCell(x, y, 1 + (x + 2 * y) % 3, 0, 0);
  }
  for (int x = 19; x <= 21; ++x) world->setCell(x, 17, 3, 1, 0);
  return world;
}

class WalkingFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    map.updateScript([](test::MapServerScript& s) { s.world = meadowWithPond(); });
    test::writeSceneTileData(dir.path());
    test::LoginServerScript script;
    script.acceptAnyLogin = true;
    script.handoffPort = map.port();
    login = std::make_unique<test::LoginServer>(script, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);

    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    app->metadataCache->metaCacheFile = (dir / "Meta.dat").string();
    app->movement->keyHeld = [this](SDL_Scancode key) { return held.count(key) != 0; };

    const auto result = app->session->login("127.0.0.1", login->port(), config::kClientVersion, "Tester", "secret");
    ASSERT_EQ(result.code, 0) << result.message;
    const auto entered = app->session->enterMapServer("Tester");
    ASSERT_EQ(entered.code, 0) << entered.message;
    app->screenState = kScreenInGame;
    // The whole map is in and the player stands on the server's cell.
    ASSERT_TRUE(runFrames([&] {
      return app->movement->playerTileKnown && app->mapData->mapFile && app->mapData->mapFile->at(39, 29).ground != 0 &&
             app->mapData->mapFile->at(20, 17).passability == 1 && app->mapData->mapRequestQueue.empty() && app->movement->stepBlockTimer <= 0.0;
    }));
    ASSERT_EQ(app->movement->playerTileX, 20);
    ASSERT_EQ(app->movement->playerTileY, 15);
  }

  template <typename Done>
  bool runFrames(Done done) {
    return test::runGameFramesUntil(*app, done);
  }

  bool settled() { return !app->movement->playerMoving && app->movement->walkPath.empty(); }

  void rightClickCell(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = kGameView.x + centre(x) - app->camera->x();
    e.button.y = kGameView.y + centre(y) - app->camera->y();
    app->handleEvent(e);
  }

  // Every walk request carries the strip of its step and the checksum of
  // what the client held there.
  void expectStripsOfSteps(std::size_t firstRequest) {
    const auto walks = map.requestsWith(0x06);
    for (std::size_t i = firstRequest; i < walks.size(); ++i) {
      const auto body = walks[i].body();
      ASSERT_GE(body.size(), 15u);
      const int d = body[0];
      const int x = (body[3] << 8) | body[4];
      const int y = (body[5] << 8) | body[6];
      const int toX = x + (d == 1 ? 1 : d == 3 ? -1 : 0);
      const int toY = y + (d == 2 ? 1 : d == 0 ? -1 : 0);
      const MapBlockRequest strip =
          edgeStripRegion(static_cast<std::uint8_t>(d), toX, toY, true, app->camera->viewWidth(),
                          app->camera->viewHeight(), true, 40, 30);
      EXPECT_EQ((body[7] << 8) | body[8], strip.x) << "walk " << i;
      EXPECT_EQ((body[9] << 8) | body[10], strip.y) << "walk " << i;
      EXPECT_EQ(body[11], strip.w) << "walk " << i;
      EXPECT_EQ(body[12], strip.h) << "walk " << i;
    }
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  test::MapServer map{test::MapServerScript{}, keys};
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<Application> app;
  std::set<SDL_Scancode> held;
};

TEST_F(WalkingFlow, AHeldArrowWalksAndTheServerFollowsEveryStep) {
  // Up three cells: the player faces down, so the first press turns.
  held = {SDL_SCANCODE_UP};
  ASSERT_TRUE(runFrames([&] {
    if (app->movement->playerTileY == 12) held.clear();
    return app->movement->playerTileY == 12 && settled();
  }));
  ASSERT_TRUE(map.waitForRequests(0x06, 3));
  EXPECT_EQ(map.playerCell(), (test::MapServer::Cell{20, 12}));
  EXPECT_EQ(map.stepsAccepted(), 3);
  EXPECT_EQ(map.stepsRefused(), 0);
  EXPECT_EQ(map.requestsWith(0x11).size(), 1u);  // the one turn
  // The client held the server's cells, so every checksum matched.
  EXPECT_EQ(map.stripsMatched(), 3);
  EXPECT_EQ(map.stripsResent(), 0);
  expectStripsOfSteps(0);

  // The turn's echo came back and settled the pending count.
  ASSERT_TRUE(runFrames([&] { return app->session->pendingTurnCount == 0; }));
  EXPECT_EQ(app->movement->facing, 0);
  EXPECT_EQ(app->movement->playerPixelX, centre(20));
  EXPECT_EQ(app->movement->playerPixelY, centre(12));
  // The camera is centred on the player (the map is wider than the view).
  EXPECT_EQ(app->camera->x(), std::clamp(centre(20) - app->camera->viewWidth() / 2, 0, 40 * 48 - 1048));
  EXPECT_EQ(app->camera->y(), std::clamp(centre(12) - app->camera->viewHeight() / 2, 0, 30 * 48 - 669));
}

// The same meadow with a dark cellar two cells north of the player.
class DarkAreaWalk : public WalkingFlow {
 protected:
  DarkAreaWalk() {
    map.updateScript([](test::MapServerScript& s) { s.darkAreas = {test::DarkArea{19, 11, 21, 13, 8}}; });
  }
};

TEST_F(DarkAreaWalk, WalkingIntoADarkAreaDarkensTheViewAndWalkingOutLightsItAgain) {
  EXPECT_EQ(app->lighting->darkness, 0.0);
  const MapFile* loaded = app->mapData->mapFile.get();
  const int mapChanges = app->session->mapChangeCounter;
  const auto walkTo = [&](SDL_Scancode key, int y) {
    held = {key};
    return runFrames([&] {
      if (app->movement->playerTileY == y) held.clear();
      return app->movement->playerTileY == y && settled();
    });
  };
  // One step short of it nothing changes.
  ASSERT_TRUE(walkTo(SDL_SCANCODE_UP, 14));
  ASSERT_TRUE(map.waitForRequests(0x06, 1));
  ASSERT_TRUE(runFrames([&] { return map.playerCell() == test::MapServer::Cell{20, 14}; }));
  EXPECT_EQ(app->session->mapChangeCounter, mapChanges);

  // In it the map's light turns to the cellar's, and the darkness eases
  // up to it; the map stays loaded and the entities come back.
  ASSERT_TRUE(walkTo(SDL_SCANCODE_UP, 13));
  ASSERT_TRUE(runFrames([&] {
    return app->session->mapLight == 8 && app->lighting->darkness == fadeAlpha(8) && app->session->entities.count(501) == 1;
  }));
  EXPECT_EQ(app->session->mapChangeCounter, mapChanges + 1);
  EXPECT_EQ(app->session->mapId, 7);
  EXPECT_EQ(app->mapData->mapFile.get(), loaded);
  // Deeper in, the light is the same: nothing is sent again.
  ASSERT_TRUE(walkTo(SDL_SCANCODE_UP, 12));
  ASSERT_TRUE(runFrames([&] { return map.playerCell() == test::MapServer::Cell{20, 12}; }));
  for (int i = 0; i < 10; ++i) app->update(1.0 / 60.0);
  EXPECT_EQ(app->session->mapChangeCounter, mapChanges + 1);

  // Out again, the daylight returns.
  ASSERT_TRUE(walkTo(SDL_SCANCODE_DOWN, 14));
  ASSERT_TRUE(runFrames([&] { return app->session->mapLight == 0 && app->lighting->darkness == 0.0; }));
  EXPECT_EQ(app->session->mapChangeCounter, mapChanges + 2);
  EXPECT_EQ(map.stepsRefused(), 0);
}

TEST_F(WalkingFlow, ARightClickWalksAroundTheRatAndShowsThePath) {
  // The rat stands at (22, 15) between the player and the clicked cell
  // (listed again by the server's answer to the refresh after entry).
  ASSERT_TRUE(runFrames([&] { return app->session->entities.count(501) == 1; }));
  EXPECT_TRUE(app->isTileOccupied(22, 15));
  rightClickCell(23, 15);
  ASSERT_EQ(app->movement->walkPath.size(), 5u);
  EXPECT_EQ(app->movement->pathTargetX, 23);
  ASSERT_TRUE(runFrames([&] { return app->movement->playerTileX == 23 && app->movement->playerTileY == 15 && settled(); }));
  ASSERT_TRUE(map.waitForRequests(0x06, 5));
  EXPECT_EQ(map.playerCell(), (test::MapServer::Cell{23, 15}));
  EXPECT_EQ(map.stepsAccepted(), 5);
  EXPECT_EQ(map.stepsRefused(), 0);
  expectStripsOfSteps(0);
  EXPECT_EQ(app->movement->playerPixelX, centre(23));
}

TEST_F(WalkingFlow, ClickingTheWaterMarksItAndNoStepGoesOut) {
  rightClickCell(20, 17);
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_GT(app->movement->unreachableTimer, 0.0);
  // The marker goes after 0.9 s.
  ASSERT_TRUE(runFrames([&] { return app->movement->unreachableTimer <= 0.0; }));
  EXPECT_TRUE(map.requestsWith(0x06).empty());
}

TEST_F(WalkingFlow, StepsIntoWaterAreRefusedByTheClientAndByTheServer) {
  // (20, 16) is free, (20, 17) is water: the held arrow stops at the shore
  // without asking the server.
  held = {SDL_SCANCODE_DOWN};
  for (int i = 0; i < 60; ++i) runFrames([] { return true; });
  held.clear();
  ASSERT_TRUE(runFrames([&] { return settled(); }));
  EXPECT_EQ(app->movement->playerTileY, 16);
  ASSERT_TRUE(map.waitForRequests(0x06, 1));
  EXPECT_EQ(map.requestsWith(0x06).size(), 1u);

  // A client that ignores blocking (its flag from the server) steps in; the
  // server refuses and puts the player back on the shore.
  app->session->ignoreBlocking = true;
  held = {SDL_SCANCODE_DOWN};
  ASSERT_TRUE(runFrames([&] { return app->movement->playerTileY == 17; }));
  held.clear();
  ASSERT_TRUE(map.waitForRequests(0x06, 2));
  ASSERT_TRUE(runFrames([&] { return app->movement->playerTileY == 16 && settled(); }));
  EXPECT_EQ(app->movement->playerPixelY, centre(16));
  EXPECT_EQ(map.stepsRefused(), 1);
  EXPECT_EQ(map.playerCell(), (test::MapServer::Cell{20, 16}));
}

TEST_F(WalkingFlow, AStepIntoAnotherPlayerIsRefusedByTheServer) {
  // The wanderer stands at (24, 16), but the client has lost sight of it,
  // so its path runs into the wanderer's cell: (20, 16), then right to
  // (24, 16).
  ASSERT_TRUE(runFrames([&] { return app->session->entities.count(601) == 1; }));
  app->session->entities.erase(601);
  ASSERT_FALSE(app->isTileOccupied(24, 16));
  app->movement->walkPath = {2, 1, 1, 1, 1};
  app->movement->pathTargetX = 24;
  app->movement->pathTargetY = 16;
  ASSERT_TRUE(runFrames([&] { return app->movement->walkPath.empty() && !app->movement->playerMoving && map.stepsRefused() == 1; }));
  ASSERT_TRUE(runFrames([&] { return app->movement->playerTileX == 23 && app->movement->playerTileY == 16 && settled(); }));
  EXPECT_EQ(map.playerCell(), (test::MapServer::Cell{23, 16}));
  EXPECT_EQ(map.stepsAccepted(), 4);
}

}  // namespace
}  // namespace tavrin::core
