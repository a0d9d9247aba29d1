// The list of running timed effects and its scrollbar.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "client/hud/spell_list.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct EffectsListState {
  std::vector<EffectLine> effectLines;
  std::vector<std::optional<Texture>> effectLineTextures;
  bool effectLinesDarkText = false;
  int effectsScroll = 0;
  int effectsTotalRows = 0;
  int effectsVisibleRows = 0;
  SDL_Rect effectsPaneRect{0, 0, 0, 0};
  SDL_Rect effectsTrackRect{0, 0, 0, 0};
  SDL_Rect effectsThumbRect{0, 0, 0, 0};
  EffectsListDrag effectsListDrag;
};

// The list's knob is being dragged.
inline bool dragUnderWay(const EffectsListState& e) { return e.effectsListDrag.dragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(EffectsListState& e) { e.effectsListDrag.dragging = false; }

}  // namespace tavrin::core
