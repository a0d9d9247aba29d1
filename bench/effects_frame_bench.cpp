// CPU time of the game frame render with 128 live effect instances (the
// demo's spell burst, heal glow and hit spark, over and under the actors)
// and 96 dust puffs, beside the same frame without them, with the software
// renderer, headless, over the demo installation. The frame textures are
// made before timing, as they are after an effect's first frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/map_data_state.h"
#include "client/world/world_effects_state.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"

namespace {

using tavrin::core::Application;

struct Scene {
  Scene() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    tavrin::test::demo::writeDemoData(dir.path());
    tavrin::test::writeClientSettings(dir.path(), "127.0.0.1", tavrin::test::unusedLoopbackPort(),
                                      tavrin::net::builtInServerKey());
    tavrin::core::StartupHooks hooks;
    hooks.netTiming = tavrin::test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    app->screenState = tavrin::core::kScreenInGame;
    app->mapData->mapFile = std::make_unique<tavrin::MapFile>(tavrin::MapFile::createEmpty(40, 30));
    app->camera->setWorldSize(40 * 48, 30 * 48);
    app->camera->setPosition(0, 0);
    app->buildMapScene();
    app->options[tavrin::core::kOptionSpellAnimation] = true;
  }

  // 128 instances spread over the view, a few frames into their play, and
  // 96 puffs at every stage of their life.
  void fill() {
    app->worldEffects->effectInstances.clear();
    for (int i = 0; i < 128; ++i) {
      tavrin::net::EffectEvent e;
      e.effectId = 1 + i % 3;
      e.atTile = true;
      e.tileX = 1 + i % 20;
      e.tileY = 1 + i / 20 * 2;
      e.repeatCount = 20;
      app->spawnEffect(e);
    }
    app->updateEffects(0.1);
    app->combat->dustPuffs.clear();
    std::uint32_t seed = tavrin::kDustRandomSeed;
    for (int i = 0; i < 96; ++i) {
      tavrin::spawnDustPuff(app->combat->dustPuffs, seed, 60.0 + (i % 16) * 60.0, 80.0 + (i / 16) * 90.0, i % 4, 53 + i % 4);
      app->combat->dustPuffs.back().age = app->combat->dustPuffs.back().life * (i % 10) / 10.0;
    }
    frame();  // makes the frame and dust textures
  }

  void frame() {
    app->renderer->clear();
    app->renderGame();
    app->renderer->present();
  }

  tavrin::test::TempDir dir;
  tavrin::test::ScopedChdir cd{dir.path()};
  std::unique_ptr<Application> app;
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_FrameWithoutEffects(benchmark::State& state) {
  Scene& s = scene();
  s.app->worldEffects->effectInstances.clear();
  s.app->combat->dustPuffs.clear();
  for (auto _ : state) s.frame();
}
BENCHMARK(BM_FrameWithoutEffects)->Unit(benchmark::kMicrosecond);

void BM_FrameWith128EffectsAnd96Puffs(benchmark::State& state) {
  Scene& s = scene();
  s.fill();
  if (s.app->worldEffects->effectInstances.size() != 128 || s.app->combat->dustPuffs.size() != 96) {
    state.SkipWithError("the effects did not start (no effect library?)");
    return;
  }
  for (auto _ : state) s.frame();
}
BENCHMARK(BM_FrameWith128EffectsAnd96Puffs)->Unit(benchmark::kMicrosecond);

}  // namespace
