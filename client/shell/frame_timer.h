// Measures the time between frames with the high-resolution counter.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tavrin::core {

struct FrameTimer {
  FrameTimer();
  // Reads the counter and sets lastDelta to the seconds since the last tick
  // (or since construction).
  void tick();

  std::uint64_t frequency = 1;
  std::uint64_t lastCounter = 0;
  double lastDelta = 0.0;
};

}  // namespace tavrin::core
