// The mouse cursors: the system cursors and the animated software cursor.
#pragma once

#include <SDL.h>

#include <vector>

#include "client/render/texture.h"

namespace tavrin::core {

struct CursorState {
  SDL_Cursor* uiCursor = nullptr;
  SDL_Cursor* plainCursor = nullptr;
  SDL_Cursor* currentCursor = nullptr;
  std::vector<Texture*> cursorFrames;
  bool cursorFramesReady = false;
  SDL_Point cursorHotSpot{1, 0};
  std::vector<SDL_Cursor*> systemCursorFrames;
  bool systemCursorFramesReady = false;
  int systemCursorIndex = -1;
  double cursorClock = 0.0;
};

}  // namespace tavrin::core
