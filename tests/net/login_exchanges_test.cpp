/*
 * Runs the login-side exchanges against a scripted local login server: the version handshake,
 * login with its map-server handoff, password change and character creation. Each test fills a
 * LoginServerScript, starts a LoginServer on a loopback port, runs one exchange and checks the
 * result code, the message, whether the connection is still open and the opcodes the server
 * recorded in arrival order. Across these tests, code 0 is success, 1 is a refusal by the server
 * and 2 is an error or rejected input. Connect retries run on a stepped clock, so no real time
 * passes while waiting.
 */
#include "client/net/login_exchanges.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/net/game_session.h"
#include "client/net/login_frames.h"
#include "client/net/packet_cipher.h"
#include "config/build_settings.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/testserver/login_server.h"

namespace tavrin::net {
namespace {

using test::IdentityAnswer;
using test::LoginServer;
using test::LoginServerScript;
using test::kLocalHost;

constexpr std::uint16_t kVersion = config::kClientVersion;

// --- Reaching the server and agreeing on the version -------------------------

TEST(HandshakeTest, AcceptedVersionLeavesTheConnectionOpen) {
  LoginServer server;
  TcpConnection connection;
  const ExchangeResult r =
      connectAndHandshake(connection, kLocalHost, server.port(), kVersion, test::timingFor(server));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.message, "Server accepted client version 750.");
  EXPECT_TRUE(connection.isOpen());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The server records the raw request frame, so any change to the handshake request's layout or
  // content shows up here byte for byte.
  EXPECT_EQ(requests[0].frame, (Bytes{0xAA, 0x00, 0x06, 0x00, 0x02, 0xEE, 0, 0, 0}));
}

// A version other than kVersion makes the server refuse with code 1 and closes the connection; a
// patch location is appended to the message only when the server sends one, and even a one-byte
// location is read.
TEST(HandshakeTest, VersionMismatchWithAndWithoutPatchLocation) {
  struct Case {
    std::string patch;
    std::string message;
  };
  const Case cases[] = {
      {"", "Server expects a different client version."},  // a 12-byte answer
      {"https://example.org/patch",
       "Server expects a different client version. Patch URL: https://example.org/patch"},
      {"x", "Server expects a different client version. Patch URL: x"},  // 13 bytes
  };
  for (const Case& c : cases) {
    LoginServerScript script;
    // Any value works here as long as it differs from kVersion.
    script.acceptedVersion = 751;
    script.patchUrl = c.patch;
    LoginServer server(script);
    TcpConnection connection;
    const ExchangeResult r =
        connectAndHandshake(connection, kLocalHost, server.port(), kVersion, test::timingFor(server));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(connection.isOpen());
  }
}

// A missing greeting, a greeting with the wrong marker, no version answer and a 4-byte answer all
// end with code 2 and a closed connection.
TEST(HandshakeTest, MissingOrShortAnswersAreErrors) {
  struct Case {
    const char* name;
    std::function<void(LoginServerScript&)> script;
    std::string message;
  };
  const Case cases[] = {
      {"no greeting", [](LoginServerScript& s) { s.greeting.reset(); },
       "Did not receive the expected greeting from the server."},
      {"greeting without marker", [](LoginServerScript& s) { s.greeting = Bytes{0x55, 0, 0}; },
       "Did not receive the expected greeting from the server."},
      {"no version answer", [](LoginServerScript& s) { s.replies[0x00] = {}; },
       "Server response was too short to be a valid handshake reply."},
      {"4-byte version answer", [](LoginServerScript& s) { s.replies[0x00] = {Bytes{0xAA, 0, 1, 0}}; },
       "Server response was too short to be a valid handshake reply."},
  };
  for (const Case& c : cases) {
    LoginServerScript script;
    c.script(script);
    LoginServer server(script);
    TcpConnection connection;
    const ExchangeResult r =
        connectAndHandshake(connection, kLocalHost, server.port(), kVersion, test::timingFor(server));
    EXPECT_EQ(r.code, 2) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_FALSE(connection.isOpen()) << c.name;
  }
}

// A clock that moves only when the exchange pauses between connect attempts.
struct SteppedClock {
  std::chrono::steady_clock::time_point now{};
  int pauses = 0;
  std::function<void(int)> onPause;

