// Keys and mouse of the text fields: one-line fields (login form, dialog
// answers, mail and post subjects) and multi-line fields (paper, mail and
// post bodies).
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "client/hud/login_screens_state.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// Turns SDL key and mouse events into edits of a caller-owned string and its caret record:
// handleTextFieldKey works on a TextCaret, while handleTextAreaKey and handleTextAreaMouse work on
// a WrappedText whose lines are wrapped elsewhere. Both records keep caret and anchor as byte
// offsets, with kNoAnchor meaning no selection, and the key handlers pass them through snapCaret
// before any step. The helpers in the anonymous namespace hold the moves common to both kinds of
// field. Multi-line edits clear columnValid so the next vertical move recomputes its column, and
// erases and cuts raise textVersion. Each handled event restarts the caret blink, in the login
// screen state for one-line fields and in textEdit's clock for areas. Two presses within this many
// milliseconds may count as a double click.
constexpr std::uint32_t kDoubleClickMillis = 400;
// Pixels each axis may differ between the two presses; the test uses <=, so a shift of exactly 3
// still counts.
constexpr int kDoubleClickSlop = 3;

// Shift extends the selection from the old caret; without Shift the
// selection goes.
template <typename Record>
void shiftMove(Record& r, bool shift, std::uint64_t newCaret) {
  // Without Shift any selection is dropped; with Shift the anchor is pinned at the old caret only
  // when none exists, so repeated Shift moves keep growing from where the selection began. E.g.
  // caret 4 with no anchor, Shift+Right: anchor 4, caret 5; a second Shift+Right keeps anchor 4
  // and gives caret 6.
  if (!shift) {
    r.anchor = kNoAnchor;
  } else if (r.anchor == kNoAnchor) {
    r.anchor = r.caret;
  }
  r.caret = newCaret;
}

// Puts the selected bytes on the system clipboard; selectionRange orders caret and anchor, so the
// selection may run either way.
void copySelection(const std::string& text, std::uint64_t caret, std::uint64_t anchor) {
  const ByteRange range = selectionRange(text, caret, anchor);
  const std::string bytes = text.substr(range.begin, range.end - range.begin);
  SDL_SetClipboardText(bytes.c_str());
}

// The clipboard's text; false when it holds none.
bool clipboardText(std::string& out) {
  // An empty clipboard string also returns false, so a paste of nothing leaves the text and the
  // blink untouched.
  if (!SDL_HasClipboardText()) return false;
  char* raw = SDL_GetClipboardText();
  if (!raw) return false;
  out = raw;
  // SDL allocates the returned string, so it is freed once copied into out.
  SDL_free(raw);
  return !out.empty();
}

// Backspace and Delete shared by both kinds of field; true when a byte went.
template <typename Record>
bool eraseKey(std::string& text, Record& r, bool backwards) {
  bool erased = false;
  // A selection is deleted first and wins over the single-character step, so Backspace with a
  // selection never also removes the character before it.
  if (deleteSelection(text, r)) {
    erased = true;
  } else if (backwards && r.caret > 0) {
    // prevCharPos gives the start of the character before the caret, so a character of several
    // bytes goes whole; at caret 0 nothing is erased and false is returned.
    const std::size_t start = prevCharPos(text, static_cast<std::size_t>(r.caret));
    text.erase(start, static_cast<std::size_t>(r.caret) - start);
    r.caret = start;
    erased = true;
  } else if (!backwards && r.caret < text.size()) {
    const auto at = static_cast<std::size_t>(r.caret);
    text.erase(at, nextCharPos(text, at) - at);
    erased = true;
  }
  // The anchor is cleared on every path, so no selection survives an erase key, even when nothing
  // was removed.
  r.anchor = kNoAnchor;
  return erased;
}

// Left and Right shared by both kinds of field.
template <typename Record>
void horizontalKey(const std::string& text, Record& r, bool shift, bool right) {
  // An existing selection without Shift collapses to its edge in the arrow's direction and the
  // caret takes no further step: with selection 3..8, Left gives caret 3 and Right gives caret 8.
  if (!shift && hasSelection(text, r.caret, r.anchor)) {
    const ByteRange range = selectionRange(text, r.caret, r.anchor);
    r.anchor = kNoAnchor;
    r.caret = right ? range.end : range.begin;
    return;
  }
  const auto pos = static_cast<std::size_t>(r.caret);
  shiftMove(r, shift, right ? nextCharPos(text, pos) : prevCharPos(text, pos));
}

