// The order of the update step: list drags and the spells tab's flash run
// on every screen before the pump, what the server opened (the world map
// among the other windows) reaches the later steps and the local player's
// movement in the same frame, the link dialog is taken before the pump, the
// server's sounds wait out the hold after a view refresh, and the group page
// asks for its members every 5 s while shown.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/audio/sound_effects_state.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/net/game_session.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/world_map.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/loopback_client.h"
#include "tests/support/eventually.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/testserver/dialog_frames.h"
#include "tests/support/testserver/map_server.h"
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

TEST_F(UpdateOrder, ListDragsScrollAndTheSpellFlashFadesOnEveryScreenBeforeThePump) {
  struct Case {
    const char* what;
    std::function<void(Application&)> set;
    bool runs;
  };
  const Case cases[] = {
      {"splash", [](Application& a) { a.screenState = kScreenSplash; }, true},
      {"login screens", [](Application& a) { a.screenState = kScreenLogin; }, true},
      {"logging in", [](Application& a) { a.screenState = kScreenLoggingIn; }, true},
      // The pump of this frame finds the connection gone (there never was
      // one) and ends the frame's game steps.
      {"game, connection lost", [](Application& a) { a.session->connected = true; }, true},
      {"game", [](Application&) {}, true},
      {"leaving", [](Application& a) { a.leaving = true; }, false},
  };
  for (const Case& c : cases) {
    app->screenState = kScreenInGame;
    app->leaving = false;
    app->leaveTimer = 0.0;
    app->session->connected = false;
    // An item and a spell dragged to the top edge of their lists, and the
    // flash of a cast spell about to end.
    const SDL_Rect list{1078, 100, 170, 200};
    app->mouseY = list.y + 2;
    app->inventoryTab->pressedItemSlot = 2;
    app->inventoryTab->itemDragMoved = true;
    app->inventoryTab->inventorySlotArea = list;
    app->sidePanel->inventoryScroll = 3;
    app->inventoryTab->inventoryEdgeScrollTimer = 0.0;
    app->spellsTab->pressedSpellSlot = 2;
    app->spellsTab->spellDragMoved = true;
    app->spellsTab->spellSlotArea = list;
    app->sidePanel->spellsScroll = 3;
    app->spellsTab->spellEdgeScrollTimer = 0.0;
    app->spellsTab->castFlashSlot = 4;
    app->spellsTab->castFlashAge = 0.21;
    c.set(*app);
    app->update(kFrame);
    EXPECT_EQ(app->sidePanel->inventoryScroll, c.runs ? 2 : 3) << c.what;
    EXPECT_EQ(app->sidePanel->spellsScroll, c.runs ? 2 : 3) << c.what;
    EXPECT_EQ(app->spellsTab->castFlashSlot, c.runs ? 0 : 4) << c.what;
  }
}

TEST_F(UpdateOrder, AnItemDragThatEndsLeavesTheNextDragNoCountdown) {
  const SDL_Rect list{1078, 100, 170, 200};
  app->inventoryTab->inventorySlotArea = list;
  app->mouseY = list.y + 2;
  app->sidePanel->inventoryScroll = 5;
  app->sidePanel->sidePanelTab = 1;  // the items page, which holds the drag
  app->inventoryTab->pressedItemSlot = 2;
  app->inventoryTab->itemDragMoved = true;
  app->update(kFrame);  // into the edge: one row at once, the next in 0.07 s
  EXPECT_EQ(app->sidePanel->inventoryScroll, 4);
  app->inventoryTab->pressedItemSlot = 0;  // released
  app->update(kFrame);
  EXPECT_EQ(app->inventoryTab->inventoryEdgeScrollTimer, 0.0);
  app->inventoryTab->pressedItemSlot = 3;  // the next drag starts at the edge
  app->inventoryTab->itemDragMoved = true;
  app->update(kFrame);
  EXPECT_EQ(app->sidePanel->inventoryScroll, 3);
}

