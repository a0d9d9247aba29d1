// Shared pieces of the network tests.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "client/net/game_session.h"
#include "client/net/net_timing.h"
#include "tests/support/testserver/login_server.h"

namespace tavrin::test {

// Frame read time-out for tests where the peer answers, and the short one for
// tests where it stays silent on purpose.
inline constexpr int kAnsweringPeerTimeoutMs = 2000;
inline constexpr int kSilentPeerTimeoutMs = 150;

// Short read and connect time-outs so that silent peers cost milliseconds.
inline net::NetTiming fastTiming(int frameTimeoutMs = kAnsweringPeerTimeoutMs) {
  net::NetTiming timing;
  timing.frameReadTimeoutMs = frameTimeoutMs;
  timing.connectTimeoutMs = 1000;
  timing.connectRetryWindowMs = 0;  // one attempt
  return timing;
}

inline net::ExchangeOptions optionsFor(const LoginServer& server,
                                      int frameTimeoutMs = kAnsweringPeerTimeoutMs) {
  net::ExchangeOptions options;
  options.serverKey = server.keys().publicKey;
  options.timing = fastTiming(frameTimeoutMs);
  return options;
}

// A session pointed at a test server's key, with short time-outs.
inline void pointAt(net::GameSession& session, const LoginServer& server,
                    int frameTimeoutMs = kAnsweringPeerTimeoutMs) {
  session.setServerKey(server.keys().publicKey);
  session.setTiming(fastTiming(frameTimeoutMs));
}

inline constexpr const char* kLocalHost = "127.0.0.1";

}  // namespace tavrin::test
