// The text boxes the game windows edit and show text in: a multi-line box
// over a wrapped text with a window of visible lines, and a one-line field
// that scrolls sideways to keep the caret in view. Both measure with the
// caller's measurer and draw through the caller's drawers, so they know no
// renderer. Beside them the small helpers every list window shares: arrow
// keys, keeping a row visible, the selection window of a list, and the close
// box of a window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/render/text_layout.h"

namespace tavrin {

// How one box instance draws: a line of text at (x, y), and filled
// rectangles for the selection and the caret (their colours are the
// drawer's). The heights are the window's selection and caret heights.
struct TextBoxDrawers {
  std::function<void(const std::string& text, int x, int y)> text;
  std::function<void(const SDL_Rect& rect)> selection;
  std::function<void(const SDL_Rect& rect)> caret;
  int selectionHeight = 0;
  int caretHeight = 0;
};

// Where a box instance puts its selection and caret rectangles.
enum class TextBoxShape {
  Paper,      // selection {x+sx, rowY, w, max(2, hs-2)}, caret {x+cx+1, rowY+2, 1, max(2, hc-4)}
  NpcField,   // selection {x+sx, y, w, max(2, hs)}, caret {cx, y-1, 1, max(2, hc+2)}
  MailBox,    // selection as Paper, caret {x+cx, rowY, 1, max(2, hc-4)}
  BoardBox,   // selection as Paper, caret {x+cx, rowY, 1, hc}
  MailField,  // selection {x+sx, y, w, max(2, hs-2)}, caret {cx, y, 1, max(2, hc-4)}
  BoardField, // selection as MailField, caret {cx, y, 1, hc}
};

// The multi-line box: visibleLines lines from firstLine, each lineHeight
// apart from (x, y). A selection running past a line's end is widened by
// newlineExtra on that line. Nothing for no lines or a line height below 1.
void drawTextBox(TextBoxShape shape, const std::string& text, const std::vector<LineRange>& lines,
                 std::uint64_t caret, std::uint64_t anchor, int x, int y, int lineHeight, int firstLine,
                 int visibleLines, int newlineExtra, bool caretShown, WidthMeasurer measure,
                 const TextBoxDrawers& draw);

// The one-line field `width` pixels wide; `scroll` is read and updated. A
// character cut by the right edge is left out, one cut by the left edge is
// drawn from left of x. A width below 1 sets the scroll to 0 and draws
// nothing.
void drawTextField(TextBoxShape shape, const std::string& text, std::uint64_t caret, std::uint64_t anchor, int x,
                   int y, int width, bool caretShown, int& scroll, WidthMeasurer measure,
                   const TextBoxDrawers& draw);

// The instances of the mailbox and the boards window.
void drawMailTextBox(const std::string& text, const std::vector<LineRange>& lines, std::uint64_t caret,
                     std::uint64_t anchor, int x, int y, int lineHeight, int firstLine, int visibleLines,
                     int newlineExtra, bool caretShown, WidthMeasurer measure, const TextBoxDrawers& draw);
void drawBoardTextBox(const std::string& text, const std::vector<LineRange>& lines, std::uint64_t caret,
                      std::uint64_t anchor, int x, int y, int lineHeight, int firstLine, int visibleLines,
                      int newlineExtra, bool caretShown, WidthMeasurer measure, const TextBoxDrawers& draw);
void drawMailTextField(const std::string& text, std::uint64_t caret, std::uint64_t anchor, int x, int y, int width,
                       bool caretShown, int& scroll, WidthMeasurer measure, const TextBoxDrawers& draw);
void drawBoardTextField(const std::string& text, std::uint64_t caret, std::uint64_t anchor, int x, int y, int width,
                        bool caretShown, int& scroll, WidthMeasurer measure, const TextBoxDrawers& draw);

// Right, Left, Down and Up.
bool isArrowKey(SDL_Scancode code);
// -1 for Left and Up, +1 for Right and Down, else 0.
int arrowStep(SDL_Scancode code);

// Scrolls `first` just enough that `row` lies in a window of `windowRows`.
void keepRowVisible(int row, int windowRows, int& first);

// A list's first visible row and selected row.
struct ListWindow {
  int first = 0;
  int selected = -1;
  bool operator==(const ListWindow&) const = default;
};
// The list after selecting `selected`: scrolled just enough to show a new
// selection, then kept within [0, total - visible].
ListWindow clampSelectionWindow(ListWindow state, int selected, int visibleRows, int totalRows);

// The close box in the top-right corner of a window; all zero for a window
// without area.
SDL_Rect closeBoxRect(const SDL_Rect& window);

}  // namespace tavrin

namespace tavrin {

// `text` cut to at most maxBytes bytes at the last whole UTF-8 character.
std::string cutToWholeCharacters(const std::string& text, std::size_t maxBytes);

}  // namespace tavrin
