// Event routing with synthetic SDL events.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "client/shell/application.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;
using test::textInputEvent;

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
  app->handleEvent(keyDownEvent(SDL_SCANCODE_LEFT));
  EXPECT_EQ(app->screenState, kScreenLogin);
  EXPECT_EQ(app->arrowsPressedThisFrame, 4);
  EXPECT_GE(Mix_Playing(-1), 1);

  app->screenState = kScreenSplash;
  app->handleEvent(mouseDownEvent(5, 5));
  EXPECT_EQ(app->screenState, kScreenLogin);
}

TEST_F(EventRouting, NumericPromptTakesDigitsOnlyUpToTenBytes) {
  app->screenState = kScreenInGame;
  app->textEntryActive = true;
  app->textEntryPromptKind = 4;
  for (const char* t : {"1", "2", "a", "b", "3", "4x5"}) app->handleEvent(textInputEvent(t));
  EXPECT_EQ(app->textEntryText, "12345");
  for (const char* t : {"6", "7", "8", "9", "0"}) app->handleEvent(textInputEvent(t));
  EXPECT_EQ(app->textEntryText, "1234567890");
  app->handleEvent(textInputEvent("1"));  // 10 bytes held: more is ignored
  EXPECT_EQ(app->textEntryText, "1234567890");

  app->textEntryPromptKind = 0;
  app->textEntryText.clear();
  app->handleEvent(textInputEvent("ab"));
  EXPECT_EQ(app->textEntryText, "ab");
}

TEST_F(EventRouting, TextAfterAPromptOpeningKeyIsDroppedOnce) {
  app->screenState = kScreenInGame;
  app->textEntryActive = true;
  app->suppressNextText = true;
  app->handleEvent(textInputEvent("s"));
  EXPECT_EQ(app->textEntryText, "");
  EXPECT_FALSE(app->suppressNextText);
  app->handleEvent(textInputEvent("s"));
  EXPECT_EQ(app->textEntryText, "s");
}

TEST_F(EventRouting, TextOutsideTheGameAndLoginIsIgnored) {
  app->textEntryActive = true;
  app->handleEvent(textInputEvent("x"));  // splash
  EXPECT_EQ(app->textEntryText, "");
}

TEST_F(EventRouting, DisconnectedNoticeTakesOnlyItsKeysAndButtons) {
  app->screenState = kScreenLogin;
  app->disconnectedNoticeShown = true;
  app->handleEvent(keyDownEvent(SDL_SCANCODE_A));
  EXPECT_TRUE(app->disconnectedNoticeShown);
  app->handleEvent(keyDownEvent(SDL_SCANCODE_R));
  EXPECT_FALSE(app->disconnectedNoticeShown);

  app->disconnectedNoticeShown = true;
  app->handleEvent(mouseDownEvent(530, 400, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(app->disconnectedNoticeShown);
  app->handleEvent(mouseDownEvent(530, 400));
  EXPECT_FALSE(app->disconnectedNoticeShown);
  EXPECT_TRUE(app->running);

  app->disconnectedNoticeShown = true;
  app->handleEvent(mouseDownEvent(700, 400));
  EXPECT_FALSE(app->running);
}

TEST_F(EventRouting, ArrowMaskIsClearedAtEveryPoll) {
  app->arrowsPressedThisFrame = 15;
  app->handleEvents();
  EXPECT_EQ(app->arrowsPressedThisFrame, 0);
  SDL_Event up = keyDownEvent(SDL_SCANCODE_UP);
  SDL_PushEvent(&up);
  SDL_Event right = keyDownEvent(SDL_SCANCODE_RIGHT);
  SDL_PushEvent(&right);
  app->handleEvents();
  EXPECT_EQ(app->arrowsPressedThisFrame, 1 | 8);
}

}  // namespace
}  // namespace tavrin::core
