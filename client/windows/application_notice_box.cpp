// The notice box: the server's notices one at a time from a queue, with a
// scrollbar for long ones, movable by dragging.
#include <SDL.h>

#include <algorithm>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/notice_box.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// At most 22 lines show at once; longer notices scroll.
constexpr int kNoticeMaxLines = 22;
constexpr int kNoticeLineHeight = 20;

// Returns 0 when there is no usable font or the line is empty. Bold lines are measured with the
// bold face.
int styledWidth(const resource::Font* font, const StyledLine& line) {
  if (!font || !font->get() || line.text.empty()) return 0;
  return (line.bold ? font->bold() : *font).width(line.text);
}

}  // namespace

// Prefers the small font, then the UI font. It returns null when neither is loaded, and the box
// then draws no text.
const resource::Font* Application::noticeFont() const {
  if (smallFont && smallFont->get()) return smallFont.get();
  if (uiFont && uiFont->get()) return uiFont.get();
  return nullptr;
}

// Each notice starts again at the default position and its top line. The queue is first in, first
// out, and an empty queue closes the box.
void Application::showNextNotice() {
  noticeBox->placement.positioned = false;
  endDrags(*noticeBox);
  noticeBox->firstLine = 0;
  if (!confirmations->noticeQueue.empty()) {
    noticeBox->text = confirmations->noticeQueue.front();
    confirmations->noticeQueue.erase(confirmations->noticeQueue.begin());
    confirmations->noticeBoxOpen = true;
  } else {
    confirmations->noticeBoxOpen = false;
    noticeBox->text.clear();
  }
}

void Application::updateNotices() {
  if (!session || session->notices.empty()) return;
  // Session notices are moved into the queue and the session's list is cleared. An open notice is
  // never replaced; new ones wait their turn.
  for (std::string& notice : session->notices) confirmations->noticeQueue.push_back(std::move(notice));
  session->notices.clear();
  if (!confirmations->noticeBoxOpen) showNextNotice();
}

