// Shared pieces of the network tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "client/net/game_session.h"
#include "client/net/net_timing.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/login_server.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::test {

// One connect attempt, which may take a generous 10 s (an attempt waits at
// least one retry pause). Frame reads keep their 20 s: a real wait that any
// answer outruns however loaded the machine is, while a server that falls
// silent on purpose makes it pass at once through its clock (timingFor).
inline net::NetTiming fastTiming() {
  net::NetTiming timing;
  timing.connectTimeoutMs = 10000;
  timing.connectRetryWindowMs = 0;
  timing.connectRetryDelayMs = 10000;
  return timing;
}

// fastTiming on the clock of a test login server.
inline net::NetTiming timingFor(const LoginServer& server) {
  net::NetTiming timing = fastTiming();
  timing.clock = server.clock();
  return timing;
}

inline net::ExchangeOptions optionsFor(const LoginServer& server) {
  net::ExchangeOptions options;
  options.serverKey = server.keys().publicKey;
  options.timing = timingFor(server);
  return options;
}

// A session pointed at a test server's key and clock.
inline void pointAt(net::GameSession& session, const LoginServer& server) {
  session.setServerKey(server.keys().publicKey);
  session.setTiming(timingFor(server));
}

inline constexpr const char* kLocalHost = "127.0.0.1";

// A map server playing `script` behind a login server that takes any login
// and hands it off to that map server.
inline void startMapAndLogin(const MapServerScript& script, const TestKeyPair& keys, std::unique_ptr<MapServer>& map,
                             std::unique_ptr<LoginServer>& login) {
  map = std::make_unique<MapServer>(script, keys);
  LoginServerScript loginScript;
  loginScript.acceptAnyLogin = true;
  loginScript.handoffPort = map->port();
  login = std::make_unique<LoginServer>(loginScript, keys);
}

// Logs `session` in as "hero" through `login` and enters the map server as
// "Hero", on `timing` with a short map entry read wait.
inline ::testing::AssertionResult enterAsHero(net::GameSession& session, const LoginServer& login,
                                              const TestKeyPair& keys, net::NetTiming timing = fastTiming()) {
  session.setServerKey(keys.publicKey);
  timing.mapEntryReadWaitMs = 20;
  session.setTiming(timing);
  if (const int code = session.login(kLocalHost, login.port(), 750, "hero", "pw").code; code != 0) {
    return ::testing::AssertionFailure() << "login answered " << code;
  }
  if (const int code = session.enterMapServer("Hero").code; code != 0) {
    return ::testing::AssertionFailure() << "map entry answered " << code;
  }
  return ::testing::AssertionSuccess();
}

// Runs `session`'s network pump until `done` holds; false only past the
// event bound.
template <typename Done>
bool pumpUntil(net::GameSession& session, Done done) {
  return eventually([&] {
    session.pumpNetwork();
    return done();
  });
}

}  // namespace tavrin::test
