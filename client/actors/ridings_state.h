// Mounts and ghosts: the mount renderer and the ghost pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "client/actors/ridings_renderer.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct RidingsState {
  std::unique_ptr<RidingsRenderer> ridingsRenderer;
  bool ridingsRendererFailed = false;
  std::unordered_map<int, Texture*> ghostTextures;
  // SDL ticks for the ghosts' float; SDL_GetTicks unless replaced.
  std::function<std::uint32_t()> ghostTicks;
};

}  // namespace tavrin::core
