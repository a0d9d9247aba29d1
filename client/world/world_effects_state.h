// Effect instances of the server's effects, their frame textures and the white
// screen flash.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "client/effects/effect_instance.h"
#include "client/effects/effect_library.h"
#include "client/render/texture_trim.h"

namespace tavrin::core {

struct WorldEffectsState {
  EffectTextureCache effectTextures;
  std::unique_ptr<EffectLibrary> effects;
  bool effectLibraryFailed = false;
  std::vector<EffectInstance> effectInstances;  // oldest first
  std::set<int> reportedEffects;
  int effectMapChangeSeen = 0;
  double screenFlash = 0.0;  // seconds of white flash left
};

}  // namespace tavrin::core
