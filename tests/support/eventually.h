// Waiting in a test for what another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

namespace tavrin::test {

// A bound that no machine load reaches; a test that passes it has failed.
inline constexpr std::chrono::seconds kEventBound{30};

// Polls `done` (every `step`) until it holds; false only after `bound`.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds bound = kEventBound,
                std::chrono::milliseconds step = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace tavrin::test
