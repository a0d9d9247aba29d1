// Combat feedback: damage numbers, hit bursts, dust puffs and the target
// flash.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/effects/combat_marks.h"
#include "client/render/texture.h"

namespace tavrin::core {

// Combat feedback: damage numbers, hit bursts, dust, the target flash.
struct FloatingText {
  int ownerEntityId = 0;
  double x = 0.0;
  double y = 0.0;
  double age = 0.0;
  double life = 0.0;
  int width = 0;
  int height = 0;
  std::optional<Texture> text;
  std::optional<Texture> outline;
};

struct CombatFeedbackState {
  std::vector<FloatingText> floatingTexts;
  std::vector<HitBurst> hitBursts;
  std::vector<DustPuff> dustPuffs;
  std::uint32_t dustRandom = kDustRandomSeed;
  double dustEmitTimer = 0.0;
  int dustTick = 0;
  Texture* dustTexture = nullptr;
  bool dustTextureFailed = false;
  std::uint32_t targetFlashId = 0;
  double targetFlashTime = 0.0;
};

}  // namespace tavrin::core
