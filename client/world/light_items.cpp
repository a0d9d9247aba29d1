/*
 * Turns the text of the light-items file into two lists of light-giving looks and computes the
 * alpha mask of the light hole. parseLightItemsText cuts the text at each LF and hands every line
 * to parseLightItemsLine. That function drops the comment, reads one keyword and then an optional
 * sign and digits, and adds or removes the value so neither list holds a duplicate. lightHoleAlpha
 * is separate from the parsing and depends only on its arguments.
 */
#include "client/world/light_items.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tavrin::core {
namespace {

constexpr long kMaxLightItemValue = 1000000;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only the ASCII letters of `word` are folded, so `lowerName` has to be written in lowercase
// already.
bool keywordIs(std::string_view word, std::string_view lowerName) {
  if (word.size() != lowerName.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerName[i]) return false;
  }
  return true;
}

}  // namespace

void parseLightItemsLine(std::vector<int>& weapons, std::vector<int>& shields, const char* begin, const char* end) {
  if (begin == nullptr || end == nullptr || end <= begin) return;
  std::string_view line(begin, static_cast<std::size_t>(end - begin));
  // The comment is cut before the keyword is read, so "# weapon 5" is an empty line.
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

  std::size_t at = 0;
  while (at < line.size() && isSpace(line[at])) ++at;
  const std::size_t wordStart = at;
  while (at < line.size() && !isSpace(line[at])) ++at;
  const std::string_view word = line.substr(wordStart, at - wordStart);
  if (word.empty()) return;

  if (keywordIs(word, "reset") || keywordIs(word, "kosong")) {
    weapons.clear();
    shields.clear();
    return;
  }
  std::vector<int>* list = nullptr;
  if (keywordIs(word, "weapon") || keywordIs(word, "senjata")) {
    list = &weapons;
  } else if (keywordIs(word, "shield") || keywordIs(word, "perisai")) {
    list = &shields;
  } else {
    return;
  }

  while (at < line.size() && isSpace(line[at])) ++at;
  bool remove = false;
  // A leading '+' is accepted and means the same as no sign.
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
    remove = line[at] == '-';
    ++at;
  }
  // The value stops growing once it is past the limit, so digits of any
  // length cannot overflow it.
  long value = 0;
  std::size_t digits = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    // Once the value passes the limit it is no longer multiplied, so it never exceeds 10000009;
    // "weapon 12345678" stops at 1234567 and the line is dropped.
    if (value <= kMaxLightItemValue) value = value * 10 + (line[at] - '0');
    ++digits;
    ++at;
  }
  // "weapon -" has no digits and is ignored, while "weapon 12abc" still adds 12 because anything
  // after the digits is not looked at.
  if (digits == 0 || value > kMaxLightItemValue) return;

  const int v = static_cast<int>(value);
  const auto found = std::find(list->begin(), list->end(), v);
  if (remove) {
    if (found != list->end()) list->erase(found);
  } else if (found == list->end()) {
    list->push_back(v);
  }
}

void parseLightItemsText(std::vector<int>& weapons, std::vector<int>& shields, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) lf = text.size();
    parseLightItemsLine(weapons, shields, text.data() + start, text.data() + lf);
    // A final LF ends the loop without an empty extra line, and a CR before the LF is skipped as a
    // space by the line parser.
    start = lf + 1;
  }
}

int lightHoleAlpha(int i, int j, int size) {
  if (size <= 0) return 255;
  // Pixel centres are mapped into 0..1, so d is 0 at the middle and 1 at the midpoint of each
  // edge.
  const double u = (i + 0.5) / size;
  const double v = (j + 0.5) / size;
  const double d = std::sqrt((2.0 * u - 1.0) * (2.0 * u - 1.0) + (2.0 * v - 1.0) * (2.0 * v - 1.0));
  // e is 0 up to d = 0.35 and climbs to 1 at d = 1; the corners go past 1 and are clamped, so they
  // are fully opaque.
  const double e = std::max((std::min(d, 1.0) - 0.35) / 0.65, 0.0);
  // (3 - 2e)e² is a smoothstep: d = 0.675 gives e = 0.5 and 2 * 0.25 * 255 = 127.5, which rounds
  // to 128.
  return static_cast<int>(std::lround((3.0 - 2.0 * e) * e * e * 255.0));
}

}  // namespace tavrin::core
