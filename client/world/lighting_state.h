// Darkness and light: the darkness level of the map and the light hole of
// light-giving items.
#pragma once

#include <memory>
#include <vector>

#include "client/render/texture.h"

namespace tavrin::core {

struct LightingState {
  // Map data upkeep.
  double darkness = 0.0;
  int darknessMapId = -1;
  double lightClock = 0.0;
  std::unique_ptr<Texture> lightTexture;
  bool lightTextureTried = false;
  bool lightItemsLoaded = false;
  std::vector<int> lightWeapons;  // weapon looks that give light
  std::vector<int> lightShields;  // shield looks that give light
};

}  // namespace tavrin::core
