// Art shared by several windows.
#pragma once

#include <array>

#include "client/windows/window_kit.h"

namespace tavrin::core {

struct WindowArtState {
  // Button art shared by the NPC dialog, shop, exchange and item creation.
  std::array<ButtonArt, kNpcButtonKinds> npcButtonArt{};
};

}  // namespace tavrin::core
