// A client that logs in through its login form against the test servers,
// leaves the game (the connection lost, or a logout) and logs in again: a
// drag held across it does nothing in the next game, and nothing the old
// server sent last shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/client_install.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/spell_answers.h"

namespace tavrin::core {
namespace {

// A client that logs in through its login form against the test servers,
// and can leave the game and log in again.
class Relogin : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeMinimalTileData(dir.path());
    test::LoginServerScript script;
    script.acceptAnyLogin = true;
    script.handoffPort = map.port();
    login = std::make_unique<test::LoginServer>(script, keys);
    test::writeClientSettings(dir.path(), "127.0.0.1", login->port(), keys.publicKey);
  }

  std::unique_ptr<Application> start() {
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    auto app = std::make_unique<Application>(hooks);
    app->metadataCache->metaCacheFile = (dir.path() / "Meta.dat").string();
    app->screenState = kScreenLogin;
    app->loginScreens->loginId = "Tester";
    return app;
  }

  // The login form's path: log in, enter the map server, the game screen.
  static void logIn(Application& app) {
    app.loginScreens->loginPassword = "secret";
    app.submitLogin();
    ASSERT_EQ(app.screenState, kScreenInGame) << app.loginScreens->loginFormMessage << app.networkStatusText;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  test::MapServer map{test::MapServerScript{}, keys};
  std::unique_ptr<test::LoginServer> login;
};

// A player holds an item or a spell of the list pressed and dragged when
// the connection drops, lets the button go on the login screen and logs in
// again: the next release in the game drops or swaps nothing.
class StaleDragAfterReconnect : public Relogin {};

TEST_F(StaleDragAfterReconnect, AReleaseInTheNextGameDropsAndSwapsNothing) {
  // The list rows as the pages would lay them out: slot 1 (item) or slot 2
  // (spell) on the first row, slot 3 on the second.
  const SlotHitRect firstRow{1068, 100, 207, 20, 0};
  const SlotHitRect secondRow{1068, 125, 207, 20, 0};
  const SDL_Point viewSpot{100, 600};
  struct Drag {
    const char* what;
    int tab;
    std::function<void(Application&)> layOut;  // the rows of this session
    SDL_Point release;
    std::uint8_t forbiddenOpcode;  // what the stale drag would send
  };
  const Drag drags[] = {
      {"item dragged towards the game view", 1,
       [&](Application& app) {
         net::InventoryItem herb;
         herb.slot = 1;
         herb.name = "Herb";
         herb.count = 3;
         app.session->inventory = {herb};
         SlotHitRect row = firstRow;
         row.slot = 1;
         app.inventoryTab->inventorySlotRects = {row};
       },
       viewSpot, 0x08},
      {"spell dragged towards another row", 2,
       [&](Application& app) {
         net::SpellSlot spark;
         spark.slot = 2;
         spark.castKind = 5;
         spark.name = "Spark";
         app.session->spells = {spark};
         SlotHitRect row = firstRow;
         row.slot = 2;
         SlotHitRect other = secondRow;
         other.slot = 3;
         app.spellsTab->spellSlotRects = {row, other};
       },
       SDL_Point{secondRow.x + 20, secondRow.y + 5}, 0x30},
  };
  int markers = 0;
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.what);
    std::unique_ptr<Application> app = start();
    logIn(*app);
    if (HasFatalFailure()) return;
    app->sidePanel->sidePanelTab = d.tab;
    d.layOut(*app);
    app->handleEvent(test::mouseDownEvent(firstRow.x + 20, firstRow.y + 5));
    app->handleEvent(test::mouseMotionEvent(viewSpot.x, viewSpot.y));
    ASSERT_TRUE(app->inventoryTab->pressedItemSlot != 0 || app->spellsTab->pressedSpellSlot != 0);

    // The connection drops under the held button; the game frames find it.
    map.dropClient();
    ASSERT_TRUE(map.waitForDisconnect());
    ASSERT_TRUE(test::eventually([&] {
      app->update(1.0 / 60.0);
      return app->screenState == kScreenLogin;
    }));
    // Let go on the login screen, away from its buttons, then back into the
    // game.
    app->handleEvent(test::mouseUpEvent(5, 5));
    logIn(*app);
    if (HasFatalFailure()) return;
    d.layOut(*app);

    // A click in the new game, then a line said: when the line has reached
    // the server, whatever the release sent has too.
    app->handleEvent(test::mouseDownEvent(d.release.x, d.release.y));
    app->handleEvent(test::mouseUpEvent(d.release.x, d.release.y));
    ASSERT_TRUE(app->session->sendChat("still here", false));
    ++markers;
    ASSERT_TRUE(map.waitForRequests(0x0E, static_cast<std::size_t>(markers)));
    EXPECT_TRUE(map.requestsWith(d.forbiddenOpcode).empty());
    map.dropClient();
    ASSERT_TRUE(map.waitForDisconnect());
  }
}

