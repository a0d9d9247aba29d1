/*
 * Resolves update-list paths against the updater's own folder and makes the folders a downloaded
 * file needs.
 */
#include "updater/game_paths.h"

#include <sys/stat.h>

#include "config/build_settings.h"
#include "platform/paths.h"

namespace tavrin::updater {

std::string gameFolder() { return platform::executableDirectory(); }

std::string toGamePath(const std::string& folder, const std::string& listPath) {
  return platform::joinPath(folder, listPath);
}

void createParentDirectories(const std::string& filePath) {
  const auto last = filePath.find_last_of('/');
  if (filePath.empty() || last == std::string::npos) return;
  const std::string parent = filePath.substr(0, last);
  // For the parent "a/b" this makes "a" and then "a/b". Starting at 1 skips the empty prefix of a
  // path that begins with '/'. A path without any '/' makes nothing.
  for (std::size_t i = 1; i <= parent.size(); ++i) {
    if (i == parent.size() || parent[i] == '/') {
      ::mkdir(parent.substr(0, i).c_str(), 0755);  // an existing folder is fine
    }
  }
}

std::string selfListPath() { return platform::programPath("", config::kUpdaterProgramName); }

}  // namespace tavrin::updater