std::uint64_t clampToText(const std::string& text, std::uint64_t pos) {
  // Offsets taken from wrapped line ranges go through this, so a range past the string end cannot
  // put the caret outside the text.
  return std::min<std::uint64_t>(pos, text.size());
}

}  // namespace

void Application::restartFieldBlink() {
  // One-line fields keep their blink in the login screens state; showing the caret and zeroing the
  // timer makes it visible right after a key.
  loginScreens->caretVisible = true;
  loginScreens->caretBlinkTimer = 0.0;
}

bool Application::handleTextFieldKey(const SDL_Event& event, std::string& text, TextCaret& caret,
                                     std::size_t maxBytes, bool copyAllowed) {
  if (event.type != SDL_KEYDOWN) return false;
  // Only key presses count; snapCaret runs before the offsets are read, so the steps below start
  // from a caret that fits the current text.
  snapCaret(text, caret);
  const SDL_Scancode key = event.key.keysym.scancode;
  const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;

  // Every Ctrl combination is consumed, unlisted ones included, so the caller never sees
  // Ctrl+letter as typing.
  if (ctrl) {
    const bool selected = hasSelection(text, caret.caret, caret.anchor);
    switch (key) {
      case SDL_SCANCODE_A:
        caret.anchor = 0;
        caret.caret = text.size();
        restartFieldBlink();
        break;
      case SDL_SCANCODE_C:
        // copyAllowed gates copy and cut but not paste.
        if (copyAllowed && selected) copySelection(text, caret.caret, caret.anchor);
        break;
      case SDL_SCANCODE_X:
        if (copyAllowed && selected) {
          copySelection(text, caret.caret, caret.anchor);
          deleteSelection(text, caret);
          restartFieldBlink();
        }
        break;
      case SDL_SCANCODE_V: {
        std::string pasted;
        if (clipboardText(pasted)) {
          // The pasted text is handed on with maxBytes, the field's size cap.
          insertFieldText(text, caret, pasted, maxBytes);
          restartFieldBlink();
        }
        break;
      }
      default:
        break;
    }
    return true;
  }

  switch (key) {
    case SDL_SCANCODE_BACKSPACE:
      eraseKey(text, caret, true);
      break;
    case SDL_SCANCODE_DELETE:
      eraseKey(text, caret, false);
      break;
    case SDL_SCANCODE_HOME:
      shiftMove(caret, shift, 0);
      break;
    case SDL_SCANCODE_END:
      shiftMove(caret, shift, text.size());
      break;
    case SDL_SCANCODE_RIGHT:
      horizontalKey(text, caret, shift, true);
      break;
    case SDL_SCANCODE_LEFT:
      horizontalKey(text, caret, shift, false);
      break;
    default:
      // Keys not listed return false and leave the blink alone, so the caller may handle them.
      return false;
  }
  restartFieldBlink();
  return true;
}