  NetTiming timing() {
    NetTiming t = test::fastTiming();
    t.connectRetryWindowMs = 9000;
    t.connectRetryDelayMs = 350;
    // Both lambdas capture this, so the clock must outlive every exchange that uses the returned
    // timing.
    t.clock = [this] { return now; };
    t.sleep = [this](std::chrono::milliseconds span) {
      now += span;
      ++pauses;
      if (onPause) onPause(pauses);
    };
    return t;
  }
};

// With a 9000 ms window and a 350 ms delay, 26 pauses bring the clock to 9100 ms, past the window;
// an attempt still follows that last pause, so the message reports 27 attempts, one more than the
// pauses.
TEST(HandshakeTest, UnreachableServerIsRetriedEvery350MsFor9Seconds) {
  SteppedClock clock;
  TcpConnection connection;
  const ExchangeResult r = connectAndHandshake(connection, kLocalHost, test::unusedLoopbackPort(),
                                               kVersion, clock.timing());
  EXPECT_EQ(r.code, 2);
  // Attempts at 0, 350, ..., 9100 ms: the one at 9100 is the last.
  EXPECT_EQ(clock.pauses, 26);
  // rfind from position 0 returning 0 is a starts-with check.
  EXPECT_EQ(r.message.rfind("Failed to connect to 127.0.0.1: ", 0), 0u) << r.message;
  EXPECT_NE(r.message.find(" (27 percobaan)"), std::string::npos) << r.message;
  // 15 is the length of the suffix, so the count must end the message rather than appear inside
  // it.
  EXPECT_EQ(r.message.substr(r.message.size() - 15), " (27 percobaan)");
}

// The port is found free first; the server starts inside the second pause, so the attempts at 0
// and 350 ms fail, the one at 700 ms connects and no third pause happens.
TEST(HandshakeTest, ServerThatComesUpDuringTheRetriesIsReached) {
  const std::uint16_t port = test::unusedLoopbackPort();
  std::unique_ptr<LoginServer> server;
  SteppedClock clock;
  clock.onPause = [&](int pauses) {
    if (pauses == 2) server = std::make_unique<LoginServer>(LoginServerScript{}, test::TestKeyPair::generate(), port);
  };
  TcpConnection connection;
  const ExchangeResult r = connectAndHandshake(connection, kLocalHost, port, kVersion, clock.timing());
  EXPECT_EQ(r.code, 0) << r.message;
  EXPECT_EQ(clock.pauses, 2);
  connection.close();
}

// --- Login ---------------------------------------------------------------------

class LoginTest : public ::testing::Test {
 protected:
  // Every script gets the Tester/secret1 account; each call replaces the previous server, so loops
  // get a fresh server per case.
  void start(LoginServerScript script = {}) {
    script.accounts["Tester"] = "secret1";
    server = std::make_unique<LoginServer>(script);
    test::pointAt(session, *server);
  }
  LoginResult login(const std::string& name = "Tester", const std::string& password = "secret1") {
    return session.login(kLocalHost, server->port(), kVersion, name, password);
  }

  std::unique_ptr<LoginServer> server;
  GameSession session;
};

// The handoff address comes from the script; after an accepted login the login connection stays
// open, and pollLoginConnection returns false while nothing has been lost.
TEST_F(LoginTest, AcceptedLoginReceivesTheMapServerHandoff) {
  LoginServerScript script;
  script.handoffHost = "10.20.30.40";
  script.handoffPort = 2345;
  start(script);
  const LoginResult r = login();
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.message, "Login accepted.");
  EXPECT_EQ(r.detail, "");
  EXPECT_TRUE(session.loggedIn);
  EXPECT_TRUE(session.handoffReady);
  EXPECT_EQ(session.handoffHost, "10.20.30.40");
  EXPECT_EQ(session.handoffPort, 2345);
  EXPECT_EQ(session.ownName, "Tester");
  EXPECT_TRUE(session.loginConnection.isOpen());
  EXPECT_FALSE(session.pollLoginConnection());

