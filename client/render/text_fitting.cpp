/*
 * Sizes short interface text: a caret search that measures each prefix of a wrapped line through
 * the caller's WidthMeasurer, two shorteners that drop trailing UTF-8 characters and re-measure
 * with a marker appended until the text fits, and plain helpers for digit keys, clamped digit
 * parsing and grouped numbers.
 */
#include "client/render/text_fitting.h"

#include <algorithm>

namespace tavrin {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The font's width of `text`; false when there is no font or measuring fails.
bool measure(const resource::Font* font, const std::string& text, int& width) {
  if (!font || !font->get()) return false;
  resource::TextSize size;
  const bool ok = font->measure(text, size);
  width = size.w;
  return ok;
}

// A separator goes before each digit whose count of remaining digits is a multiple of three: for
// 1234567 (n = 7) that is i = 1 and i = 4, giving "1 234 567"; the reserve of n + n/3 covers them.
std::string formatThousands(std::uint64_t value, char separator) {
  const std::string digits = std::to_string(value);
  const std::size_t n = digits.size();
  std::string out;
  out.reserve(n + n / 3);
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

}  // namespace

std::uint64_t caretIndexAtX(const std::string& text, const LineRange& line, WidthMeasurer measurer, int x) {
  std::uint64_t result = line.start;
  if (x <= 0) return result;
  const std::uint64_t lineEnd = std::min<std::uint64_t>(line.end, text.size());
  if (line.start >= lineEnd) return result;
  // The line start is itself a candidate with diff x (empty prefix, width 0), so a later offset
  // wins only when strictly nearer; x = 10 with prefix widths 6 and 12 gives diffs 4 then 2 and
  // picks the second.
  long long best = x;
  std::uint64_t b = line.start;
  while (b < lineEnd) {
    ++b;
    while (b < text.size() && isContinuation(static_cast<unsigned char>(text[b]))) ++b;
    if (b > lineEnd) break;
    const long long w = measurer(text.substr(line.start, b - line.start));
    const long long diff = w > x ? w - x : x - w;
    if (diff < best) result = b;
    best = std::min(best, diff);
  }
  return result;
}

std::string fitTextTilde(const std::string& text, int maxWidth, const std::unique_ptr<resource::Font>& font) {
  if (maxWidth <= 0) return std::string();
  const resource::Font* handle = font.get();
  int width = 0;
  if (!measure(handle, text, width) || width <= maxWidth) return text;

  std::string work = text;
  for (;;) {
    // One step: the last byte, its character's other bytes, and the lead
    // byte that remains when the step ended right after a multi-byte
    // character; the rest never ends inside a character.
    if (!work.empty()) work.pop_back();
    while (!work.empty() && isContinuation(static_cast<unsigned char>(work.back()))) work.pop_back();
    if (!work.empty() && static_cast<unsigned char>(work.back()) >= 0xC0) work.pop_back();
    std::string candidate = work + "~";
    if (!measure(handle, candidate, width) || width <= maxWidth) return candidate;
    if (work.empty()) return std::string();
  }
}

std::string fitTextEllipsis(const resource::Font* font, int uiScale, const std::string& text, int maxWidth) {
  if (text.empty() || maxWidth <= 0 || !font || !font->get()) return text;
  const int divisor = uiScaleDivisor(uiScale);
  int width = 0;
  if (!measure(font, text, width)) return text;
  // Widths compare in logical pixels: at UI scale 2 a measured 250 becomes 125, over a maxWidth of
  // 120, so cutting starts.
  if (width / divisor <= maxWidth) return text;

  std::string work = text;
  while (!work.empty()) {
    std::size_t cut = work.size() - 1;
    while (cut > 0 && isContinuation(static_cast<unsigned char>(work[cut]))) --cut;
    work.resize(cut);
    std::string candidate = work + "...";
    if (!measure(font, candidate, width) || width / divisor <= maxWidth) return candidate;
  }
  // Reached when even "..." alone measures too wide; it is returned anyway.
  return "...";
}

char digitForScancode(std::uint32_t scancode) {
  if (scancode >= 30 && scancode <= 38) return static_cast<char>('1' + (scancode - 30));
  if (scancode == 39) return '0';
  if (scancode >= 89 && scancode <= 97) return static_cast<char>('1' + (scancode - 89));
  if (scancode == 98) return '0';
  return 0;
}

std::uint32_t parseDigits(const std::string& text, std::uint32_t maximum) {
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Clamping at each digit keeps value at most maximum before the next multiply, so the 64-bit
    // sum cannot overflow; "12a34" with maximum 1000 returns 1000 at the fourth digit, and text
    // without digits gives 0.
    if (value > maximum) return maximum;
  }
  return static_cast<std::uint32_t>(value);
}

std::string formatThousandsSpace(std::uint64_t value) { return formatThousands(value, ' '); }

std::string formatThousandsComma(std::uint64_t value) { return formatThousands(value, ','); }

}  // namespace tavrin
