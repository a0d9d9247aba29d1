// Presses in the game view of a client in the game against the local test
// servers: the entity under the pointer is taken from this frame's pick
// rectangles before the cell under it, a left click sends the click with the
// interface sound, and a right click tells the server where the entity
// stands instead of walking there.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/audio/sound_effects_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kClickEntityOpcode = 0x43;
constexpr std::uint8_t kEntityTileOpcode = 0x0A;
// How long a frame the client sent may take to reach the server: generous,
// so that a loaded machine does not change the result.
constexpr int kArrivalMs = 10000;

// The canvas rectangle of map cell (x, y) with the camera at the map's corner.
PickRect cellRect(int x, int y, std::uint32_t id, int cellsWide = 1, int cellsHigh = 1) {
  return PickRect{kGameView.x + x * kTileSize, kGameView.y + y * kTileSize, cellsWide * kTileSize,
                  cellsHigh * kTileSize, id};
}

// A client in the game with a 20 x 20 walkable map, the player at (5, 5)
// and the camera at the map's corner; entities and pick rectangles are
// placed by each test. The session is not pumped, so only the test's
// entities exist.
class GameViewClick : public ::testing::Test {
 protected:
  void SetUp() override {
    servers.serve(test::emptyMapScript());
    std::filesystem::create_directories(servers.dir / "assets/data");
    const std::string wav = test::silentWav(3000);
    test::writeDatArchiveFile((servers.dir / "assets/data/snd.dat").string(),
                              {{"408.wav", std::vector<std::uint8_t>(wav.begin(), wav.end())}});

    ASSERT_NO_THROW(app = servers.enterGame());
    app->session->entities.clear();

    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(20, 20));
    app->mapData->currentMapId = 7;
    app->session->positionKnown = true;
    app->camera->setWorldSize(20 * kTileSize, 20 * kTileSize);
    app->camera->setPosition(0, 0);
    app->movement->playerTileX = 5;
    app->movement->playerTileY = 5;
    app->movement->playerTileKnown = true;
  }

  net::SessionEntity& addEntity(std::uint32_t id, int kind, int x, int y) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.tileX = x;
    e.tileY = y;
    e.shown = true;
    e.motionPlaced = true;
    return e;
  }

  // A press at the middle of map cell (x, y).
  void press(int x, int y, Uint8 button) {
    app->handleEvent(test::mouseDownEvent(kGameView.x + x * kTileSize + 24, kGameView.y + y * kTileSize + 24, button));
  }

  // The body of the first frame with the opcode the server received, after
  // waiting for it.
  test::Bytes firstBody(std::uint8_t opcode) {
    if (!servers.map->waitForRequests(opcode, 1, kArrivalMs)) return {};
    return servers.map->requestsWith(opcode).front().body();
  }

  test::LoopbackClient servers;
  std::unique_ptr<Application> app;
};

TEST_F(GameViewClick, ALeftClickSendsTheClickOnTheTopmostDrawnActorWithTheInterfaceSound) {
  // Nothing under the pointer, and a ground item alone on its cell: no click.
  press(8, 8, SDL_BUTTON_LEFT);
  addEntity(90, 3, 9, 9);
  press(9, 9, SDL_BUTTON_LEFT);
  EXPECT_TRUE(app->soundEffects->soundCache.empty());
  EXPECT_EQ(app->combat->targetFlashId, 0u);

  // A monster gliding from (7, 5) to (8, 5) is drawn over both cells; an NPC
  // drawn after it overlaps it at (7, 5) and is on top there.
  addEntity(501, 1, 8, 5);
  addEntity(502, 2, 6, 5);
  app->actors->actorPickRects = {cellRect(7, 5, 501, 2, 1), cellRect(7, 5, 502)};
  Mix_HaltChannel(-1);
  press(7, 5, SDL_BUTTON_LEFT);
  EXPECT_EQ(firstBody(kClickEntityOpcode), (test::Bytes{0, 0, 0, 0x01, 0xF6}));  // 502
  ASSERT_EQ(app->soundEffects->soundCache.count(408), 1u);
  EXPECT_NE(app->soundEffects->soundCache.at(408), nullptr);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_EQ(app->combat->targetFlashId, 502u);  // the clicked entity flashes

  app->combat->targetFlashTime = 0.3;
  press(8, 5, SDL_BUTTON_LEFT);  // only the monster's rectangle is there
  ASSERT_TRUE(servers.map->waitForRequests(kClickEntityOpcode, 2, kArrivalMs));
  EXPECT_EQ(servers.map->requestsWith(kClickEntityOpcode)[1].body(), (test::Bytes{0, 0, 0, 0x01, 0xF5}));  // 501
  EXPECT_EQ(app->combat->targetFlashId, 501u);  // the flash moves and starts again
  EXPECT_EQ(app->combat->targetFlashTime, 0.0);
}

