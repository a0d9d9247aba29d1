/*
 * Waits for any process by its pid through a Linux pid file descriptor, which becomes readable
 * when the process ends; poll on that descriptor provides the time-out.
 */
#include "platform/process_wait.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tavrin::platform {

ProcessWait waitForProcessExit(long pid, std::uint32_t timeoutMs) {
  if (pid <= 0) return ProcessWait::NotFound;
  // pidfd_open is called through syscall; a pid that does not exist, or a kernel without this
  // call, gives NotFound.
  const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0u);
  if (fd < 0) return ProcessWait::NotFound;

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ProcessWait result = ProcessWait::TimedOut;
  for (;;) {
    // The time left is recomputed after each interrupted poll, so signals do not stretch the wait
    // past the deadline. Once the deadline is reached, the last poll does not block, and a
    // timeoutMs of 0 makes a single check.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    const int rc = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (rc > 0) {
      result = ProcessWait::Ended;
      break;
    }
    if (rc == 0) break;
    if (errno != EINTR) {
      result = ProcessWait::NotFound;
      break;
    }
  }
  ::close(static_cast<int>(fd));
  return result;
}

}  // namespace tavrin::platform
