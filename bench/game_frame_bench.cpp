// CPU time of a whole in-game frame of the demo world (the world pass with
// its characters, their names and speech bubbles, the minimap, the HUD with
// its labels and gauges, the chat log, the side panel's items page) beside a
// frame of the same renderer that only clears and presents; headless with
// the software renderer. Prints each against the bare frame.
//
// The client logs in to the demo world on loopback (the demo installation,
// tools/demo/world.txt, the test login and map servers) and its characters
// walk and talk for a while before timing. The steady frame changes nothing
// (no clock moves); the idle frame is the game standing still for 1/60 s a
// frame, the characters' idle animations and the colour cycling running.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/ratio_main.h"
#include "client/actors/actors_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/testserver/demo_world_file.h"

namespace {

using tavrin::core::Application;

struct Demo {
  Demo() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    servers = std::make_unique<tavrin::test::DemoWorldServers>(
        tavrin::test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt"));
    app = servers->enterGame([](SDL_Scancode) { return false; });
    const bool ready = tavrin::test::runGameFramesUntil(*app, [&] {
      return app->session->statusValid && !app->session->inventory.empty() && app->session->entities.size() >= 3;
    });
    if (!ready) throw std::runtime_error("the demo world did not come in");
    for (int i = 0; i < 150; ++i) {
      servers->runner->tick(0.1);
      frame(0.1);
    }
    app->handleEvent(tavrin::test::keyDownEvent(SDL_SCANCODE_I));  // the items page
    for (int i = 0; i < 240; ++i) frame(1.0 / 60.0);
  }
  ~Demo() {
    app.reset();
    servers.reset();
  }

  void frame(double dt) {
    app->update(dt);
    app->render();
  }

  std::unique_ptr<tavrin::test::DemoWorldServers> servers;
  std::unique_ptr<Application> app;
};

Demo& demo() {
  static Demo d;
  return d;
}

void BM_ClearAndPresent(benchmark::State& state) {
  Demo& d = demo();
  for (auto _ : state) {
    d.app->renderer->clear();
    d.app->renderer->present();
  }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMicrosecond);

void BM_SteadyGameFrame(benchmark::State& state) {
  Demo& d = demo();
  for (auto _ : state) d.frame(0.0);
  state.counters["actors"] = static_cast<double>(d.app->actors->actorPickRects.size());
  state.counters["bubbles"] = static_cast<double>(d.app->actors->speechBubbles.size());
}
BENCHMARK(BM_SteadyGameFrame)->Unit(benchmark::kMicrosecond);

void BM_IdleGameFrame(benchmark::State& state) {
  Demo& d = demo();
  for (auto _ : state) d.frame(1.0 / 60.0);
}
BENCHMARK(BM_IdleGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tavrin::bench::runWithRatios(argc, argv, {"BM_ClearAndPresent", "clear+present"},
                                      {{"BM_SteadyGameFrame", "steady demo game frame"},
                                       {"BM_IdleGameFrame", "idle demo game frame"}});
}
