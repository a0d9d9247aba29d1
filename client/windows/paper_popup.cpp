/*
 * Sizes a paper sheet from its character grid, finds the text area and wrap width inside it, and
 * opens, clears and key-scrolls the popup state. openPaper copies a received record into the state
 * and resets the view, the drags and the edit copy. Both openPaper and clearPaper bump the wrapped
 * text's version so its wrap is rebuilt. scrollPaperByKey relies on totalLines and visibleLines
 * already holding the laid-out counts.
 */
#include "client/windows/paper_popup.h"

#include <algorithm>

#include "client/hud/text_caret.h"
#include "client/net/session_records.h"
#include "client/windows/text_boxes.h"

namespace tavrin::core {

SDL_Point paperSheetSize(int columns, int rows) {
  // Fewer than 9 columns or 10 rows give the 180x120 minimum; 20 columns give 420 px; width is
  // capped at 1260 and height at 700.
  const int w = columns < 9 ? 180 : std::min(columns * 21, 1260);
  const int h = rows < 10 ? 120 : std::min(rows * 13, 700);
  return SDL_Point{w, h};
}

SDL_Rect paperTextArea(const SDL_Rect& sheet) {
  // Margins are 5.5% and 7.5% of the sheet, at least 10 px: a 180x120 sheet gets 9.9 and 9
  // truncated, so 10 each, leaving 160x100.
  const int mx = std::max(static_cast<int>(sheet.w * 0.055), 10);
  const int my = std::max(static_cast<int>(sheet.h * 0.075), 10);
  return SDL_Rect{sheet.x + mx, sheet.y + my, sheet.w - 2 * mx, sheet.h - 2 * my};
}

// 19 px are kept for the scrollbar, with at least 16 px left even for a narrow area.
int paperWrapWidth(const SDL_Rect& textArea) { return std::max(textArea.w - 19, 16); }

void openPaper(PaperPopupState& p, const net::PaperText& record) {
  p.mode = record.mode;
  p.paperId = record.slot;
  p.columns = record.columns;
  p.rows = record.rows;
  p.text = record.text;
  p.open = true;
  p.placement.positioned = false;
  endDrags(p);
  p.edited = false;
  p.firstLine = 0;
  // The edit copy is cut at whole characters to the 299-byte limit, with the caret at its end and
  // no selection.
  p.editText = cutToWholeCharacters(p.text, kPaperTextLimit);
  p.wrapped.caret = p.editText.size();
  p.wrapped.anchor = kNoAnchor;
  p.wrapped.firstLine = 0;
  p.wrapped.wrappedVersion = 0;
  // A text version ahead of the reset wrapped version marks the wrap stale.
  p.wrapped.textVersion += 1;
  p.wrapped.columnValid = false;
}

void clearPaper(PaperPopupState& p) {
  p.open = false;
  endDrags(p);
  p.edited = false;
  p.editText.clear();
  p.mode = 0;
  p.paperId = 0;
  p.columns = 0;
  p.rows = 0;
  p.text.clear();
  p.wrapped.textVersion += 1;
}

void scrollPaperByKey(PaperPopupState& p, SDL_Scancode code) {
  const int range = std::max(p.totalLines - p.visibleLines, 0);
  // A page of at least 1 line keeps PageUp and PageDown moving when nothing is laid out yet.
  const int page = std::max(p.visibleLines, 1);
  int first = p.firstLine;
  switch (code) {
    case SDL_SCANCODE_HOME: first = 0; break;
    case SDL_SCANCODE_END: first = range; break;
    case SDL_SCANCODE_PAGEUP: first -= page; break;
    case SDL_SCANCODE_PAGEDOWN: first += page; break;
    case SDL_SCANCODE_UP: first -= 1; break;
    case SDL_SCANCODE_DOWN: first += 1; break;
    // Any other key leaves the scroll as it was.
    default: return;
  }
  p.firstLine = std::clamp(first, 0, range);
}

}  // namespace tavrin::core
