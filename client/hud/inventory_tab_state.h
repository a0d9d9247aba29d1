// The items page of the side panel.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/render/texture.h"

namespace tavrin::core {

struct InventoryTabState {
  bool inventoryGridView = false;
  int inventoryVisibleSlots = 13;
  std::array<SDL_Rect, 4> inventoryViewButtons{};  // list, grid, third, expand
  SDL_Rect inventorySlotArea{0, 0, 0, 0};
  std::vector<SlotHitRect> inventorySlotRects;
  SDL_Rect inventoryTrackRect{0, 0, 0, 0};
  SDL_Rect inventoryThumbRect{0, 0, 0, 0};
  bool inventoryThumbDragging = false;
  int inventoryThumbDragY = 0;
  int inventoryThumbDragScroll = 0;
  int pressedItemSlot = 0;  // 0 none
  bool itemDragMoved = false;
  double inventoryEdgeScrollTimer = 0.0;
  Texture* inventoryListArt = nullptr;  // "iteminv_list"
  Texture* inventoryGridArt = nullptr;  // "iteminv_grid"
};

// The page's thumb is being dragged, or a pressed item is carried.
inline bool dragUnderWay(const InventoryTabState& t) { return t.inventoryThumbDragging || t.pressedItemSlot != 0; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(InventoryTabState& t) {
  t.inventoryThumbDragging = false;
  t.pressedItemSlot = 0;
  t.itemDragMoved = false;
  t.inventoryEdgeScrollTimer = 0.0;
}

}  // namespace tavrin::core
