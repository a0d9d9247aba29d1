// Targeting and spell casting: the remembered targets, the cycling and the
// pending spell.
#pragma once

#include <cstdint>
#include <string>

namespace tavrin::core {

struct TargetingState {
  bool targetingOn = false;
  bool targetLocked = false;
  std::uint32_t lockedTarget = 0;
  double lockLostTime = 0.0;
  int targetKind = 0;
  std::uint32_t generalTarget = 0;
  std::uint32_t spellTarget = 0;
  double generalTargetLostTime = 0.0;
  double spellTargetLostTime = 0.0;
  double targetPulseClock = 0.0;
  std::uint8_t heldArrows = 0;  // kHeldLeft | kHeldUp | kHeldRight | kHeldDown
  int heldArrowKey = 0;         // scancode of the repeating arrow, 0 none
  int heldArrowStep = 0;
  double arrowRepeatTimer = 0.0;
  int pendingSpellId = 0;
  std::uint8_t pendingSpellType = 0;  // 1 asks for text, 2 for a target
  std::string pendingSpellPrompt;
  std::string pendingSpellName;
};

}  // namespace tavrin::core
