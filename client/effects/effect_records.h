// The records of the effect library: frame lists of numbered effect
// animations and the PNG frames of image effects.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin {

// Frame ids: -1 is a blank frame (shows nothing for its delay), 0..999999 a
// legacy frame numbered across the sheets efx0.dat, efx1.dat, ..., and
// kPngFrameBase + k the k-th PNG frame of the library.
inline constexpr int kBlankFrameId = -1;
inline constexpr int kPngFrameBase = 1000000;

// Delay given to a frame whose source has none (0 or nothing usable).
inline constexpr int kDefaultFrameDelayMs = 100;

struct EffectFrame {
  int frameId = kBlankFrameId;
  int delayMs = kDefaultFrameDelayMs;
  float alpha = 1.0f;  // 0..1; 1 draws the frame opaque
  bool operator==(const EffectFrame&) const = default;
};

// One list of an effect. When the end is reached and repeats remain,
// playback goes on at loopStart, or at 0 when loopStart is -1. Both loop
// fields are -1 when the list has no loop range.
struct EffectFrameList {
  std::vector<EffectFrame> frames;
  int loopStart = -1;
  int loopEnd = -1;
  bool operator==(const EffectFrameList&) const = default;
};

// The two lists of one effect number: front (over the actors), back (under them).
struct EffectAnimation {
  EffectFrameList front;
  EffectFrameList back;
  bool operator==(const EffectAnimation&) const = default;
};

// A frame of an image effect: the PNG file's bytes as read, and where the
// picture's top-left corner lies relative to the effect's anchor point.
struct EffectPngFrame {
  std::vector<std::uint8_t> bytes;
  int offsetX = 0;
  int offsetY = 0;
};

}  // namespace tavrin
