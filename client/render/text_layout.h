// Turning UTF-8 text into lines: the greedy wrapper over byte ranges for
// editable boxes, its cached form, a wrapper to line strings for read-only
// text, the line splitters, and the interface font metrics.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/render/font.h"

namespace tavrin {

// Width of a UTF-8 text in pixels, in whatever font and unit the maker chose.
using WidthMeasurer = std::function<int(const std::string&)>;

// One wrapped line: [start, end) is shown; the following line starts at
// nextStart (past the break spaces and past the newline).
struct LineRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t nextStart = 0;
  bool endsWithNewline = false;

  bool operator==(const LineRange&) const = default;
};

// Wrap state of one editable multi-line text, kept beside the string.
struct WrappedText {
  std::uint64_t caret = 0;
  std::uint64_t anchor = static_cast<std::uint64_t>(-1);  // -1: no selection
  std::vector<LineRange> lines;
  std::uint32_t textVersion = 1;  // the owner adds 1 on every edit
  std::uint32_t wrappedVersion = 0;
  std::uint32_t wrappedWidth = 0xFFFFFFFFu;  // never wrapped
  // Set by the owning window's render every frame.
  int firstLine = 0;
  int visibleLines = 1;
  int lineHeight = 1;
  SDL_Rect textRect{0, 0, 0, 0};
  // Kept by the owning window's mouse and key handling.
  std::uint64_t column = 0;
  bool columnValid = false;
  bool dragging = false;
};

// One line of splitLinesBold.
struct StyledLine {
  std::string text;
  bool bold = false;
};

// Greedy wrap of `text` to `maxWidth` into `lines` (cleared first); at least
// one line. With maxWidth below 1 nothing is measured and every paragraph
// is one line. UTF-8 characters are never split.
void wrapLines(const std::string& text, int maxWidth, WidthMeasurer measurer, std::vector<LineRange>& lines);

// Re-wraps only when the text version or the width changed, or there are
// no lines. Leaves the caret, the anchor and the first line alone.
void updateWrappedText(const std::string& text, WrappedText& wrapped, const WidthMeasurer& measurer,
                       std::uint32_t width);

// The line holding byte `position`: the first whose nextStart is greater;
// the last line when none is; 0 for no lines.
std::size_t lineIndexAt(const std::vector<LineRange>& lines, std::uint64_t position);

// Greedy wrap to line strings in `font`'s own pixels; '\n' is not special.
// A null font, an empty text or maxWidth <= 0 gives the whole text.
std::vector<std::string> wordWrap(const resource::Font* font, const std::string& text, int maxWidth);

// Breaks at '\n' and '\r'; CRLF and LFCR are one break. The piece after the
// last break is always added.
std::vector<std::string> splitLines(const std::string& text);

// Breaks at '\n'; drops '\r' and the markers "<b>" and "</b>" (any case);
// a line holding "<b>" is bold.
std::vector<StyledLine> splitLinesBold(const std::string& text);

// Breaks at '\n' and '\r', drops other bytes below 0x20 and empty lines.
std::vector<std::string> splitNonEmptyLines(const std::string& text);

// Pieces between '\n' bytes, empty ones and '\r' kept; nothing for "".
std::vector<std::string> splitLinesLf(const std::string& text);

// Measurer answering TTF_SizeUTF8 widths in `font`'s own pixels; 0 for a
// null font or handle, an empty text or a failed measurement.
// Backs Application::ukurDenganMuka.
WidthMeasurer ukurDenganMuka(const resource::Font* font);

// The preferred interface font: the first of the three that exists.
const resource::Font* preferredUiFont(const resource::Font* textFont, const resource::Font* uiFontScaled,
                                      const resource::Font* uiFont);

// The divisor of the interface metrics: the UI scale, 1 below 2.
int uiScaleDivisor(int uiScale);

// Font height / UI scale kept within 10..14; 10 without a font or handle.
// Backs Application::uiLineHeight.
int uiLineHeight(const resource::Font* font, int uiScale);

// Font height / UI scale, at least 1; 10 without a font or handle.
// Backs Application::uiFontHeight.
int uiFontHeight(const resource::Font* font, int uiScale);

// TTF_SizeUTF8 width / UI scale; 0 for an empty text, no font or handle, or
// a failed measurement. Backs Application::measureUiText.
int measureUiText(const resource::Font* font, int uiScale, const std::string& text);

}  // namespace tavrin
