/*
 * Shapes received chat lines: it widens the space after a speaker or whisper prefix, picks a
 * colour by speaker and type, and times speech bubbles. The two line formatters each find where
 * the prefix ends and pass that spot to widenAfter. widenAfter changes only a single space
 * followed by a non-space byte, so running a formatter twice changes nothing more.
 */
#include "client/hud/chat_text.h"

#include <algorithm>

namespace tavrin::core {

std::string widenAfter(const std::string& text, std::size_t pos) {
  // "Bo: hi" at pos 3 becomes "Bo:  hi"; "Bo:hi" and "Bo:  hi" are returned unchanged.
  if (pos >= text.size() || text[pos] != ' ') return text;
  if (pos + 1 >= text.size() || text[pos + 1] == ' ') return text;
  return text.substr(0, pos) + "  " + text.substr(pos + 1);
}

std::string formatSpeakerLine(const std::string& text, int type) {
  if (type == 2) return text;
  const std::size_t mark = text.find_first_of(":!");
  // A mark at position 0 means there is no speaker name.
  if (mark == std::string::npos || mark == 0) return text;
  for (std::size_t i = 0; i < mark; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A control byte, space or DEL before the mark means the text is not a name prefix; "a b: c"
    // stays unchanged.
    if (c <= 32 || c == 127) return text;
  }
  return widenAfter(text, mark + 1);
}

bool isSpeakerName(const std::string& text) {
  if (text.empty() || text.size() > 15) return false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 32 || c == 34 || c == 127) return false;
  }
  return true;
}

std::string chatSpeakerName(const std::string& text) {
  if (text.size() <= 2) return {};
  const std::size_t mark = text.find("\" (");
  // The name must end at the first quote-space-paren marker and be 1 to 15 bytes long.
  if (mark == std::string::npos || mark < 1 || mark > 15) return {};
  const std::string name = text.substr(0, mark);
  return isSpeakerName(name) ? name : std::string{};
}

std::string formatWhisperLine(const std::string& text) {
  const std::size_t quote = text.find("\" (");
  if (quote != std::string::npos && isSpeakerName(text.substr(0, quote))) {
    // The search starts past the three-byte marker, and a line with no closing paren is returned
    // unchanged.
    const std::size_t close = text.find(')', quote + 3);
    if (close == std::string::npos) return text;
    return widenAfter(text, close + 1);
  }
  const std::size_t arrow = text.find("> ");
  // The second whisper form is a name followed by "> "; the space after '>' is widened.
  if (arrow != std::string::npos && isSpeakerName(text.substr(0, arrow))) return widenAfter(text, arrow + 1);
  return text;
}

Color chatLineColour(bool hasSpeaker, int type) {
  if (hasSpeaker) {
    if (type == 1) return rgba(252, 255, 82);
    if (type == 2) return rgba(120, 170, 255);
    return rgba(240, 240, 240);
  }
  switch (type) {
    case 0:
      return rgba(81, 255, 252);
    case 4:
    case 5:
      return rgba(252, 255, 82);
    case 6:
      return rgba(255, 80, 70);
    case 11:
      return rgba(185, 185, 185);
    case 12:
      return rgba(255, 165, 60);
    default:
      return rgba(240, 240, 240);
  }
}

double speechBubbleSeconds(std::size_t byteLength) {
  // 3.5 s plus 0.05 s per byte, capped at 9 s from 110 bytes on; 40 bytes give 5.5 s.
  return std::min(9.0, 3.5 + 0.05 * static_cast<double>(byteLength));
}

}  // namespace tavrin::core
