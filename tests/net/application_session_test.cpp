// The application's side of the map session: the reaction to a lost
// connection, the item metadata step with its log line, and the session
// queries of the interface.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "client/hud/chat_state.h"
#include "client/hud/login_screens_state.h"
#include "client/net/meta_cache.h"
#include "client/net/session_queries.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/windows/confirmations_state.h"
#include "client/world/movement_state.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/client/client_install.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh temporary directory that is also the working directory, a generated key
// pair and an Application. Members are built in declaration order, so the directory exists before
// cd switches into it. On destruction cd is undone before the directory is removed.
class ApplicationSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeMinimalTileData(dir.path());
    // The tests reach their servers through the explicit login in enter(), not through the address
    // written here.
    test::writeClientSettings(dir.path(), "127.0.0.1", test::unusedLoopbackPort(), keys.publicKey);
    StartupHooks hooks;
    hooks.netTiming = test::fastNetTiming();
    app = std::make_unique<Application>(hooks);
    // The cache file goes into the temporary directory, where the metadata test reads it back.
    app->metadataCache->metaCacheFile = (dir / "Meta.dat").string();
  }
  // The Application is destroyed first, while the servers and the temporary directory still exist.
  void TearDown() override { app.reset(); }

  // The map server starts first because its port becomes the login server's handoff port. A failed
  // ASSERT here returns only from enter(), not from the calling test.
  void enter(test::MapServerScript script = {}) {
    map = std::make_unique<test::MapServer>(std::move(script), keys);
    test::LoginServerScript loginScript;
    loginScript.acceptAnyLogin = true;
    loginScript.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(loginScript, keys);
    net::NetTiming timing = test::fastTiming();
    timing.mapEntryReadWaitMs = 20;
    app->session->setServerKey(keys.publicKey);
    app->session->setTiming(timing);
    ASSERT_EQ(app->session->login(test::kLocalHost, login->port(), 750, "hero", "pw").code, 0);
    ASSERT_EQ(app->session->enterMapServer("Hero").code, 0);
    // The in-game screen is set by hand, so the lost-connection test can see it switch back to the
    // login screen.
    app->screenState = kScreenInGame;
  }

  test::TempDir dir;
  test::ScopedChdir cd{dir.path()};
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<Application> app;
};

TEST_F(ApplicationSessionTest, ALostMapConnectionReturnsToTheLoginScreen) {
  enter();
  // Each dialog and form field is set first, so that each check afterwards shows onConnectionLost
  // cleared it.
  app->confirmations->logoutConfirmOpen = true;
  app->confirmations->noticeBoxOpen = true;
  app->confirmations->noticeQueue = {"one", "two"};
  app->loginScreens->loginFormOpen = true;
  app->loginScreens->loginFormMessage = "Logging in...";

  map->dropClient();
  ASSERT_TRUE(map->waitForDisconnect());
  // pumpNetwork is polled until it returns true after the server's close. onConnectionLost is then
  // called by hand.
  ASSERT_TRUE(test::eventually([&] { return app->session->pumpNetwork(); }));
  app->onConnectionLost();

  EXPECT_EQ(app->screenState, kScreenLogin);
  EXPECT_EQ(app->networkStatusText, "Disconnected from server (connection lost)");
  EXPECT_TRUE(app->confirmations->disconnectedNoticeShown);
  EXPECT_FALSE(app->confirmations->logoutConfirmOpen);
  EXPECT_FALSE(app->confirmations->noticeBoxOpen);
  EXPECT_TRUE(app->confirmations->noticeQueue.empty());
  EXPECT_FALSE(app->loginScreens->loginFormOpen);
  EXPECT_TRUE(app->loginScreens->loginFormMessage.empty());
  EXPECT_FALSE(app->session->connected);
  EXPECT_FALSE(app->session->loggedIn);
  EXPECT_FALSE(app->session->loginConnection.isOpen());
}

