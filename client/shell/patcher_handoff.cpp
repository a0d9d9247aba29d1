/*
 * Decides at start-up whether to hand control to the updater program in the installation folder
 * and, when it does, starts it with environment variables marking the hand-off. runPatcherHandOff
 * only supplies the executable's folder to runPatcherHandOffFrom, which does the work. A true
 * result means the updater process was started.
 */
#include "client/shell/patcher_handoff.h"

#include <cstring>
#include <string>

#include "config/build_settings.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace tavrin::core {

bool runPatcherHandOff(int argc, char** argv) {
  return runPatcherHandOffFrom(platform::executableDirectory(), argc, argv);
}

bool runPatcherHandOffFrom(const std::string& dir, int argc, char** argv) {
  bool skip = false;
  // Arguments from index 1 on are checked, and null argv or null entries are passed over. Either
  // "--tanpa-patch" or "--no-patch" anywhere skips the hand-off.
  for (int i = 1; i < argc; ++i) {
    if (!argv || !argv[i]) continue;
    if (std::strcmp(argv[i], "--tanpa-patch") == 0 || std::strcmp(argv[i], "--no-patch") == 0) skip = true;
  }
  const bool alreadyPatched = platform::hasEnv(config::kPatchedEnvVar);
  const std::string updater = platform::programPath(dir, config::kUpdaterProgramName);
  const bool present = platform::isRegularFile(updater);
  // A skip flag, an already set patched variable or a missing updater file each return false
  // before the environment is touched.
  if (skip || alreadyPatched || !present) return false;

  platform::setEnv(config::kPatchedEnvVar, "1");
  platform::setEnv(config::kParentPidEnvVar, std::to_string(platform::currentProcessId()));
  // The updater takes no options: its only argument is its own path.
  if (platform::startProcess(updater, {updater}, dir) >= 0) return true;

  // When startProcess reports failure with a negative result, both variables are removed again
  // before returning false.
  platform::unsetEnv(config::kPatchedEnvVar);
  platform::unsetEnv(config::kParentPidEnvVar);
  return false;
}

}  // namespace tavrin::core
