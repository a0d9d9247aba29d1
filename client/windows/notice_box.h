// The notice box: the server's notices one at a time from a queue, with a
// scrollbar for long ones, movable by dragging.
#pragma once

#include <SDL.h>

#include <string>

#include "client/windows/window_kit.h"

namespace tavrin::core {

// Its open flag and queue are ConfirmationsState::noticeBoxOpen and
// ConfirmationsState::noticeQueue (confirmations_state.h).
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

// The box or its scrollbar thumb is being dragged.
inline bool dragUnderWay(const NoticeBoxState& box) { return box.placement.dragging || box.thumbDragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(NoticeBoxState& box) { box.placement.dragging = box.thumbDragging = false; }

}  // namespace tavrin::core
