// Travel in the demo world through the test servers: a press on the board
// of a signpost by the square brings the world map, choosing the harbour
// walks the character there across the picture, the travel request goes
// out and the server puts the player on the harbour map, whose own
// signpost's board offers the world map again with the harbour as the
// current place.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/map_scene_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/demo/demo_palette.h"
#include "tests/support/demo/demo_signpost_art.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr std::uint32_t kVillageSign = 3221225490u;
constexpr std::uint32_t kSouthRoadSign = 3221225492u;
constexpr std::uint32_t kHarbourSign = 3221225491u;

test::DemoWorldFile demoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

bool known(const Application& app, std::uint32_t id) {
  return app.session && app.session->entities.count(id) != 0;
}

// A point on a signpost's board over the cell above the signpost's own,
// where only what the world pass drew for the signpost can answer a press.
SDL_Point boardPoint(const Application& app, const net::SessionEntity& sign) {
  const test::demo::SignpostBoard& board = test::demo::kSignpostBoard;
  const int x = board.x0 + 6;
  const int y = board.y0 + 3;
  EXPECT_LT(y, 0) << "the point lies in the signpost's own cell";
  return {kGameView.x + sign.tileX * kTileSize + x - app.camera->x(),
          kGameView.y + sign.tileY * kTileSize + y - app.camera->y()};
}

// Whether the canvas shows the board's wood at `at` in the frame last drawn.
bool showsBoard(const Application& app, SDL_Point at) {
  const SDL_Rect pixel{at.x, at.y, 1, 1};
  std::array<std::uint8_t, 4> rgba{};
  if (SDL_RenderReadPixels(app.renderer->get(), &pixel, SDL_PIXELFORMAT_RGBA32, rgba.data(), 4) != 0) return false;
  const std::vector<test::PaletteColor> colours = test::demo::demoColours();
  for (int i = 0; i < 8; ++i) {
    const test::PaletteColor c = colours[static_cast<std::size_t>(test::demo::ink::kWood + i)];
    if (rgba[0] == c.r && rgba[1] == c.g && rgba[2] == c.b) return true;
  }
  return false;
}

// A left press and release on the board of signpost `id` once a frame
// shows it; the press picks the signpost and sends its click.
void pressBoard(Application& app, std::uint32_t id) {
  const net::SessionEntity& sign = app.session->entities.at(id);
  SDL_Point at{};
  ASSERT_TRUE(test::runGameFramesUntil(app, [&] {
    at = boardPoint(app, sign);
    return showsBoard(app, at);
  })) << "no board drawn at " << at.x << "," << at.y;
  ASSERT_TRUE(pointInRect(kGameView, at.x, at.y));
  // The world pass drew the signpost as an actor: its rectangle holds the
  // board and the post down to the feet.
  const SDL_Point feet{kGameView.x + static_cast<int>(sign.drawX) - app.camera->x(),
                       kGameView.y + static_cast<int>(sign.drawY) - app.camera->y()};
  const auto& rects = app.actors->actorPickRects;
  const auto rect = std::find_if(rects.begin(), rects.end(), [&](const PickRect& r) { return r.entityId == id; });
  EXPECT_TRUE(rect != rects.end() && pointInRect(SDL_Rect{rect->x, rect->y, rect->w, rect->h}, at.x, at.y) &&
              pointInRect(SDL_Rect{rect->x, rect->y, rect->w, rect->h}, feet.x, feet.y))
      << "no pick rectangle over the signpost's board and post";
  app.targeting->generalTarget = 0;
  app.handleEvent(test::mouseDownEvent(at.x, at.y));
  app.handleEvent(test::mouseUpEvent(at.x, at.y));
  ASSERT_EQ(app.targeting->generalTarget, id) << "the press on the board picked nothing";
}

TEST(DemoTravel, TheSignpostsWorldMapTakesThePlayerToTheHarbourAndOffersTheWayBack) {
  test::DemoWorldServers servers(demoWorld());
  std::unique_ptr<Application> app = servers.enterGame([](SDL_Scancode) { return false; });
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->mapData->currentMapId == 7 && app->camera && known(*app, kVillageSign) &&
           known(*app, kSouthRoadSign) && app->mapScene->selfRectValid;
  }));

  // Both signposts of the village answer a press on their boards; Escape
  // closes the first one's world map.
  ASSERT_NO_FATAL_FAILURE(pressBoard(*app, kSouthRoadSign));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->worldMap->open; }));
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_ESCAPE));
  ASSERT_FALSE(app->worldMap->open);
  ASSERT_NO_FATAL_FAILURE(pressBoard(*app, kVillageSign));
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

  // Its signpost's board offers the same world map, the harbour now the
  // current place.
  ASSERT_NO_FATAL_FAILURE(pressBoard(*app, kHarbourSign));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->worldMap->open; }));
  EXPECT_EQ(app->worldMap->current, 1);
  EXPECT_EQ(app->worldMap->selection, 1);
}

}  // namespace
}  // namespace tavrin::core
