// The motion step of a started client: nothing without a connected session,
// action timers lengthened by their pose, and action sounds played once.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <filesystem>

#include "client/actors/actors_state.h"
#include "client/audio/sound_effects_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ActorMotionTest : public test::StartedAppTest {
 protected:
  net::SessionEntity& addEntity(std::uint32_t id, int kind, int tileX, int tileY) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.shown = true;
    e.tileX = tileX;
    e.tileY = tileY;
    e.walkSpeed = 80;
    return e;
  }
  // The server announces an action (as the dispatcher stores it).
  static void announce(net::SessionEntity& e, int action, int speedByte) {
    e.action = action;
    e.actionSeconds = (speedByte == 0 ? 27 : speedByte) / 60.0;
    e.actionElapsed = 0.0;
  }
  // A sound archive holding a long 406.wav, opened by the first sound played.
  void installSounds() {
    std::filesystem::create_directories("assets/data");
    const std::string wav = test::silentWav(3000);
    test::writeDatArchiveFile("assets/data/snd.dat", {{"406.wav", std::vector<std::uint8_t>(wav.begin(), wav.end())}});
  }
};

TEST_F(ActorMotionTest, NothingMovesWithoutAConnectedSession) {
  net::SessionEntity& e = addEntity(7, 1, 4, 4);
  app->updateEntityMotion(kFrame);
  EXPECT_FALSE(e.motionPlaced);
  EXPECT_EQ(e.idlePhase, 0.0);
  app->session->connected = true;
  app->updateEntityMotion(kFrame);
  EXPECT_TRUE(e.motionPlaced);
  EXPECT_DOUBLE_EQ(e.drawX, 4 * 48 + 24);
  EXPECT_NEAR(e.idlePhase, 7 * 0.37 + kFrame, 1e-12);
}

TEST_F(ActorMotionTest, ActionTimersRunOutAndTakeThePosesLength) {
  app->session->connected = true;
  net::SessionEntity& player = addEntity(7, 0, 4, 4);
  announce(player, 7, 12);  // 0.2 s from the server
  app->updateEntityMotion(0.1);
  EXPECT_EQ(player.action, 7);
  EXPECT_NEAR(player.actionElapsed, 0.1, 1e-12);
  app->updateEntityMotion(0.1);
  EXPECT_EQ(player.action, 0);  // ran out
  EXPECT_EQ(player.actionElapsed, 0.0);
  EXPECT_LE(player.actionSeconds, 0.0);

  // Action 22 lasts 1.5 s whatever the server said.
  announce(player, 22, 0);
  app->updateEntityMotion(kFrame);
  EXPECT_NEAR(player.actionSeconds, 1.5 - kFrame, 1e-12);

  // A monster's action asks for the monster renderer, which cannot be made
  // here: the server's length stays.
  net::SessionEntity& monster = addEntity(0x40000001u, 1, 6, 4);
  monster.sprite = 3;
  announce(monster, 2, 12);
  app->updateEntityMotion(kFrame);
  EXPECT_TRUE(app->actors->mobRendererFailed);
  EXPECT_NEAR(monster.actionSeconds, 0.2 - kFrame, 1e-12);
}

TEST_F(ActorMotionTest, AnActionSoundPlaysOnceAndNotWhileSoundsAreHeld) {
  ASSERT_TRUE(app->audioReady);
  installSounds();
  app->session->connected = true;
  net::SessionEntity& e = addEntity(7, 0, 4, 4);
  Mix_HaltChannel(-1);
  announce(e, 4, 30);  // pick up: sound 406
  for (int i = 0; i < 10; ++i) app->updateEntityMotion(kFrame);
  ASSERT_EQ(app->soundEffects->soundCache.count(406), 1u);
  ASSERT_NE(app->soundEffects->soundCache.at(406), nullptr);
  EXPECT_EQ(Mix_Playing(-1), 1);

  // A second announcement restarts the timer and plays it again.
  announce(e, 4, 30);
  app->updateEntityMotion(kFrame);
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_NEAR(e.actionElapsed, kFrame, 1e-12);

  // Held after a view refresh: silent.
  Mix_HaltChannel(-1);
  app->soundEffects->soundHoldSeconds = 1.2;
  announce(e, 4, 30);
  app->updateEntityMotion(kFrame);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(e.action, 4);
}

}  // namespace
}  // namespace tavrin::core
