/*
 * Wraps an flock lock file: open gets a descriptor, tryLock or lockFor takes the exclusive lock,
 * and close or the destructor releases both.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tavrin::platform {

FileLock::~FileLock() { close(); }

bool FileLock::open(const std::string& path) {
  close();
  // O_NOFOLLOW makes the open fail when the path is a symbolic link.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  return fd_ >= 0;
}

bool FileLock::tryLock() {
  if (fd_ < 0) return false;
  if (locked_) return true;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  locked_ = rc == 0;
  return locked_;
}

bool FileLock::lockFor(std::uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (tryLock()) return true;
    if (fd_ < 0) return false;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Polls every 20 ms, cutting the last sleep to the deadline; a timeout of 0 gives a single
    // try.
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(20), deadline - now));
  }
}

void FileLock::close() {
  if (fd_ >= 0) {
    if (locked_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  fd_ = -1;
  locked_ = false;
}

}  // namespace tavrin::platform
