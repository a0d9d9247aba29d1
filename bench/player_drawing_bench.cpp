// CPU time of a whole in-game frame (world pass, HUD, present) with 50 other
// players in view, drawn as paperdolls from a warm character sprite cache,
// beside the same frame with no actors; headless with the software
// renderer, the demo's character parts installed. Prints both and their
// ratio.
//
// The players wear varied looks from the demo parts, face every way, and
// half of them walk; their clocks advance by 1/60 s a frame. Before timing,
// enough frames run for every walking and idle frame to be composed, so the
// timed frames only look their sprites up and draw them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "bench/ratio_main.h"
#include "client/actors/actors_state.h"
#include "client/actors/paperdoll_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/movement_state.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world/scene_install.h"

namespace {

using tavrin::core::Application;
namespace parts = tavrin::test::demo::parts;

constexpr int kPlayers = 50;
constexpr double kFrameSeconds = 1.0 / 60.0;

// One look of the demo parts for player i.
void dress(tavrin::net::SessionEntity& e, int i) {
  static const int kCoats[] = {parts::kTunic, parts::kRobe, parts::kArmour};
  static const int kWeapons[] = {-1, parts::kSword, 10000 + parts::kSpear, 20000 + parts::kBow};
  e.gender = i % 2;
  e.bodyCode = i % 5 == 4 ? 0xFFFF : 10000 + kCoats[i % 3];
  e.bodyDye = 1 + i % 25;
  e.hair = i % 4;
  e.hairDye = 1 + (i * 7) % 25;
  e.face = 200 + i % 3;
  e.skinTone = 1 + i % 5;
  e.helmet = i % 3 == 0 ? parts::kIronHelm : i % 3 == 1 ? parts::kFeatheredCap : -1;
  e.helmetDye = 1 + (i * 3) % 25;
  e.shoes = i % 2 == 0 ? parts::kBoots : parts::kDyedShoes;
  e.shoesDye = 1 + (i * 5) % 25;
  e.weapon = kWeapons[i % 4];
  e.shield = i % 4 == 1 ? parts::kRoundShield : -1;
  e.shieldDye = 1 + i % 25;
}

// A started client in the game view of a 60 x 40 map of ground tiles, with
// the demo's character parts.
struct World {
  World() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    tavrin::test::writeSceneTileData(dir.path());
    tavrin::test::writeCharacterData((dir.path() / "assets/data").string(),
                                     tavrin::test::demo::demoCharacterData());
    tavrin::test::writeClientSettings(dir.path(), "127.0.0.1", tavrin::test::unusedLoopbackPort(),
                                      tavrin::net::builtInServerKey());
    tavrin::core::StartupHooks hooks;
    hooks.netTiming = tavrin::test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    app->screenState = tavrin::core::kScreenInGame;
    app->mapData->mapFile = std::make_unique<tavrin::MapFile>(tavrin::MapFile::createEmpty(60, 40));
    static const int kGround[] = {1, 2, 3, 5};
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) app->mapData->mapFile->setCell(x, y, kGround[(x + 2 * y) % 4], 0, 0);
    }
    app->buildMapScene();
    app->movement->playerPixelX = 30 * 48 + 24;
    app->movement->playerPixelY = 20 * 48 + 24;
    app->camera->centerOn(30 * 48 + 24, 20 * 48 + 24);
    app->session->connected = true;

    // Ten columns by five rows of players around the own character.
    for (int i = 0; i < kPlayers; ++i) {
      tavrin::net::SessionEntity e;
      e.id = static_cast<std::uint32_t>(100 + i);
      e.kind = 0;
      e.shown = true;
      e.direction = i % 4;
      e.walkSpeed = 80;
      e.tileX = 22 + 2 * (i % 10);
      e.tileY = 15 + 2 * (i / 10);
      dress(e, i);
      players.emplace(e.id, e);
    }
    app->session->entities = players;
    app->updateEntityMotion(0.0);  // places them
    for (auto& [id, e] : app->session->entities) e.moving = id % 2 == 0;
    players = app->session->entities;
    // Warm the cache: every walking frame (at most 8 half steps) and idle
    // frame passes.
    for (int i = 0; i < 240; ++i) frame();
  }

  void frame() {
    for (auto& [id, e] : app->session->entities) {
      if (e.moving) e.walkTime += kFrameSeconds;
      e.idlePhase += kFrameSeconds;
    }
    app->render();
  }

  tavrin::test::TempDir dir;
  tavrin::test::ScopedChdir cd{dir.path()};
  std::unique_ptr<Application> app;
  std::unordered_map<std::uint32_t, tavrin::net::SessionEntity> players;
};

World& world() {
  static World w;
  return w;
}

void BM_FrameWithoutActors(benchmark::State& state) {
  World& w = world();
  w.app->session->entities.clear();
  for (auto _ : state) w.frame();
}
BENCHMARK(BM_FrameWithoutActors)->Unit(benchmark::kMicrosecond);

void BM_FrameWith50Players(benchmark::State& state) {
  World& w = world();
  w.app->session->entities = w.players;
  const std::size_t composed = w.app->paperdolls->characterSprites.size();
  for (auto _ : state) w.frame();
  state.counters["drawn"] = static_cast<double>(w.app->actors->actorPickRects.size());
  state.counters["composedWhileTimed"] = static_cast<double>(w.app->paperdolls->characterSprites.size() - composed);
}
BENCHMARK(BM_FrameWith50Players)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tavrin::bench::runWithRatio(argc, argv,
                                     {"BM_FrameWithoutActors", "frame without actors"},
                                     {"BM_FrameWith50Players", "with 50 players"});
}
