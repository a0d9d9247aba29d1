// The login against the local test servers: form checks, refusal, an
// unreachable server, a failed entry, success into the game with the ID
// saved, and leaving the game back to the title screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/hud/login_screens.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/shell/settings_store.h"
#include "client/windows/confirmations_state.h"
#include "config/build_settings.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::textInputEvent;

class LoginFlow : public ::testing::Test {
 protected:
  void start(test::LoginServerScript loginScript = acceptAll(), test::MapServerScript mapScript = {}) {
    map = std::make_unique<test::MapServer>(std::move(mapScript), keys);
    loginScript.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(std::move(loginScript), keys);
    harness = std::make_unique<test::AppHarness>(login->port(), &keys.publicKey);
    harness->start();
    app().screenState = kScreenLogin;
  }
  void TearDown() override {
    harness.reset();
    login.reset();
    map.reset();
  }
  static test::LoginServerScript acceptAll() {
    test::LoginServerScript s;
    s.acceptAnyLogin = true;
    return s;
  }
  Application& app() { return harness->app(); }
  void send(const SDL_Event& e) { app().handleEvent(e); }
  // CONTINUE, then the two fields typed as a player would.
  void typeLogin(const std::string& id, const std::string& password) {
    app().loginScreens->titleSelection = 1;
    send(keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(app().loginScreens->loginFormOpen);
    app().loginScreens->loginFocus = 0;
    if (!id.empty()) send(textInputEvent(id));
    send(keyDownEvent(SDL_SCANCODE_TAB));
    if (!password.empty()) send(textInputEvent(password));
  }
  bool sentLoginRequest() const {
    for (std::uint8_t op : login->requestOpcodes()) {
      if (op == 0x03) return true;
    }
    return false;
  }

  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<test::AppHarness> harness;
};

TEST_F(LoginFlow, EmptyFieldsAreRefusedWithoutAskingTheServer) {
  start();
  typeLogin("", "");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Enter a username.");
  EXPECT_FALSE(app().loginScreens->loginStatusOk);
  EXPECT_EQ(app().screenState, kScreenLogin);

  // The message takes the next key; then an ID of spaces is accepted as it is.
  send(keyDownEvent(SDL_SCANCODE_A));
  EXPECT_TRUE(app().loginScreens->loginFormMessage.empty());
  app().loginScreens->loginFocus = 0;
  send(textInputEvent("  "));
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Enter a password.");
  EXPECT_FALSE(sentLoginRequest());
}

TEST_F(LoginFlow, ARefusalShowsTheServersText) {
  test::LoginServerScript script;
  script.accounts = {{"hero", "right"}};
  script.loginRefusal = "Wrong name or password.";
  start(script);
  typeLogin("hero", "wrong");
  send(keyDownEvent(SDL_SCANCODE_KP_ENTER));
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Login rejected: Wrong name or password.");
  EXPECT_EQ(app().screenState, kScreenLogin);
  EXPECT_TRUE(app().loginScreens->loginFormOpen);
  EXPECT_TRUE(sentLoginRequest());
}

TEST_F(LoginFlow, AnUnreachableServerGivesTheOfflineMessage) {
  start();
  login->stop();
  typeLogin("hero", "pw");
  // Clicking the Login area submits as Return does.
  send(test::mouseDownEvent(590, 400));
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Cannot connect to the server. It may be offline - please try again.");
  EXPECT_EQ(app().screenState, kScreenLogin);
}

TEST_F(LoginFlow, AFailedEntryClosesTheLoginConnection) {
  test::MapServerScript mapScript;
  mapScript.closeAfterHello = true;
  start(acceptAll(), mapScript);
  typeLogin("hero", "pw");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Map-server connection failed: Map-server closed the connection during entry.");
  EXPECT_EQ(app().screenState, kScreenLogin);
  EXPECT_FALSE(app().session->loginConnection.isOpen());
  EXPECT_FALSE(app().session->handoffReady);
}

TEST_F(LoginFlow, SuccessEntersTheGameKeepsTheEntryWorldAndSavesTheId) {
  start();
  typeLogin("Hero", "pw");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
  EXPECT_EQ(app().networkStatusText, "Logged in as Hero");
  EXPECT_FALSE(app().loginScreens->loginFormOpen);
  EXPECT_EQ(map->characterName(), "Hero");
  EXPECT_TRUE(app().session->connected);
  // The world the server sent during the entry is still there.
  EXPECT_EQ(app().session->entities.count(501), 1u);
  EXPECT_EQ(app().session->entities.count(502), 1u);

  SettingsStore saved;
  saved.load(config::kSettingsPath, config::kFileMaskByte);
  EXPECT_EQ(saved.getString("login.lastName", ""), "Hero");
  EXPECT_EQ(app().loginScreens->loginPassword, "pw");  // kept in memory only
  EXPECT_EQ(saved.getString("login.password", "none"), "none");

  // Leaving through the confirmation: back to the title, both links closed.
  app().confirmations->logoutConfirmOpen = true;
  app().confirmations->noticeQueue = {"pending"};
  app().confirmations->noticeBoxOpen = false;
  send(keyDownEvent(SDL_SCANCODE_Y));
  EXPECT_EQ(app().screenState, kScreenLogin);
  EXPECT_FALSE(app().confirmations->logoutConfirmOpen);
  EXPECT_TRUE(app().confirmations->noticeQueue.empty());
  EXPECT_FALSE(app().session->connected);
  EXPECT_TRUE(map->waitForDisconnect());
  EXPECT_TRUE(app().session->entities.empty());
  EXPECT_EQ(app().loginScreens->loginId, "Hero");
  EXPECT_EQ(app().loginScreens->titleSelection, 1);
  // The password of the ended session is not kept.
  EXPECT_TRUE(app().loginScreens->loginPassword.empty());

  // CONTINUE with the stored ID puts the focus on the empty password field;
  // typing it again gives just what was typed.
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(app().loginScreens->loginFormOpen);
  EXPECT_EQ(app().loginScreens->loginFocus, 1);
  EXPECT_EQ(app().loginScreens->loginPasswordCaret.caret, 0u);
  send(textInputEvent("pw"));
  EXPECT_EQ(app().loginScreens->loginPassword, "pw");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
}

TEST_F(LoginFlow, ANonPrintableIdLogsInButIsNotSaved) {
  start();
  typeLogin("H\xC3\xA9ro", "pw");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  ASSERT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
  SettingsStore saved;
  saved.load(config::kSettingsPath, config::kFileMaskByte);
  EXPECT_EQ(saved.getString("login.lastName", "none"), "none");
}

}  // namespace
}  // namespace tavrin::core
