// The clock a test hands to a client whose peer is one of the test servers.
// It keeps to real time while the server is at work, however slowly a loaded
// machine lets it answer, and leaps a day ahead at every reading once the
// server has fallen silent on purpose: the client's time-out for an answer
// that will never come then passes at its next look at the clock, instead of
// after a real wait that a slow answer could also outlast.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace tavrin::test {

class SilenceClock {
 public:
  using Clock = std::chrono::steady_clock;

  // From now on every reading leaps. The server calls it only once all it
  // sent has reached the client (ServerConnection::waitUntilDelivered), so
  // no answer that did come is lost to the leap.
  void fallSilent() { state_->silent.store(true); }
  bool silent() const { return state_->silent.load(); }

  // The clock itself; it may outlive this object.
  std::function<Clock::time_point()> function() const;

 private:
  struct State {
    std::atomic<bool> silent{false};
    std::atomic<Clock::rep> leap{0};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tavrin::test