bool Application::handleTextAreaKey(const SDL_Event& event, std::string& text, WrappedText& wrapped,
                                    std::size_t maxBytes) {
  if (event.type != SDL_KEYDOWN) return false;
  snapCaret(text, wrapped);
  const SDL_Scancode key = event.key.keysym.scancode;
  const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;

  // Ctrl keys are consumed as in one-line fields, but restart tracks whether anything changed:
  // copy, a cut or paste with nothing to act on, and unlisted keys leave the blink clock running.
  if (ctrl) {
    const bool selected = hasSelection(text, wrapped.caret, wrapped.anchor);
    bool restart = true;
    switch (key) {
      // Ctrl+A selects everything: anchor 0, caret at the text end.
      case SDL_SCANCODE_A:
        wrapped.anchor = 0;
        wrapped.caret = text.size();
        wrapped.columnValid = false;
        break;
      case SDL_SCANCODE_C:
        if (selected) copySelection(text, wrapped.caret, wrapped.anchor);
        restart = false;
        break;
      case SDL_SCANCODE_X:
        if (selected) {
          copySelection(text, wrapped.caret, wrapped.anchor);
          deleteSelection(text, wrapped);
          // A cut changes the text, so textVersion is raised and the column cache dropped.
          ++wrapped.textVersion;
          wrapped.columnValid = false;
        } else {
          restart = false;
        }
        break;
      case SDL_SCANCODE_V: {
        std::string pasted;
        if (clipboardText(pasted)) {
          insertAreaText(text, wrapped, pasted, maxBytes);
        } else {
          restart = false;
        }
        break;
      }
      // Ctrl+Home and Ctrl+End go to the ends of the whole text, while plain Home and End below
      // stay on the caret's wrapped line.
      case SDL_SCANCODE_HOME:
        shiftMove(wrapped, shift, 0);
        wrapped.columnValid = false;
        break;
      case SDL_SCANCODE_END:
        shiftMove(wrapped, shift, text.size());
        wrapped.columnValid = false;
        break;
      default:
        restart = false;
        break;
    }
    if (restart) textEdit->caretBlinkClock = 0.0;
    return true;
  }

  const std::vector<LineRange>& lines = wrapped.lines;
  // lineIndexAt maps the caret's byte offset to the wrapped line holding it; Home, End and the
  // vertical moves use this index.
  const std::size_t current = lineIndexAt(lines, wrapped.caret);

  // Up, Down, PageUp, PageDown: keep the character column of the first of a
  // run of vertical moves.
  const auto verticalMove = [&](int step) {
    if (lines.empty()) return false;
    const LineRange& from = lines[current];
    // The column is counted in characters from the line start only on the first of a run of
    // vertical moves; e.g. a line starting at byte 10 with the caret at 13, all single-byte
    // characters, gives column 3.
    if (!wrapped.columnValid) {
      // The walk stops at the caret, the line end or the text end, whichever comes first.
      const std::uint64_t stop = std::min<std::uint64_t>({wrapped.caret, from.end, text.size()});
      std::uint64_t pos = clampToText(text, from.start);
      std::uint64_t column = 0;
      while (pos < stop) {
        pos = nextCharPos(text, static_cast<std::size_t>(pos));
        ++column;
      }
      wrapped.column = column;
      wrapped.columnValid = true;
    }
    const long long last = static_cast<long long>(lines.size()) - 1;
    // The target is clamped, so Up on the first line stays there and moves the caret to the
    // remembered column on that line.
    const long long target = std::clamp(static_cast<long long>(current) + step, 0LL, last);
    const LineRange& to = lines[static_cast<std::size_t>(target)];
    const std::uint64_t limit = std::min<std::uint64_t>(to.end, text.size());
    std::uint64_t pos = clampToText(text, to.start);
    // Walks the remembered number of characters from the target's start without passing its end:
    // column 3 onto a 2-character line lands at its end, and since the column is kept, a further
    // move onto a longer line returns to column 3.
    for (std::uint64_t i = 0; i < wrapped.column && pos < limit; ++i) {
      pos = nextCharPos(text, static_cast<std::size_t>(pos));
    }
    shiftMove(wrapped, shift, std::min(pos, limit));
    return true;
  };

  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Enter inserts a newline through the same path as pasted text, bounded by maxBytes.
      insertAreaText(text, wrapped, "\n", maxBytes);
      wrapped.columnValid = false;
      break;
    case SDL_SCANCODE_BACKSPACE:
    case SDL_SCANCODE_DELETE:
      // textVersion moves only when a byte was actually erased.
      if (eraseKey(text, wrapped, key == SDL_SCANCODE_BACKSPACE)) ++wrapped.textVersion;
      wrapped.columnValid = false;
      break;
    case SDL_SCANCODE_HOME:
      // Plain Home and End go to the ends of the wrapped line; with no lines they fall back to the
      // start and end of the whole text.
      shiftMove(wrapped, shift, lines.empty() ? 0 : clampToText(text, lines[current].start));
      wrapped.columnValid = false;
      break;
    case SDL_SCANCODE_END:
      shiftMove(wrapped, shift, lines.empty() ? text.size() : clampToText(text, lines[current].end));
      wrapped.columnValid = false;
      break;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
      horizontalKey(text, wrapped, shift, key == SDL_SCANCODE_RIGHT);
      wrapped.columnValid = false;
      break;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
      // With no lines verticalMove does nothing, and the key is still consumed without restarting
      // the blink.
      if (!verticalMove(key == SDL_SCANCODE_UP ? -1 : 1)) return true;
      break;
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN: {
      // A page is one line less than the visible rows, and at least one: 10 visible rows move 9
      // lines, 1 visible row moves 1.
      const int page = std::max(1, wrapped.visibleLines - 1);
      if (!verticalMove(key == SDL_SCANCODE_PAGEUP ? -page : page)) return true;
      break;
    }
    default:
      return false;
  }
  textEdit->caretBlinkClock = 0.0;
  return true;
}

