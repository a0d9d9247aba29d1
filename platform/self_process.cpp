/*
 * Finds the running executable through /proc/self/exe and replaces this process with another
 * program. It changes to that program's working folder first and restores the previous folder when
 * exec fails.
 */
#include "platform/self_process.h"

#include <unistd.h>

#include <vector>

namespace tavrin::platform {

std::string executablePath() {
  std::vector<char> buf(4096, '\0');
  // readlink does not terminate its output, so the returned length n bounds the string.
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

void runInPlace(const std::string& program, const std::string& workDir) {
  const std::string previous = [] {
    std::vector<char> buf(4096, '\0');
    // An unreadable working folder leaves previous empty, and then no restore is tried.
    return ::getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
  }();
  // When the folder cannot be entered, the call returns before any exec and the folder is
  // unchanged.
  if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) return;
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  if (!previous.empty() && ::chdir(previous.c_str()) != 0) {
    // Nothing to do: the caller goes on in the new working folder.
  }
}

}  // namespace tavrin::platform