  const auto requests = server->requests();
  // ASSERT guards the indexing of requests[2] below; the third request is the login itself.
  ASSERT_EQ(server->requestOpcodes(), (std::vector<std::uint8_t>{0x00, 0x9A, 0x03}));
  EXPECT_EQ(requests[2].texts, (std::vector<std::string>{"Tester", "secret1"}));
  EXPECT_EQ(requests[2].frame[4], 0);  // sequence byte on the login connection

  // A second login while logged in is an error and opens no new connection, as connections() stays
  // at 1.
  const LoginResult again = login();
  EXPECT_EQ(again.code, 2);
  EXPECT_EQ(again.message, "Already logged in - log out first.");
  EXPECT_TRUE(session.loggedIn);
  EXPECT_EQ(server->connections(), 1);
}

TEST_F(LoginTest, RefusalShowsTheServerTextOrTheDefault) {
  struct Case {
    std::vector<Bytes> reply;
    std::string message;
  };
  // Both frames are well formed but unusable as a refusal text: one's counted text runs past the
  // frame, the other carries opcode 0x05; each still counts as a refusal (code 1) with the default
  // message.
  Bytes overlong = test::serverFrame(0x02, 2, Bytes{0, 200, 'a', 'b'}, test::Scramble::StaticKey);
  Bytes otherOpcode = test::serverFrame(0x05, 2, Bytes{0, 2, 'n', 'o'}, test::Scramble::StaticKey);
  const Case cases[] = {
      {{test::loginRefusedFrame("Wrong name or password.")}, "Wrong name or password."},
      {{test::loginRefusedFrame("")}, "Server rejected the login attempt."},
      {{overlong}, "Server rejected the login attempt."},  // counted text runs past the frame
      {{otherOpcode}, "Server rejected the login attempt."},
  };
  for (const Case& c : cases) {
    LoginServerScript script;
    script.replies[0x03] = c.reply;
    start(script);
    const LoginResult r = login();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(session.loggedIn);
    EXPECT_FALSE(session.loginConnection.isOpen());
  }
}

TEST_F(LoginTest, WrongPasswordIsRefusedByTheServer) {
  start();
  const LoginResult r = login("Tester", "nope");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.message, "Wrong name or password.");
}

// A login accepted without a usable handoff still succeeds with code 0; detail says why the
// handoff is absent and handoffReady stays false.
TEST_F(LoginTest, HandoffThatIsMissingOrTooShortStillLogsIn) {
  Bytes nineBytes{0xAA, 0x00, 0x06, 0x03, 1, 2, 3, 4, 5};
  {
    LoginServerScript script;
    script.replies[0x03] = {test::loginAcceptedFrame(), nineBytes};
    start(script);
    const LoginResult r = login();
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(r.message, "Login accepted.");
    EXPECT_EQ(r.detail, "9 bytes - too short to hold IP/port");
    EXPECT_TRUE(session.loggedIn);
    EXPECT_FALSE(session.handoffReady);
    EXPECT_TRUE(session.loginConnection.isOpen());
    // Closing here lets the second block start logged out; otherwise its login would be refused as
    // already logged in.
    session.closeLoginConnection();
  }
  {
    LoginServerScript script;
    script.replies[0x03] = {test::loginAcceptedFrame()};
    // The server sends the accepted frame and then nothing, so the client's wait for the handoff
    // frame times out.
    script.silentAfter.insert(0x03);
    start(script);
    const LoginResult r = login();
    EXPECT_EQ(r.code, 0) << r.message;
    EXPECT_EQ(r.detail, "no second packet arrived (timed out or connection idle)");
    EXPECT_TRUE(session.loggedIn);
    EXPECT_FALSE(session.handoffReady);
    EXPECT_FALSE(session.loginConnection.isOpen());  // the time-out closed it
    // The closed connection is reported as a loss on the next poll, which also clears loggedIn.
    EXPECT_TRUE(session.pollLoginConnection());
    EXPECT_FALSE(session.loggedIn);
  }
}

