// State of the small modal windows: the throw confirmation, the notice box
// and the link dialog (the logout confirmation and the disconnected dialog
// are one flag each), and the check a link passes before it is opened.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "client/windows/window_kit.h"

namespace tavrin::core {

// The box and buttons shared by the logout, throw and disconnected dialogs.
inline constexpr SDL_Rect kConfirmBox{410, 265, 460, 190};
inline constexpr SDL_Rect kConfirmLeftButton{460, 377, 140, 50};
inline constexpr SDL_Rect kConfirmRightButton{680, 377, 140, 50};

// One message line of a confirmation: its text, top y and colour.
struct ConfirmLine {
  std::string text;
  int y = 0;
  Color colour = 0xffffffffu;
};

struct ThrowConfirmState {
  bool open = false;
  int slot = 0;         // the inventory slot asked about; 0 none
  int seenCounter = 0;  // last GameSession::throwPromptCounter taken over
  SDL_Rect yesRect{0, 0, 0, 0};
  SDL_Rect noRect{0, 0, 0, 0};
};

// The notice box; its open flag and queue are Application::noticeBoxOpen and
// Application::noticeQueue.
struct NoticeBoxState {
  std::string text;
  int firstLine = 0;
  int lineCount = 0;
  int visibleLines = 0;
  SDL_Rect trackRect{0, 0, 0, 0};
  SDL_Rect thumbRect{0, 0, 0, 0};
  bool thumbDragging = false;
  int thumbGrab = 0;
  WindowPlacement placement;
  SDL_Rect boxRect{0, 0, 0, 0};
  SDL_Rect okRect{0, 0, 0, 0};
};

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
