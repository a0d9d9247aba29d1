// The logout confirmation, the notice box queue, the disconnected notice and
// the link opener.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrin::core {

struct ConfirmationsState {
  // The disconnected notice: shown after a lost connection until dismissed.
  bool disconnectedNoticeShown = false;
  // Stand-ins for the state of screens and windows that are built later;
  // the connection-loss handler clears them.
  bool logoutConfirmOpen = false;
  bool noticeBoxOpen = false;
  std::vector<std::string> noticeQueue;  // oldest first
  // Opens a link in the system browser; 0 on success (SDL_OpenURL).
  std::function<int(const char*)> urlOpener = [](const char* url) { return SDL_OpenURL(url); };
};

}  // namespace tavrin::core