// No answer at all and a 4-byte frame give the same code 2 message and leave the session logged
// out.
TEST_F(LoginTest, NoOrMalformedAnswerIsAnError) {
  for (const std::vector<Bytes>& reply :
       {std::vector<Bytes>{}, std::vector<Bytes>{Bytes{0xAA, 0x00, 0x01, 0x02}}}) {
    LoginServerScript script;
    script.replies[0x03] = reply;
    start(script);
    const LoginResult r = login();
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.message, "No response (or a malformed one) came back from the server.");
    EXPECT_FALSE(session.loggedIn);
    EXPECT_FALSE(session.loginConnection.isOpen());
  }
}

// Names and passwords go out with 1-byte lengths, so 255 bytes is the longest that fits.
TEST_F(LoginTest, NameLengthLimitIs255Bytes) {
  LoginServerScript script;
  script.acceptAnyLogin = true;
  start(script);
  const std::string longest(255, 'n');
  ASSERT_EQ(login(longest, "pw").code, 0);  // the requests below are not empty
  ASSERT_EQ(server->requests().back().texts.at(0), longest);
  // Closing lets the next login run instead of being refused as already logged in.
  session.closeLoginConnection();

  const LoginResult r = login(std::string(256, 'n'), "pw");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.message, "Username/password too long to fit this protocol's 1-byte length fields.");
  // The last recorded opcode is the second attempt's 0x9A, not the first login's 0x03, so the
  // over-long attempt got through the identity check but sent no login request.
  EXPECT_EQ(server->requestOpcodes().back(), 0x9A);  // the second login never went out
  EXPECT_EQ(login("n", std::string(256, 'p')).code, 2);
}

// Each failed identity answer ends with code 2 and a closed connection, and the server records
// only the handshake and identity opcodes, so the password is never sent.
TEST_F(LoginTest, FailedIdentityCheckStopsBeforeThePasswordIsSent) {
  for (IdentityAnswer answer : {IdentityAnswer::WrongKey, IdentityAnswer::Short68,
                                IdentityAnswer::OtherOpcode, IdentityAnswer::None}) {
    LoginServerScript script;
    script.identity = answer;
    start(script);
    const LoginResult r = login();
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.message, "Could not establish a connection to the game server.");
    EXPECT_FALSE(session.loggedIn);
    EXPECT_FALSE(session.loginConnection.isOpen());
    EXPECT_EQ(server->requestOpcodes(), (std::vector<std::uint8_t>{0x00, 0x9A}));
  }
}

// Signed69 is accepted while Short68 above is refused, which fixes the shortest answer the client
// takes.
TEST_F(LoginTest, ShortestValidIdentityAnswerIsAccepted) {
  LoginServerScript script;
  script.identity = IdentityAnswer::Signed69;
  start(script);
  EXPECT_EQ(login().code, 0);
}

// Login reports a version mismatch as a refusal (code 1); other handshake failures, such as a
// missing greeting, stay errors (code 2).
TEST_F(LoginTest, VersionMismatchIsARefusalOtherHandshakeFailuresAreErrors) {
  LoginServerScript script;
  script.acceptedVersion = 800;
  start(script);
  LoginResult r = login();
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.message, "Server expects a different client version.");

  LoginServerScript silent;
  silent.greeting.reset();
  // The first login failed, so the session is not logged in and start can simply swap in the
  // silent server.
  start(silent);
  r = login();
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.message, "Did not receive the expected greeting from the server.");
}

