// Event routing with synthetic SDL events.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "client/audio/sound_effects_state.h"
#include "client/hud/chat_state.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/world/movement_state.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;
using test::textInputEvent;

// Each test gets a fresh install in a temporary folder, runs inside it and builds its own
// Application there; members are destroyed in reverse order, so the Application goes first, then
// the working folder is restored, then the folder is removed.
class EventRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeMinimalTileData(dir.path());
    // Nothing listens on this port, so the server probe cannot connect; start-up still reaches the
    // splash in that case.
    test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), net::builtInServerKey());
    // The only sound file written: the first test finds it in uiSounds[0], while slot 1, whose
    // file is absent, stays null.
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
  ASSERT_NE(app->soundEffects->uiSounds[0], nullptr);
  EXPECT_EQ(app->soundEffects->uiSounds[1], nullptr);  // missing files leave their slots empty
  app->handleEvent(keyDownEvent(SDL_SCANCODE_LEFT));
  EXPECT_EQ(app->screenState, kScreenLogin);
  // The key that leaves the splash also reaches movement: left sets 4, as up sets 1 and right 8 in
  // the poll test below.
  EXPECT_EQ(app->movement->arrowsPressedThisFrame, 4);
  EXPECT_TRUE(test::mixerChannelGot(app->soundEffects->uiSounds[0]));

  app->screenState = kScreenSplash;
  app->handleEvent(mouseDownEvent(5, 5));
  EXPECT_EQ(app->screenState, kScreenLogin);
}

TEST_F(EventRouting, NumericPromptTakesDigitsOnlyUpToTenBytes) {
  app->screenState = kScreenInGame;
  app->chat->textEntryActive = true;
  app->chat->textEntryPromptKind = 4;
  // Prompt kind 4 keeps only digits: "a" and "b" are dropped and "4x5" gives "45", so the text
  // becomes "12345".
  for (const char* t : {"1", "2", "a", "b", "3", "4x5"}) app->handleEvent(textInputEvent(t));
  EXPECT_EQ(app->chat->textEntryText, "12345");
  for (const char* t : {"6", "7", "8", "9", "0"}) app->handleEvent(textInputEvent(t));
  EXPECT_EQ(app->chat->textEntryText, "1234567890");
  app->handleEvent(textInputEvent("1"));  // 10 bytes held: more is ignored
  EXPECT_EQ(app->chat->textEntryText, "1234567890");

  // Kind 0 is not the digit prompt, so letters go through.
  app->chat->textEntryPromptKind = 0;
  app->chat->textEntryText.clear();
  app->handleEvent(textInputEvent("ab"));
  EXPECT_EQ(app->chat->textEntryText, "ab");
}

TEST_F(EventRouting, TextAfterAPromptOpeningKeyIsDroppedOnce) {
  app->screenState = kScreenInGame;
  app->chat->textEntryActive = true;
  app->chat->suppressNextText = true;
  // The flag swallows exactly one text event and clears itself, so the second "s" is kept.
  app->handleEvent(textInputEvent("s"));
  EXPECT_EQ(app->chat->textEntryText, "");
  EXPECT_FALSE(app->chat->suppressNextText);
  app->handleEvent(textInputEvent("s"));
  EXPECT_EQ(app->chat->textEntryText, "s");
}

TEST_F(EventRouting, TextOutsideTheGameAndLoginIsIgnored) {
  app->chat->textEntryActive = true;
  // A new Application starts on the splash, where text is dropped even with entry active.
  app->handleEvent(textInputEvent("x"));  // splash
  EXPECT_EQ(app->chat->textEntryText, "");
}

TEST_F(EventRouting, DisconnectedNoticeTakesOnlyItsKeysAndButtons) {
  app->screenState = kScreenLogin;
  app->confirmations->disconnectedNoticeShown = true;
  // While the notice is up, keys other than R are swallowed and leave it shown.
  app->handleEvent(keyDownEvent(SDL_SCANCODE_A));
  EXPECT_TRUE(app->confirmations->disconnectedNoticeShown);
  app->handleEvent(keyDownEvent(SDL_SCANCODE_R));
  EXPECT_FALSE(app->confirmations->disconnectedNoticeShown);

  app->confirmations->disconnectedNoticeShown = true;
  // Only the left button counts. The two left clicks below differ only in x: at 530 the notice
  // closes and running stays true, at 700 it closes and running turns false.
  app->handleEvent(mouseDownEvent(530, 400, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(app->confirmations->disconnectedNoticeShown);
  app->handleEvent(mouseDownEvent(530, 400));
  EXPECT_FALSE(app->confirmations->disconnectedNoticeShown);
  EXPECT_TRUE(app->running);

  app->confirmations->disconnectedNoticeShown = true;
  app->handleEvent(mouseDownEvent(700, 400));
  EXPECT_FALSE(app->running);
}

TEST_F(EventRouting, ArrowMaskIsClearedAtEveryPoll) {
  app->movement->arrowsPressedThisFrame = 15;
  // An empty poll still clears the mask, so bits never carry into the next frame; the two queued
  // presses then combine as 1 | 8 = 9.
  app->handleEvents();
  EXPECT_EQ(app->movement->arrowsPressedThisFrame, 0);
  SDL_Event up = keyDownEvent(SDL_SCANCODE_UP);
  SDL_PushEvent(&up);
  SDL_Event right = keyDownEvent(SDL_SCANCODE_RIGHT);
  SDL_PushEvent(&right);
  app->handleEvents();
  EXPECT_EQ(app->movement->arrowsPressedThisFrame, 1 | 8);
}

}  // namespace
}  // namespace tavrin::core
