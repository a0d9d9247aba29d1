/*
 * Turns SDL's performance counter into seconds per frame: construction samples a start point and
 * each tick stores the elapsed delta.
 */
#include "client/shell/frame_timer.h"

namespace tavrin::core {

FrameTimer::FrameTimer()
    : frequency(SDL_GetPerformanceFrequency()), lastCounter(SDL_GetPerformanceCounter()) {
  // Guards tick's division.
  if (frequency == 0) frequency = 1;
}

void FrameTimer::tick() {
  const std::uint64_t now = SDL_GetPerformanceCounter();
  lastDelta = static_cast<double>(now - lastCounter) / static_cast<double>(frequency);
  lastCounter = now;
}

}  // namespace tavrin::core
