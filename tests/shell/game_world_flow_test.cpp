// The client in the game against the local test servers: login, map-server
// entry, map data requests, the scene and the read-back game view, and the
// map cache on a second run.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/confirmations_state.h"
#include "client/world/camera.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/map_requests.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/eventually.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/world_frames.h"
#include "tests/support/world/map_cache_fixtures.h"
#include "tests/support/world/scene_install.h"

namespace tavrin::core {
namespace {

namespace fs = std::filesystem;

// The test map server's ground: tile 1 + (x + y) % 4 everywhere.
int serverGroundTile(int x, int y) { return 1 + (x + y) % 4; }

class GameWorldFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeSceneTileData(dir.path());
    test::LoginServerScript script;
    script.acceptAnyLogin = true;
    script.handoffPort = map.port();
    login = std::make_unique<test::LoginServer>(script, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
  }

  std::unique_ptr<Application> start() {
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    auto app = std::make_unique<Application>(hooks);
    app->metadataCache->metaCacheFile = (dir / "Meta.dat").string();
    return app;
  }

  // Logs in and enters the map server the way the login screen does.
  void enterGame(Application& app) {
    const auto result = app.session->login("127.0.0.1", login->port(), config::kClientVersion, "Tester", "secret");
    ASSERT_EQ(result.code, 0) << result.message;
    const auto entered = app.session->enterMapServer("Tester");
    ASSERT_EQ(entered.code, 0) << entered.message;
    app.screenState = kScreenInGame;
  }

  // Runs frames until `done` holds.
  template <typename Done>
  bool runFrames(Application& app, Done done) {
    return test::runGameFramesUntil(app, done, std::chrono::milliseconds(10));
  }

  std::uint32_t canvasRgb(Application& app, int x, int y) {
    SDL_Rect at{x, y, 1, 1};
    std::uint8_t px[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(app.renderer->get(), &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0);
    return std::uint32_t{px[0]} | (std::uint32_t{px[1]} << 8) | (std::uint32_t{px[2]} << 16);
  }

  // The colour a ground tile of the scene fixture is drawn in.
  static std::uint32_t groundColour(int tile) {
    const auto palette = test::rampPalette(1);
    const auto& c = palette.colors[test::kGroundColourIndex[tile]];
    return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16);
  }

  // How many cells around the player show their server tile's colour.
  int cellsDrawnRight(Application& app) {
    int right = 0;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -5; dx <= 5; ++dx) {
        const int cx = 20 + dx;
        const int cy = 15 + dy;
        const int tile = serverGroundTile(cx, cy);
        if ((dx == 0 && dy == 0) || tile == 4) continue;  // the marker; tile 4 has no pixels
        const int sx = kGameView.x + cx * 48 - app.camera->x() + 6;
        const int sy = kGameView.y + cy * 48 - app.camera->y() + 6;
        if (canvasRgb(app, sx, sy) == groundColour(tile)) ++right;
      }
    }
    return right;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  test::MapServer map{test::MapServerScript{}, keys};
  std::unique_ptr<test::LoginServer> login;
};

