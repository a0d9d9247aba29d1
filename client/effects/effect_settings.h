// The settings file of an image effect, "effect.txt", and the naming rules
// of image effect folders and packed entries.
//
// effect.txt is text of lines; '#' starts a comment that runs to the end of
// the line. A line holds a key and an integer separated by white space;
// anything after the integer is ignored, and so is a line whose key or
// integer does not read. Keys (exact case): "delay" (ms per frame; 0 or
// below means 100), "tavrinX" and "tavrinY" (the offset of every frame's
// top-left corner from the anchor), "loop" (non-zero: each list loops from
// its first to its last frame). Unknown keys are ignored; a later line with
// the same key wins.
#pragma once

#include <istream>
#include <string>

#include "client/effects/effect_records.h"

namespace tavrin {

// Largest effect number an image effect may have.
inline constexpr int kMaxImageEffectNumber = 60000;

struct EffectSettings {
  int delay = kDefaultFrameDelayMs;
  int offsetX = 0;
  int offsetY = 0;
  int loop = 0;
};

// Reads the lines of `in` into `settings` (which keeps what no line sets).
void parseEffectTxt(std::istream& in, EffectSettings& settings);

// True when `text` is not empty and holds only the digits 0-9.
bool isAllDigits(const std::string& text);

// The effect number a folder or name component stands for: decimal digits
// only (leading zeros allowed) with a value of at most 60000. False for
// anything else.
bool parseEffectNumber(const std::string& text, int& number);

// True when `name` ends in ".png" in any case of the letters.
bool endsWithPng(const std::string& name);

}  // namespace tavrin
