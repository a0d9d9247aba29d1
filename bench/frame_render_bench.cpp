// CPU time of drawing a full game view (1048 x 669) of ground tiles and
// object slices from a built map scene with the software renderer,
// headless, beside a frame that only clears and presents. Prints both and
// their ratio.
//
// The world pass is drawn the way the frame render does it: visible cell
// range, ground row by row, then the object slices as draw records sorted
// stably by the row their object stands on, all inside the game view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/ratio_main.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world/scene_install.h"

namespace {

using tavrin::core::Application;

struct SliceRecord {
  double key = 0;
  tavrin::Texture* texture = nullptr;
  int x = 0, y = 0;
};

// One started client over a 96 x 96 map: varied ground, an object of two
// tiles on every third cell and a tall one on every seventh.
struct Scene {
  Scene() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    tavrin::test::writeSceneTileData(dir.path());
    tavrin::test::writeClientSettings(dir.path(), "127.0.0.1", tavrin::test::unusedLoopbackPort(),
                                      tavrin::net::builtInServerKey());
    tavrin::core::StartupHooks hooks;
    hooks.netTiming = tavrin::test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    app->mapData->mapFile = std::make_unique<tavrin::MapFile>(tavrin::MapFile::createEmpty(96, 96));
    static const int kGround[] = {1, 2, 3, 5};
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 96; ++x) {
        const int object = (x * 7 + y) % 7 == 0 ? 3 : (x + y) % 3 == 0 ? 2 : 0;
        app->mapData->mapFile->setCell(x, y, kGround[(x + 2 * y) % 4], object != 0 ? 1 : 0, object);
      }
    }
    app->buildMapScene();
    app->camera->centerOn(48 * 48, 48 * 48);
  }

  void clearAndPresent() {
    app->renderer->clear();
    app->renderer->present();
  }

  void worldFrame() {
    tavrin::Renderer& r = *app->renderer;
    const tavrin::Camera& cam = *app->camera;
    const tavrin::MapFile& map = *app->mapData->mapFile;
    r.clear();
    const SDL_Rect view = tavrin::core::kGameView;
    SDL_RenderSetViewport(r.get(), &view);
    const int m = cam.shakeMarginTiles(48);
    const int c0 = std::max(cam.x() / 48 - m, 0);
    const int r0 = std::max(cam.y() / 48 - m, 0);
    const int c1 = std::min((cam.x() + cam.viewWidth()) / 48 + m, map.width - 1);
    const int r1 = std::min((cam.y() + cam.viewHeight()) / 48 + m, map.height - 1);
    const int dx = cam.shakeOffsetX() - cam.x();
    const int dy = cam.shakeOffsetY() - cam.y();
    for (int row = r0; row <= r1; ++row) {
      for (int col = c0; col <= c1; ++col) {
        if (tavrin::Texture* t = app->mapScene->cellTextures[static_cast<std::size_t>(row) * map.width + col]) {
          r.draw(*t, col * 48 + dx, row * 48 + dy);
        }
      }
    }
    records.clear();
    for (int row = r0; row <= r1; ++row) {
      for (int col = c0; col <= c1; ++col) {
        for (const tavrin::ObjectSlice& s : app->mapScene->objectSlices[static_cast<std::size_t>(row) * map.width + col]) {
          if (s.texture == nullptr) continue;
          const int anchor = s.baseRow >= 0 ? s.baseRow : row;
          records.push_back(SliceRecord{(anchor + 1) * 48.0, s.texture, s.offsetX + col * 48 + dx,
                                        s.offsetY + row * 48 + dy});
        }
      }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const SliceRecord& a, const SliceRecord& b) { return a.key < b.key; });
    for (const SliceRecord& rec : records) r.draw(*rec.texture, rec.x, rec.y);
    SDL_RenderSetViewport(r.get(), nullptr);
    r.present();
  }

  tavrin::test::TempDir dir;
  tavrin::test::ScopedChdir cd{dir.path()};
  std::unique_ptr<Application> app;
  std::vector<SliceRecord> records;
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_ClearAndPresent(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.clearAndPresent();
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMicrosecond);

void BM_GroundAndObjects(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) s.worldFrame();
  state.counters["slices"] = static_cast<double>(s.records.size());
}
BENCHMARK(BM_GroundAndObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tavrin::bench::runWithRatio(argc, argv,
                                     {"BM_ClearAndPresent", "clear+present"},
                                     {"BM_GroundAndObjects", "ground+objects view"});
}
