// Small text utilities of the interface: caret under the mouse, shortening
// a text to a width with a marker, digit keys and digit fields, and large
// numbers with thousands separators.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/render/font.h"
#include "client/render/text_layout.h"

namespace tavrin {

// Byte offset within `line` whose prefix width is nearest to `x` pixels
// from the line's left edge (the earlier one on ties); line.start for x <= 0.
std::uint64_t caretIndexAtX(const std::string& text, const LineRange& line, WidthMeasurer measurer, int x);

// `text` cut by whole characters until it fits `maxWidth` (the font's own
// pixels) with "~" appended; unchanged when it fits or cannot be measured;
// empty for maxWidth <= 0.
std::string fitTextTilde(const std::string& text, int maxWidth, const std::unique_ptr<resource::Font>& font);

// `text` cut by whole characters until it fits `maxWidth` logical pixels
// with "..." appended, measured in `font` divided by the UI scale.
// Backs Application::fitTextEllipsis (with the preferred interface font).
std::string fitTextEllipsis(const resource::Font* font, int uiScale, const std::string& text, int maxWidth);

// '0'..'9' for the number-row and keypad digit scancodes, else 0.
char digitForScancode(std::uint32_t scancode);

// Value of the digits in `text` (other bytes ignored), at most `maximum`.
std::uint32_t parseDigits(const std::string& text, std::uint32_t maximum);

// 1234567 -> "1 234 567".
std::string formatThousandsSpace(std::uint64_t value);

// 1234567 -> "1,234,567".
std::string formatThousandsComma(std::uint64_t value);

}  // namespace tavrin