// The server closes the connection right after the login answer; polling repeats until the loss is
// seen.
TEST_F(LoginTest, LostLoginConnectionIsReportedOnceAndForgetsTheHandoff) {
  LoginServerScript script;
  script.closeAfter.insert(0x03);
  start(script);
  ASSERT_EQ(login().code, 0);
  ASSERT_TRUE(session.handoffReady);
  EXPECT_TRUE(test::eventually([&] { return session.pollLoginConnection(); }));
  EXPECT_FALSE(session.loggedIn);
  EXPECT_FALSE(session.handoffReady);
  EXPECT_EQ(session.handoffHost, "");
  EXPECT_EQ(session.handoffPort, 0);
  // The loss is reported only once: after it, the next poll returns false.
  EXPECT_FALSE(session.pollLoginConnection());
}

// Closing while logged out does nothing; after a login it clears loggedIn and the handoff, and a
// later login works again.
TEST_F(LoginTest, ClosingTheLoginConnectionForgetsTheHandoff) {
  start();
  session.closeLoginConnection();  // not logged in: nothing happens
  ASSERT_EQ(login().code, 0);
  session.closeLoginConnection();
  EXPECT_FALSE(session.loggedIn);
  EXPECT_FALSE(session.handoffReady);
  EXPECT_FALSE(session.loginConnection.isOpen());
  EXPECT_EQ(login().code, 0);  // and may log in again
}

TEST(LoginSettingsTest, SessionDefaultsToTheBuildSettings) {
  GameSession session;
  EXPECT_EQ(session.loginHost(), "127.0.0.1");
  EXPECT_EQ(defaultServerAddress(), config::kDefaultLoginServerAddress);
  EXPECT_EQ(session.serverKey(), builtInServerKey());
  session.setLoginHost("192.0.2.7");
  EXPECT_EQ(session.loginHost(), "192.0.2.7");
  // Changing the host leaves the server key in the exchange options at the built-in key.
  EXPECT_EQ(session.exchangeOptions().serverKey, builtInServerKey());
}

// --- Password change -------------------------------------------------------------

class PasswordChangeTest : public ::testing::Test {
 protected:
  // The old password defaults to the correct one, and the new one is always "newpass".
  ExchangeResult change(LoginServerScript script, const std::string& password = "secret1") {
    script.accounts["Tester"] = "secret1";
    server = std::make_unique<LoginServer>(script);
    return changePassword(kLocalHost, server->port(), kVersion, "Tester", password, "newpass",
                          test::optionsFor(*server));
  }
  std::unique_ptr<LoginServer> server;
};

// Port 1 and default options are used because every case must fail input checks before any
// connection; empty fields are checked, then lengths over 255 bytes.
TEST_F(PasswordChangeTest, InputIsCheckedBeforeConnecting) {
  const std::string l256(256, 'x');
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {"", "a", "b", "Name, password and new password are all required."},
      {"a", "", "b", "Name, password and new password are all required."},
      {"a", "b", "", "Name, password and new password are all required."},
      {l256, "a", "b", "Those values are too long for this protocol's 1-byte length fields."},
      {"a", "b", l256, "Those values are too long for this protocol's 1-byte length fields."},
  };
  for (const auto& [name, pw, next, message] : cases) {
    const ExchangeResult r = changePassword(kLocalHost, 1, kVersion, name, pw, next);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.message, message);
  }
}

