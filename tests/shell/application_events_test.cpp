// Event routing with synthetic SDL events.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

SDL_Event keyDown(SDL_Scancode code, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event textInput(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

SDL_Event click(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

class EventRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeMinimalTileData(dir.path());
    test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
    test::writeFileBytes(dir / "assets/audio/sfx_401.wav", test::silentWav());
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  std::unique_ptr<Application> app;
};

TEST_F(EventRouting, AnyKeyOnTheSplashOpensTheLoginScreensWithTheFirstSound) {
  ASSERT_NE(app->uiSounds[0], nullptr);
  EXPECT_EQ(app->uiSounds[1], nullptr);  // missing files leave their slots empty
  app->handleEvent(keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT));
  EXPECT_EQ(app->screenState, kScreenLogin);
  EXPECT_EQ(app->arrowsPressedThisFrame, 4);
  EXPECT_GE(Mix_Playing(-1), 1);

  app->screenState = kScreenSplash;
  app->handleEvent(click(5, 5));
  EXPECT_EQ(app->screenState, kScreenLogin);
}

TEST_F(EventRouting, NumericPromptTakesDigitsOnlyUpToTenBytes) {
  app->screenState = kScreenInGame;
  app->textEntryActive = true;
  app->textEntryPromptKind = 4;
  for (const char* t : {"1", "2", "a", "b", "3", "4x5"}) app->handleEvent(textInput(t));
  EXPECT_EQ(app->textEntryText, "12345");
  for (const char* t : {"6", "7", "8", "9", "0"}) app->handleEvent(textInput(t));
  EXPECT_EQ(app->textEntryText, "1234567890");
  app->handleEvent(textInput("1"));  // 10 bytes held: more is ignored
  EXPECT_EQ(app->textEntryText, "1234567890");

  app->textEntryPromptKind = 0;
  app->textEntryText.clear();
  app->handleEvent(textInput("ab"));
  EXPECT_EQ(app->textEntryText, "ab");
}

TEST_F(EventRouting, TextAfterAPromptOpeningKeyIsDroppedOnce) {
  app->screenState = kScreenInGame;
  app->textEntryActive = true;
  app->suppressNextText = true;
  app->handleEvent(textInput("s"));
  EXPECT_EQ(app->textEntryText, "");
  EXPECT_FALSE(app->suppressNextText);
  app->handleEvent(textInput("s"));
  EXPECT_EQ(app->textEntryText, "s");
}

TEST_F(EventRouting, TextOutsideTheGameAndLoginIsIgnored) {
  app->textEntryActive = true;
  app->handleEvent(textInput("x"));  // splash
  EXPECT_EQ(app->textEntryText, "");
}

TEST_F(EventRouting, DisconnectedNoticeTakesOnlyItsKeysAndButtons) {
  app->screenState = kScreenLogin;
  app->disconnectedNoticeShown = true;
  app->handleEvent(keyDown(SDL_SCANCODE_A, SDLK_a));
  EXPECT_TRUE(app->disconnectedNoticeShown);
  app->handleEvent(keyDown(SDL_SCANCODE_R, SDLK_r));
  EXPECT_FALSE(app->disconnectedNoticeShown);

  app->disconnectedNoticeShown = true;
  app->handleEvent(click(530, 400, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(app->disconnectedNoticeShown);
  app->handleEvent(click(530, 400));
  EXPECT_FALSE(app->disconnectedNoticeShown);
  EXPECT_TRUE(app->running);

  app->disconnectedNoticeShown = true;
  app->handleEvent(click(700, 400));
  EXPECT_FALSE(app->running);
}

TEST_F(EventRouting, ArrowMaskIsClearedAtEveryPoll) {
  app->arrowsPressedThisFrame = 15;
  app->handleEvents();
  EXPECT_EQ(app->arrowsPressedThisFrame, 0);
  SDL_Event up = keyDown(SDL_SCANCODE_UP, SDLK_UP);
  SDL_PushEvent(&up);
  SDL_Event right = keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT);
  SDL_PushEvent(&right);
  app->handleEvents();
  EXPECT_EQ(app->arrowsPressedThisFrame, 1 | 8);
}

}  // namespace
}  // namespace tavrin::core
