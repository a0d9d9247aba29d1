// Start-up of the mouse cursors: the interface cursor, the plain cursor and
// the eight-frame animated cursor (as system cursors when the system takes
// colour cursors, else as textures drawn by the frame render), and the
// pointer position the software cursor is drawn at.
#include <string>

#include "client/shell/application.h"

namespace tavrin::core {
namespace {

constexpr int kAnimatedCursorFrames = 8;

std::string animatedCursorPath(int i) { return "assets/cursors/anim/normal" + std::to_string(i) + ".png"; }

}  // namespace

void Application::loadCursors() {
  if (SDL_Surface* surface = loadSurface("assets/ui/cursor.png")) {
    uiCursor = SDL_CreateColorCursor(surface, 10, 5);
    SDL_FreeSurface(surface);
    if (uiCursor) SDL_SetCursor(uiCursor);
  }
  if (SDL_Surface* surface = loadSurface("assets/cursors/normal.png")) {
    plainCursor = SDL_CreateColorCursor(surface, 0, 0);
    SDL_FreeSurface(surface);
  }
  currentCursor = uiCursor;

  cursorFrames.clear();
  for (int i = 0; i < kAnimatedCursorFrames; ++i) {
    try {
      cursorFrames.push_back(&textures->load(animatedCursorPath(i)));
    } catch (const std::exception&) {
      cursorFrames.clear();
      break;
    }
  }
  cursorFramesReady = cursorFrames.size() == kAnimatedCursorFrames;

  if (cursorFramesReady) {
    for (int i = 0; i < kAnimatedCursorFrames; ++i) {
      SDL_Surface* surface = loadSurface(animatedCursorPath(i));
      if (!surface) break;
      SDL_Cursor* cursor = SDL_CreateColorCursor(surface, cursorHotSpot.x, cursorHotSpot.y);
      SDL_FreeSurface(surface);
      if (!cursor) break;
      systemCursorFrames.push_back(cursor);
    }
    if (systemCursorFrames.size() != kAnimatedCursorFrames) {
      for (SDL_Cursor* c : systemCursorFrames) SDL_FreeCursor(c);
      systemCursorFrames.clear();
    }
  }
  systemCursorFramesReady = systemCursorFrames.size() == kAnimatedCursorFrames;
  systemCursorIndex = -1;
  // Textures but no system cursors: the frame render draws the cursor.
  if (cursorFramesReady && !systemCursorFramesReady) SDL_ShowCursor(0);
}

void Application::takePointerFromMouseState() {
  if (!renderer) return;
  int windowX = 0;
  int windowY = 0;
  SDL_GetMouseState(&windowX, &windowY);
  // SDL keeps the mouse state in window coordinates; the canvas is mapped
  // onto the window by the renderer's logical size.
  float logicalX = 0.0f;
  float logicalY = 0.0f;
  SDL_RenderWindowToLogical(renderer->get(), windowX, windowY, &logicalX, &logicalY);
  mouseX = static_cast<int>(logicalX);
  mouseY = static_cast<int>(logicalY);
}

void Application::releaseCursors() {
  if (uiCursor || plainCursor || !systemCursorFrames.empty()) {
    SDL_SetCursor(nullptr);
    currentCursor = nullptr;
  }
  for (SDL_Cursor* c : systemCursorFrames) SDL_FreeCursor(c);
  systemCursorFrames.clear();
  systemCursorFramesReady = false;
  if (uiCursor) SDL_FreeCursor(uiCursor);
  uiCursor = nullptr;
  if (plainCursor) SDL_FreeCursor(plainCursor);
  plainCursor = nullptr;
}

}  // namespace tavrin::core
