// The demo as a player meets it: the client logs in through the form to the
// demo world (the demo installation, tools/demo/world.txt, the test login
// and map servers) and stays in the game for several minutes of simulated
// time, walking, while the world's characters walk and talk; the login
// server's idle clock and the world run on the same simulated clock. When
// the session ends, the form keeps the ID and not the password.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "client/hud/chat_state.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/world/movement_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/demo_runner.h"
#include "tests/support/testserver/demo_world_file.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

using namespace std::chrono_literals;

constexpr double kStart = 5000.0;
constexpr double kFrame = 0.1;  // seconds of simulated time per frame

test::DemoWorldFile readDemoWorld() {
  return test::readDemoWorldFile(std::string(TAVRIN_SOURCE_DIR) + "/tools/demo/world.txt");
}

class DemoWorldStay : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(dir.path());
    const test::DemoWorldFile world = readDemoWorld();
    test::MapServerScript mapScript = test::demoWorldScript(world, (dir / "demo/world/map.txt").string());
    map = std::make_unique<test::MapServer>(mapScript, keys);
    runner = std::make_unique<test::DemoRunner>(*map, world, mapScript.world, false);
    test::LoginServerScript loginScript;
    for (const auto& [name, password] : world.accounts) loginScript.accounts[name] = password;
    loginScript.handoffPort = map->port();
    loginScript.clock = [this] { return clock.load(); };
    login = std::make_unique<test::LoginServer>(loginScript, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
    app = std::make_unique<Application>();
  }
  void TearDown() override {
    app.reset();
    runner.reset();
    login.reset();
    map.reset();
  }

  void send(const SDL_Event& e) { app->handleEvent(e); }
  // One frame of simulated time for the client and the world.
  void frame(bool draw) {
    clock = clock.load() + kFrame;
    runner->tick(kFrame);
    app->handleEvents();
    app->update(kFrame);
    if (draw) app->render();
  }
  bool chatLogHas(const std::string& text) const {
    for (const auto& line : app->chat->chatLog) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::atomic<double> clock{kStart};
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::DemoRunner> runner;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<Application> app;
};

TEST_F(DemoWorldStay, APlayerStaysInTheDemoWorldForMinutesAndLogsInAgainAfterALostLink) {
  // Splash, CONTINUE, the form: ID and password, Return.
  send(test::keyDownEvent(SDL_SCANCODE_SPACE));
  send(test::keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_TRUE(app->loginScreens->loginFormOpen);
  send(test::textInputEvent("demo"));
  send(test::keyDownEvent(SDL_SCANCODE_TAB));
  send(test::textInputEvent("demo"));
  send(test::keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_EQ(app->screenState, kScreenInGame) << app->loginScreens->loginFormMessage;
  ASSERT_EQ(login->loggedInConnections(), 1);

  // Five minutes, walking to and fro along a row now and then.
  SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
  app->movement->keyHeld = [&held](SDL_Scancode code) { return code == held; };
  const int frames = static_cast<int>(300.0 / kFrame);
  for (int i = 1; i <= frames; ++i) {
    const int phase = (i / 40) % 4;  // four-second phases: right, stand, left, stand
    held = phase == 0 ? SDL_SCANCODE_RIGHT : phase == 2 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_UNKNOWN;
    frame(i % 25 == 0);
    ASSERT_EQ(app->screenState, kScreenInGame) << "left the game after " << i * kFrame << " s";
    if (i % 50 == 0) {
      ASSERT_TRUE(login->waitForIdleCheck(clock.load()));
    }
  }
  frame(true);
  ASSERT_EQ(app->screenState, kScreenInGame);
  EXPECT_FALSE(app->confirmations->disconnectedNoticeShown);
  EXPECT_EQ(login->loggedInConnections(), 1);
  EXPECT_TRUE(app->session->loggedIn);
  EXPECT_GT(map->stepsAccepted(), 0) << "the player never walked";
  // The wanderer's lines came in all along.
  EXPECT_TRUE(chatLogHas("Lovely day by the lake."));
  EXPECT_TRUE(chatLogHas("The merchant sells apples, they say."));
  held = SDL_SCANCODE_UNKNOWN;

  // The map link breaks: back to the title with the disconnected notice; the
  // login connection went with the session.
  map->dropClient();
  test::eventually(
      [&] {
        frame(false);
        return app->screenState != kScreenInGame;
      },
      test::kEventBound, 2ms);
  ASSERT_EQ(app->screenState, kScreenLogin);
  EXPECT_TRUE(app->confirmations->disconnectedNoticeShown);
  EXPECT_TRUE(login->waitForOpenConnections(0));
  // The ID is kept, the password is not.
  EXPECT_EQ(app->loginScreens->loginId, "demo");
  EXPECT_TRUE(app->loginScreens->loginPassword.empty());

  // R dismisses the notice; CONTINUE opens the form on the empty password.
  send(test::keyDownEvent(SDL_SCANCODE_R));
  send(test::keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_TRUE(app->loginScreens->loginFormOpen);
  EXPECT_EQ(app->loginScreens->loginFocus, 1);
  EXPECT_EQ(app->loginScreens->loginPasswordCaret.caret, 0u);
  send(test::textInputEvent("demo"));
  EXPECT_EQ(app->loginScreens->loginPassword, "demo");
  send(test::keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app->screenState, kScreenInGame) << app->loginScreens->loginFormMessage;
}

}  // namespace
}  // namespace tavrin::core