TEST_F(GameWorldFlow, EntersTheMapDrawsTheServersTilesAndCachesThem) {
  std::size_t firstRunBlocks = 0;
  {
    auto app = start();
    enterGame(*app);
    // The whole view arrives and is drawn where the server put each tile.
    ASSERT_TRUE(runFrames(*app, [&] { return cellsDrawnRight(*app) >= 50; })) << cellsDrawnRight(*app);
    EXPECT_EQ(app->mapData->currentMapId, 7);
    EXPECT_EQ(app->camera->worldWidth(), 60 * 48);
    firstRunBlocks = map.requestsWith(0x05).size();
    EXPECT_GT(firstRunBlocks, 0u);
  }
  // Shutdown wrote the map it was given to its cache file.
  ASSERT_TRUE(fs::exists(dir / "maps" / "TV000007.tvm"));

  // Second run: the cached map is drawn before any region arrives.
  map.updateScript([](test::MapServerScript&) {});
  auto app = start();
  enterGame(*app);
  const std::size_t before = map.requestsWith(0x05).size();
  app->update(1.0 / 60.0);
  app->renderer->clear();
  app->renderGame();
  EXPECT_GE(cellsDrawnRight(*app), 50);
  ASSERT_TRUE(runFrames(*app, [&] { return true; }));
  const std::size_t secondRunBlocks = map.requestsWith(0x05).size() - before;
  EXPECT_LT(secondRunBlocks, firstRunBlocks);
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

TEST_F(GameWorldFlow, TimedRequestsFollowTheClockOfTheUpdateStep) {
  auto app = start();
  enterGame(*app);
  const std::size_t statusBefore = map.requestsWith(0x2D).size();
  // Five seconds of frames: before the status page arrives it is asked for
  // every 2 s; the names are asked for at once (their timer starts at 0.5 s).
  for (int i = 0; i < 10; ++i) app->update(0.5);
  EXPECT_TRUE(map.waitForRequests(0x2D, statusBefore + 2));
  EXPECT_EQ(map.requestsWith(0x2D).size(), statusBefore + 2);
  EXPECT_TRUE(map.waitForRequests(0x8A, 1));
  EXPECT_FALSE(app->session->namesWanted);

  // A level change asks again at once.
  app->session->statusValues.level = 9;
  app->update(0.01);
  EXPECT_TRUE(map.waitForRequests(0x2D, statusBefore + 3));
  EXPECT_EQ(app->timedRequests->statusValueSeen, 9);
}

TEST_F(GameWorldFlow, LostMapConnectionReturnsToTheLoginScreenWithTheNotice) {
  auto app = start();
  enterGame(*app);
  map.dropClient();
  ASSERT_TRUE(runFrames(*app, [&] { return app->screenState == kScreenLogin; }));
  EXPECT_TRUE(app->confirmations->disconnectedNoticeShown);
  EXPECT_FALSE(app->session->connected);
}

}  // namespace
}  // namespace tavrin::core

namespace tavrin::core {
namespace {

// A server holding a real map: ground, blocked cells and objects.
class GameWorldRealMap : public GameWorldFlow {
 protected:
  static std::shared_ptr<const MapFile> makeWorld() {
    auto world = std::make_shared<MapFile>(MapFile::createEmpty(40, 30));
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) world->setCell(x, y, 1 + (x * 7 + y * 3) % 3, 0, 0);
    }
    world->setCell(22, 15, 2, 1, 1);  // a one-tile object, blocked
    world->setCell(18, 14, 3, 1, 2);  // a two-tile object
    return world;
  }
  void SetUp() override {
    map.updateScript([](test::MapServerScript& s) { s.world = makeWorld(); });
    GameWorldFlow::SetUp();
  }
};

