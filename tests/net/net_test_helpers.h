// Shared pieces of the network tests.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/net/game_session.h"
#include "client/net/net_timing.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/login_server.h"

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

}  // namespace tavrin::test
