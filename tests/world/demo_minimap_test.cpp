// The demo's maps as the client's own minimap builders draw them: every
// cell of the village and of the harbour has its pixels in the picture, so
// neither the minimap nor the full map shows a hole where the game view
// draws ground.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/assets/map_file.h"
#include "client/net/server_identity.h"
#include "client/shell/application.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_image.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

class DemoMinimap : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(dir.path());
    test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
  }
  void TearDown() override { app.reset(); }

  // The demo grid `name` (demo/world/...) as the client's map, its scene
  // built.
  const MapFile& enter(const std::string& name) {
    const std::string bytes = test::readFileBytes(dir.path() / "demo" / "world" / name);
    app->mapData->mapFile = std::make_unique<MapFile>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    app->buildMapScene();
    return *app->mapData->mapFile;
  }

  // "(x, y)" of the cells whose square of `cellSize` pixels in an RGBA
  // picture holds a transparent pixel: the first few, and their count.
  static std::string holes(const std::vector<std::uint8_t>& pixels, int width, int height, int cellSize) {
    std::string listed;
    int count = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * cellSize * 4;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bool hole = false;
        for (int py = 0; py < cellSize && !hole; ++py) {
          for (int px = 0; px < cellSize && !hole; ++px) {
            const std::size_t at = (static_cast<std::size_t>(y) * cellSize + py) * rowBytes +
                                   (static_cast<std::size_t>(x) * cellSize + px) * 4;
            hole = at + 3 >= pixels.size() || pixels[at + 3] == 0;
          }
        }
        if (!hole) continue;
        if (++count <= 5) listed += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
    return count == 0 ? std::string() : std::to_string(count) + " cells, first" + listed;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  std::unique_ptr<Application> app;
};

TEST_F(DemoMinimap, EveryCellOfEachDemoMapHasItsPixelsInThePicture) {
  for (const char* grid : {"map.bin", "harbour.bin"}) {
    SCOPED_TRACE(grid);
    const MapFile& map = enter(grid);
    ASSERT_GT(map.width, 0);
    // The picture of tile thumbnails (the minimap's first mode, and the
    // full map's picture).
    std::vector<std::uint8_t> pixels;
    const int cellSize = app->buildMinimapImage(map.width, map.height, pixels);
    ASSERT_GT(cellSize, 0);
    EXPECT_EQ(holes(pixels, map.width, map.height, cellSize), "");
    // One pixel per cell: the ground's colour, and the walkable plan.
    for (const int mode : {kMinimapModeColours, kMinimapModeWalkability}) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(holes(buildMinimapCellImage(map, mode, app->mapScene->groundTileColours), map.width, map.height, 1),
                "");
    }
  }
}

}  // namespace
}  // namespace tavrin::core
