// The new character screen and the change password dialog against the
// local test login server: what goes over the wire after the identity
// check, a taken name, a refused change, a server that fails the check, and
// logging in with what was made or changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/net/login_exchanges.h"
#include "client/net/packet_frame.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;
using test::textInputEvent;

// The opcode that the identity check puts after 0x00 and before each login request in the server's
// log.
constexpr std::uint8_t kChallenge = 0x9A;

// Runs the real application against a local login server that hands off to a local map server. All
// three share one generated key pair.
class LoginDialogsFlow : public ::testing::Test {
 protected:
  // The map server is built first because its port goes into the login script as the handoff
  // target. The login server's port then goes to the harness, with the public key the client
  // checks signatures against. The count of requests seen after start lets later checks skip the
  // start-up probe.
  void start(test::LoginServerScript script) {
    map = std::make_unique<test::MapServer>(test::MapServerScript{}, keys);
    script.handoffPort = map->port();
    login = std::make_unique<test::LoginServer>(std::move(script), keys);
    harness = std::make_unique<test::AppHarness>(login->port(), &keys.publicKey);
    harness->start();
    app().screenState = kScreenLogin;
    probeRequests = login->requests().size();  // the start-up identity probe
  }
  // Torn down in reverse order of creation: the application before the servers it talks to.
  void TearDown() override {
    harness.reset();
    login.reset();
    map.reset();
  }
  Application& app() { return harness->app(); }
  void send(const SDL_Event& e) { app().handleEvent(e); }
  // Maps an art rectangle to the canvas and clicks its middle, so the click lands inside whatever
  // the layout rounding does to the edges.
  void clickArt(const SDL_Rect& art) {
    const SDL_Rect r = newCharacterCanvasRect(art.x, art.y, art.w, art.h);
    send(mouseDownEvent(r.x + r.w / 2, r.y + r.h / 2));
  }
  // NEW CHARACTER, then the three fields typed as a player would.
  void typeNewCharacter(const std::string& name, const std::string& password, const std::string& confirmation) {
    // Selection 0 is NEW CHARACTER. Each Tab moves focus to the next of the three fields before
    // the next text arrives.
    app().loginScreens->titleSelection = 0;
    send(keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(app().newCharacterScreen->open);
    send(textInputEvent(name));
    send(keyDownEvent(SDL_SCANCODE_TAB));
    send(textInputEvent(password));
    send(keyDownEvent(SDL_SCANCODE_TAB));
    send(textInputEvent(confirmation));
  }
  // CHANGE PASSWORD, then the four fields.
  void typeChangePassword(const std::vector<std::string>& fields) {
    // A Tab follows every field, including the last, so focus wraps back to the name after the
    // fourth field.
    app().loginScreens->titleSelection = 2;
    send(keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(app().changePasswordDialog->open);
    for (const std::string& f : fields) {
      send(textInputEvent(f));
      send(keyDownEvent(SDL_SCANCODE_TAB));
    }
  }
  // CONTINUE with the ID as it stands and `password` typed.
  void logIn(const std::string& password) {
    // Clears the password and its caret so an earlier attempt's text is not joined to the new one.
    // Focus 1 is the password field, and Return submits.
    app().loginScreens->titleSelection = 1;
    send(keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(app().loginScreens->loginFormOpen);
    app().loginScreens->loginPassword.clear();
    app().loginScreens->loginPasswordCaret = TextCaret{};
    app().loginScreens->loginFocus = 1;
    send(textInputEvent(password));
    send(keyDownEvent(SDL_SCANCODE_RETURN));
  }
  // Requests after the start-up probe.
  std::vector<test::ReceivedRequest> requests() const {
    // Drops the start-up probe's requests so each test sees only what its own actions sent.
    std::vector<test::ReceivedRequest> all = login->requests();
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(probeRequests));
    return all;
  }
  std::vector<std::uint8_t> opcodes() const {
    std::vector<std::uint8_t> out;
    for (const test::ReceivedRequest& r : requests()) out.push_back(r.opcode);
    return out;
  }

  // A fresh pair per test, so no test's servers share keys with another's.
  test::TestKeyPair keys = test::TestKeyPair::generate();
  std::unique_ptr<test::MapServer> map;
  std::unique_ptr<test::LoginServer> login;
  std::unique_ptr<test::AppHarness> harness;
  std::size_t probeRequests = 0;
};

// The player-facing flow: create a character, read the outcome on the login screen, then log in
// with it and reach the map server.
TEST_F(LoginDialogsFlow, ANewCharacterIsSentWithItsChoicesAndCanLogIn) {
  test::LoginServerScript script;
  script.accounts = {{"demo", "demo"}};
  start(script);
  typeNewCharacter("Mira", "mira42", "mira42");
  // Totem, gender, hair, face and both swatches are each changed from their defaults so every byte
  // of the creation frame carries a chosen value.
  clickArt(newCharacterTotemArt(2));
  send(mouseDownEvent(280, 470));  // female
  clickArt(newCharacterHairCellArt(4));
  clickArt(newCharacterFaceCellArt(13));
  clickArt(newCharacterHairSwatchArt(4));
  clickArt(newCharacterFaceSwatchArt(15));
  send(mouseDownEvent(550, 680));  // Create

  const NewCharacterState& s = *app().newCharacterScreen;
  ASSERT_FALSE(s.open) << s.status;
  for (const std::string& f : s.fields) EXPECT_TRUE(f.empty());
  // After creation the login ID takes the new name, with the caret after its 4 bytes and no
  // selection anchor.
  EXPECT_EQ(app().loginScreens->loginId, "Mira");
  EXPECT_EQ(app().loginScreens->loginIdCaret.caret, 4u);
  EXPECT_EQ(app().loginScreens->loginIdCaret.anchor, kNoAnchor);
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Mira has been created. You can log in now.");
  EXPECT_TRUE(app().loginScreens->loginStatusOk);

  // The server proved itself before the name and password went out.
  EXPECT_EQ(opcodes(), (std::vector<std::uint8_t>{0x00, kChallenge, 0x02, 0x04}));
  const std::vector<test::ReceivedRequest> sent = requests();
  ASSERT_EQ(sent.size(), 4u);
  // Only the name and password go out; the confirmation stays local.
  EXPECT_EQ(sent[2].texts, (std::vector<std::string>{"Mira", "mira42"}));
  const net::Bytes& creation = sent[3].frame;
  // The frame must hold at least the 8 body bytes before they are copied out.
  ASSERT_GE(creation.size(), net::kFrameBodyOffset + 8);
  // Face 213, female hair part 16, face colour dye 29, hair colour dye 1,
  // gender 1, totem 2.
  const net::Bytes body(creation.begin() + net::kFrameBodyOffset, creation.begin() + net::kFrameBodyOffset + 8);
  // Hair part 16 is newCharacterHairPart(1, 4) for the female cell 4. Dyes 29 and 1 are
  // swatchDye(15) and swatchDye(4).
  EXPECT_EQ(body, (net::Bytes{0, 213, 16, 29, 1, 1, 0, 2}));

  // The message box takes a key; CONTINUE then asks for the password only.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  // Any key dismisses the message. Because the ID is now filled, reopening the form puts focus
  // straight on the password.
  EXPECT_TRUE(app().loginScreens->loginFormMessage.empty());
  app().loginScreens->titleSelection = 1;
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().loginScreens->loginFocus, 1);
  // Escape closes the form so logIn can reopen it from the title menu.
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  logIn("mira42");
  EXPECT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
  EXPECT_EQ(map->characterName(), "Mira");
}

TEST_F(LoginDialogsFlow, ATakenNameKeepsTheScreenAndItsFields) {
  test::LoginServerScript script;
  // The script marks the name as taken, and its text is what the screen must show.
  script.takenNames = {"Mira"};
  script.nameTakenText = "That name is already taken.";
  start(script);
  typeNewCharacter("Mira", "mira42", "mira42");
  // Focus is on the confirmation after typing, and Return submits the whole form.
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  const NewCharacterState& s = *app().newCharacterScreen;
  EXPECT_TRUE(s.open);
  EXPECT_EQ(s.status, "That name is already taken.");
  EXPECT_EQ(s.fields[0], "Mira");
  EXPECT_EQ(s.fields[1], "mira42");
  EXPECT_EQ(s.fields[2], "mira42");
  // The login ID is only filled on success.
  EXPECT_TRUE(app().loginScreens->loginId.empty());
  // The name check (0x02) was answered as taken, so no creation frame (0x04) follows.
  EXPECT_EQ(opcodes(), (std::vector<std::uint8_t>{0x00, kChallenge, 0x02}));

  // A form error never reaches the server.
  send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  // Backspace shortened the confirmation, so the local check fails before anything is sent and the
  // count stays at 3.
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(s.status, "The password and its confirmation do not match.");
  EXPECT_EQ(opcodes().size(), 3u);
}

// An account's name counts as taken even with no takenNames in the script.
TEST_F(LoginDialogsFlow, ANameWithAnAccountIsTakenAndItsPasswordStays) {
  test::LoginServerScript script;
  script.accounts = {{"demo", "demo"}};
  start(script);
  typeNewCharacter("demo", "other1", "other1");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().newCharacterScreen->status, "That name is already taken.");
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  app().loginScreens->loginId = "demo";
  // The refused creation left the account's password as it was, so the old one still logs in.
  logIn("demo");
  EXPECT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
}

