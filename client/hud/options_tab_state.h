// The options page of the side panel.
#pragma once

#include <SDL.h>

#include <array>

#include "client/render/texture.h"
#include "client/shell/ui_options.h"

namespace tavrin::core {

struct OptionsTabState {
  // Options page.
  int optionsScroll = 0;
  int optionsContentHeight = 282;
  int optionsViewHeight = 245;
  SDL_Rect optionsPageRect{0, 0, 0, 0};
  std::array<SDL_Rect, kOptionCount> optionRowRects{};
  SDL_Rect musicSliderRect{0, 0, 0, 0};
  SDL_Rect soundSliderRect{0, 0, 0, 0};
  SDL_Rect optionsTrackRect{0, 0, 0, 0};
  SDL_Rect optionsThumbRect{0, 0, 0, 0};
  bool optionsThumbDragging = false;
  int volumeDrag = -1;  // -1 none, 0 music, 1 sounds
  Texture* optionsPanelArt = nullptr;
  Texture* optionsCheckOffArt = nullptr;
  Texture* optionsCheckOnArt = nullptr;
  Texture* optionsThumbOnArt = nullptr;
  Texture* optionsThumbOffArt = nullptr;
};

// A volume slider or the page's scrollbar thumb is being dragged.
inline bool dragUnderWay(const OptionsTabState& o) {
  return o.volumeDrag == 0 || o.volumeDrag == 1 || o.optionsThumbDragging;
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(OptionsTabState& o) {
  o.volumeDrag = -1;
  o.optionsThumbDragging = false;
}

}  // namespace tavrin::core
