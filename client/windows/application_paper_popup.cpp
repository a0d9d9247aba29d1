// The paper popup: a read-only sheet with wrapped, styled text and a
// scrollbar, or an editable sheet whose text goes back on closing after a
// change.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/paper_popup.h"
#include "client/windows/text_boxes.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Colours of the plain sheet, its text and its selection; the art path is loaded through the
// texture cache on the first render.
constexpr Color kPaperFill = 0xf5a8d0e2u;
constexpr Color kPaperBorder = 0xff3a6078u;
constexpr Color kPaperText = 0xff0e202eu;
constexpr Color kPaperSelection = 0x8c5a8296u;
constexpr const char* kPaperArt = "assets/textures/paperpopup.png";

// The caret and selection use the paper's own line height, and the caret blinks on the same
// 0.55-second cycle as the dialog's entry line.
void drawPaperTextBox(Application& app, const PaperPopupState& p, int x, int y) {
  TextBoxDrawers draw;
  draw.text = [&app](const std::string& line, int tx, int ty) { app.drawText(line, tx, ty, kPaperText); };
  draw.selection = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kPaperSelection); };
  draw.caret = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kPaperText); };
  draw.selectionHeight = p.lineHeight;
  draw.caretHeight = p.lineHeight;
  const bool caretShown = std::fmod(app.textEdit->caretBlinkClock, 1.0) < 0.55;
  drawTextBox(TextBoxShape::Paper, p.editText, p.wrapped.lines, p.wrapped.caret, p.wrapped.anchor, x, y,
              p.lineHeight, p.firstLine, p.visibleLines, std::max(p.lineHeight / 3, 3), caretShown, uiTextMeasurer(app),
              draw);
}

}  // namespace

void Application::renderPaperPopup() {
  PaperPopupState& p = *paperPopup;
  if (!p.open || !session || !renderer) return;
  // The art is tried only once. A failed load sets artFailed and the sheet is drawn as a rounded
  // box from then on. With no texture cache nothing is tried, and the plain sheet is drawn too.
  if (!p.sheetTexture && !p.artFailed && textures) {
    try {
      p.sheetTexture = &textures->load(kPaperArt);
    } catch (const std::exception& e) {
      p.artFailed = true;
      SDL_Log("Milestone 225: no assets/textures/paperpopup.png (%s) - the paper draws as a plain sheet", e.what());
    }
  }
  const SDL_Point size = paperSheetSize(p.columns, p.rows);
  placeWindow(p.placement, size.x, size.y, centredInViewX(size.x), centredInViewY(size.y));
  p.sheetRect = p.placement.rect;
  if (p.sheetTexture) {
    renderer->drawScaled(*p.sheetTexture, p.sheetRect.x, p.sheetRect.y, p.sheetRect.w, p.sheetRect.h);
  } else {
    drawRoundedBox(p.sheetRect, 4, kPaperFill, kPaperBorder);
  }
  // At least 1, because it divides the text area's height below.
  p.lineHeight = std::max(uiLineHeight(), 1);
  const SDL_Rect area = paperTextArea(p.sheetRect);
  const int wrapWidth = paperWrapWidth(area);

  if (p.mode == kPaperEditable) {
    // The wrap state keeps the text rectangle and line metrics, which the text-area key and mouse
    // handlers read; the text is rewrapped before scrolling is worked out.
    p.wrapped.textRect = SDL_Rect{area.x, area.y, wrapWidth, area.h};
    p.wrapped.lineHeight = p.lineHeight;
    p.wrapped.visibleLines = std::max(area.h / p.lineHeight, 1);
    updateWrappedText(p.editText, p.wrapped, uiTextMeasurer(*this), static_cast<std::uint32_t>(wrapWidth));
    p.totalLines = static_cast<int>(p.wrapped.lines.size());
    p.visibleLines = p.wrapped.visibleLines;
    int first = p.wrapped.firstLine;
    // The first line moves just enough to show the caret's line. It is then clamped so the view
    // never passes the last page; e.g. 20 lines with 8 visible allow a first line of at most 12.
    keepRowVisible(static_cast<int>(lineIndexAt(p.wrapped.lines, p.wrapped.caret)), p.visibleLines, first);
    first = std::clamp(first, 0, std::max(p.totalLines - p.visibleLines, 0));
    p.wrapped.firstLine = first;
    // Kept in both places: the wrap state for editing, and p.firstLine for the scrollbar and the
    // wheel.
    p.firstLine = first;
    drawPaperTextBox(*this, p, area.x, area.y);
  } else {
    const resource::Font* font = preferredUiFont();
    std::vector<StyledLine> lines;
    const int fontWidth = wrapWidth * std::max(uiScale, 1);
    // Each paragraph keeps its bold flag and is word-wrapped with the matching face. Empty
    // paragraphs, and all paragraphs when no font is loaded, pass through as single lines.
    for (const StyledLine& paragraph : splitLinesBold(p.text)) {
      if (paragraph.text.empty() || !font || !font->get()) {
        lines.push_back(paragraph);
        continue;
      }
      for (std::string& piece : wordWrap(paragraph.bold ? &font->bold() : font, paragraph.text, fontWidth)) {
        lines.push_back({std::move(piece), paragraph.bold});
      }
    }
    p.totalLines = static_cast<int>(lines.size());
    p.visibleLines = std::max(area.h / p.lineHeight, 1);
    // Clamped every frame against the current line count, so a shorter text pulls the view back.
    p.firstLine = std::clamp(p.firstLine, 0, std::max(p.totalLines - p.visibleLines, 0));
    for (int i = p.firstLine; i < p.totalLines && i < p.firstLine + p.visibleLines; ++i) {
      const StyledLine& line = lines[static_cast<std::size_t>(i)];
      drawStyledWindowText(*this, line.text, line.bold, area.x, area.y + (i - p.firstLine) * p.lineHeight, kPaperText);
    }
  }

  // The scrollbar is a 15-pixel strip at the text area's right edge. It writes back the track and
  // thumb rectangles that the mouse handler tests.
  drawWindowScrollbar(*this, SDL_Rect{area.x + area.w - 15, area.y, 15, area.h}, p.totalLines, p.visibleLines,
                      p.firstLine, 1, 1, p.trackRect, p.thumbRect);
  // When every line fits, a thumb drag in progress is dropped.
  if (p.totalLines <= p.visibleLines) p.thumbDragging = false;
}

