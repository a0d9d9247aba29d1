// The updater's own replacement by a newer copy, and the start of the client.
#pragma once

#include <string>

namespace tavrin::updater {

inline constexpr const char* kClientStartFailedText =
    "Could not start Tavrin Kelmo.exe.\nIs it in the same folder as the patcher?";

enum class SwapResult {
  NoNewCopy,  // nothing waiting
  Swapped,    // the new copy now stands at ownPath, the old one at ".old"
  Failed,     // could not be completed; the running file is back in place
};

// Moves the waiting copy (`folder`/Patcher + ".new") to `ownPath`, the file of
// the running updater, keeping the previous file as `folder`/Patcher + ".old".
SwapResult swapInNewCopy(const std::string& folder, const std::string& ownPath);

// When a new copy waits beside the updater, puts it in place and runs it
// instead of this process (which then ends here). Returns when there is none
// or the swap or the start failed; the update then goes on as this version.
void replaceSelf();

// Starts the client from `folder` with no arguments and
// TAVRIN_KELMO_PATCHED set to "1"; false when it could not be started.
bool startClient(const std::string& folder);

}  // namespace tavrin::updater
