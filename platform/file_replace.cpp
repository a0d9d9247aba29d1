/*
 * POSIX helpers for writing a file fully before it replaces another. OutputFile creates, writes,
 * syncs and closes a new file; moveReplacing can then rename it over the target and sync the
 * folder. fileFacts reports what stat sees.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"

namespace tavrin::platform {

FileFacts fileFacts(const std::string& path) {
  FileFacts facts;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return facts;
  facts.exists = true;
  facts.isRegular = S_ISREG(st.st_mode);
  facts.isDirectory = S_ISDIR(st.st_mode);
  facts.size = static_cast<std::uint64_t>(st.st_size);
  // Keeps the permission, set-id and sticky bits and drops the file type.
  facts.permissions = static_cast<unsigned>(st.st_mode) & 07777u;
  return facts;
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(const std::string& path, unsigned permissions) {
  close();
  ::unlink(path.c_str());  // a left-over file of the same name goes first
  // O_EXCL fails when anything, a symbolic link included, still stands at the path, for example
  // when the unlink above failed.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
               static_cast<mode_t>(permissions));
  return fd_ >= 0;
}

bool OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure so the loop cannot spin; partial writes advance the
    // pointer and continue.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool OutputFile::setPermissions(unsigned permissions) {
  return fd_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(permissions & 07777u)) == 0;
}

bool OutputFile::flushAndClose() {
  if (fd_ < 0) return false;
  const bool synced = ::fsync(fd_) == 0;
  // The descriptor is closed and forgotten even when fsync fails.
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return synced && closed;
}

void OutputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool moveReplacing(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  const int dir = ::open(directoryOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);  // best effort: the move itself has happened
    ::close(dir);
  }
  return true;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace tavrin::platform
