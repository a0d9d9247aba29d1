/*
 * The returned clock captures the shared state rather than this object. Once silent, each reading
 * adds another 24 hours to the accumulated offset.
 */
#include "tests/support/testserver/silence_clock.h"

namespace tavrin::test {

std::function<SilenceClock::Clock::time_point()> SilenceClock::function() const {
  return [state = state_] {
    constexpr auto kLeap = std::chrono::duration_cast<Clock::duration>(std::chrono::hours(24));
    Clock::rep leap = state->leap.load();
    if (state->silent.load()) leap = state->leap.fetch_add(kLeap.count()) + kLeap.count();
    return Clock::now() + Clock::duration(leap);
  };
}

}  // namespace tavrin::test
