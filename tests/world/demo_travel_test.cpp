// Travel in the demo world through the test servers: a click on the
// signpost by the square brings the world map, choosing the harbour walks
// the character there across the picture, the travel request goes out and
// the server puts the player on the harbour map, whose own signpost offers
// the world map again with the harbour as the current place.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr std::uint32_t kVillageSign = 3221225490u;
constexpr std::uint32_t kHarbourSign = 3221225491u;

test::DemoWorldFile demoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

bool known(const Application& app, std::uint32_t id) {
  return app.session && app.session->entities.count(id) != 0;
}

TEST(DemoTravel, TheSignpostsWorldMapTakesThePlayerToTheHarbourAndOffersTheWayBack) {
  test::DemoWorldServers servers(demoWorld());
  std::unique_ptr<Application> app = servers.enterGame([](SDL_Scancode) { return false; });
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->mapData->currentMapId == 7 && app->camera && known(*app, kVillageSign) && app->mapScene->selfRectValid;
  }));

  // A left click on the signpost's cell.
  const net::SessionEntity& sign = app->session->entities.at(kVillageSign);
  const int x = kGameView.x + sign.tileX * 48 + 24 - app->camera->x();
  const int y = kGameView.y + sign.tileY * 48 + 24 - app->camera->y();
  app->handleEvent(test::mouseDownEvent(x, y));
  app->handleEvent(test::mouseUpEvent(x, y));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->worldMap->open; }));
  const WorldMapState& map = *app->worldMap;
  EXPECT_EQ(map.info.name, "lake");
  ASSERT_EQ(map.info.destinations.size(), 2u);
  EXPECT_EQ(map.info.destinations[1].name, "Tavrin Harbour");
  EXPECT_EQ(map.current, 0);  // the village is where the player is
  EXPECT_NE(map.art, nullptr);
  EXPECT_NE(map.symbols[0], nullptr);
  EXPECT_NE(map.symbols[1], nullptr);

  // The harbour by the keyboard: the next place in reading order, Return.
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_DOWN));
  EXPECT_EQ(map.selection, 1);
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_EQ(map.travelTarget, 1);
  const double duration = map.travelDuration;
  EXPECT_GT(duration, 1.0);
  EXPECT_LT(duration, 2.75);
  // Halfway the character is halfway there and nothing is sent yet.
  while (map.travelElapsed < duration / 2) app->update(1.0 / 60.0);
  EXPECT_TRUE(map.open);
  EXPECT_GT(map.markerX, 230.0);
  EXPECT_LT(map.markerX, 560.0);
  EXPECT_TRUE(servers.map->requestsWith(0x3F).empty());

  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return !map.open; }));
  const auto request = servers.map->takeRequest(0x3F);
  ASSERT_TRUE(request.has_value());
  const test::Bytes body = request->body();
  ASSERT_EQ(body.size(), 6u);
  EXPECT_EQ((body[0] << 8) | body[1], 8);
  EXPECT_EQ((body[2] << 8) | body[3], 13);
  EXPECT_EQ((body[4] << 8) | body[5], 10);

  // On the harbour: the map, the cell and its signpost.
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->mapData->currentMapId == 8 && app->session->playerX == 13 && app->session->playerY == 10 &&
           known(*app, kHarbourSign);
  }));
  EXPECT_EQ(app->session->mapName, "Tavrin Harbour");
  EXPECT_FALSE(known(*app, kVillageSign));
  EXPECT_EQ(servers.map->currentMapId(), 8);
  EXPECT_EQ(servers.map->playerCell(), (test::MapServer::Cell{13, 10}));

  // Its signpost offers the same world map, the harbour now the current place.
  ASSERT_TRUE(app->session->clickEntity(static_cast<std::int32_t>(kHarbourSign)));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->worldMap->open; }));
  EXPECT_EQ(app->worldMap->current, 1);
  EXPECT_EQ(app->worldMap->selection, 1);
}

}  // namespace
}  // namespace tavrin::core
