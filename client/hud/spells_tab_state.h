// The spells page of the side panel.
#pragma once

#include <SDL.h>

#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct SpellsTabState {
  int spellsVisibleRows = 13;
  int spellListCount = 0;
  SDL_Rect spellsTrackRect{0, 0, 0, 0};
  SDL_Rect spellsThumbRect{0, 0, 0, 0};
  SDL_Rect spellsToggleRect{0, 0, 0, 0};
  bool spellsThumbDragging = false;
  int spellsThumbDragY = 0;
  int spellsThumbDragScroll = 0;
  std::vector<SlotHitRect> spellSlotRects;
  SDL_Rect spellSlotArea{0, 0, 0, 0};
  int pressedSpellSlot = 0;
  bool spellDragMoved = false;
  double spellEdgeScrollTimer = 0.0;
  int castFlashSlot = 0;
  double castFlashAge = 0.0;
  Texture* spellsArt = nullptr;  // "spellinv", owned by the texture cache
};

// The page's thumb is being dragged, or a pressed spell is carried.
inline bool dragUnderWay(const SpellsTabState& t) { return t.spellsThumbDragging || t.pressedSpellSlot != 0; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(SpellsTabState& t) {
  t.spellsThumbDragging = false;
  t.pressedSpellSlot = 0;
  t.spellDragMoved = false;
  t.spellEdgeScrollTimer = 0.0;
}

}  // namespace tavrin::core
