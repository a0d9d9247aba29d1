// Putting a verified download into the game folder: written under a
// temporary name, flushed, checked again on disk, then moved into place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::updater {

enum class InstallResult {
  Installed,
  WriteFailed,    // the temporary file could not be created, written or checked
  ReplaceFailed,  // it could not be moved over the target
};

struct InstallRequest {
  std::string target;     // where the file belongs
  std::string finalPath;  // where it goes now: the target, or a waiting copy of it
  std::uint64_t size = 0;
  std::string sha256;     // lower-case hex
  bool executable = false;  // a new file is created executable
};

// Writes `bytes` to finalPath + ".part" in pieces of at most 1 MiB, flushes
// it, checks its size and digest on disk and moves it to finalPath. A file
// that replaces an existing target keeps the target's permission bits. On
// any failure the temporary file is removed.
InstallResult installFile(const InstallRequest& request, const std::vector<std::uint8_t>& bytes);

}  // namespace tavrin::updater
