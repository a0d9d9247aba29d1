// A login server for tests, speaking the login protocol on loopback: the
// greeting, the version handshake, the identity check, login with the
// map-server hand-off, the name check, character creation and the password
// change. A script sets its accounts and answers; any request's answer can be
// replaced by frames of the test's own.
//
// A connection that has not logged in is closed once it has been quiet for
// the script's idle limit. After a login the connection belongs to a player
// in the game and stays open, however quiet, until the client closes it (or
// the server stops): the client takes the loss of its login connection as
// the end of the game session.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/build_settings.h"
#include "tests/support/testserver/created_characters.h"
#include "tests/support/testserver/server_frames.h"
#include "tests/support/testserver/server_keys.h"
#include "tests/support/testserver/silence_clock.h"
#include "tests/support/testserver/test_server.h"

namespace tavrin::test {

enum class IdentityAnswer {
  Signed,       // full 72-byte answer
  Signed69,     // the shortest answer that holds the signature
  Short68,      // one byte short
  WrongKey,     // signed with a key pair of its own
  OtherOpcode,  // the signature under opcode 0x9C
  None,         // no answer, the connection stays open
};

struct LoginServerScript {
  std::optional<Bytes> greeting = greetingFrame();  // nothing: no greeting at all
  std::uint16_t acceptedVersion = config::kClientVersion;
  std::string patchUrl;  // sent with a version refusal
  IdentityAnswer identity = IdentityAnswer::Signed;

  std::map<std::string, std::string> accounts;  // login name -> password
  bool acceptAnyLogin = false;
  std::string loginRefusal = "Wrong name or password.";
  std::string handoffHost = "127.0.0.1";
  std::uint16_t handoffPort = 2001;

  std::set<std::string> takenNames;
  // Where a character made here is kept with its look, for the map server
  // (whose script holds the same) to dress it in; none: the look is not kept.
  std::shared_ptr<CreatedCharacters> createdCharacters;
  std::string nameTakenText = "That name is already taken.";
  std::string createdText = "Character created.";
  std::string passwordChangedText = "Password changed.";
  std::string passwordRefusedText = "Wrong name or password.";

  // Frames sent in place of the server's own answer to a request, by request
  // opcode (0x00 version, 0x9A challenge, 0x03 login, 0x02 name check, 0x04
  // creation, 0x26 password change). An empty list answers nothing.
  std::map<std::uint8_t, std::vector<Bytes>> replies;
  // Request opcodes after whose answer the server closes the connection.
  std::set<std::uint8_t> closeAfter;

  // Seconds a connection that has not logged in may stay quiet.
  double idleLimitSeconds = 30.0;
  // The clock of the idle check, in seconds; the steady clock when empty.
  // Tests give a simulated one.
  std::function<double()> clock;
  // Request opcodes after whose answer the server falls silent although the
  // client waits for more (a hand-off that never follows the acceptance).
  // It also falls silent by itself when it sends no greeting or leaves a
  // request without any answer.
  std::set<std::uint8_t> silentAfter;
};

// One request as the server read it, unscrambled.
struct ReceivedRequest {
  std::uint8_t opcode = 0;
  Bytes frame;
  std::vector<std::string> texts;  // counted texts of login, name check, password change
};

class LoginServer {
 public:
  explicit LoginServer(LoginServerScript script = {}, TestKeyPair keys = TestKeyPair::generate(),
                       std::uint16_t port = 0);
  ~LoginServer();

  std::uint16_t port() const { return server_.port(); }
  const TestKeyPair& keys() const { return keys_; }
  // The clock for the client's timing: the client's time-outs pass at once
  // once this server has fallen silent (it then stays silent: a test that
  // talks on after a silence starts another server).
  std::function<SilenceClock::Clock::time_point()> clock() const { return silence_.function(); }
  bool fellSilent() const { return silence_.silent(); }
  int connections() const { return server_.connectionsAccepted(); }

  std::vector<ReceivedRequest> requests() const;
  std::vector<std::uint8_t> requestOpcodes() const;
  // Connections open now, and those of them that logged in.
  int openConnections() const;
  int loggedInConnections() const;
  // Waits until every open connection has run its idle check at a clock
  // reading of `clockSeconds` or later; false when that took timeoutMs.
  bool waitForIdleCheck(double clockSeconds, int timeoutMs = 20000) const;
  // Waits until `count` connections are open; false when that took timeoutMs.
  bool waitForOpenConnections(int count, int timeoutMs = 20000) const;
  // Changes the script for connections accepted from now on.
  void updateScript(const std::function<void(LoginServerScript&)>& change);
  void stop() { server_.stop(); }

 private:
  void serve(ServerConnection& connection);
  // A name that passed the check on this connection, for the creation request.
  struct PendingCharacter {
    std::string name;
    std::string password;
  };
  // What the idle check knows of one open connection.
  struct OpenConnection {
    bool loggedIn = false;
    double checkedAt = -1.0;  // clock reading of its last idle check
  };
  bool answer(ServerConnection& connection, LoginServerScript& script, ReceivedRequest& request,
              PendingCharacter& pending, OpenConnection& open);
  void record(const ReceivedRequest& request);
  void noteIdleCheck(OpenConnection& open, double now);
  void fallSilent(ServerConnection& connection);

  TestKeyPair keys_;
  TestKeyPair otherKeys_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  LoginServerScript script_;
  std::vector<ReceivedRequest> requests_;
  std::list<OpenConnection> open_;
  SilenceClock silence_;
  TestServer server_;  // last: its threads use the members above
};

}  // namespace tavrin::test
