// The confirmations: the box and buttons the logout, throw and disconnected
// dialogs share, their message lines, and the throw confirmation's state
// (the logout confirmation and the disconnected dialog are one flag each,
// in confirmations_state.h). The notice box and the link dialog have their
// own headers.
#pragma once

#include <SDL.h>

#include <string>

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

}  // namespace tavrin::core
