// Shared pieces of the network tests.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/net/game_session.h"
#include "client/net/net_timing.h"
#include "tests/support/testserver/login_server.h"

namespace tavrin::test {

// Short read and connect time-outs so that silent peers cost milliseconds.
inline net::NetTiming fastTiming(int frameTimeoutMs = 300) {
  net::NetTiming timing;
  timing.frameReadTimeoutMs = frameTimeoutMs;
  timing.connectTimeoutMs = 1000;
  timing.connectRetryWindowMs = 0;  // one attempt
  return timing;
}

inline net::ExchangeOptions optionsFor(const LoginServer& server, int frameTimeoutMs = 300) {
  net::ExchangeOptions options;
  options.serverKey = server.keys().publicKey;
  options.timing = fastTiming(frameTimeoutMs);
  return options;
}

// A session pointed at a test server's key, with short time-outs.
inline void pointAt(net::GameSession& session, const LoginServer& server, int frameTimeoutMs = 300) {
  session.setServerKey(server.keys().publicKey);
  session.setTiming(fastTiming(frameTimeoutMs));
}

inline constexpr const char* kLocalHost = "127.0.0.1";

}  // namespace tavrin::test
