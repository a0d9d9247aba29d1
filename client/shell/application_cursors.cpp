// Start-up of the mouse cursors: the interface cursor, the plain cursor and
// the eight-frame animated cursor (as system cursors when the system takes
// colour cursors, else as textures drawn by the frame render), and the
// pointer position the software cursor is drawn at.
#include <string>

#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/shell/cursor_state.h"

namespace tavrin::core {
namespace {

constexpr int kAnimatedCursorFrames = 8;

std::string animatedCursorPath(int i) { return "assets/cursors/anim/normal" + std::to_string(i) + ".png"; }

}  // namespace

void Application::loadCursors() {
  if (SDL_Surface* surface = loadSurface("assets/ui/cursor.png")) {
    cursors->uiCursor = SDL_CreateColorCursor(surface, 10, 5);
    SDL_FreeSurface(surface);
    if (cursors->uiCursor) SDL_SetCursor(cursors->uiCursor);
  }
  if (SDL_Surface* surface = loadSurface("assets/cursors/normal.png")) {
    cursors->plainCursor = SDL_CreateColorCursor(surface, 0, 0);
    SDL_FreeSurface(surface);
  }
  cursors->currentCursor = cursors->uiCursor;

  cursors->cursorFrames.clear();
  for (int i = 0; i < kAnimatedCursorFrames; ++i) {
    try {
      cursors->cursorFrames.push_back(&textures->load(animatedCursorPath(i)));
    } catch (const std::exception&) {
      cursors->cursorFrames.clear();
      break;
    }
  }
  cursors->cursorFramesReady = cursors->cursorFrames.size() == kAnimatedCursorFrames;

  if (cursors->cursorFramesReady) {
    for (int i = 0; i < kAnimatedCursorFrames; ++i) {
      SDL_Surface* surface = loadSurface(animatedCursorPath(i));
      if (!surface) break;
      SDL_Cursor* cursor = SDL_CreateColorCursor(surface, cursors->cursorHotSpot.x, cursors->cursorHotSpot.y);
      SDL_FreeSurface(surface);
      if (!cursor) break;
      cursors->systemCursorFrames.push_back(cursor);
    }
    if (cursors->systemCursorFrames.size() != kAnimatedCursorFrames) {
      for (SDL_Cursor* c : cursors->systemCursorFrames) SDL_FreeCursor(c);
      cursors->systemCursorFrames.clear();
    }
  }
  cursors->systemCursorFramesReady = cursors->systemCursorFrames.size() == kAnimatedCursorFrames;
  cursors->systemCursorIndex = -1;
  // Textures but no system cursors: the frame render draws the cursor.
  if (cursors->cursorFramesReady && !cursors->systemCursorFramesReady) SDL_ShowCursor(0);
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
  if (cursors->uiCursor || cursors->plainCursor || !cursors->systemCursorFrames.empty()) {
    SDL_SetCursor(nullptr);
    cursors->currentCursor = nullptr;
  }
  for (SDL_Cursor* c : cursors->systemCursorFrames) SDL_FreeCursor(c);
  cursors->systemCursorFrames.clear();
  cursors->systemCursorFramesReady = false;
  if (cursors->uiCursor) SDL_FreeCursor(cursors->uiCursor);
  cursors->uiCursor = nullptr;
  if (cursors->plainCursor) SDL_FreeCursor(cursors->plainCursor);
  cursors->plainCursor = nullptr;
}

}  // namespace tavrin::core
