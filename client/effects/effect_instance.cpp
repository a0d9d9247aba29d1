/*
 * Steps an instance's frame cursors through their lists by each frame's delay and derives the
 * numbers an instance starts with. The cursor's loopsLeft is counted down once per pass, so it is
 * meant to start from effectRepeatCount; effectLifetime bounds the instance independently of
 * whether its cursors finish.
 */
#include "client/effects/effect_instance.h"

#include <algorithm>

namespace tavrin {

void advanceFrameCursor(FrameCursor& cursor, const EffectFrameList* list, double ms) {
  if (!list || cursor.done || list->frames.empty()) {
    cursor.done = true;
    return;
  }
  cursor.accumulatedMs += ms;
  const std::uint64_t length = list->frames.size();
  // An index left past the end by a loop start beyond the list keeps gathering time without
  // stepping.
  if (cursor.frameIndex >= length) return;
  // With 50 ms delays and ms = 120: 120 → 70 (frame 1) → 20 (frame 2), then 20 < 50 stops.
  for (int step = 0; step < 64; ++step) {
    const int delayMs = list->frames[cursor.frameIndex].delayMs;
    const double delay = delayMs < 1 ? 100.0 : static_cast<double>(delayMs);
    if (cursor.accumulatedMs < delay) return;
    cursor.accumulatedMs -= delay;
    ++cursor.frameIndex;
    if (cursor.frameIndex == length) {
      // Each pass to the end uses up one loop, so loopsLeft = 1 ends after a single pass.
      --cursor.loopsLeft;
      if (cursor.loopsLeft < 1) {
        cursor.done = true;
        return;
      }
      // Only loopStart is consulted; a negative one restarts from frame 0.
      cursor.frameIndex = list->loopStart < 0 ? 0 : static_cast<std::uint64_t>(list->loopStart);
      // A loop start past the end shows nothing more; the lifetime ends it.
      if (cursor.frameIndex >= length) return;
    }
  }
}

// For example, 0 or -3 gives 1 and 50 gives 20.
int effectRepeatCount(int repeatCount) { return repeatCount > 0 ? std::min(repeatCount, 20) : 1; }

namespace {
double listSeconds(const EffectFrameList* list) {
  if (!list) return 0.0;
  double ms = 0.0;
  for (const EffectFrame& frame : list->frames) ms += frame.delayMs <= 0 ? 100.0 : frame.delayMs;
  return ms / 1000.0;
}
}  // namespace

double effectLifetime(const EffectFrameList* front, const EffectFrameList* back) {
  // One list of 10 frames at 100 ms is 1 s, so the lifetime is still 6.0.
  return std::max(kMinEffectLifetime, std::max(listSeconds(front), listSeconds(back)));
}

std::string effectTextureName(int frameId) { return "efxtex_" + std::to_string(frameId); }

}  // namespace tavrin
