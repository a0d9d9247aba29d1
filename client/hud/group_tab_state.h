// The group page of the side panel.
#pragma once

#include <SDL.h>

#include <array>

#include "client/render/texture.h"

namespace tavrin::core {

struct GroupTabState {
  Texture* groupPanelArt = nullptr;       // "grouppanel"
  Texture* groupRowArt = nullptr;         // "grouprow"
  Texture* groupButtonDownArt = nullptr;  // "groupbtndn"
  Texture* groupButtonUpArt = nullptr;    // "groupbtnup"
  std::array<Texture*, 37> groupVitaGauge{};  // "gauger" + frame
  std::array<Texture*, 37> groupManaGauge{};  // "gaugeb" + frame
  // Group page.
  bool groupExpanded = false;
  int groupScroll = 0;
  int groupVisibleRows = 1;
  SDL_Rect groupToggleRect{0, 0, 0, 0};
  SDL_Rect groupTrackRect{0, 0, 0, 0};
  SDL_Rect groupThumbRect{0, 0, 0, 0};
  bool groupThumbDragging = false;
  int groupDragStartY = 0;
  int groupDragStartScroll = 0;
};

// The page's thumb is being dragged.
inline bool dragUnderWay(const GroupTabState& t) { return t.groupThumbDragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(GroupTabState& t) {
  t.groupThumbDragging = false;
  t.groupDragStartY = 0;
  t.groupDragStartScroll = 0;
}

}  // namespace tavrin::core