// The start-up probe passes with the right key. Switching the script afterwards shows each dialog
// repeats the identity check before sending its secrets.
TEST_F(LoginDialogsFlow, AServerThatFailsTheIdentityCheckHearsNoPassword) {
  start(test::LoginServerScript{});
  // The server passed the start-up probe; from now on it signs with a key
  // of its own.
  login->updateScript([](test::LoginServerScript& s) { s.identity = test::IdentityAnswer::WrongKey; });
  typeNewCharacter("Mira", "mira42", "mira42");
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().newCharacterScreen->status, net::kIdentityFailedText);
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));

  typeChangePassword({"demo", "demo", "demo2", "demo2"});
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  // A failed identity check keeps the typed fields.
  EXPECT_EQ(app().changePasswordDialog->status, net::kIdentityFailedText);
  EXPECT_EQ(app().changePasswordDialog->fields[1], "demo");
  // Only 0x00 and the challenge ever reach the server: neither the name check nor the password
  // change was sent.
  for (std::uint8_t op : opcodes()) EXPECT_TRUE(op == 0x00 || op == kChallenge) << int(op);
}

// Each change attempt runs its own identity check, so two attempts give six requests.
TEST_F(LoginDialogsFlow, AChangedPasswordWipesTheFieldsAndIsTheOneThatLogsIn) {
  test::LoginServerScript script;
  script.accounts = {{"demo", "demo"}};
  script.passwordRefusedText = "Wrong name or password.";
  start(script);

  // A wrong current password: the server's text, the fields kept.
  typeChangePassword({"demo", "nope", "fresh7", "fresh7"});
  // (570, 490) lies inside the OK area at x 533..617, y 476..507.
  send(mouseDownEvent(570, 490));  // OK
  ChangePasswordState& d = *app().changePasswordDialog;
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.status, "Wrong name or password.");
  EXPECT_EQ(d.fields[0], "demo");
  EXPECT_EQ(d.fields[1], "nope");
  EXPECT_EQ(d.fields[3], "fresh7");

  // Corrected: the change goes through and the dialog closes wiped.
  d.focus = 1;
  for (int i = 0; i < 4; ++i) send(keyDownEvent(SDL_SCANCODE_BACKSPACE));
  send(textInputEvent("demo"));
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(d.open) << d.status;
  for (const std::string& f : d.fields) EXPECT_TRUE(f.empty());
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Your password has been successfully changed!");
  EXPECT_TRUE(app().loginScreens->loginStatusOk);
  const std::vector<test::ReceivedRequest> sent = requests();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(opcodes(), (std::vector<std::uint8_t>{0x00, kChallenge, 0x26, 0x00, kChallenge, 0x26}));
  // The change carries name, current and new password; the confirmation stays local.
  EXPECT_EQ(sent.back().texts, (std::vector<std::string>{"demo", "demo", "fresh7"}));  // no confirmation

  send(keyDownEvent(SDL_SCANCODE_SPACE));  // dismisses the message
  app().loginScreens->loginId = "demo";
  logIn("demo");
  // The old password is now refused, with the server's text after "Login rejected: ".
  EXPECT_EQ(app().screenState, kScreenLogin);
  EXPECT_EQ(app().loginScreens->loginFormMessage, "Login rejected: Wrong name or password.");
  // The message is dismissed and the form closed so logIn opens it afresh.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  logIn("fresh7");
  EXPECT_EQ(app().screenState, kScreenInGame) << app().loginScreens->loginFormMessage;
}

}  // namespace
}  // namespace tavrin::core
