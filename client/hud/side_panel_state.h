// The side panel: the open tab, the tab strip, the text pages and the per-tab
// views and scrolls.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <vector>

#include "client/hud/side_panel.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct SidePanelState {
  int sidePanelTab = -1;  // -1 none, 0 user look, 1 items, 2 spells, 3 group, 5 options
  std::array<Texture*, 7> tabStripArt{};
  bool tabStripArtFailed = false;
  SDL_Rect tabStripRect{0, 0, 0, 0};
  SDL_Rect panelPageRect{0, 0, 0, 0};
  bool userLookArtFailed = false;  // the user look art could not be made: its text page stands in
  bool inventoryArtFailed = false;  // the items art could not be made: its text page stands in
  bool spellsArtFailed = false;     // the spells art could not be made: its text page stands in
  bool groupArtFailed = false;      // the group art could not be made: its text page stands in
  bool optionsArtFailed = false;
  std::vector<PanelTextLine> panelTextLines;
  std::vector<std::optional<Texture>> panelTextTextures;
  // Per-tab views and scrolls the page keys change.
  bool inventoryExpanded = false;
  int inventoryScroll = 0;
  bool spellsExpanded = false;
  int spellsScroll = 0;
};

}  // namespace tavrin::core
