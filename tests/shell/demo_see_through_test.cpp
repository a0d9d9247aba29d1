// The demo world's houses and the see-through strips: a client entered
// under the roof of a village house (the rows behind its front wall are
// open) draws the house's slices over its feet in strips, the innermost
// ring at the feet; entered in front of the house, the slices over it are
// whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "client/shell/application.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "client/world/see_through.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

struct Spot {
  int x, y;
  bool faded;  // the slices over the feet are drawn in strips
};

TEST(DemoSeeThrough, UnderAHousesRoofThePlayersFeetShowThroughIt) {
  // The north-west house stands with its front wall on row 11, columns 15..18.
  for (const Spot& spot : {Spot{16, 10, true}, Spot{16, 9, true}, Spot{16, 12, false}}) {
    SCOPED_TRACE(testing::Message() << "player at " << spot.x << "," << spot.y);
    test::DemoWorldServers servers{
        test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
    servers.map->updateScript([&](test::MapServerScript& s) {
      s.playerX = spot.x;
      s.playerY = spot.y;
    });
    std::unique_ptr<Application> app = servers.enterGame([](SDL_Scancode) { return false; });
    const int playerRow = spot.y;
    // A slice of the house (base row 11) over the feet, or, in front of the
    // house, one near them.
    const auto houseSlice = [&]() -> const DrawRecord* {
      for (const DrawRecord& r : app->mapScene->drawRecords) {
        if (!r.object || r.objectRow != 11) continue;
        const bool overFeet = app->mapScene->selfFootX >= r.x && app->mapScene->selfFootX < r.x + r.w && app->mapScene->selfFootY >= r.y &&
                              app->mapScene->selfFootY < r.y + r.h;
        const bool near = r.x < app->mapScene->selfFootX + 100 && app->mapScene->selfFootX - 100 < r.x + r.w &&
                          r.y < app->mapScene->selfFootY + 100 && app->mapScene->selfFootY - 100 < r.y + r.h;
        if (spot.faded ? overFeet : near) return &r;
      }
      return nullptr;
    };
    ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
      return app->movement->playerTileKnown && app->movement->playerTileY == spot.y && app->mapScene->selfRectValid && houseSlice() != nullptr;
    }));
    ASSERT_EQ(static_cast<int>(app->movement->playerPixelY) / 48, playerRow);
    const DrawRecord& slice = *houseSlice();
    const SeeThroughRect rect{slice.x, slice.y, slice.w, slice.h};
    EXPECT_EQ(seeThroughApplies(rect, true, app->mapScene->selfFootX, app->mapScene->selfFootY, slice.objectRow, playerRow, 100),
              spot.faded);
    if (!spot.faded) continue;
    std::vector<SeeThroughStrip> strips;
    buildSeeThroughStrips(strips, rect, {app->mapScene->selfFootX, app->mapScene->selfFootY, 100, 100}, 100, 8);
    int alphaAtFeet = -1;
    for (const SeeThroughStrip& s : strips) {
      if (app->mapScene->selfFootX >= s.x0 && app->mapScene->selfFootX < s.x1 && app->mapScene->selfFootY >= s.y && app->mapScene->selfFootY < s.y + s.height) {
        alphaAtFeet = s.alpha;
      }
    }
    EXPECT_LE(alphaAtFeet, 119);
    EXPECT_GE(alphaAtFeet, 106);
  }
}

}  // namespace
}  // namespace tavrin::core
