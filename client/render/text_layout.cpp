/*
 * Breaks UTF-8 text into lines. wrapLines walks each newline-separated paragraph, growing a prefix
 * one character at a time through the caller's WidthMeasurer and breaking at the last fitting
 * space, else mid-word; its byte ranges chain through nextStart, updateWrappedText caches them in
 * WrappedText keyed by text version and width, and lineIndexAt maps a byte back to a line.
 * wordWrap applies the same greedy rule to strings, the split functions cut at break bytes without
 * measuring, and the ui metrics divide font pixels by the UI scale.
 */
#include "client/render/text_layout.h"

#include <algorithm>
#include <optional>

namespace tavrin {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Start of the character after the one at i, never beyond the size.
std::uint64_t nextBoundary(const std::string& text, std::uint64_t i) {
  const std::uint64_t len = text.size();
  std::uint64_t q = i + 1;
  while (q < len && isContinuation(static_cast<unsigned char>(text[q]))) ++q;
  return std::min(q, len);
}

// Lower-case of A to Z only, as tolower in the "C" locale.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The marker must already be lower-case, since only the text bytes are folded; running past the
// text's end is a mismatch.
bool matchesFolded(const std::string& text, std::size_t at, const char* marker) {
  for (std::size_t k = 0; marker[k]; ++k) {
    if (at + k >= text.size() || foldAscii(text[at + k]) != marker[k]) return false;
  }
  return true;
}

int textWidth(const resource::Font* font, const std::string& text) {
  if (!font || !font->get() || text.empty()) return 0;
  return font->width(text);
}

}  // namespace

void wrapLines(const std::string& text, int maxWidth, WidthMeasurer measurer, std::vector<LineRange>& lines) {
  lines.clear();
  const std::uint64_t len = text.size();
  std::uint64_t pos = 0;
  for (;;) {
    // One paragraph: [pos, end), ended by a newline or by the text's end.
    std::uint64_t end = len;
    bool hasNewline = false;
    if (pos < len) {
      const std::size_t newline = text.find('\n', static_cast<std::size_t>(pos));
      if (newline != std::string::npos) {
        end = newline;
        hasNewline = true;
      }
    }
    const std::uint64_t afterParagraph = hasNewline ? end + 1 : end;

    // An empty paragraph still yields one empty line, so "" gives {0,0,0,false} and "ab\n" ends
    // with an empty line at 3 where the caret can sit after the newline.
    if (pos >= end) {
      lines.push_back({pos, pos, afterParagraph, hasNewline});
    } else {
      for (;;) {
        std::optional<std::uint64_t> lastSpace;
        std::uint64_t d = pos;
        for (;;) {
          const std::uint64_t q = d < len ? nextBoundary(text, d) : len;
          if (q > end) break;
          if (maxWidth >= 1 && measurer(text.substr(pos, q - pos)) > maxWidth) break;
          // A space is remembered only once the prefix through it fits. Tracing maxWidth 50 over
          // "one two three" at 10 pixels a character: the space at 3 is kept, "one tw" measures 60
          // and stops the scan with d = 5, so the line is [0,3) and the next starts at 4.
          if (text[d] == ' ') lastSpace = d;
          d = q;
          if (q >= end) break;
        }
        if (d >= end) {
          lines.push_back({pos, end, afterParagraph, hasNewline});
          break;
        }
        std::uint64_t cut;
        // A space at pos itself is no break, as it would leave an empty line; the fallbacks are
        // the first character that did not fit, then one character alone, so the loop always
        // advances.
        if (lastSpace && *lastSpace > pos) {
          cut = *lastSpace;
        } else if (d > pos) {
          cut = d;  // inside a word, at the first character that did not fit
        } else {
          cut = nextBoundary(text, pos);  // one character even when it alone is too wide
        }
        std::uint64_t next = cut;
        while (next < end && text[next] == ' ') ++next;
        lines.push_back({pos, cut, next, false});
        if (next >= end) break;
        pos = next;
      }
    }

    if (hasNewline && end + 1 <= len) {
      pos = end + 1;
      continue;
    }
    break;
  }
}

void updateWrappedText(const std::string& text, WrappedText& wrapped, const WidthMeasurer& measurer,
                       std::uint32_t width) {
  // The defaults (wrappedVersion 0 against textVersion 1, width 0xFFFFFFFF) make the first call
  // wrap; the empty-lines test forces a wrap after the lines were cleared.
  if (wrapped.textVersion == wrapped.wrappedVersion && width == wrapped.wrappedWidth && !wrapped.lines.empty()) {
    return;
  }
  wrapped.wrappedVersion = wrapped.textVersion;
  wrapped.wrappedWidth = width;
  // A width beyond int's range cannot be reached by any text: no limit.
  const int maxWidth = width > static_cast<std::uint32_t>(INT32_MAX) ? 0 : static_cast<int>(width);
  wrapLines(text, maxWidth, measurer, wrapped.lines);
}

