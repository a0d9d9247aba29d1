// An exclusive lock on a lock file, held through an open descriptor (flock).
// The system drops it when the holder closes the file or dies.
#pragma once

#include <cstdint>
#include <string>

namespace tavrin::platform {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens (creating when needed) the lock file. False when it cannot be
  // opened; the object then holds nothing.
  bool open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }

  // Takes the lock without waiting.
  bool tryLock();
  // Takes the lock, waiting up to timeoutMs for another holder to let go.
  bool lockFor(std::uint32_t timeoutMs);
  bool isLocked() const { return locked_; }
  // Lets go of the lock (when held) and closes the file.
  void close();

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace tavrin::platform