// Cases without custom replies use the server's own handling; the others replace its reply to
// opcode 0x26, the password-change request.
TEST_F(PasswordChangeTest, ServerAnswers) {
  struct Case {
    std::vector<Bytes> reply;  // empty optional: the server's own answer
    bool custom;
    std::string password;
    int code;
    std::string message;
  };
  // A result of 0 or nonzero decides success or refusal; an empty text falls back to a default
  // message, a missing, too-short or wrong-opcode answer is code 2, and a counted text running
  // past the frame still yields a refusal with the default text.
  const Case cases[] = {
      {{}, false, "secret1", 0, "Password changed."},
      {{}, false, "wrong", 1, "Wrong name or password."},
      {{test::messageReplyFrame(0, "")}, true, "secret1", 0, "Your password has been changed."},
      {{test::messageReplyFrame(3, "")}, true, "secret1", 1, "The server refused the change."},
      {{}, true, "secret1", 2, "The server did not answer the change-password request."},
      {{Bytes{0xAA, 0x00, 0x04, 0x02, 0, 0, 0}}, true, "secret1", 2,
       "The server's answer was too short to read."},
      {{test::serverFrame(0x0A, 0, Bytes{0, 2, 'h', 'i'}, test::Scramble::StaticKey)}, true,
       "secret1", 2, "The server answered with something other than a message."},
      // A counted text longer than the frame is not read past its end.
      {{test::serverFrame(0x02, 0, Bytes{1, 250, 'x'}, test::Scramble::StaticKey)}, true, "secret1",
       1, "The server refused the change."},
  };
  for (const Case& c : cases) {
    LoginServerScript script;
    if (c.custom) script.replies[0x26] = c.reply;
    const ExchangeResult r = change(script, c.password);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.message, c.message);
  }
  // Only the last case's server remains; it shows the request carries the name, old password and
  // new password in that order.
  ASSERT_FALSE(server->requests().empty());
  EXPECT_EQ(server->requests().back().texts,
            (std::vector<std::string>{"Tester", "secret1", "newpass"}));
}

// Unlike login, the password change treats a version mismatch as an error (code 2).
TEST_F(PasswordChangeTest, VersionMismatchIsAnErrorHere) {
  LoginServerScript script;
  script.acceptedVersion = 1;
  const ExchangeResult r = change(script);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.message, "Server expects a different client version.");
}

TEST_F(PasswordChangeTest, PasswordsGoOnlyToAServerThatProvedItsIdentity) {
  LoginServerScript script;
  script.identity = IdentityAnswer::WrongKey;
  const ExchangeResult r = change(script);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.message, "Could not establish a connection to the game server.");
  EXPECT_EQ(server->requestOpcodes(), (std::vector<std::uint8_t>{0x00, 0x9A}));
}

// --- Character creation ------------------------------------------------------------

class CreateCharacterTest : public ::testing::Test {
 protected:
  // Every call uses the name Newbie, password pass12 and appearance values 1 to 6.
  CreateCharacterResult create(LoginServerScript script) {
    server = std::make_unique<LoginServer>(script);
    return createCharacter(kLocalHost, server->port(), kVersion, "Newbie", "pass12", 1, 2, 3, 4, 5,
                           6, test::optionsFor(*server));
  }
  std::unique_ptr<LoginServer> server;
};

// The checks run in order: name length 3 to 12, name letters only, password length 3 to 8,
// password letters and digits only; "Ab c" with password "x" reports the name fault first.
TEST_F(CreateCharacterTest, InputIsCheckedInOrderBeforeConnecting) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"Ab", "pass", "A name must be 3 to 12 characters long."},
      {"Abcdefghijklm", "pass", "A name must be 3 to 12 characters long."},
      {"Ab1", "pass", "A name may use letters only - no digits, spaces or symbols."},
      {"Ab c", "x", "A name may use letters only - no digits, spaces or symbols."},
      {"Abc", "pa", "A password must be 3 to 8 characters long."},
      {"Abc", "pass45678", "A password must be 3 to 8 characters long."},
      {"Abc", "pa-s", "A password may use letters and digits only."},
  };
  for (const auto& [name, pw, message] : cases) {
    const CreateCharacterResult r = createCharacter(kLocalHost, 1, kVersion, name, pw, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.code, 2) << name;
    EXPECT_FALSE(r.nameAccepted);
    EXPECT_EQ(r.message, message) << name << "/" << pw;
  }
}