void Application::renderNoticeBox() {
  if (!confirmations->noticeBoxOpen || !renderer) return;
  NoticeBoxState& box = *noticeBox;
  const resource::Font* font = noticeFont();

  // Text is wrapped at 308 px first. Only if that gives more than 22 lines is it wrapped again at
  // 289 px, leaving room for the scrollbar.
  std::vector<StyledLine> lines = wrapStyledLines(font, box.text, 308);
  bool scrollable = false;
  if (lines.size() > static_cast<std::size_t>(kNoticeMaxLines)) {
    lines = wrapStyledLines(font, box.text, 289);
    scrollable = lines.size() > static_cast<std::size_t>(kNoticeMaxLines);
  }
  // Empty text still gets one blank line, so the box keeps a height.
  if (lines.empty()) lines.push_back({});
  box.lineCount = static_cast<int>(lines.size());
  box.visibleLines = std::min(box.lineCount, kNoticeMaxLines);
  const int maxFirst = std::max(box.lineCount - box.visibleLines, 0);
  // Re-clamped each frame because the line count can change with the text or the font.
  box.firstLine = std::clamp(box.firstLine, 0, maxFirst);

  int widest = 0;
  for (const StyledLine& line : lines) widest = std::max(widest, styledWidth(font, line));
  // The widest line, at least 62 px, plus 32 px of margin or 51 px with a scrollbar, limited to 98
  // to 340 px. A 200 px widest line without a scrollbar gives 232, so the box is 248 px wide.
  const int contentW = std::clamp(std::max(widest, 62) + (scrollable ? 51 : 32), 98, 340);
  const int boxW = contentW + 16;
  const int rowsH = box.visibleLines * kNoticeLineHeight;
  // Three lines give 60 + 74 = 134 px.
  const int boxH = rowsH + 74;
  // The first position is centred on the canvas.
  placeWindow(box.placement, boxW, boxH, (kCanvasWidth - boxW) / 2, (kCanvasHeight - boxH) / 2);
  const int x = box.placement.x;
  const int y = box.placement.y;

  renderer->fillRect(x + 4, y + 5, boxW, boxH, 0x5a000000u);
  renderer->fillRect(x, y, boxW, boxH, 0xff306596u);
  drawBevelBorder(*this, x, y, boxW, boxH, 0xff4e8abcu, 0xff1e4268u, 2);
  renderer->drawRect(x, y, boxW, boxH, 0xff12263cu);
  renderer->fillRect(x + 8, y + 8, contentW, rowsH + 58, 0xff97c1d6u);
  renderer->drawRect(x + 8, y + 8, contentW, rowsH + 58, 0xff84afc6u);
  drawBevelBorder(*this, x + 8, y + 8, contentW, rowsH + 58, 0xff1e4268u, 0xff4e8abcu, 1);
  renderer->drawRect(x + 7, y + 7, contentW + 2, rowsH + 60, 0xff12263cu);

  if (font) {
    for (int i = 0; i < box.visibleLines; ++i) {
      // The clamp above keeps firstLine + i below lineCount.
      const StyledLine& line = lines[static_cast<std::size_t>(box.firstLine + i)];
      if (line.text.empty()) continue;
      if (const Texture* text = renderer->text(line.bold ? font->bold() : *font, line.text, 0xff122236u)) {
        renderer->draw(*text, x + 24, y + 21 + kNoticeLineHeight * i);
      }
    }
  }

  box.trackRect = SDL_Rect{0, 0, 0, 0};
  box.thumbRect = SDL_Rect{0, 0, 0, 0};
  if (scrollable) {
    const SDL_Rect track{x + contentW - 13, y + 21, 13, rowsH};
    drawScrollbar(track, box.lineCount, box.visibleLines, box.firstLine, box.trackRect, box.thumbRect, 1, 1);
    // When drawScrollbar leaves the track empty, a plain scrollbar is drawn here and its
    // rectangles are stored for the mouse.
    if (box.trackRect.w <= 0) {
      renderer->fillRect(track.x, track.y, track.w, track.h, 0xff84afc6u);
      renderer->drawRect(track.x, track.y, track.w, track.h, 0xff1e4268u);
      const int thumbH = std::max(12, box.visibleLines * track.h / std::max(box.lineCount, 1));
      // For example, with a 440 px track, 44 lines and 22 visible, the thumb is 220 px high; with
      // firstLine 11 out of 22 it sits 220 * 11 / 22 = 110 px down.
      const int thumbY = track.y + std::max(track.h - thumbH, 0) * box.firstLine / std::max(maxFirst, 1);
      const SDL_Rect thumb{track.x + 1, thumbY, std::max(track.w - 2, 3), thumbH};
      renderer->fillRect(thumb.x, thumb.y, thumb.w, thumb.h, 0xff306596u);
      drawBevelBorder(*this, thumb.x, thumb.y, thumb.w, thumb.h, 0xff4e8abcu, 0xff1e4268u, 1);
      box.trackRect = track;
      box.thumbRect = thumb;
    }
  }

  box.okRect = SDL_Rect{x + (contentW - 46) / 2, y + rowsH + 31, 62, 22};
  const SDL_Rect& ok = box.okRect;
  renderer->fillRect(ok.x, ok.y, ok.w, ok.h, 0xffbec8cau);
  drawBevelBorder(*this, ok.x, ok.y, ok.w, ok.h, 0xffe6eef0u, 0xff6e7678u, 2);
  renderer->drawRect(ok.x, ok.y, ok.w, ok.h, 0xff505658u);
  renderer->drawRect(ok.x + 3, ok.y + 3, 56, 16, 0xff8c2018u);
  if (const Texture* label = font ? renderer->text(*font, "OK", 0xff141414u) : nullptr) {
    renderer->draw(*label, ok.x + (ok.w - label->width()) / 2, ok.y + (ok.h - label->height()) / 2);
  }
  // Stored for clicks, drags, the wheel and noticeBoxDrawnAt.
  box.boxRect = SDL_Rect{x, y, boxW, boxH};
}

