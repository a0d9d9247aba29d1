// Text rules of the chat intake: how a received line is spaced, which
// colour it gets and how long its speech bubble lasts.
#pragma once

#include <cstddef>
#include <string>

#include "client/render/color.h"

namespace tavrin::core {

// When the byte at `pos` is a space followed by a non-space byte, the text
// with that one space turned into two; otherwise the text unchanged.
std::string widenAfter(const std::string& text, std::size_t pos);

// A line with a speaker: "name: words" gets two spaces after the first ':'
// or '!' when the bytes before it are all printable and not empty. Type 2
// (the blue bubbles) stays unchanged.
std::string formatSpeakerLine(const std::string& text, int type);

// 1 to 15 bytes, none of them a control byte, a space, '"' or DEL.
bool isSpeakerName(const std::string& text);
// The name that opens a received whisper (name, '"', ' ', '('); empty when
// the line does not start with one.
std::string chatSpeakerName(const std::string& text);
// A received whisper with two spaces after the name's closing part.
std::string formatWhisperLine(const std::string& text);

// The colour of a received line by whether it names a speaker and its type.
Color chatLineColour(bool hasSpeaker, int type);

// Seconds a bubble stays for a message of `byteLength` received bytes.
double speechBubbleSeconds(std::size_t byteLength);

inline constexpr Color kBubbleFill = rgba(18, 18, 22);
inline constexpr Color kBubbleFillBlue = rgba(16, 30, 78);

}  // namespace tavrin::core