TEST_F(GameViewClick, ALeftClickOffEveryRectangleTakesTheEntityOnTheCell) {
  addEntity(503, 1, 12, 4);
  press(12, 4, SDL_BUTTON_LEFT);
  EXPECT_EQ(firstBody(kClickEntityOpcode), (test::Bytes{0, 0, 0, 0x01, 0xF7}));
}

TEST_F(GameViewClick, ARightClickOnAGlidingActorTellsWhereItStandsInsteadOfWalking) {
  // Seen between (7, 5) and (8, 5) while its cell is already (8, 5).
  addEntity(501, 1, 8, 5);
  app->actors->actorPickRects = {cellRect(7, 5, 501)};
  press(7, 5, SDL_BUTTON_RIGHT);
  EXPECT_EQ(firstBody(kEntityTileOpcode), (test::Bytes{0, 8, 0, 5}));
  EXPECT_TRUE(app->movement->walkPath.empty());
  EXPECT_LE(app->movement->unreachableTimer, 0.0);
}

TEST_F(GameViewClick, ARightClickOnATallMonsterAboveItsCellFindsIt) {
  // A monster two cells wide and three high whose feet are on (10, 6).
  addEntity(504, 1, 10, 6);
  app->actors->actorPickRects = {cellRect(9, 4, 504, 2, 3)};
  press(9, 4, SDL_BUTTON_RIGHT);
  EXPECT_EQ(firstBody(kEntityTileOpcode), (test::Bytes{0, 10, 0, 6}));
  EXPECT_TRUE(app->movement->walkPath.empty());
}

TEST_F(GameViewClick, ARightClickTriesTheActorsDrawnWithoutASpriteAfterTheOthers) {
  // The 48x48 box of a monster missing from the monster table reaches into
  // the cell above its own; a left click there does not look at that list.
  addEntity(505, 1, 3, 9);
  app->actors->fallbackPickRects = {cellRect(3, 8, 505)};
  press(3, 8, SDL_BUTTON_LEFT);
  press(3, 8, SDL_BUTTON_RIGHT);
  EXPECT_EQ(firstBody(kEntityTileOpcode), (test::Bytes{0, 3, 0, 9}));
  EXPECT_TRUE(servers.map->requestsWith(kClickEntityOpcode).empty());

  // An actor of the first list covering the same point wins.
  addEntity(506, 2, 14, 14);
  app->actors->actorPickRects = {cellRect(3, 8, 506)};
  press(3, 8, SDL_BUTTON_RIGHT);
  ASSERT_TRUE(servers.map->waitForRequests(kEntityTileOpcode, 2, kArrivalMs));
  EXPECT_EQ(servers.map->requestsWith(kEntityTileOpcode)[1].body(), (test::Bytes{0, 14, 0, 14}));
}

TEST_F(GameViewClick, ARightClickOnARectangleOfAnEntityTheSessionDoesNotKnowWalks) {
  app->actors->actorPickRects = {cellRect(7, 6, 999)};
  press(7, 6, SDL_BUTTON_RIGHT);
  EXPECT_EQ(app->movement->walkPath, (std::vector<std::uint8_t>{1, 1, 2}));
  EXPECT_EQ(app->movement->pathTargetX, 7);
  EXPECT_EQ(app->movement->pathTargetY, 6);
}

}  // namespace
}  // namespace tavrin::core