std::size_t lineIndexAt(const std::vector<LineRange>& lines, std::uint64_t position) {
  if (lines.empty()) return 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Linear scan; a position on a line's break spaces maps to that line, since its nextStart lies
    // beyond them.
    if (lines[i].nextStart > position) return i;
  }
  return lines.size() - 1;
}

std::vector<std::string> wordWrap(const resource::Font* font, const std::string& text, int maxWidth) {
  // Unlike wrapLines, these cases return one unmeasured string, and '\n' is not treated as a
  // break.
  if (!font || text.empty() || maxWidth <= 0) return {text};
  std::vector<std::string> result;
  const std::uint64_t len = text.size();
  std::uint64_t i = 0;
  while (i < len) {
    std::optional<std::uint64_t> lastSpace;
    std::uint64_t d = i;
    while (d < len) {
      const std::uint64_t c = nextBoundary(text, d);
      if (textWidth(font, text.substr(i, c - i)) > maxWidth) break;
      if (text[d] == ' ') lastSpace = d;
      d = c;
    }
    if (d >= len) {
      result.push_back(text.substr(i));
      break;
    }
    std::uint64_t cut;
    if (lastSpace && *lastSpace > i) {
      cut = *lastSpace;
    } else if (d > i) {
      cut = d;
    } else {
      cut = nextBoundary(text, i);
    }
    result.push_back(text.substr(i, cut - i));
    i = cut;
    while (i < len && text[i] == ' ') ++i;
  }
  return result;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      if (i + 1 < text.size()) {
        const char n = text[i + 1];
        // Two different break bytes count once, but a repeated byte does not: "a\r\nb" gives
        // {"a","b"} while "a\n\nb" gives {"a","","b"}.
        if ((n == '\r' || n == '\n') && n != c) ++i;
      }
    } else {
      current += c;
    }
  }
  lines.push_back(std::move(current));
  return lines;
}

std::vector<StyledLine> splitLinesBold(const std::string& text) {
  std::vector<StyledLine> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t newline = text.find('\n', start);
    const std::size_t stop = newline == std::string::npos ? text.size() : newline;
    std::string raw;
    raw.reserve(stop - start);
    for (std::size_t i = start; i < stop; ++i) {
      if (text[i] != '\r') raw += text[i];
    }
    StyledLine line;
    for (std::size_t i = 0; i < raw.size();) {
      if (matchesFolded(raw, i, "<b>")) {
        // Bold holds for the whole line once any "<b>" appears; "</b>" is only removed and does
        // not clear it.
        line.bold = true;
        i += 3;
      } else if (matchesFolded(raw, i, "</b>")) {
        i += 4;
      } else {
        line.text += raw[i++];
      }
    }
    lines.push_back(std::move(line));
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

std::vector<std::string> splitNonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      if (!current.empty()) lines.push_back(std::move(current));
      current.clear();
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

std::vector<std::string> splitLinesLf(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t newline = text.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    // A trailing '\n' yields a final empty piece: "a\n" gives {"a",""}.
    lines.push_back(text.substr(start, newline - start));
    start = newline + 1;
  }
  return lines;
}

WidthMeasurer ukurDenganMuka(const resource::Font* font) {
  // The pointer is captured by value, so the font must outlive every copy of the returned
  // function.
  return [font](const std::string& text) -> int { return font ? textWidth(font, text) : 0; };
}

const resource::Font* preferredUiFont(const resource::Font* textFont, const resource::Font* uiFontScaled,
                                      const resource::Font* uiFont) {
  if (textFont) return textFont;
  if (uiFontScaled) return uiFontScaled;
  return uiFont;
}

int uiScaleDivisor(int uiScale) { return uiScale < 2 ? 1 : uiScale; }

int uiLineHeight(const resource::Font* font, int uiScale) {
  if (!font || !font->get()) return 10;
  // A 32-pixel font at scale 2 gives 16, which is clamped to 14.
  return std::clamp(TTF_FontHeight(font->get()) / uiScaleDivisor(uiScale), 10, 14);
}

int uiFontHeight(const resource::Font* font, int uiScale) {
  if (!font || !font->get()) return 10;
  return std::max(TTF_FontHeight(font->get()) / uiScaleDivisor(uiScale), 1);
}

int measureUiText(const resource::Font* font, int uiScale, const std::string& text) {
  if (!font) return 0;
  // Integer division truncates: a width of 25 at scale 2 reports 12.
  return textWidth(font, text) / uiScaleDivisor(uiScale);
}

}  // namespace tavrin
