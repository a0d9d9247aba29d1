// Running copies of effect animations: the cursor that steps one frame list
// by its delays, and the numbers an instance is started with. Plain
// functions; the Application owns the instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/effects/effect_records.h"

namespace tavrin {

// At most this many instances run at once; the oldest gives way.
inline constexpr std::size_t kMaxEffectInstances = 128;
// An instance ends at the latest after this many seconds (or its longest list).
inline constexpr double kMinEffectLifetime = 6.0;
// Seconds of white screen for an effect number that has no frames.
inline constexpr double kEffectFlashSeconds = 0.12;

// Progress of one list of an instance.
struct FrameCursor {
  std::uint64_t frameIndex = 0;
  double accumulatedMs = 0.0;  // time gathered towards the current frame's delay
  int loopsLeft = 1;           // passes still to play
  bool done = false;
};

struct EffectInstance {
  int effectId = 0;  // counted from 0
  double elapsed = 0.0;
  double lifetime = 0.0;
  FrameCursor front;
  FrameCursor back;
  int ownerEntityId = 0;  // 0: fixed position
  double x = 0.0;         // anchor in world pixels
  double y = 0.0;
};

// Steps a cursor by `ms`: at most 64 frame steps per call, the rest of the
// time stays gathered. A null or empty list, or a cursor already done,
// marks it done.
void advanceFrameCursor(FrameCursor& cursor, const EffectFrameList* list, double ms);

// Passes an instance plays for a server repeat count: 1..20.
int effectRepeatCount(int repeatCount);

// Seconds an instance may live: the longer list's total delay (delays of 0
// or less count 100 ms), at least kMinEffectLifetime.
double effectLifetime(const EffectFrameList* front, const EffectFrameList* back);

// The texture cache name of an effect frame: "efxtex_" + id.
std::string effectTextureName(int frameId);

}  // namespace tavrin
