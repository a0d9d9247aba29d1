// The timed requests of the game update and the change counters it follows.
#pragma once

namespace tavrin::core {

struct TimedRequestsState {
  // Timed requests of the game update.
  int statusRequestsPending = 0;
  double statusRequestTimer = 0.0;
  double statusRefreshTimer = 0.0;
  int statusValueSeen = 0;
  double groupRefreshTimer = 0.0;  // countdown to the group page's next request
  double namesRequestTimer = 0.5;
  int shakeCounterSeen = 0;
};

}  // namespace tavrin::core
