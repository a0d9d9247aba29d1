// The link dialog: a link sent by the server, shown with its check result
// and opened in the system browser only on the player's press; and the
// check a link passes before it is opened.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace tavrin::core {

struct LinkDialogState {
  bool open = false;
  int seenCounter = 0;  // last GameSession::webLinkCounter taken over
  std::string url;
  bool urlValid = false;
  bool openFailed = false;
  std::vector<std::string> urlLines;  // wrapped once per link
  SDL_Rect dialogRect{0, 0, 0, 0};
  SDL_Rect openRect{0, 0, 0, 0};  // zero when the link is not valid
  SDL_Rect closeRect{0, 0, 0, 0};
};

// 1..2048 bytes, none a space, a control byte or DEL, an "http://" or
// "https://" prefix (any case) with something after it.
bool isOpenableUrl(const std::string& url);

}  // namespace tavrin::core
