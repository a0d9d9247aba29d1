// The whole way in and out through the real per-frame loop: SDL events in
// the queue, then event handling, update and render as the main loop runs
// them, with the frames read back from the (headless) renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "client/hud/login_screens_state.h"
#include "client/render/renderer.h"
#include "client/shell/frame_timer.h"
#include "client/windows/confirmations_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

using namespace std::chrono_literals;

struct Pixel {
  int r = 0, g = 0, b = 0;
};

class LoginLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    map = std::make_unique<test::MapServer>(test::MapServerScript{}, keys);
    test::LoginServerScript script;
    script.acceptAnyLogin = true;
    script.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(script, keys);
    harness = std::make_unique<test::AppHarness>(login->port(), &keys.publicKey);
    harness->start();
  }
  void TearDown() override {
    harness.reset();
    login.reset();
    map.reset();
  }
  Application& app() { return harness->app(); }

  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  void pushKey(SDL_Scancode code) { push(test::keyDownEvent(code)); }
  void pushText(const char* text) { push(test::textInputEvent(text)); }
  // One pass of the main loop.
  void frame() {
    app().frameTimer->tick();
    app().handleEvents();
    app().update(1.0 / 60.0);
    app().render();
  }
  Pixel pixel(int x, int y) {
    SDL_Rect r{x, y, 1, 1};
    Uint8 p[4] = {0, 0, 0, 0};
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &r, SDL_PIXELFORMAT_ABGR8888, p, 4), 0);
    return {p[0], p[1], p[2]};
  }
  // Sum over a rectangle of the frame, to tell drawn text from a plain fill.
  long long areaSum(const SDL_Rect& rect) {
    std::vector<Uint8> bytes(static_cast<std::size_t>(rect.w * rect.h * 4));
    EXPECT_EQ(SDL_RenderReadPixels(app().renderer->get(), &rect, SDL_PIXELFORMAT_ABGR8888, bytes.data(), rect.w * 4),
              0);
    long long sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) sum += bytes[i] + bytes[i + 1] + bytes[i + 2];
    return sum;
  }

  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<test::AppHarness> harness;
};

TEST_F(LoginLoop, FromTheSplashIntoTheGameAndBack) {
  frame();
  ASSERT_EQ(app().screenState, kScreenSplash);
  Pixel p = pixel(5, 5);
  EXPECT_EQ(p.r, 20);
  EXPECT_EQ(p.b, 12);

  // Any key: the title screen with its plain background.
  pushKey(SDL_SCANCODE_SPACE);
  frame();
  ASSERT_EQ(app().screenState, kScreenLogin);
  p = pixel(5, 5);
  EXPECT_EQ(p.r, 24);
  EXPECT_EQ(p.g, 26);
  EXPECT_EQ(p.b, 36);
  const Pixel titleAtForm = pixel(490, 290);

  // CONTINUE (selected at start) opens the login form.
  pushKey(SDL_SCANCODE_RETURN);
  frame();
  ASSERT_TRUE(app().loginScreens->loginFormOpen);
  const Pixel form = pixel(490, 290);
  EXPECT_GT(form.r, form.b + 10);  // the brown plate over the blue-grey title
  EXPECT_LT(titleAtForm.r, titleAtForm.b);
  const SDL_Rect idField{585, 312, 100, 18};
  const long long emptyField = areaSum(idField);

  pushText("Hero");
  pushKey(SDL_SCANCODE_TAB);
  pushText("pw");
  frame();
  EXPECT_EQ(app().loginScreens->loginId, "Hero");
  EXPECT_EQ(app().loginScreens->loginPassword, "pw");
  EXPECT_NE(areaSum(idField), emptyField);  // the typed ID is drawn

  // Return logs in; the next frame is the game view.
  pushKey(SDL_SCANCODE_RETURN);
  frame();
  ASSERT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
  frame();
  const Pixel game = pixel(490, 290);
  EXPECT_FALSE(game.r == form.r && game.g == form.g && game.b == form.b);
  EXPECT_FALSE(game.r == 24 && game.g == 26 && game.b == 36);
  EXPECT_EQ(app().frameNumber, 2u);  // the login frame itself already drew the game

  // The leave-game confirmation (opened from the HUD menu), answered Yes.
  app().confirmations->logoutConfirmOpen = true;
  frame();
  p = pixel(415, 270);  // inside the confirmation box: its dark red-blue plate
  EXPECT_NEAR(p.b, 0x2c, 3);
  EXPECT_NEAR(p.r, 0x20, 3);
  pushKey(SDL_SCANCODE_Y);
  frame();
  EXPECT_EQ(app().screenState, kScreenLogin);
  EXPECT_TRUE(map->waitForDisconnect());
  p = pixel(5, 5);
  EXPECT_EQ(p.r, 24);
  EXPECT_EQ(p.b, 36);
}

TEST_F(LoginLoop, ALostConnectionShowsTheDisconnectedDialog) {
  app().screenState = kScreenLogin;
  pushKey(SDL_SCANCODE_RETURN);
  pushText("Hero");
  pushKey(SDL_SCANCODE_TAB);
  pushText("pw");
  pushKey(SDL_SCANCODE_RETURN);
  frame();
  ASSERT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;

  map->dropClient();
  test::eventually([&] {
    frame();
    return app().screenState != kScreenInGame;
  });
  ASSERT_EQ(app().screenState, kScreenLogin);
  ASSERT_TRUE(app().confirmations->disconnectedNoticeShown);
  frame();
  Pixel p = pixel(415, 270);
  EXPECT_NEAR(p.b, 0x2c, 3);
  EXPECT_NEAR(p.r, 0x20, 3);
  p = pixel(465, 380);  // the green Re-login button
  EXPECT_GT(p.g, p.r);

  // Any other key is swallowed; R dismisses it.
  pushKey(SDL_SCANCODE_DOWN);
  frame();
  EXPECT_TRUE(app().confirmations->disconnectedNoticeShown);
  EXPECT_EQ(app().loginScreens->titleSelection, 1);
  pushKey(SDL_SCANCODE_R);
  frame();
  EXPECT_FALSE(app().confirmations->disconnectedNoticeShown);
  p = pixel(415, 270);
  EXPECT_GT(p.b - p.r, 10);  // the title background again
}

}  // namespace
}  // namespace tavrin::core