// The recorded opcodes show the handshake, the identity check, a name check carrying name and
// password, then the creation request; the six values appear in order in the 16-byte creation
// frame, with a zero byte before 1 and another before 6.
TEST_F(CreateCharacterTest, CreatesAndSendsTheAppearanceBytes) {
  const CreateCharacterResult r = create({});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.nameAccepted);
  EXPECT_EQ(r.message, "Character created.");
  const auto requests = server->requests();
  ASSERT_EQ(server->requestOpcodes(), (std::vector<std::uint8_t>{0x00, 0x9A, 0x02, 0x04}));
  EXPECT_EQ(requests[2].texts, (std::vector<std::string>{"Newbie", "pass12"}));
  const Bytes& frame = requests[3].frame;
  ASSERT_EQ(frame.size(), 16u);
  EXPECT_EQ(Bytes(frame.begin() + 5, frame.begin() + 13), (Bytes{0, 1, 2, 3, 4, 5, 0, 6}));
}

// nameAccepted tells whether the name check passed before the outcome; a failure at the name check
// leaves it false, any outcome of the creation step leaves it true.
TEST_F(CreateCharacterTest, ServerAnswers) {
  struct Case {
    std::function<void(LoginServerScript&)> script;
    int code;
    bool nameAccepted;
    std::string message;
  };
  // A nonzero creation result with empty text gives the default refusal, with text it shows the
  // server's text; no answer to either step, or a 6-byte name-check frame, is code 2.
  const Case cases[] = {
      {[](LoginServerScript& s) { s.takenNames.insert("Newbie"); }, 1, false,
       "That name is already taken."},
      {[](LoginServerScript& s) { s.replies[0x02] = {test::messageReplyFrame(1, "")}; }, 1, false,
       "That name cannot be used."},
      {[](LoginServerScript& s) { s.replies[0x02] = {}; }, 2, false,
       "The server did not answer the name check."},
      {[](LoginServerScript& s) { s.replies[0x02] = {Bytes{0xAA, 0x00, 0x03, 0x02, 0, 0}}; }, 2,
       false, "The server did not answer the name check."},
      {[](LoginServerScript& s) { s.replies[0x04] = {test::messageReplyFrame(1, "")}; }, 1, true,
       "The server refused to create the character."},
      {[](LoginServerScript& s) { s.replies[0x04] = {test::messageReplyFrame(1, "No more room.")}; },
       1, true, "No more room."},
      {[](LoginServerScript& s) { s.replies[0x04] = {test::messageReplyFrame(0, "")}; }, 0, true,
       "Your character has been created."},
      {[](LoginServerScript& s) { s.replies[0x04] = {}; }, 2, true,
       "The server did not answer the creation request."},
  };
  for (const Case& c : cases) {
    LoginServerScript script;
    c.script(script);
    const CreateCharacterResult r = create(script);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.nameAccepted, c.nameAccepted) << c.message;
    EXPECT_EQ(r.message, c.message);
  }
}

// Without an identity answer the exchange stops after opcode 0x9A, before name or password go out.
TEST_F(CreateCharacterTest, PasswordsGoOnlyToAServerThatProvedItsIdentity) {
  LoginServerScript script;
  script.identity = IdentityAnswer::None;
  const CreateCharacterResult r = create(script);
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(r.nameAccepted);
  EXPECT_EQ(r.message, "Could not establish a connection to the game server.");
  EXPECT_EQ(server->requestOpcodes(), (std::vector<std::uint8_t>{0x00, 0x9A}));
}

// Logging in against the same server shows the created account was stored with its password.
TEST_F(CreateCharacterTest, CreatedCharacterCanLogIn) {
  ASSERT_EQ(create({}).code, 0);
  GameSession session;
  test::pointAt(session, *server);
  EXPECT_EQ(session.login(kLocalHost, server->port(), kVersion, "Newbie", "pass12").code, 0);
}

}  // namespace
}  // namespace tavrin::net