bool Application::handleTextAreaMouse(const SDL_Event& event, std::string& text, WrappedText& wrapped,
                                      const WidthMeasurer& measure) {
  int x = 0;
  int y = 0;
  bool press = false;
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
    press = true;
    x = event.button.x;
    y = event.button.y;
  } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
    // A left release ends a drag and reports the event handled only when a drag was under way.
    const bool wasDragging = wrapped.dragging;
    wrapped.dragging = false;
    return wasDragging;
  } else if (event.type == SDL_MOUSEMOTION && wrapped.dragging) {
    x = event.motion.x;
    y = event.motion.y;
  } else {
    return false;
  }

  // Without wrapped lines or a positive line height no row can be found.
  if (wrapped.lines.empty() || wrapped.lineHeight <= 0) return false;
  const SDL_Rect& box = wrapped.textRect;
  // Only a press has to land inside the text rectangle; a drag may leave it and is clamped below.
  if (press && !(x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h)) return false;

  const int row = std::max(0, (y - box.y) / wrapped.lineHeight);
  const long long last = static_cast<long long>(wrapped.lines.size()) - 1;
  const long long lineIndex =
      std::clamp(static_cast<long long>(wrapped.firstLine) + std::min(row, wrapped.visibleLines - 1), 0LL, last);
  // Without a measurer every width counts as 0.
  const WidthMeasurer widthOf = measure ? measure : WidthMeasurer([](const std::string&) { return 0; });
  const std::uint64_t position = clampToText(
      text, caretIndexAtX(text, wrapped.lines[static_cast<std::size_t>(lineIndex)], widthOf, x - box.x));

  if (press) {
    // textClickTicks, when set, replaces SDL_GetTicks as the click clock.
    const std::uint32_t now = textEdit->textClickTicks ? textEdit->textClickTicks() : SDL_GetTicks();
    // The subtraction is unsigned, so the interval stays right across a wrap of the tick counter.
    const bool doubleClick = now - textEdit->lastTextClickTicks < kDoubleClickMillis &&
                             std::abs(x - textEdit->lastTextClickX) <= kDoubleClickSlop &&
                             std::abs(y - textEdit->lastTextClickY) <= kDoubleClickSlop;
    textEdit->lastTextClickTicks = now;
    textEdit->lastTextClickX = x;
    textEdit->lastTextClickY = y;
    if (doubleClick) {
      // A double click selects the word around the clicked position and starts no drag.
      const ByteRange word = wordBoundsAt(text, static_cast<std::size_t>(position));
      wrapped.anchor = word.begin;
      wrapped.caret = word.end;
      wrapped.dragging = false;
    } else {
      // A single press places the caret, or extends from the old caret when Shift is held, and
      // starts a drag.
      shiftMove(wrapped, (SDL_GetModState() & KMOD_SHIFT) != 0, position);
      wrapped.dragging = true;
    }
  } else {
    // Dragging pins the anchor at the caret when no selection existed, then moves the caret to the
    // pointer.
    if (wrapped.anchor == kNoAnchor) wrapped.anchor = wrapped.caret;
    wrapped.caret = position;
  }
  wrapped.columnValid = false;
  textEdit->caretBlinkClock = 0.0;
  return true;
}

}  // namespace tavrin::core
