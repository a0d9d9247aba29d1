/*
 * Small helpers for '/'-separated path strings, plus a stat check; executableDirectory builds on
 * executablePath and directoryOf.
 */
#include "platform/paths.h"

#include <sys/stat.h>

#include "platform/self_process.h"

namespace tavrin::platform {

std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // Examples: "/opt/app/bin" gives "/opt/app", "/bin" gives "/", and both "bin" and "" give ".".
  if (path.empty() || slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string executableDirectory() {
  const std::string self = executablePath();
  return self.empty() ? "." : directoryOf(self);
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // A trailing '/' is not doubled: "/tmp/" and "a" give "/tmp/a". An empty dir yields the bare
  // name.
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as one; a missing path gives
  // false.
  if (::stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

std::string programPath(const std::string& dir, const char* programName) {
#ifdef _WIN32
  return joinPath(dir, std::string(programName) + ".exe");
#else
  return joinPath(dir, programName);
#endif
}

}  // namespace tavrin::platform
