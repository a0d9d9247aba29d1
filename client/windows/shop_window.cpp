/*
 * Fills the merchant state from a received menu record, puts it back to closed, and gives the
 * list's row and icon sizes and arrow stepping. openShop copies each entry into goods and resets
 * scroll, focus, placement, drags and hover. resetShop leaves goods and title in place.
 */
#include "client/windows/shop_window.h"

#include <algorithm>

#include "client/net/window_records.h"
#include "client/windows/npc_window_art.h"

namespace tavrin::core {

void openShop(ShopState& s, const net::DialogMenu& record) {
  s.mode = static_cast<std::uint8_t>(record.kind);
  s.npcId = record.menuId;
  // The record's portrait value is split into kind and sprite.
  portraitFromRecord(record.portrait, s.portraitKind, s.portraitSprite);
  s.portraitColour = record.portraitColour;
  s.title = record.text;
  s.goods.clear();
  for (const net::MenuEntry& e : record.entries) {
    s.goods.push_back(ShopGoods{e.icon, e.colour, e.value, e.name, e.text, e.slot});
  }
  s.open = true;
  s.focus.currentId = kNoFocusId;
  s.firstRow = 0;
  s.placement.positioned = false;
  endDrags(s);
  s.hoveredButton = -1;
  // The first row starts selected; an empty list has no selection.
  s.selected = s.goods.empty() ? -1 : 0;
}

void resetShop(ShopState& s) {
  s.open = false;
  s.selected = -1;
  s.firstRow = 0;
  endDrags(s);
  s.hoveredButton = -1;
}

// Rows are never under 34 px: line height 20 gives 34, 40 gives 44.
int shopRowHeight(int lineHeight) { return std::max(lineHeight + 4, 34); }
// The icon is 30 px while the row sits at its 34 floor (line height below 30), else as tall as a
// line.
int shopIconSize(int lineHeight) { return lineHeight + 4 < 34 ? 30 : lineHeight; }

void stepShopSelection(ShopState& s, int step) {
  // visibleRows must already match the current layout for the list to follow the selection
  // correctly.
  stepSelectionInView(s.selected, s.firstRow, step, static_cast<int>(s.goods.size()), s.visibleRows);
}

}  // namespace tavrin::core
