// Target choice without the application: the candidates drawn this frame,
// their order for the arrow keys, the candidate under a click, and the
// pulsing rings around the chosen one.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "client/render/color.h"

namespace tavrin {

// An entity that can be targeted this frame: its drawn rectangle in view
// coordinates and the tile it stands on. Built on demand, never kept.
struct TargetCandidate {
  std::uint32_t entityId = 0;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int tileX = 0;
  int tileY = 0;
  int own = 0;  // 1 for the local player
};

// Arrow keys while targeting: bits of TargetingState::heldArrows.
inline constexpr std::uint8_t kHeldLeft = 1;
inline constexpr std::uint8_t kHeldUp = 2;
inline constexpr std::uint8_t kHeldRight = 4;
inline constexpr std::uint8_t kHeldDown = 8;

// Seconds a target may stay out of the candidates before it is given up.
inline constexpr double kTargetLostSeconds = 0.5;
// Held arrow repeat: the first repeat after the press, then every step;
// at most so many steps are caught up in one frame.
inline constexpr double kArrowRepeatFirst = 0.28;
inline constexpr double kArrowRepeatEvery = 0.08;
inline constexpr int kArrowRepeatMaxSteps = 32;

// Orders candidates by tile row, then tile column, then entity id.
void sortTargetCandidates(std::vector<TargetCandidate>& list);

// The position `step` places after `index` among `count`, wrapping at both
// ends (-1 from 0 gives count - 1). 0 when count is not above 0.
int wrapTargetIndex(int index, int step, int count);

// The index of the candidate with a non-zero id whose rectangle holds the
// view point (vx, vy): the one standing on the lowest row wins, then the
// rightmost column; on a full tie the earlier one. -1 when none holds it.
int targetCandidateAt(const std::vector<TargetCandidate>& list, int vx, int vy);

// The rings' brightening, 0..22, over a pulse of 1.1 s.
int targetPulse(double pulseClock);

// One ring of the target highlight: a 1-pixel outline.
struct TargetRing {
  SDL_Rect rect{0, 0, 0, 0};
  Color colour = 0;
};

// The five rings around the view rectangle `r`, outermost first, bluish
// while the target is free and red while it is locked, each channel raised
// by `pulse` (at most 255).
std::array<TargetRing, 5> targetRings(const SDL_Rect& r, bool locked, int pulse);

}  // namespace tavrin
