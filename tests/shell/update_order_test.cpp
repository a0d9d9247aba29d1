// The order of the in-game update step: what the server opened reaches the
// local player's movement in the same frame, the link dialog is taken
// before the pump, and the server's sounds wait out the hold after a view
// refresh.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/audio/sound_effects_state.h"
#include "client/net/game_session.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

constexpr double kFrame = 1.0 / 60.0;

int centre(int cell) { return cell * kTileSize + kTileSize / 2; }

// In the game without a connection (the player walks at the offline pace),
// with a 20 x 20 walkable map and the player at (5, 5).
class UpdateOrder : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    if (HasFatalFailure()) return;
    app->screenState = kScreenInGame;
    app->movement->keyHeld = [this](SDL_Scancode key) { return keys.count(key) != 0; };
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(20, 20));
    app->camera->setWorldSize(20 * kTileSize, 20 * kTileSize);
    app->mapData->currentMapId = 7;
    app->movement->walkMapIdSeen = 7;
    app->movement->playerPixelX = centre(5);
    app->movement->playerPixelY = centre(5);
  }

  // A sound archive whose entries 406 and 407 play for three seconds.
  void installSounds() {
    std::filesystem::create_directories("assets/data");
    const std::string wav = test::silentWav(3000);
    const std::vector<std::uint8_t> bytes(wav.begin(), wav.end());
    test::writeDatArchiveFile("assets/data/snd.dat", {{"406.wav", bytes}, {"407.wav", bytes}});
  }

  std::set<SDL_Scancode> keys;
};

TEST_F(UpdateOrder, AWindowTheServerOpensHoldsTheArrowsInTheFrameItArrives) {
  struct Case {
    const char* what;
    std::function<void(net::GameSession&)> arrive;
    std::function<bool(Application&)> shown;
  };
  const Case cases[] = {
      {"notice", [](net::GameSession& s) { s.notices.push_back("The gate is shut."); },
       [](Application& a) { return a.confirmations->noticeBoxOpen; }},
      {"throw prompt",
       [](net::GameSession& s) {
         s.throwPromptValue = 3;
         ++s.throwPromptCounter;
       },
       [](Application& a) { return a.throwConfirm->open; }},
      {"world map",
       [](net::GameSession& s) {
         s.worldMap = {"lake", 0, {{10, 10, "Here", 7, 5, 5}, {90, 10, "There", 8, 1, 1}}};
         ++s.worldMapCounter;
       },
       [](Application& a) { return a.worldMap->open; }},
  };
  // The arrow goes down in the frame in which the window arrives.
  const auto pressDownWith = [this](const std::function<void(net::GameSession&)>& arrive) {
    keys.clear();
    app->update(kFrame);
    keys = {SDL_SCANCODE_DOWN};
    arrive(*app->session);
    app->update(kFrame);
  };
  for (const Case& c : cases) {
    pressDownWith(c.arrive);
    EXPECT_TRUE(c.shown(*app)) << c.what;
    EXPECT_FALSE(app->movement->playerMoving) << c.what;
    app->confirmations->noticeBoxOpen = false;
    app->throwConfirm->open = false;
    app->closeWorldMap();
  }
  // Nothing arriving: the arrow walks.
  pressDownWith([](net::GameSession&) {});
  EXPECT_TRUE(app->movement->playerMoving);
}

