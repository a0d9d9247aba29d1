/*
 * Replaces the running updater's file with a waiting new copy through two renames, then hands the
 * process over to it; it also starts the game client. swapInNewCopy moves the running file aside
 * to the ".old" name before moving the new copy into its place. When the second move fails, it
 * moves the old file back.
 */
#include "updater/self_update.h"

#include "config/build_settings.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/self_process.h"
#include "updater/game_paths.h"

namespace tavrin::updater {

SwapResult swapInNewCopy(const std::string& folder, const std::string& ownPath) {
  const std::string base = platform::joinPath(folder, selfListPath());
  const std::string newCopy = base + ".new";
  const std::string oldCopy = base + ".old";
  const platform::FileFacts waiting = platform::fileFacts(newCopy);
  if (!waiting.exists) return SwapResult::NoNewCopy;
  // A waiting path that is not a regular file, or an empty own path, counts as a failure rather
  // than as no copy.
  if (!waiting.isRegular || ownPath.empty()) return SwapResult::Failed;

  platform::removeFile(oldCopy);
  if (!platform::moveReplacing(ownPath, oldCopy)) return SwapResult::Failed;
  if (!platform::moveReplacing(newCopy, ownPath)) {
    platform::moveReplacing(oldCopy, ownPath);
    return SwapResult::Failed;
  }
  return SwapResult::Swapped;
}

void replaceSelf() {
  const std::string folder = gameFolder();
  const std::string ownPath = platform::executablePath();
  if (swapInNewCopy(folder, ownPath) != SwapResult::Swapped) return;
  // Only returns when the new copy could not be started; its file stays in
  // place for the next start.
  platform::runInPlace(ownPath, folder);
}

bool startClient(const std::string& folder) {
  const std::string client = platform::programPath(folder, config::kClientProgramName);
  // The variable is set in this process's own environment just before the start.
  platform::setEnv(config::kPatchedEnvVar, "1");
  return platform::startProcess(client, {client}, folder) >= 0;
}

}  // namespace tavrin::updater
