// Targeting and casting in the demo world: the client, logged in with the
// demo installation to the test servers running tools/demo/world.txt, picks
// the demo monster with Tab and the arrows, acts on it with Return and casts
// the demo's spells at it, while the map server records the requests and
// answers them as a game server would.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "client/actors/actors_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/map_scene_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/spell_answers.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kClickEntityOpcode = 0x43;

test::DemoWorldFile readDemoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

test::Bytes idBytes(std::uint32_t id) {
  return {static_cast<std::uint8_t>(id >> 24), static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 8),
          static_cast<std::uint8_t>(id)};
}

class TargetingFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const test::DemoActor& a : servers.world.actors) {
      if (a.kind == test::DemoActor::Kind::Monster) monster = a.entity;
    }
  }
  void TearDown() override { app.reset(); }

  void enterGame() { app = servers.enterGame([](SDL_Scancode) { return false; }); }

  void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) { app->handleEvent(test::keyDownEvent(key, mod)); }

  // One game frame: update, then the game render.
  void frame() {
    app->update(1.0 / 60.0);
    app->renderer->clear();
    app->renderGame();
  }

  // The monster's pick rectangle of this frame, drawn from its frames in
  // the monster archive (not the square that stands in for one).
  const PickRect* monsterDrawn() const {
    for (const PickRect& r : app->actors->actorPickRects) {
      if (r.entityId == monster.id && r.w != 22) return &r;
    }
    return nullptr;
  }

  bool logged(const std::string& line) const {
    return std::find(app->chat->messageLog.begin(), app->chat->messageLog.end(), line) != app->chat->messageLog.end();
  }

  // Steps the current target with Right until it is the monster.
  bool targetMonster() {
    for (int i = 0; i < 8 && app->currentTarget() != monster.id; ++i) {
      press(SDL_SCANCODE_RIGHT);
      frame();
    }
    return app->currentTarget() == monster.id;
  }

  test::DemoWorldServers servers{readDemoWorld()};
  test::WorldEntity monster;
  std::unique_ptr<Application> app;
};

TEST_F(TargetingFlow, TabPicksTheDemoMonsterReturnActsOnItAndItsSpellsAreCastAtIt) {
  ASSERT_NE(monster.id, 0u) << "the demo world has no monster";
  enterGame();
  // The monster takes a step first: it is targeted where it is drawn.
  servers.runner->tick(3.0);
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    const auto found = app->session->entities.find(monster.id);
    return app->mapScene->selfRectValid && monsterDrawn() != nullptr && found != app->session->entities.end() &&
           !found->second.moving;
  }));
  EXPECT_TRUE(app->actors->mobRenderer != nullptr);

  // Tab, the arrows to the monster, and Return: the default action on it.
  press(SDL_SCANCODE_TAB);
  ASSERT_TRUE(app->targeting->targetingOn);
  ASSERT_TRUE(targetMonster());
  frame();
  SDL_Rect ring{};
  EXPECT_TRUE(app->targetScreenRect(monster.id, ring));
  press(SDL_SCANCODE_RETURN);
  EXPECT_FALSE(app->targeting->targetingOn);
  ASSERT_TRUE(servers.map->waitForRequests(kClickEntityOpcode, 1));
  test::Bytes click{0};
  const test::Bytes id = idBytes(monster.id);
  click.insert(click.end(), id.begin(), id.end());
  EXPECT_EQ(servers.map->requestsWith(kClickEntityOpcode).back().body(), click);
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return logged("You see " + monster.name + "."); }));

  // The target spell by its letter: it asks "which target" with targeting
  // of the spell kind, the arrows pick the monster and Return casts.
  const auto mend = std::find_if(app->session->spells.begin(), app->session->spells.end(),
                                 [](const net::SpellSlot& s) { return s.castKind == 2; });
  ASSERT_NE(mend, app->session->spells.end()) << "the demo player has no target spell";
  const int mendSlot = mend->slot;
  const std::string mendName = mend->name;
  press(SDL_SCANCODE_Z, KMOD_LSHIFT);
  press(static_cast<SDL_Scancode>(SDL_SCANCODE_A + mendSlot - 1));
  ASSERT_TRUE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->targetKind, 1);
  EXPECT_EQ(app->targeting->pendingSpellId, mendSlot);
  frame();
  EXPECT_EQ(app->chat->chatInputTextureText, app->chatPromptText());
  ASSERT_TRUE(targetMonster());
  press(SDL_SCANCODE_RETURN);
  test::Bytes cast{static_cast<std::uint8_t>(mendSlot)};
  cast.insert(cast.end(), id.begin(), id.end());
  ASSERT_TRUE(servers.map->waitForRequests(test::kCastOpcode, 1));
  EXPECT_EQ(servers.map->requestsWith(test::kCastOpcode).back().body(), cast);
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return logged("You cast " + mendName + " on " + monster.name + "."); }));

  // Locked on the monster, the spell goes at once and targeting stays.
  press(SDL_SCANCODE_TAB);
  ASSERT_TRUE(targetMonster());
  press(SDL_SCANCODE_TAB);
  ASSERT_TRUE(app->targeting->targetLocked);
  press(SDL_SCANCODE_Z, KMOD_LSHIFT);
  press(static_cast<SDL_Scancode>(SDL_SCANCODE_A + mendSlot - 1));
  ASSERT_TRUE(servers.map->waitForRequests(test::kCastOpcode, 2));
  EXPECT_EQ(servers.map->requestsWith(test::kCastOpcode).back().body(), cast);
  EXPECT_TRUE(app->targeting->targetingOn);
  EXPECT_TRUE(app->targeting->targetLocked);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(app->targeting->targetingOn);

  // A spell cast at once needs no target.
  const auto spark = std::find_if(app->session->spells.begin(), app->session->spells.end(),
                                  [](const net::SpellSlot& s) { return s.castKind == 5; });
  ASSERT_NE(spark, app->session->spells.end()) << "the demo player has no spell cast at once";
  const int sparkSlot = spark->slot;
  const std::string sparkName = spark->name;
  press(SDL_SCANCODE_Z, KMOD_LSHIFT);
  press(static_cast<SDL_Scancode>(SDL_SCANCODE_A + sparkSlot - 1));
  ASSERT_TRUE(servers.map->waitForRequests(test::kCastOpcode, 3));
  EXPECT_EQ(servers.map->requestsWith(test::kCastOpcode).back().body(), (test::Bytes{static_cast<std::uint8_t>(sparkSlot)}));
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] { return logged("You cast " + sparkName + "."); }));
}

}  // namespace
}  // namespace tavrin::core
