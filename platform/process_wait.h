// Waiting for another process (not necessarily a child) to end.
#pragma once

#include <cstdint>

namespace tavrin::platform {

enum class ProcessWait {
  Ended,     // the process ended while we waited
  TimedOut,  // still running after the time-out
  NotFound,  // no such process, or it cannot be watched
};

// Waits up to timeoutMs for the process `pid` to end.
ProcessWait waitForProcessExit(long pid, std::uint32_t timeoutMs);

}  // namespace tavrin::platform