// The server-driven windows are taken right after the pump, the world map
// among them: the steps after them in the same frame (here: the held keys
// read by the target cycling) already see the window a record opened.
TEST_F(UpdateOrder, AWorldMapRecordIsTakenWithTheOtherServerDrivenWindows) {
  struct Seen {
    bool npcDialog;
    bool worldMap;
  };
  std::vector<Seen> seen;
  app->movement->keyHeld = [&](SDL_Scancode) {
    seen.push_back({app->npcDialog->open, app->worldMap->open});
    return false;
  };
  net::GameSession& s = *app->session;
  s.dialog.kind = 1;
  s.dialog.text = "Welcome";
  ++s.dialogCounter;
  s.worldMap = {"lake", 0, {{10, 10, "Here", 7, 5, 5}, {90, 10, "There", 8, 1, 1}}};
  ++s.worldMapCounter;
  app->update(kFrame);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.front().npcDialog);
  EXPECT_TRUE(seen.front().worldMap);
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

// In the game on the local test servers, to count what the update sends.
class TimedRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    servers.serve(test::emptyMapScript());
    ASSERT_NO_THROW(app = servers.enterGame());
  }

  // The group page's requests (0x2D, mode 1) the map server has received
  // until now: a marker line sent after them has arrived, so the count is
  // exact.
  int groupRequests() {
    const std::string marker = "marker " + std::to_string(++markers);
    EXPECT_TRUE(app->session->sendChat(marker, false));
    const auto arrived = [&] {
      for (const test::MapRequest& r : servers.map->requestsWith(0x0E)) {
        const test::Bytes body = r.body();
        if (body.size() >= 2 + marker.size() && std::string(body.begin() + 2, body.begin() + 2 +
                                                static_cast<std::ptrdiff_t>(marker.size())) == marker) {
          return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(test::eventually(arrived));
    int n = 0;
    for (const test::MapRequest& r : servers.map->requestsWith(0x2D)) n += r.body() == test::Bytes{1} ? 1 : 0;
    return n;
  }
  void run(double seconds) {
    for (double t = 0.0; t < seconds; t += 0.25) app->update(0.25);
  }

  test::LoopbackClient servers;
  std::unique_ptr<Application> app;
  int markers = 0;
};

TEST_F(TimedRequests, TheGroupPageAsksForItsMembersEveryFiveSecondsWhileShown) {
  app->sidePanel->sidePanelTab = 1;
  run(15.0);
  EXPECT_EQ(groupRequests(), 0);

  // Showing the page asks at once, then every 5 s.
  app->sidePanel->sidePanelTab = 3;
  run(0.25);
  EXPECT_EQ(groupRequests(), 1);
  run(4.75);
  EXPECT_EQ(groupRequests(), 1);
  run(0.25);
  EXPECT_EQ(groupRequests(), 2);
  run(10.0);
  EXPECT_EQ(groupRequests(), 4);

  // Another page in between: back on the group page it asks at once.
  app->sidePanel->sidePanelTab = 0;
  run(0.25);
  app->sidePanel->sidePanelTab = 3;
  run(0.25);
  EXPECT_EQ(groupRequests(), 5);

  // Another player's profile switches to the status page earlier in the
  // same frame: that frame sends nothing, and nothing follows.
  app->sidePanel->sidePanelTab = 0;
  run(0.25);
  app->sidePanel->sidePanelTab = 3;
  app->session->otherProfile.name = "Runa";
  ++app->session->otherProfileCounter;
  run(0.25);
  EXPECT_EQ(app->sidePanel->sidePanelTab, 0);
  run(6.0);
  EXPECT_EQ(groupRequests(), 5);
}

// The link a frame's pump decodes is shown by the next frame: the dialog
// takes what the frames before brought, before the pump.
class LinkDialogOrder : public TimedRequests {};

TEST_F(LinkDialogOrder, TheLinkDialogTakesWhatTheLastFrameBroughtBeforeThePump) {
  ASSERT_TRUE(servers.map->send(0x66, test::webLinkBody(1, "https://example.org/")));
  ASSERT_TRUE(test::eventually([&] {
    app->update(kFrame);
    return app->session->webLinkCounter == 1;
  }));
  EXPECT_FALSE(app->linkDialog->open);
  app->update(kFrame);
  EXPECT_TRUE(app->linkDialog->open);
  EXPECT_EQ(app->linkDialog->seenCounter, 1);
  EXPECT_EQ(app->linkDialog->url, "https://example.org/");
}

}  // namespace
}  // namespace tavrin::core