TEST_F(GameWorldRealMap, TheViewArrivesCellForCellAndStripsAreCheckedBySum) {
  auto app = start();
  enterGame(*app);
  const auto world = makeWorld();
  auto viewMatches = [&] {
    if (!app->mapData->mapFile || app->mapData->mapFile->width != 40) return false;
    for (int y = 10; y <= 20; ++y) {
      for (int x = 12; x <= 28; ++x) {
        const MapCell& a = app->mapData->mapFile->at(x, y);
        const MapCell& b = world->at(x, y);
        if (a.ground != b.ground || a.object != b.object || a.passability != b.passability) return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(runFrames(*app, viewMatches));
  ASSERT_TRUE(runFrames(*app, [&] { return app->mapScene->sceneQueue.empty(); }));
  EXPECT_FALSE(app->mapScene->objectSlices[15 * 40 + 22].empty());
  EXPECT_FALSE(app->mapScene->objectSlices[14 * 40 + 18].empty());
  EXPECT_FALSE(app->mapScene->objectSlices[13 * 40 + 18].empty());  // the upper tile covers the cell above

  // A step right: the strip the client holds matches, so nothing is resent.
  ASSERT_TRUE(app->requestMapEdgeStrip(1, 20, 15, 21, 15));
  ASSERT_TRUE(map.waitForRequests(0x06, 1));
  // A strip the client holds wrongly is answered with the server's cells.
  const MapBlockRequest strip = edgeStripRegion(3, 19, 15, true, app->camera->viewWidth(),
                                                app->camera->viewHeight(), true, 40, 30);
  app->mapData->mapFile->setCell(strip.x, strip.y, 0, 0, 0);
  ASSERT_TRUE(app->requestMapEdgeStrip(3, 20, 15, 19, 15));
  ASSERT_TRUE(map.waitForRequests(0x06, 2));
  ASSERT_TRUE(runFrames(*app, [&] { return app->mapData->mapFile->at(strip.x, strip.y).ground == world->at(strip.x, strip.y).ground; }));
  EXPECT_EQ(map.stripsMatched(), 1);
  EXPECT_EQ(map.stripsResent(), 1);
}

// The server sends the whole map on screen while the client shows an older
// copy from its cache: the cells become the server's where they stand, the
// player and a camera the player moved stay put, and the older copy is not
// written back over the server's.
TEST_F(GameWorldFlow, ATransferOfTheMapOnScreenKeepsThePlayerAndTheCamera) {
  // The older copy: ground 1 everywhere, so the player's cell (20, 15) is
  // not the first walkable one.
  MapFile older = MapFile::createEmpty(60, 40);
  for (MapCell& cell : older.cells) cell.ground = 1;
  ASSERT_TRUE(writeMapCacheFile(kMapCacheFolder, 7, older.serialize()));

  auto app = start();
  enterGame(*app);
  ASSERT_TRUE(runFrames(*app, [&] { return cellsDrawnRight(*app) >= 50; })) << cellsDrawnRight(*app);
  const auto cellTexture = [&](int x, int y) { return app->mapScene->cellTextures.at(static_cast<std::size_t>(y) * 60 + x); };
  // A cell far from the player, never asked for: still the older copy's.
  ASSERT_EQ(cellTexture(59, 39), app->mapScene->groundTileTextures.at(1));

  // The minimap's picture is current: the region edits are saved and drawn.
  app->update(15.0);
  app->update(0.6);
  ASSERT_FALSE(app->mapData->mapChanged);
  ASSERT_FALSE(app->minimap->minimapDirty);

  app->movement->cameraDetached = true;
  app->camera->setPosition(300, 200);
  const double playerX = app->movement->playerPixelX;
  const double playerY = app->movement->playerPixelY;
  ASSERT_EQ(playerX, 20 * 48 + 24);

  // The server's map, in two chunks.
  MapFile served = MapFile::createEmpty(60, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) served.setCell(x, y, serverGroundTile(x, y), 0, 0);
  }
  const std::vector<std::uint8_t> bytes = served.serialize();
  const std::size_t half = bytes.size() / 2;
  constexpr std::uint32_t kServerVersion = 0x01020304;
  ASSERT_TRUE(map.send(0xF1, test::mapTransferChunkBody(7, 1, kServerVersion, 0, 2, net::Bytes(bytes.begin(), bytes.begin() + half))));
  ASSERT_TRUE(map.send(0xF1, test::mapTransferChunkBody(7, 1, kServerVersion, 1, 2, net::Bytes(bytes.begin() + half, bytes.end()))));
  ASSERT_TRUE(runFrames(*app, [&] { return app->networkStatusText.rfind("Map cache: updated mapId 7", 0) == 0; }))
      << app->networkStatusText;

  EXPECT_EQ(app->movement->playerPixelX, playerX);
  EXPECT_EQ(app->movement->playerPixelY, playerY);
  EXPECT_TRUE(app->movement->cameraDetached);
  EXPECT_EQ(app->camera->x(), 300);
  EXPECT_EQ(app->camera->y(), 200);
  EXPECT_EQ(app->mapData->mapFile->at(59, 39).ground, serverGroundTile(59, 39));
  EXPECT_EQ(cellTexture(59, 39), app->mapScene->groundTileTextures.at(serverGroundTile(59, 39)));
  EXPECT_FALSE(app->mapData->mapChanged);
  // The minimap's picture is drawn again from the server's grid.
  EXPECT_TRUE(app->minimap->minimapDirty);

  // An autosave's worth of time later the file is still the server's: the
  // client writes version 0, the transfer the server's value.
  app->update(15.0);
  const std::vector<std::uint8_t> file = test::readBinaryFile("maps/TV000007.tvm");
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(test::u32At(file, 4), kServerVersion);
}

}  // namespace
}  // namespace tavrin::core
