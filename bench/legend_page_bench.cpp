// CPU time of the side panel's legend page with the software renderer,
// headless: a frame of a long legend whose lines are already wrapped and
// cached (the page's steady state: two copies per visible row), beside a
// frame right after the list changed (every entry wrapped again and the
// visible rows' textures made), and a frame scrolled a screen further on
// each time (textures made for rows not seen before, the cache bounded).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_status_art.h"
#include "tests/support/legacy/dat_writer.h"

namespace {

using tavrin::core::Application;

// A started client with the demo's status art and a legend of 1000 entries
// of two or three lines each.
struct LegendScene {
  LegendScene() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::vector<std::uint8_t> art = tavrin::test::makeDatArchive(tavrin::test::demo::demoStatusArtEntries());
    harness.writeFile("assets/data/bint0.dat", std::string(art.begin(), art.end()));
    Application& app = harness.start();
    app.screenState = tavrin::core::kScreenInGame;
    if (!app.session) app.session = std::make_unique<tavrin::net::GameSession>();
    for (int i = 0; i < 1000; ++i) {
      app.session->statusPage.legend.push_back(
          {i % 32, i % 16, "Entry " + std::to_string(i) + ": fished the lake from dawn to dusk, then walked home"});
    }
    ++app.session->statusPageCounter;
    app.sidePanel->sidePanelTab = 0;
    app.userLook->userLookPage = 2;
    app.userLook->legendScroll = tavrin::core::kLegendScrollToEnd;
    frame();
  }
  void frame() {
    harness.app().renderer->clear();
    harness.app().renderSidePanel();
  }
  tavrin::test::AppHarness harness;
};

LegendScene& scene() {
  static LegendScene s;
  return s;
}

void BM_LegendSteadyFrame(benchmark::State& state) {
  LegendScene& s = scene();
  for (auto _ : state) s.frame();
  state.counters["lines"] = static_cast<double>(s.harness.app().userLook->legendLines.size());
}
BENCHMARK(BM_LegendSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_LegendFrameAfterTheListChanged(benchmark::State& state) {
  LegendScene& s = scene();
  for (auto _ : state) {
    ++s.harness.app().session->statusPageCounter;
    s.frame();
  }
}
BENCHMARK(BM_LegendFrameAfterTheListChanged)->Unit(benchmark::kMillisecond);

void BM_LegendScrolledFrame(benchmark::State& state) {
  LegendScene& s = scene();
  Application& app = s.harness.app();
  for (auto _ : state) {
    const int lines = static_cast<int>(app.userLook->legendLines.size());
    app.userLook->legendScroll = (app.userLook->legendScroll + app.userLook->legendVisibleRows) % std::max(1, lines);
    s.frame();
  }
  state.counters["cached"] = static_cast<double>(app.userLook->legendLineTextures.size());
}
BENCHMARK(BM_LegendScrolledFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
