// The demo character's macros end to end: the client, logged in with the
// demo installation to the test servers running tools/demo/world.txt, reads
// the generated macro file, and its hotkeys reach the server: the greeting
// on 4, the apple on 5, Spark on 2 and the apple again with Ctrl+A; F11
// shows the macro window over its generated art.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/demo_world_client.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/demo_world_file.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kChatOpcode = 0x0E;
constexpr std::uint8_t kCastOpcode = 0x0F;
constexpr std::uint8_t kUseItemOpcode = 0x1C;

TEST(MacrosFlow, TheDemoCharactersHotkeysReachTheServer) {
  test::DemoWorldServers servers{
      test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt")};
  std::unique_ptr<Application> app = servers.enterGame([](SDL_Scancode) { return false; });
  ASSERT_TRUE(test::runGameFramesUntil(*app, [&] {
    return app->session->spells.size() >= 2 && !app->session->inventory.empty();
  }));
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_4));
  EXPECT_EQ(app->macros->pathLoaded, "macros/demo.txt");
  ASSERT_TRUE(servers.map->waitForRequests(kChatOpcode, 1));
  const test::Bytes chat = servers.map->requestsWith(kChatOpcode)[0].body();
  const std::string line = "Hello from the lake!";
  ASSERT_GE(chat.size(), 2 + line.size());
  EXPECT_EQ(std::string(chat.begin() + 2, chat.begin() + 2 + static_cast<std::ptrdiff_t>(line.size())), line);

  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_5));
  ASSERT_TRUE(servers.map->waitForRequests(kUseItemOpcode, 1));
  EXPECT_EQ(servers.map->requestsWith(kUseItemOpcode)[0].body(), (test::Bytes{1}));
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_2));
  ASSERT_TRUE(servers.map->waitForRequests(kCastOpcode, 1));
  EXPECT_EQ(servers.map->requestsWith(kCastOpcode)[0].body(), (test::Bytes{2}));
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_A, KMOD_LCTRL));
  ASSERT_TRUE(servers.map->waitForRequests(kUseItemOpcode, 2));
  EXPECT_EQ(servers.map->requestsWith(kUseItemOpcode)[1].body(), (test::Bytes{1}));

  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_F11));
  ASSERT_TRUE(app->macros->window.open);
  app->renderer->clear();
  app->renderGame();
  EXPECT_FALSE(app->macros->window.artFailed);
  EXPECT_NE(app->macros->window.frame, nullptr);
  for (const ButtonArt& art : app->macros->window.buttonArt) EXPECT_NE(art.states[0], nullptr);
  app.reset();
}

}  // namespace
}  // namespace tavrin::core
