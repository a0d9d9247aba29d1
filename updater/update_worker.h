// The updater's background work: one updater per installation, wait for the
// client, fetch and check the update list, download what differs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "updater/server_settings.h"

namespace tavrin::updater {

// Texts of the error boxes.
inline constexpr const char* kDownloadFailedText =
    "A file could not be downloaded.\nPlease check your connection and try again.";
inline constexpr const char* kMismatchText =
    "A downloaded file did not match the update list and was discarded.\nPlease try again later.";
inline constexpr const char* kWriteFailedText =
    "Could not write to the game folder.\nTry running the patcher again.";
inline constexpr const char* kReplaceFailedText =
    "Could not replace a game file.\nClose Tavrin Kelmo if it is running, then try again.";

struct UpdateContext {
  std::string folder;            // the game folder
  UpdateServer server;
  bool serverValid = true;       // false: the settings were unusable; nothing is fetched
  std::uint32_t manifestTimeoutMs = 5000;
  std::uint32_t fileTimeoutMs = 0;        // 0: the default time-outs
  std::uint32_t instanceWaitMs = 120000;  // for another updater
  std::uint32_t clientWaitMs = 10000;     // for the client that started us
  // Pauses that let the player read a status; tests pass a no-op.
  std::function<void(std::uint32_t)> pause;
  // Shows an error box (by default queued for the window thread).
  std::function<void(const std::string&)> showError;
};

// The context of a normal run in `folder` with the installation's settings.
UpdateContext defaultUpdateContext(const std::string& folder);

// The worker thread's body. Reports everything through the status record;
// ends with markDone.
void updateWorker(const UpdateContext& context);

}  // namespace tavrin::updater
