/*
 * Reads "effect.txt" lines into an EffectSettings and checks the names of image effect folders and
 * packed entries, with effect numbers given as digits and pictures picked out by their ".png"
 * ending. parseEffectNumber relies on isAllDigits before it adds up the digits.
 */
#include "client/effects/effect_settings.h"

#include <sstream>

namespace tavrin {

void parseEffectTxt(std::istream& in, EffectSettings& settings) {
  std::string line;
  while (std::getline(in, line)) {
    // Cuts the line at its first '#', so "delay 50 # slow" reads as "delay 50" and a line that
    // starts with '#' reads as empty.
    const std::size_t comment = line.find('#');
    if (comment != std::string::npos) line.resize(comment);
    std::istringstream fields(line);
    std::string key;
    int value = 0;
    // A line without both fields, or whose second field is not an integer ("delay fast"), is
    // skipped and leaves the settings as they were.
    if (!(fields >> key >> value)) continue;
    if (key == "delay") {
      settings.delay = value;
    } else if (key == "tavrinX") {
      settings.offsetX = value;
    } else if (key == "tavrinY") {
      settings.offsetY = value;
    } else if (key == "loop") {
      settings.loop = value;
    }
  }
  // Checked after every line is read, so "delay 0" or "delay -5" ends as 100, and so does a
  // caller's starting delay of 0 or below.
  if (settings.delay <= 0) settings.delay = kDefaultFrameDelayMs;
}

bool isAllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool parseEffectNumber(const std::string& text, int& number) {
  if (!isAllDigits(text)) return false;
  int value = 0;
  for (char c : text) {
    // For example, "00042" builds 0, 0, 0, 4 and then 42. Leading zeros never add to the value.
    value = value * 10 + (c - '0');
    // Stops before the value can grow past int, whatever the length.
    if (value > kMaxImageEffectNumber) return false;
  }
  number = value;
  return true;
}

bool endsWithPng(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 'p' && lower(tail[2]) == 'n' && lower(tail[3]) == 'g';
}

}  // namespace tavrin
