// Fighting in the demo world: the client, logged in with the demo
// installation to the test servers running tools/demo/world.txt, holds the
// attack key beside the demo slime; the map server answers every swing with
// a hit and the hit spark, a critical hit every third swing, and the
// slime's death once its health runs out. The client shows the numbers, the
// bursts, the falling health bar, the spark's effect and the slime's death
// animation; the slime stands up again where it fell only once it has lain
// dead a while on the server's clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "client/actors/actors_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_monsters.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/combat_answers.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

test::DemoWorldFile readDemoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

class CombatFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const test::DemoActor& a : servers.world.actors) {
      if (a.kind == test::DemoActor::Kind::Monster && a.entity.name == "Slime") slime = a.entity;
    }
  }
  void TearDown() override { app.reset(); }

  void enterGame() {
    app = servers.enterGame([this](SDL_Scancode key) { return attacking && key == SDL_SCANCODE_SPACE; });
  }

  test::DemoWorldServers servers{readDemoWorld()};
  test::WorldEntity slime;
  std::unique_ptr<Application> app;
  bool attacking = false;
};

TEST_F(CombatFlow, AttackingTheSlimeShowsHitsItsHealthFallingAndItsDeath) {
  ASSERT_NE(slime.id, 0u) << "the demo world has no slime";
  enterGame();
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->session->positionKnown && app->movement->playerTileKnown; }));

  // The slime comes to stand in front of the player (who faces down).
  const test::MapServer::Cell at = servers.map->playerCell();
  ASSERT_TRUE(servers.map->removeEntity(slime.id));
  slime.x = at.x;
  slime.y = at.y + 1;
  ASSERT_TRUE(servers.map->addEntity(slime));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    const auto found = app->session->entities.find(slime.id);
    return found != app->session->entities.end() && found->second.tileY == at.y + 1;
  }));

  // Three swings: 30, 30 and a critical 45 leave nothing of 100.
  app->session->removedEntities.clear();
  attacking = true;
  bool numberShown = false;
  bool sparkPlayed = false;
  bool criticalBurst = false;
  int lowestBar = 100;
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    numberShown = numberShown || std::any_of(app->combat->floatingTexts.begin(), app->combat->floatingTexts.end(),
                                             [&](const auto& t) { return t.ownerEntityId == int(slime.id); });
    sparkPlayed = sparkPlayed || std::any_of(app->worldEffects->effectInstances.begin(), app->worldEffects->effectInstances.end(),
                                             [&](const EffectInstance& e) {
                                               return e.effectId == test::kHitSparkServerEffect - 1 &&
                                                      e.ownerEntityId == int(slime.id);
                                             });
    criticalBurst = criticalBurst || std::any_of(app->combat->hitBursts.begin(), app->combat->hitBursts.end(),
                                                 [](const HitBurst& b) { return b.critical; });
    const auto bar = app->actors->healthBars.find(slime.id);
    if (bar != app->actors->healthBars.end()) lowestBar = std::min(lowestBar, bar->second.targetPercent);
    return lowestBar == 0;
  }));
  attacking = false;
  EXPECT_TRUE(numberShown);
  EXPECT_TRUE(sparkPlayed);
  EXPECT_TRUE(criticalBurst);
  EXPECT_GE(servers.map->requestsWith(test::kAttackOpcode).size(), 3u);

  // It died: the client removed it and plays its death animation where it
  // fell, through its frames to the end, while the slime stays down.
  int deathFrames = 0;
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    for (const MobEffect& e : app->actors->mobEffects) {
      if (e.monster == slime.sprite && e.x == at.x * 48 + 24 && e.y == (at.y + 1) * 48 + 24) {
        deathFrames = std::max(deathFrames, e.frame + 1);
      }
    }
    return std::any_of(app->session->removedEntities.begin(), app->session->removedEntities.end(),
                       [&](const auto& r) { return r.id == slime.id; }) &&
           deathFrames > 0;
  }));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    EXPECT_EQ(app->session->entities.count(slime.id), 0u) << "the slime stood up while it sank";
    for (const MobEffect& e : app->actors->mobEffects) deathFrames = std::max(deathFrames, e.frame + 1);
    return app->actors->mobEffects.empty();
  }));
  EXPECT_EQ(deathFrames, test::demo::kDeathFrames);
  EXPECT_FALSE(servers.map->entity(slime.id));

  // It lies dead a while on the server's clock (the demo runner's ticks),
  // then stands up again where it fell.
  servers.runner->tick(test::kMonsterLiesDeadSeconds / 2);
  EXPECT_FALSE(servers.map->entity(slime.id));
  servers.runner->tick(test::kMonsterLiesDeadSeconds / 2);
  ASSERT_TRUE(servers.map->entity(slime.id));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return app->session->entities.count(slime.id) == 1; }));
  EXPECT_EQ(app->session->entities.at(slime.id).tileX, at.x);
  EXPECT_EQ(app->session->entities.at(slime.id).tileY, at.y + 1);
}

}  // namespace
}  // namespace tavrin::core