TEST_F(ApplicationSessionTest, TheMetadataStepLogsOneLineWhenItSavesTheCache) {
  test::MapServerScript script;
  script.metadata = {test::makeMetadataBlob("weapons", {{"Iron Sword", {"1", "30"}}}),
                     test::makeMetadataBlob("armour", {{"Cloth Robe", {"2"}}})};
  enter(script);
  // The result of eventually is not checked. If no line is logged in time, the ASSERT below fails
  // instead.
  test::eventually([&] {
    app->session->pumpNetwork();
    app->syncItemMetadata();
    return !app->chat->messageLog.empty();
  });
  ASSERT_EQ(app->chat->messageLog, std::vector<std::string>{"Item data updated."});
  EXPECT_EQ(app->chat->messageLogCounter, 1);
  // The item is found under the lower-case key "cloth robe", although the blob names it "Cloth
  // Robe".
  ASSERT_NE(app->metadataCache->itemMetadata.find("cloth robe"), nullptr);
  net::MetaCache saved;
  ASSERT_TRUE(net::loadMetaCache(saved, app->metadataCache->metaCacheFile));
  EXPECT_EQ(saved.size(), 2u);
  app->saveItemMetadataAtShutdown();  // nothing unsaved: the file stays as it is
  EXPECT_TRUE(net::loadMetaCache(saved, app->metadataCache->metaCacheFile));

  for (int i = 0; i < 60; ++i) app->appendMessageLog("line " + std::to_string(i));
  app->appendMessageLog("");
  EXPECT_EQ(app->chat->messageLog.size(), 50u);
  EXPECT_EQ(app->chat->messageLog.front(), "line 10");
  EXPECT_EQ(app->chat->messageLogCounter, 61);
}

TEST_F(ApplicationSessionTest, EntityPositionsAndTheOwnId) {
  net::GameSession& s = *app->session;
  // With no look id, and with a negative one, the own id is 0.
  EXPECT_EQ(app->ownEntityId(), 0);
  s.ownLookId = -3;
  EXPECT_EQ(app->ownEntityId(), 0);
  s.ownLookId = 77;
  EXPECT_EQ(app->ownEntityId(), 77);
  double x = -1;
  double y = -1;
  // The own id before the server named it is looked up among the others.
  EXPECT_FALSE(app->entityWorldPosition(77, x, y));

  net::SessionEntity& rat = s.entities[501];
  rat.tileX = 3;
  rat.tileY = 4;
  ASSERT_TRUE(app->entityWorldPosition(501, x, y));
  // Without a placed motion the position is the tile centre: tile 3 gives 3 * 48 + 24 = 168.
  EXPECT_EQ(x, 3 * 48 + 24);
  EXPECT_EQ(y, 4 * 48 + 24);
  // Once motionPlaced is set, the draw position replaces the tile centre.
  rat.motionPlaced = true;
  rat.drawX = 150.5;
  rat.drawY = 210.25;
  ASSERT_TRUE(app->entityWorldPosition(501, x, y));
  EXPECT_EQ(x, 150.5);
  EXPECT_EQ(y, 210.25);

  // A known own id takes the place of look id 77, and its position comes from the movement state.
  s.ownIdKnown = true;
  s.ownEntityId = 4242;
  app->movement->playerPixelX = 1000;
  app->movement->playerPixelY = 2000;
  EXPECT_EQ(app->ownEntityId(), 4242);
  ASSERT_TRUE(app->entityWorldPosition(4242, x, y));
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 2000);

  // Without a session both queries report nothing: false and 0.
  app->session.reset();
  EXPECT_FALSE(app->entityWorldPosition(501, x, y));
  EXPECT_EQ(app->ownEntityId(), 0);
}

// Class names exist for 0 to 4 only, with nullptr outside. nationName gives an empty string, not
// nullptr, for 0 and 4.
TEST(SessionQueries, ClassAndNationNames) {
  EXPECT_STREQ(net::className(0), "Any Class");
  EXPECT_STREQ(net::className(4), "Poet");
  EXPECT_EQ(net::className(5), nullptr);
  EXPECT_EQ(net::className(-1), nullptr);
  EXPECT_STREQ(net::nationName(1), "Koguryo");
  EXPECT_STREQ(net::nationName(3), "Nagnang");
  EXPECT_STREQ(net::nationName(0), "");
  EXPECT_STREQ(net::nationName(4), "");
}

}  // namespace
}  // namespace tavrin::core
