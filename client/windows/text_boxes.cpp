/*
 * Draws a multi-line text box and a one-line scrolling field through the caller's measurer and
 * drawers, and gives the small helpers list windows share plus a UTF-8-safe byte cut. Every pixel
 * offset is the measured width of a substring: from a line's start in the box, from the text's
 * start in the field. The mail and board functions only fix the shape and pass everything else on.
 * Selection and caret positions are byte offsets, clamped to the text before use.
 */
#include "client/windows/text_boxes.h"

#include <algorithm>
#include <utility>

#include "client/hud/text_edit.h"

namespace tavrin {
namespace {

// Width of the bytes [from, to); with no measurer or an empty range it is 0, so offsets collapse
// to the line start.
int prefixWidth(const WidthMeasurer& measure, const std::string& text, std::uint64_t from, std::uint64_t to) {
  if (!measure || to <= from) return 0;
  return measure(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

}  // namespace

void drawTextBox(TextBoxShape shape, const std::string& text, const std::vector<LineRange>& lines,
                 std::uint64_t caret, std::uint64_t anchor, int x, int y, int lineHeight, int firstLine,
                 int visibleLines, int newlineExtra, bool caretShown, WidthMeasurer measure,
                 const TextBoxDrawers& draw) {
  if (lines.empty() || lineHeight <= 0) return;
  const std::uint64_t size = text.size();
  // A caret past the end is treated as sitting at the end.
  const std::uint64_t c = std::min<std::uint64_t>(caret, size);
  // A selection exists only when the anchor is set and differs from the caret; lo and hi are its
  // byte bounds.
  const bool active = anchor != kNoAnchor && anchor != c;
  const std::uint64_t lo = active ? std::min(anchor, c) : 0;
  const std::uint64_t hi = active ? std::max(anchor, c) : 0;
  // The caret's line is looked up once, before the loop.
  const std::size_t caretLine = lineIndexAt(lines, c);
  for (int v = 0; v < visibleLines; ++v) {
    const long long idx = static_cast<long long>(firstLine) + v;
    // Slots before the first line or past the last stay empty but keep their place, so each row's
    // y depends only on v.
    if (idx < 0 || idx >= static_cast<long long>(lines.size())) continue;
    const int rowY = y + lineHeight * v;
    const LineRange& l = lines[static_cast<std::size_t>(idx)];
    const std::uint64_t start = std::min(l.start, size);
    // Line bounds are clamped into the text, with the end never before the start.
    const std::uint64_t end = std::min(std::max(l.end, start), size);
    // A line holds part of the selection when it starts before hi and its nextStart (past the
    // break) lies after lo.
    if (active && l.start < hi && lo < l.nextStart && draw.selection) {
      const std::uint64_t from = std::max(start, std::min(lo, size));
      const int sx = prefixWidth(measure, text, start, from);
      // The selection's end on this line is cut to the line's end and never left of its start.
      int ex = prefixWidth(measure, text, start, std::max(std::min(hi, end), from));
      // A selection that runs on past this line's end gets newlineExtra, so the line break shows
      // as selected.
      if (l.end < hi) ex += newlineExtra;
      if (sx < ex) {
        // NpcField uses the full selection height, the others 2 px less, never below 2.
        const int h = shape == TextBoxShape::NpcField ? std::max(2, draw.selectionHeight)
                                                      : std::max(2, draw.selectionHeight - 2);
        draw.selection(SDL_Rect{x + sx, rowY, ex - sx, h});
      }
    }
    if (start < end && draw.text) draw.text(text.substr(start, end - start), x, rowY);
    if (caretShown && static_cast<std::size_t>(idx) == caretLine && draw.caret) {
      // The caret x is the width from the line start to the caret, clamped to the line.
      const int cx = prefixWidth(measure, text, start, std::max(start, std::min(c, end)));
      if (shape == TextBoxShape::Paper) {
        draw.caret(SDL_Rect{x + cx + 1, rowY + 2, 1, std::max(2, draw.caretHeight - 4)});
      } else if (shape == TextBoxShape::MailBox) {
        draw.caret(SDL_Rect{x + cx, rowY, 1, std::max(2, draw.caretHeight - 4)});
      } else if (shape == TextBoxShape::BoardBox) {
        draw.caret(SDL_Rect{x + cx, rowY, 1, draw.caretHeight});
      } else {
        draw.caret(SDL_Rect{x + cx, rowY - 1, 1, std::max(2, draw.caretHeight + 2)});
      }
    }
  }
}

void drawTextField(TextBoxShape shape, const std::string& text, std::uint64_t caret, std::uint64_t anchor, int x,
                   int y, int width, bool caretShown, int& scroll, WidthMeasurer measure,
                   const TextBoxDrawers& draw) {
  // With no room the scroll is reset so a later wider field starts from the left.
  if (width <= 0) {
    scroll = 0;
    return;
  }
  const std::uint64_t size = text.size();
  const std::uint64_t c = std::min<std::uint64_t>(caret, size);
  const int total = prefixWidth(measure, text, 0, size);
  const int cx = prefixWidth(measure, text, 0, c);
  // Example: width 100, total 250, caret at 130 with scroll 0 gives scroll 30; the caret then at
  // 20 gives 20; scroll is capped at 150 so the text's end meets the right edge.
  if (total > width) {
    int s = scroll;
    if (cx - s > width) s = cx - width;
    if (cx - s < 0) s = cx;
    if (s > total - width) s = total - width;
    scroll = std::max(0, s);
  } else {
    // Text that fits is never scrolled.
    scroll = 0;
  }
  const int s = scroll;

  if (anchor != kNoAnchor && anchor != c && draw.selection) {
    const std::uint64_t a0 = std::min(std::min(anchor, c), size);
    const std::uint64_t a1 = std::min(std::max(anchor, c), size);
    // The selection is clipped to the field's 0..width in scrolled coordinates.
    const int sx = std::max(0, prefixWidth(measure, text, 0, a0) - s);
    const int ex = std::min(width, prefixWidth(measure, text, 0, a1) - s);
    if (sx < ex) {
      const int h = shape == TextBoxShape::NpcField ? std::max(2, draw.selectionHeight)
                                                    : std::max(2, draw.selectionHeight - 2);
      draw.selection(SDL_Rect{x + sx, y, ex - sx, h});
    }
  }

  // The first character whose end lies past the scroll, then whole
  // characters while they end within the width.
  std::size_t i = 0;
  bool found = false;
  // Finds the first character whose right edge passes the scroll offset.
  while (i < size) {
    const std::size_t e = nextCharPos(text, i);
    if (prefixWidth(measure, text, 0, e) > s) {
      found = true;
      break;
    }
    i = e;
  }
  if (found) {
    // drawX is left of x when that character is cut by the left edge.
    const int drawX = x + prefixWidth(measure, text, 0, i) - s;
    std::size_t j = i;
    while (j < size) {
      const std::size_t e = nextCharPos(text, j);
      // Stops before the first character that would end past the right edge.
      if (prefixWidth(measure, text, 0, e) - s > width) break;
      j = e;
    }
    if (j > i && draw.text) draw.text(text.substr(i, j - i), drawX, y);
  }

  if (caretShown && draw.caret) {
    const int cxs = x + cx - s;
    // The caret is drawn only while it lies inside the field.
    if (cxs >= x && cxs <= x + width) {
      if (shape == TextBoxShape::Paper || shape == TextBoxShape::MailField) {
        draw.caret(SDL_Rect{cxs, y, 1, std::max(2, draw.caretHeight - 4)});
      } else if (shape == TextBoxShape::BoardField) {
        draw.caret(SDL_Rect{cxs, y, 1, draw.caretHeight});
      } else {
        draw.caret(SDL_Rect{cxs, y - 1, 1, std::max(2, draw.caretHeight + 2)});
      }
    }
  }
}

void drawMailTextBox(const std::string& text, const std::vector<LineRange>& lines, std::uint64_t caret,
                     std::uint64_t anchor, int x, int y, int lineHeight, int firstLine, int visibleLines,
                     int newlineExtra, bool caretShown, WidthMeasurer measure, const TextBoxDrawers& draw) {
  drawTextBox(TextBoxShape::MailBox, text, lines, caret, anchor, x, y, lineHeight, firstLine, visibleLines,
              newlineExtra, caretShown, std::move(measure), draw);
}

void drawBoardTextBox(const std::string& text, const std::vector<LineRange>& lines, std::uint64_t caret,
                      std::uint64_t anchor, int x, int y, int lineHeight, int firstLine, int visibleLines,
                      int newlineExtra, bool caretShown, WidthMeasurer measure, const TextBoxDrawers& draw) {
  drawTextBox(TextBoxShape::BoardBox, text, lines, caret, anchor, x, y, lineHeight, firstLine, visibleLines,
              newlineExtra, caretShown, std::move(measure), draw);
}

void drawMailTextField(const std::string& text, std::uint64_t caret, std::uint64_t anchor, int x, int y, int width,
                       bool caretShown, int& scroll, WidthMeasurer measure, const TextBoxDrawers& draw) {
  drawTextField(TextBoxShape::MailField, text, caret, anchor, x, y, width, caretShown, scroll, std::move(measure),
                draw);
}

void drawBoardTextField(const std::string& text, std::uint64_t caret, std::uint64_t anchor, int x, int y, int width,
                        bool caretShown, int& scroll, WidthMeasurer measure, const TextBoxDrawers& draw) {
  drawTextField(TextBoxShape::BoardField, text, caret, anchor, x, y, width, caretShown, scroll, std::move(measure),
                draw);
}

bool isArrowKey(SDL_Scancode code) {
  return code == SDL_SCANCODE_RIGHT || code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_DOWN ||
         code == SDL_SCANCODE_UP;
}

int arrowStep(SDL_Scancode code) {
  if (code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_UP) return -1;
  if (code == SDL_SCANCODE_RIGHT || code == SDL_SCANCODE_DOWN) return 1;
  return 0;
}

void keepRowVisible(int row, int windowRows, int& first) {
  // A row above the window becomes the first; a row below becomes the last. Example: row 12, 5
  // rows, first 3 gives first 8.
  if (row < first) {
    first = row;
  } else if (windowRows >= 1 && row >= first + windowRows) {
    first = row - windowRows + 1;
  }
  // A negative row would make first negative; it is held at 0.
  if (first < 0) first = 0;
}

ListWindow clampSelectionWindow(ListWindow state, int selected, int visibleRows, int totalRows) {
  int first = state.first;
  // Only a changed selection moves the view, and only as far as needed.
  if (selected != state.selected && visibleRows >= 1) {
    // Example: first 0, selected 9, 5 visible rows gives max(0, 5) = 5.
    first = std::max(std::min(first, selected), selected - visibleRows + 1);
  }
  const int range = totalRows - visibleRows;
  // A list no longer than the view stays at 0.
  first = range <= 0 ? 0 : std::clamp(first, 0, range);
  return ListWindow{first, selected};
}

SDL_Rect closeBoxRect(const SDL_Rect& window) {
  if (window.w <= 0 || window.h <= 0) return SDL_Rect{0, 0, 0, 0};
  // A 260 px wide window gets a 65 px box inset 10 px, at x + 185.
  const int side = std::max(7, window.w / 4);
  const int inset = std::max(1, window.w / 26);
  return SDL_Rect{window.x + window.w - inset - side, window.y + inset, side, side};
}

}  // namespace tavrin

namespace tavrin {

std::string cutToWholeCharacters(const std::string& text, std::size_t maxBytes) {
  // Text within the limit is returned as is.
  if (text.size() <= maxBytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = nextCharPos(text, end);
    // Stops before the character that would cross the limit, so a multi-byte character is never
    // split.
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace tavrin
