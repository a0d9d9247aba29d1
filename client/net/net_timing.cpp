/*
 * Pauses through the injected sleep when one is set, and otherwise really sleeps.
 */
#include "client/net/net_timing.h"

#include <thread>

namespace tavrin::net {

void NetTiming::pause(std::chrono::milliseconds span) const {
  if (sleep) {
    sleep(span);
  } else {
    std::this_thread::sleep_for(span);
  }
}

}  // namespace tavrin::net