TEST_F(UpdateOrder, TwoRecordsBetweenFramesOpenTheirWindowOnceWithTheSecond) {
  struct Case {
    const char* what;
    std::function<void(net::GameSession&, int)> arrive;  // the n-th record (1, 2)
    std::function<bool(Application&)> showsSecond;
  };
  const Case cases[] = {
      {"throw prompt",
       [](net::GameSession& s, int n) {
         s.throwPromptValue = 10 + n;
         ++s.throwPromptCounter;
       },
       [](Application& a) { return a.throwConfirm->open && a.throwConfirm->slot == 12; }},
      {"link dialog",
       [](net::GameSession& s, int n) {
         s.webLink.url = "https://example.org/" + std::to_string(n);
         s.webLink.valid = true;
         ++s.webLinkCounter;
       },
       [](Application& a) { return a.linkDialog->open && a.linkDialog->url == "https://example.org/2"; }},
      {"world map",
       [](net::GameSession& s, int n) {
         s.worldMap = {"lake", static_cast<std::uint8_t>(n), {{10, 10, "Here", 7, 5, 5}}};
         ++s.worldMapCounter;
       },
       [](Application& a) { return a.worldMap->open && a.worldMap->info.value == 2; }},
  };
  for (const Case& c : cases) {
    c.arrive(*app->session, 1);
    c.arrive(*app->session, 2);
    app->update(kFrame);
    EXPECT_TRUE(c.showsSecond(*app)) << c.what;
  }
  EXPECT_EQ(app->throwConfirm->seenCounter, 2);
  EXPECT_EQ(app->linkDialog->seenCounter, 2);
  EXPECT_EQ(app->worldMap->seenCounter, 2);
}

TEST_F(UpdateOrder, TheLinkDialogTakesWhatTheLastFrameBroughtBeforeThePump) {
  app->session->webLink.url = "https://example.org/";
  app->session->webLink.valid = true;
  app->session->webLinkCounter = 1;
  // The pump of this frame finds the connection gone (there never was one).
  app->session->connected = true;
  app->update(kFrame);
  EXPECT_TRUE(app->confirmations->disconnectedNoticeShown);
  EXPECT_TRUE(app->linkDialog->open);
  EXPECT_EQ(app->linkDialog->seenCounter, 1);
  EXPECT_EQ(app->linkDialog->url, "https://example.org/");
}

TEST_F(UpdateOrder, ServerSoundsAreDroppedWhileHeldAndPlayAgainAfterTheHold) {
  ASSERT_TRUE(app->audioReady);
  installSounds();
  Mix_HaltChannel(-1);
  app->soundEffects->soundHoldSeconds = 1.2;  // as the view refresh (Ctrl+R) sets it
  app->session->soundEvents.push_back({406, 0});
  app->update(0.5);
  EXPECT_TRUE(app->session->soundEvents.empty());
  EXPECT_EQ(app->soundEffects->soundCache.count(406), 0u);
  EXPECT_NEAR(app->soundEffects->soundHoldSeconds, 0.7, 1e-12);

  app->update(0.6);
  EXPECT_EQ(app->soundEffects->soundCache.count(406), 0u);  // dropped, not delayed
  // The hold runs out in this frame: its sounds play.
  app->session->soundEvents.push_back({407, 0});
  app->update(0.2);
  EXPECT_LE(app->soundEffects->soundHoldSeconds, 0.0);
  EXPECT_EQ(app->soundEffects->soundCache.count(407), 1u);
  EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(UpdateOrder, TheSoundHoldRunsOutAlsoWithoutASession) {
  app->soundEffects->soundHoldSeconds = 1.2;
  app->session.reset();
  app->update(0.5);
  EXPECT_NEAR(app->soundEffects->soundHoldSeconds, 0.7, 1e-12);
}

TEST_F(UpdateOrder, ViewRefreshHoldsSoundsOnlyForItsTime) {
  ASSERT_TRUE(app->audioReady);
  installSounds();
  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_R, KMOD_LCTRL));
  EXPECT_DOUBLE_EQ(app->soundEffects->soundHoldSeconds, 1.2);
  for (int i = 0; i < 80; ++i) app->update(kFrame);  // 1.33 s
  EXPECT_LE(app->soundEffects->soundHoldSeconds, 0.0);

  // An actor's action sound plays again.
  // (The motion step alone: with no connection behind the session the pump
  // would end the frame.)
  Mix_HaltChannel(-1);
  app->session->connected = true;
  net::SessionEntity& e = app->session->entities[7];
  e.id = 7;
  e.shown = true;
  e.tileX = 4;
  e.tileY = 4;
  e.action = 4;  // pick up: sound 406
  e.actionSeconds = 0.5;
  e.actionElapsed = 0.0;
  app->updateEntityMotion(kFrame);
  EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace
}  // namespace tavrin::core
