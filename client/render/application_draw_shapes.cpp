// Rounded panels and the software-drawn animated cursor.
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/cursor_state.h"

namespace tavrin::core {

void Application::drawRoundedBox(const SDL_Rect& rect, int radius, Color fill, Color border) {
  if (!renderer || rect.w <= 0 || rect.h <= 0) return;
  SDL_Renderer* r = renderer->get();
  const int radiusUsed = roundedBoxRadius(rect.w, rect.h, radius);
  const auto line = [&](Color c, int x0, int x1, int y) {
    SDL_SetRenderDrawColor(r, colorR(c), colorG(c), colorB(c), colorA(c));
    SDL_RenderDrawLine(r, x0, y, x1, y);
  };
  const auto point = [&](Color c, int x, int y) {
    SDL_SetRenderDrawColor(r, colorR(c), colorG(c), colorB(c), colorA(c));
    SDL_RenderDrawPoint(r, x, y);
  };
  // Starting from row 0's own inset means the first row never counts as stepping outward.
  int previousInset = roundedBoxInset(0, rect.h, radiusUsed);
  for (int i = 0; i < rect.h; ++i) {
    const int inset = roundedBoxInset(i, rect.h, radiusUsed);
    const int left = rect.x + inset;
    const int right = rect.x + rect.w - inset - 1;
    const int y = rect.y + i;
    if (right >= left) {
      // The first and last rows are solid border lines across their whole span.
      if (i == 0 || i == rect.h - 1) {
        line(border, left, right, y);
      } else {
        // The fill leaves one pixel on each side for the border points, so a row only one or two
        // pixels wide gets no fill.
        if (right - left > 1) line(fill, left + 1, right - 1, y);
        point(border, left, y);
        point(border, right, y);
        // Where the inset shrinks from the row above, the outline jumps outward; for example, from
        // inset 3 to inset 1, horizontal border runs from the new edge back to the old inset close
        // the gap so the corner stays connected.
        if (inset < previousInset) {
          line(border, left, rect.x + previousInset, y);
          line(border, rect.x + rect.w - 1 - previousInset, right, y);
        }
      }
    }
    previousInset = inset;
  }
}

void Application::drawAnimatedCursor() {
  // The software cursor is drawn only when no system cursor frames took over and its own frames
  // are loaded.
  if (cursors->systemCursorFramesReady || !cursors->cursorFramesReady || !renderer || cursors->cursorFrames.empty()) return;
  const int index = cursorFrameIndex(cursors->cursorClock, static_cast<int>(cursors->cursorFrames.size()));
  const Texture* frame = cursors->cursorFrames[static_cast<std::size_t>(index)];
  if (frame == nullptr) return;
  // Offset by the hot spot, so the hot spot sits exactly under the mouse position.
  renderer->draw(*frame, mouseX - cursors->cursorHotSpot.x, mouseY - cursors->cursorHotSpot.y);
}

}  // namespace tavrin::core