bool Application::handleNoticeBoxKey(const SDL_Event& event) {
  // While the box is open, every key is consumed. Return, Escape and keypad Enter move on to the
  // next notice.
  if (!confirmations->noticeBoxOpen || event.type != SDL_KEYDOWN) return false;
  NoticeBoxState& box = *noticeBox;
  const SDL_Scancode k = event.key.keysym.scancode;
  if (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_ESCAPE || k == SDL_SCANCODE_KP_ENTER) {
    showNextNotice();
    return true;
  }
  if (box.lineCount > box.visibleLines) {
    const int maxFirst = box.lineCount - box.visibleLines;
    // One page is the visible count minus one: 21 lines when 22 are shown.
    const int page = std::max(box.visibleLines - 1, 1);
    int first = box.firstLine;
    switch (k) {
      case SDL_SCANCODE_HOME: first = 0; break;
      case SDL_SCANCODE_END: first = maxFirst; break;
      case SDL_SCANCODE_PAGEUP: first -= page; break;
      case SDL_SCANCODE_PAGEDOWN: first += page; break;
      case SDL_SCANCODE_UP: first -= 1; break;
      case SDL_SCANCODE_DOWN: first += 1; break;
      default: break;
    }
    box.firstLine = std::clamp(first, 0, maxFirst);
  }
  return true;
}

bool Application::handleNoticeBoxMouse(const SDL_Event& event) {
  NoticeBoxState& box = *noticeBox;
  const int maxFirst = std::max(box.lineCount - box.visibleLines, 0);
  const bool scrollable = box.lineCount > box.visibleLines;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      // Any left click while open is consumed, even outside the box. The checks run in order: OK,
      // then thumb, then track, then drag.
      if (!confirmations->noticeBoxOpen || event.button.button != SDL_BUTTON_LEFT) return false;
      const int x = event.button.x;
      const int y = event.button.y;
      if (pointInRect(box.okRect, x, y)) {
        showNextNotice();
      } else if (scrollable && box.thumbRect.w > 0 && pointInRect(box.thumbRect, x, y)) {
        box.thumbDragging = true;
        box.thumbGrab = y - box.thumbRect.y;
      } else if (scrollable && box.trackRect.w > 0 && pointInRect(box.trackRect, x, y)) {
        // Track presses page by the full visible count here.
        const int step = std::max(box.visibleLines, 1);
        box.firstLine = std::clamp(box.firstLine + (y < box.thumbRect.y ? -step : step), 0, maxFirst);
      } else if (pointInRect(box.boxRect, x, y)) {
        beginWindowDrag(box.placement, x, y);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (!confirmations->noticeBoxOpen) return false;
      if (box.thumbDragging) {
        const int travel = std::max(box.trackRect.h - box.thumbRect.h, 1);
        const int first = (event.motion.y - box.thumbGrab - box.trackRect.y) * maxFirst / travel;
        box.firstLine = std::clamp(first, 0, maxFirst);
        return true;
      }
      return dragWindow(box.placement, event.motion.x, event.motion.y);
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      // Reports whether a drag actually ended. Both drags are cleared even when the box is closed.
      const bool ended = box.thumbDragging || box.placement.dragging;
      box.thumbDragging = false;
      box.placement.dragging = false;
      return ended;
    }
    case SDL_MOUSEWHEEL: {
      // The wheel carries no position: the last logical pointer position.
      if (!confirmations->noticeBoxOpen || !pointInRect(box.boxRect, mouseX, mouseY)) return false;
      if (scrollable) box.firstLine = std::clamp(box.firstLine - event.wheel.y, 0, maxFirst);
      return true;
    }
    default:
      return false;
  }
}

bool Application::noticeBoxDragUnderWay() const { return confirmations->noticeBoxOpen && dragUnderWay(*noticeBox); }

void Application::endNoticeBoxDrags() { endDrags(*noticeBox); }

bool Application::noticeBoxDrawnAt(int x, int y) const {
  return confirmations->noticeBoxOpen && pointInRect(noticeBox->boxRect, x, y);
}

}  // namespace tavrin::core