bool Application::handlePaperKey(const SDL_Event& event) {
  PaperPopupState& p = *paperPopup;
  // Every key-down is taken while the paper is open. Escape closes it, which sends the text back
  // when it was edited.
  if (!p.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  if (k == SDL_SCANCODE_ESCAPE) {
    closePaperPopup();
  } else if (p.mode == kPaperEditable) {
    // edited is set only when the key handler reports a change.
    if (handleTextAreaKey(event, p.editText, p.wrapped, kPaperTextLimit)) p.edited = true;
  } else {
    scrollPaperByKey(p, k);
  }
  return true;
}

bool Application::handlePaperMouse(const SDL_Event& event) {
  PaperPopupState& p = *paperPopup;
  if (!p.open) return false;
  const bool editable = p.mode == kPaperEditable;
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      // A text selection drag takes priority over thumb dragging and window moving.
      if (p.wrapped.dragging && editable && handleTextAreaMouse(event, p.editText, p.wrapped, uiTextMeasurer(*this))) {
        return true;
      }
      if (p.thumbDragging) {
        p.firstLine = thumbDragToRow(p.trackRect, p.thumbRect, event.motion.y, p.totalLines, p.visibleLines);
        return true;
      }
      if (dragWindow(p.placement, event.motion.x, event.motion.y)) return true;
      return pointInRect(p.sheetRect, event.motion.x, event.motion.y);
    }
    case SDL_MOUSEBUTTONDOWN: {
      const int px = event.button.x;
      const int py = event.button.y;
      // Clicks outside the sheet pass on; clicks inside with other buttons are swallowed.
      if (!pointInRect(p.sheetRect, px, py)) return false;
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      // A click anywhere on the track, not only on the thumb, starts a thumb drag and jumps the
      // view there.
      if (p.trackRect.w > 0 && pointInRect(p.trackRect, px, py)) {
        p.thumbDragging = true;
        p.firstLine = thumbDragToRow(p.trackRect, p.thumbRect, py, p.totalLines, p.visibleLines);
        return true;
      }
      if (editable && handleTextAreaMouse(event, p.editText, p.wrapped, uiTextMeasurer(*this))) return true;
      beginWindowDrag(p.placement, px, py);
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      // Read before the flags are cleared, so a release that ends any drag is claimed even off the
      // sheet.
      const bool active = p.wrapped.dragging || p.thumbDragging || p.placement.dragging;
      p.wrapped.dragging = false;
      p.thumbDragging = false;
      endWindowDrag(p.placement);
      return active || pointInRect(p.sheetRect, event.button.x, event.button.y);
    }
    case SDL_MOUSEWHEEL:
      // One line per wheel notch, never past the last full page.
      p.firstLine = std::clamp(p.firstLine - event.wheel.y, 0, std::max(p.totalLines - p.visibleLines, 0));
      return true;
    default:
      return false;
  }
}

void Application::closePaperPopup() {
  PaperPopupState& p = *paperPopup;
  // Text, send decision and id are read before clearPaper runs, so the reply carries what the
  // paper held when it closed.
  const std::string copy = p.editText;
  // Only an open, editable paper that was actually changed sends its text.
  const bool send = p.open && p.mode == kPaperEditable && p.edited;
  const std::uint8_t id = p.paperId;
  clearPaper(p);
  if (send && session) session->sendPaperText(id, copy);
}

bool Application::paperDragUnderWay() const { return dragUnderWay(*paperPopup); }

void Application::endPaperDrags() { endDrags(*paperPopup); }

bool Application::paperDrawnAt(int x, int y) const {
  return paperPopup->open && pointInRect(paperPopup->sheetRect, x, y);
}

// Lists the paper's one mirrored session counter and the accessor for the copy that
// updatePaperPopup compares against.
std::span<const CounterCopy> Application::paperCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"paperCounter", &net::GameSession::paperCounter, "the paper popup",
       [](Application& a) -> int& { return a.paperPopup->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