// The game ends (the server hangs up right after its last lines, or the
// player logs out) and another account logs in: the old server's last
// notice and message line never show, the new bag is taken in without a
// line per item, and the item popup of the old bag is gone.
class NextLogin : public Relogin {
 protected:
  static std::vector<std::pair<std::uint8_t, net::Bytes>> bagFrames(const std::vector<net::InventoryItem>& bag) {
    std::vector<std::pair<std::uint8_t, net::Bytes>> frames;
    for (const net::InventoryItem& item : bag) {
      frames.emplace_back(test::kInventorySlotOpcode, test::inventorySlotBody(item));
    }
    return frames;
  }
  static net::InventoryItem item(int slot, const std::string& text, std::uint32_t count) {
    net::InventoryItem i;
    i.slot = slot;
    i.icon = slot;
    i.name = text;
    i.text = text;
    i.count = count;
    return i;
  }
  static bool messageLogHas(const Application& app, const std::string& part) {
    return std::any_of(app.chat->messageLog.begin(), app.chat->messageLog.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  }
  static void frames(Application& app, int count) {
    for (int i = 0; i < count; ++i) app.update(0.25);
  }
};

TEST_F(NextLogin, SeesNothingOfTheGameThatEnded) {
  struct Ending {
    const char* what;
    std::function<void(Application&)> end;
  };
  const Ending endings[] = {
      {"the connection lost",
       [&](Application& app) {
         map.dropClient();
         ASSERT_TRUE(map.waitForDisconnect());
         ASSERT_TRUE(test::eventually([&] {
           app.update(1.0 / 60.0);
           return app.screenState == kScreenLogin;
         }));
       }},
      {"logged out",
       [&](Application& app) {
         app.returnToLogin();
         ASSERT_TRUE(map.waitForDisconnect());
       }},
  };
  net::Bytes notice = test::systemLineBody("The gates close at dusk.");
  notice[0] = 8;  // the notice type
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    map.updateScript([](test::MapServerScript& s) {
      s.extraEntryFrames = bagFrames({item(1, "herb", 3), item(2, "apple", 5)});
    });
    std::unique_ptr<Application> app = start();
    logIn(*app);
    if (HasFatalFailure()) return;
    // The bag stays as it came: the inventory notices arm. The popup shows
    // one of its items.
    frames(*app, 6);
    ASSERT_TRUE(app->chat->inventoryNoticesArmed);
    app->openItemInfo("herb", "Herb", 0, false, 1100, 200);
    ASSERT_TRUE(app->itemInfo->shown);

    // The server's last lines, then the end.
    ASSERT_TRUE(map.send(test::kSystemLineOpcode, notice));
    ASSERT_TRUE(map.send(test::kSystemLineOpcode, test::systemLineBody("Last orders at the inn.")));
    ending.end(*app);
    if (HasFatalFailure()) return;
    ASSERT_EQ(app->screenState, kScreenLogin);

    // Another account, with another bag.
    map.updateScript([](test::MapServerScript& s) {
      s.extraEntryFrames = bagFrames({item(1, "sword", 1), item(2, "shield", 1), item(3, "rope", 2)});
    });
    app->loginScreens->loginId = "Other";
    logIn(*app);
    if (HasFatalFailure()) return;
    frames(*app, 6);
    EXPECT_FALSE(app->itemInfo->shown);
    EXPECT_FALSE(messageLogHas(*app, "Last orders at the inn."));
    const auto& queued = app->confirmations->noticeQueue;
    EXPECT_EQ(std::count(queued.begin(), queued.end(), "The gates close at dusk."), 0);
    EXPECT_NE(app->noticeBox->text, "The gates close at dusk.");
    for (const char* text : {"sword", "shield", "rope"}) EXPECT_FALSE(messageLogHas(*app, text)) << text;

    // The new bag's own changes are told, one line each.
    ASSERT_TRUE(map.send(test::kInventorySlotOpcode, test::inventorySlotBody(item(3, "rope", 4))));
    ASSERT_TRUE(test::eventually([&] {
      app->update(1.0 / 60.0);
      return messageLogHas(*app, "rope (4)");
    }));
    EXPECT_FALSE(messageLogHas(*app, "sword"));
    app->returnToLogin();
    ASSERT_TRUE(map.waitForDisconnect());
  }
}

}  // namespace
}  // namespace tavrin::core
