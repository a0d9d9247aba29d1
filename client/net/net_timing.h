// Time-outs and the clock of the blocking network exchanges. The defaults are
// the protocol's; tests shorten them or drive the clock themselves.
#pragma once

#include <chrono>
#include <functional>

#include "client/net/server_identity.h"

namespace tavrin::net {

struct NetTiming {
  using Clock = std::chrono::steady_clock;

  int connectTimeoutMs = 20000;      // one connect attempt
  int connectRetryWindowMs = 9000;   // connect attempts stop once this has passed
  int connectRetryDelayMs = 350;     // pause between connect attempts
  int frameReadTimeoutMs = 20000;    // each of the two reads of a frame
  int mapEntryTimeoutMs = 15000;     // the whole map-server entry loop
  int mapEntryReadWaitMs = 150;      // each wait for data inside the entry loop
  int mapEntryQuietMs = 300;         // a verified entry ends after this long without data

  // Both empty: the steady clock and a real sleep.
  std::function<Clock::time_point()> clock;
  std::function<void(std::chrono::milliseconds)> sleep;

  Clock::time_point now() const { return clock ? clock() : Clock::now(); }
  void pause(std::chrono::milliseconds span) const;
};

// What the login-server exchanges need besides their arguments: the key the
// server must prove it holds, and the timing.
struct ExchangeOptions {
  ServerPublicKey serverKey = builtInServerKey();
  NetTiming timing;
};

}  // namespace tavrin::net
