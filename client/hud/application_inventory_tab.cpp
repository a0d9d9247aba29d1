// The items page of the side panel: its art, the slot list and grid, the
// scrollbar, the slot press, drag and release rules and the dragged item.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/assets/asset_pack.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/ui_archive_set.h"
#include "client/hud/chat_state.h"
#include "client/hud/inventory_slot_lookup.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// The page is 207 canvas pixels wide. Its art strips are 192 pixels wide (kArtW) and are stretched
// to fit that width.
constexpr int kPageX = 1068;
constexpr int kPageW = 207;
constexpr int kArtW = 192;
// Colours hold alpha in the top byte.
constexpr Color kSlotTextColour = 0xff081623u;
constexpr Color kTrackFill = 0x96285478u;
constexpr Color kTrackBorder = 0xc81a3a56u;
constexpr Color kThumbFill = 0xf574bae2u;
constexpr Color kThumbBorder = 0xf5285478u;
constexpr Color kDragNameBox = 0xbe060e14u;
constexpr Color kWhite = 0xffffffffu;
// A drag released over this area drops the item.
constexpr SDL_Rect kGameViewArea{10, 7, 1048, 669};  // x 10..1057, y 7..675
// Seconds between steps while a drag is held in an edge zone.
constexpr double kEdgeScrollStep = 0.07;
// These are copied into inventoryViewButtons on each frame the page is drawn.
constexpr std::array<SDL_Rect, 4> kViewButtons{{
    {1242, 94, 33, 22}, {1242, 116, 33, 22}, {1242, 139, 33, 22}, {1242, 161, 33, 22}}};
// Left x of each grid column in art space, 51 apart, converted to canvas x with panelArtX.
constexpr int kArtGridColumnX[3] = {11, 62, 113};

// `text` cut with "..." to `width` logical pixels in `font`.
std::string cutText(const resource::Font& font, int uiScale, const std::string& text, int width) {
  // The font measures in device pixels, so the logical width is multiplied by the scale, with a
  // minimum of 16. For example, width 44 at scale 2 allows 88.
  const int maxWidth = std::max(16, width * std::max(1, uiScale));
  return fitPanelLine(text, maxWidth, [&font](const std::string& t) -> std::optional<int> {
    resource::TextSize size;
    if (!font.measure(t, size)) return std::nullopt;
    return size.w;
  });
}

// Draws nothing when the text is empty, there is no renderer, or the text texture fails to render.
void drawPageText(Application& app, const resource::Font& font, const std::string& text, int x, int y) {
  if (text.empty() || !app.renderer) return;
  if (const Texture* t = app.renderer->text(font, text, kSlotTextColour)) app.drawTextTexture(*t, x, y);
}

}  // namespace

// Returns at once if both pictures are already loaded or a load has failed before. Any failure
// sets inventoryArtFailed for good, so a broken archive is not decoded again every frame. Frame 1
// is the list art and frame 0 the grid art.
void Application::loadInventoryTabArt() {
  if (!renderer || !textures || sidePanel->inventoryArtFailed || (inventoryTab->inventoryListArt && inventoryTab->inventoryGridArt)) return;
  try {
    if (!ensureUiArchives(*this)) {
      sidePanel->inventoryArtFailed = true;
      return;
    }
    const RgbaFrame list = uiArchives->decodeFrame("iteminv.epf", 1, "");
    const RgbaFrame grid = uiArchives->decodeFrame("iteminv.epf", 0, "");
    if (!list.valid || list.width < 1 || list.height < 1 || !grid.valid || grid.width < 1 || grid.height < 1) {
      sidePanel->inventoryArtFailed = true;
      return;
    }
    inventoryTab->inventoryListArt = &textures->create("iteminv_list", list.width, list.height, list.pixels);
    inventoryTab->inventoryGridArt = &textures->create("iteminv_grid", grid.width, grid.height, grid.pixels);
  } catch (const std::exception&) {
    sidePanel->inventoryArtFailed = true;
  }
}

std::string Application::cutTextToWidth(const std::string& text, int width) {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font || !font->get()) return text;
  return cutText(*font, uiScale, text, width);
}

void Application::drawPanelText(const std::string& text, int x, int y) {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (font && font->get()) drawPageText(*this, *font, text, x, y);
}

// Centres the icon on (cx, cy). An icon larger than size is shrunk so its larger side equals size,
// keeping its aspect; smaller icons are never enlarged. For example, 40x30 with size 35 becomes
// 35x26.
void Application::drawInventoryTabIcon(const net::InventoryItem* item, int cx, int cy, int size) {
  if (!item || item->icon < 0 || !renderer) return;
  const ItemIcon* icon = getItemIcon(item->icon, item->colour);
  if (!icon || !icon->texture || icon->width < 1 || icon->height < 1) return;
  int w = icon->width;
  int h = icon->height;
  const int larger = std::max(w, h);
  if (larger > size) {
    w = size * w / larger;
    h = size * h / larger;
  }
  const SDL_Rect dst{cx - w / 2, cy - h / 2, w, h};
  renderer->copy(*icon->texture, nullptr, &dst);
}

// Clears all hit rects first, so a frame that returns early leaves nothing clickable. It then
// draws the art, the scrollbar and the slots, in that order.
void Application::renderInventoryTab() {
  inventoryTab->inventorySlotArea = SDL_Rect{0, 0, 0, 0};
  inventoryTab->inventoryViewButtons.fill(SDL_Rect{0, 0, 0, 0});
  inventoryTab->inventoryTrackRect = inventoryTab->inventoryThumbRect = SDL_Rect{0, 0, 0, 0};
  inventoryTab->inventorySlotRects.clear();
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!renderer || !textures || !font || !font->get() || sidePanel->inventoryArtFailed) return;
  loadInventoryTabArt();
  if (!inventoryTab->inventoryListArt || !inventoryTab->inventoryGridArt) return;
  TTF_Font* ttf = font->get();
  const int scale = std::max(1, uiScale);

  const bool grid = inventoryTab->inventoryGridView;
  const InventoryViewLayout& v = inventoryViewLayout(grid);
  const Texture& art = grid ? *inventoryTab->inventoryGridArt : *inventoryTab->inventoryListArt;
  const int rows = inventoryRows(grid, sidePanel->inventoryExpanded);
  // handleInventoryMouse reads this to bound its own scrolling.
  inventoryTab->inventoryVisibleSlots = rows * v.columns;

  const int slotCount = session ? inventoryPageSlotCount(*session) : kMaxInventorySlots;
  std::vector<int> entries;
  // The list view shows only the slot numbers returned by listItemSlots; the grid shows every slot
  // from 1 to slotCount.
  if (!grid && session) entries = listItemSlots(slotCount, sidePanel->inventoryExpanded, session->inventory);
  const int entryCount = grid ? slotCount : static_cast<int>(entries.size());
  // The scroll is clamped here on every frame. For example, 20 entries with 12 visible allow a
  // scroll of 0 to 8.
  const int maxScroll = std::max(0, entryCount - inventoryTab->inventoryVisibleSlots);
  sidePanel->inventoryScroll = std::clamp(sidePanel->inventoryScroll, 0, maxScroll);

  // The page art: header, one strip per row, footer, then the button column.
  const SDL_Rect headerSrc{0, 0, kArtW, v.headerSourceHeight};
  const SDL_Rect headerDst{kPageX, 75, kPageW, panelArtHeight(v.header)};
  renderer->copy(art, &headerSrc, &headerDst);
  const int slotTop = panelArtY(v.header);
  int rowBottom = slotTop;
  // Each row's top and bottom are found with panelArtY from the running art y, so each row starts
  // exactly where the one before it ended, whatever the rounding.
  for (int r = 0; r < rows; ++r) {
    const int y = panelArtY(v.header + r * v.rowHeight);
    rowBottom = panelArtY(v.header + (r + 1) * v.rowHeight);
    const SDL_Rect src{0, v.rowStripY, kArtW, v.rowHeight};
    const SDL_Rect dst{kPageX, y, kPageW, rowBottom - y};
    renderer->copy(art, &src, &dst);
  }
  const SDL_Rect footerSrc{0, v.footerSourceY, kArtW, v.footerSourceHeight};
  const SDL_Rect footerDst{kPageX, rowBottom, kPageW, panelArtHeight(v.footer)};
  renderer->copy(art, &footerSrc, &footerDst);
  // The right 40 pixels of the art, 116 high, are stretched to 43x109 for the button column.
  const SDL_Rect buttonsSrc{152, 0, 40, 116};
  const SDL_Rect buttonsDst{1232, 75, 43, 109};
  renderer->copy(art, &buttonsSrc, &buttonsDst);
  sidePanel->panelPageRect = SDL_Rect{kPageX, 75, kPageW, footerDst.y + footerDst.h - 75};

  inventoryTab->inventorySlotArea = SDL_Rect{kPageX, slotTop, kPageW, rowBottom - slotTop};
  inventoryTab->inventoryViewButtons = kViewButtons;

  // The scrollbar, only when there is something to scroll and room for it.
  const int trackH = rowBottom - 4 - 187;
  if (maxScroll > 0 && trackH > 22) {
    inventoryTab->inventoryTrackRect = SDL_Rect{1245, 187, 27, trackH};
    // The thumb height is the visible share of the track, at least 17 and at most the track
    // height. For example, a track of 200 with 12 of 24 visible gives 100; at scroll 6 of 12 the
    // thumb top is 187 + 100*6/12 = 237.
    const int proportional = trackH * inventoryTab->inventoryVisibleSlots / std::max(1, entryCount);
    const int thumbH = proportional > trackH ? trackH : std::max(17, proportional);
    const int thumbY = 187 + std::max(0, trackH - thumbH) * sidePanel->inventoryScroll / std::max(1, maxScroll);
    inventoryTab->inventoryThumbRect = SDL_Rect{1246, thumbY, 25, thumbH};
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer->get(), &mode);
    SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
    drawRoundedBox(inventoryTab->inventoryTrackRect, 4, kTrackFill, kTrackBorder);
    drawRoundedBox(inventoryTab->inventoryThumbRect, 4, kThumbFill, kThumbBorder);
    SDL_SetRenderDrawBlendMode(renderer->get(), mode);
  }

  // Without a session, only the art and the scrollbar are drawn, and no slots can be hit.
  if (!session) return;
  // Slot letters and the list's names are bold; the grid's names are not.
  const resource::Font& bold = font->bold();
  // Gives the size in logical pixels and returns whether the measure succeeded.
  const auto textSize = [&](const resource::Font& in, const std::string& text, int& w, int& h) {
    resource::TextSize size;
    const bool ok = in.measure(text, size);
    w = size.w / scale;
    h = size.h / scale;
    return ok;
  };

  if (grid) {
    for (int r = 0; r < rows; ++r) {
      const int top = panelArtY(v.header + r * v.rowHeight);
      const int height = panelArtY(v.header + (r + 1) * v.rowHeight) - top;
      for (int c = 0; c < 3; ++c) {
        // Grid slots are numbered from 1, and the scroll counts single slots rather than rows. For
        // example, scroll 0, row 1, column 2 is slot 6.
        const int slot = sidePanel->inventoryScroll + 3 * r + c + 1;
        // Stops the row once it passes the last slot.
        if (slot > slotCount) break;
        const int x = panelArtX(kArtGridColumnX[c]);
        inventoryTab->inventorySlotRects.push_back({x, top, 49, height, slot});
        drawPageText(*this, bold, panelSlotLetter(slot), x + 2, top + 6);
        const net::InventoryItem* item = findInventoryItem(session->inventory, slot);
        drawInventoryTabIcon(item, x + 24, top + 23, 35);
        if (!item) continue;
        // The name remainder is cut to 44 pixels and aligned to the cell's right edge at x+46 and
        // its bottom at top+43.
        const std::string label = itemNameRemainder(item->name, item->text);
        if (label.empty()) continue;
        const std::string cut = cutText(*font, uiScale, label, 44);
        int w = 0;
        int h = 0;
        if (!cut.empty() && textSize(*font, cut, w, h)) drawPageText(*this, *font, cut, x + 46 - w, top + 43 - h);
      }
    }
  } else {
    // One text line in logical pixels, at least 8, used to centre each line of text in its row.
    const int textRow = std::max(8, TTF_FontLineSkip(ttf) / scale);
    for (int r = 0; r < rows && r + sidePanel->inventoryScroll < entryCount; ++r) {
      const int slot = entries[static_cast<std::size_t>(r + sidePanel->inventoryScroll)];
      const int top = panelArtY(v.header + r * v.rowHeight);
      const int height = panelArtY(v.header + (r + 1) * v.rowHeight) - top;
      // List hit rects are 175 pixels wide and start at the page's left edge.
      inventoryTab->inventorySlotRects.push_back({kPageX, top, 175, height, slot});
      const int textY = top + (height - textRow) / 2;
      drawPageText(*this, bold, panelSlotLetter(slot), 1100, textY);
      const net::InventoryItem* item = findInventoryItem(session->inventory, slot);
      if (!item) continue;
      drawInventoryTabIcon(item, 1085, top + height / 2, 21);
      const std::string suffix = itemNameRemainder(item->name, item->text);
      std::string shown;
      // The base name is cut so that the suffix always shows in full. For example, a suffix 30
      // pixels wide leaves 86 pixels for the base name (never fewer than 8).
      if (!suffix.empty()) {
        int w = 0;
        int h = 0;
        if (!textSize(bold, suffix, w, h)) w = 0;
        shown = cutText(bold, uiScale, itemBaseName(item->name, item->text), std::max(8, 116 - w)) + suffix;
      } else {
        shown = cutText(bold, uiScale, item->name, 116);
      }
      drawPageText(*this, bold, shown, 1122, textY);
    }
  }
}

// Order matters here: slot presses are tested before the scrollbar, and a drag release before the
// thumb release.
bool Application::handleInventoryMouse(const SDL_Event& event) {
  const bool leftDown = event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT;
  const bool leftUp = event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
  // This range comes from kMaxInventorySlots, not from this frame's entry count; the next
  // renderInventoryTab clamps the scroll back.
  const int maxScroll = std::max(0, kMaxInventorySlots - inventoryTab->inventoryVisibleSlots);

  // Slot press, drag and release.
  if (leftDown && sidePanel->sidePanelTab == 1 && session) {
    if (const SlotHitRect* cell = slotHitAt(inventoryTab->inventorySlotRects, event.button.x, event.button.y)) {
      // A press on an empty slot is consumed but starts no drag.
      if (session->inventory.empty() || !pageSlotItem(*session, cell->slot)) return true;
      // A double click uses the item and cancels the press, so no drag follows.
      if (event.button.clicks >= 2) {
        session->useItem(cell->slot);
        inventoryTab->pressedItemSlot = 0;
      } else {
        inventoryTab->pressedItemSlot = cell->slot;
        inventoryTab->itemDragMoved = false;
      }
      return true;
    }
  }
  // Any motion while a slot is pressed turns the press into a drag.
  if (event.type == SDL_MOUSEMOTION && inventoryTab->pressedItemSlot != 0) inventoryTab->itemDragMoved = true;
  if (leftUp && inventoryTab->pressedItemSlot != 0) {
    const int from = inventoryTab->pressedItemSlot;
    const bool moved = inventoryTab->itemDragMoved;
    inventoryTab->pressedItemSlot = 0;
    inventoryTab->itemDragMoved = false;
    // A release without motion returns false, so other handlers still see the event.
    if (!moved) return false;
    if (!session) return true;
    const int x = event.button.x;
    const int y = event.button.y;
    // Let go of over a window lying over the view or the page: nothing.
    if (windowDrawnAt(x, y)) return true;
    if (const SlotHitRect* cell = slotHitAt(inventoryTab->inventorySlotRects, x, y)) {
      // Releasing on the slot the drag started from does nothing. Releasing on another slot swaps
      // the two items; releasing over the game view drops the item; releasing anywhere else does
      // nothing.
      if (cell->slot != from) session->swapItems(from, cell->slot);
    } else if (pointInRect(kGameViewArea, x, y)) {
      session->dropItem(from, false);
      chat->lastDroppedSlot = from;
      chat->lastDroppedAge = 0.0;
    }
    return true;
  }

  // The scrollbar: thumb drag, track steps.
  if (leftDown && sidePanel->sidePanelTab == 1 && pointInRect(inventoryTab->inventoryThumbRect, event.button.x, event.button.y)) {
    inventoryTab->inventoryThumbDragging = true;
    inventoryTab->inventoryThumbDragY = event.button.y;
    inventoryTab->inventoryThumbDragScroll = sidePanel->inventoryScroll;
    return true;
  }
  if (event.type == SDL_MOUSEMOTION && inventoryTab->inventoryThumbDragging) {
    // The pixels dragged are scaled by maxScroll over the thumb's travel, which is at least 1. For
    // example, with 12 steps over 100 pixels, a 25-pixel drag moves the scroll by 3.
    const int travel = std::max(1, inventoryTab->inventoryTrackRect.h - inventoryTab->inventoryThumbRect.h);
    sidePanel->inventoryScroll = std::clamp(
        inventoryTab->inventoryThumbDragScroll + (event.motion.y - inventoryTab->inventoryThumbDragY) * maxScroll / travel, 0, maxScroll);
    return true;
  }
  if (leftUp && inventoryTab->inventoryThumbDragging) {
    inventoryTab->inventoryThumbDragging = false;
    return true;
  }
  if (leftDown && sidePanel->sidePanelTab == 1 && pointInRect(inventoryTab->inventoryTrackRect, event.button.x, event.button.y)) {
    // A press on the track steps the scroll 5 toward the side of the thumb that was clicked.
    const int step = event.button.y < inventoryTab->inventoryThumbRect.y ? -5 : 5;
    sidePanel->inventoryScroll = std::clamp(sidePanel->inventoryScroll + step, 0, maxScroll);
    return true;
  }
  // The wheel works only while the track is shown, with the pointer from 200 pixels left of the
  // track to its right edge. Wheel up (positive y) scrolls back.
  if (event.type == SDL_MOUSEWHEEL && sidePanel->sidePanelTab == 1 && inventoryTab->inventoryTrackRect.w > 0 && inventoryTab->inventoryTrackRect.h > 0 &&
      mouseX >= inventoryTab->inventoryTrackRect.x - 200 && mouseX <= inventoryTab->inventoryTrackRect.x + inventoryTab->inventoryTrackRect.w) {
    sidePanel->inventoryScroll = std::clamp(sidePanel->inventoryScroll - event.wheel.y, 0, maxScroll);
    return true;
  }
  return false;
}

// Runs only while an item is being dragged. The zone from edgeZone is added to the scroll once
// every kEdgeScrollStep seconds. The scroll is floored at 0 here and bounded above by the next
// render.
void Application::updateInventoryEdgeScroll(double dt) {
  // Without a drag the countdown is 0, so the next drag's first step into
  // an edge moves at once.
  if (inventoryTab->pressedItemSlot == 0 || !inventoryTab->itemDragMoved || inventoryTab->inventorySlotArea.h <= 0) {
    inventoryTab->inventoryEdgeScrollTimer = 0.0;
    return;
  }
  const int zone = edgeZone(mouseY, inventoryTab->inventorySlotArea.y, inventoryTab->inventorySlotArea.y + inventoryTab->inventorySlotArea.h, 6);
  if (zone == 0) {
    inventoryTab->inventoryEdgeScrollTimer = 0.0;
    return;
  }
  inventoryTab->inventoryEdgeScrollTimer -= dt;
  if (inventoryTab->inventoryEdgeScrollTimer <= 0.0) {
    inventoryTab->inventoryEdgeScrollTimer = kEdgeScrollStep;
    sidePanel->inventoryScroll = std::max(0, sidePanel->inventoryScroll + zone);
  }
}

// The icon is drawn 8 pixels right of the pointer, vertically centred; any icon whose larger side
// is 23 or more is shrunk so that side is 22 (for example, 32x16 becomes 22x11). The name follows
// 9 pixels after the icon, on a dark box padded 3 pixels on each side.
void Application::renderDraggedItem() {
  if (inventoryTab->pressedItemSlot == 0 || !inventoryTab->itemDragMoved || !session || !renderer) return;
  const net::InventoryItem* item = pageSlotItem(*session, inventoryTab->pressedItemSlot);
  if (!item) return;
  const int mx = mouseX;
  const int my = mouseY;
  int iconW = 0;
  if (item->icon >= 0) {
    if (const ItemIcon* icon = getItemIcon(item->icon, item->colour); icon && icon->texture && icon->width > 0 &&
                                                                       icon->height > 0) {
      int w = icon->width;
      int h = icon->height;
      const int larger = std::max(w, h);
      if (larger >= 23) {
        w = std::max(1, w * 22 / larger);
        h = std::max(1, h * 22 / larger);
      }
      const SDL_Rect dst{mx + 8, my - h / 2, w, h};
      renderer->copy(*icon->texture, nullptr, &dst);
      iconW = w;
    }
  }
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (item->name.empty() || !font || !font->get()) return;
  if (const Texture* shown = renderer->textSolid(*font, item->name, kWhite)) {
    const Texture& text = *shown;
    const int tw = text.width();
    const int th = text.height();
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer->get(), &mode);
    SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
    renderer->fillRect(mx + iconW + 9, my - th / 2 - 1, tw + 6, th + 2, kDragNameBox);
    SDL_SetRenderDrawBlendMode(renderer->get(), mode);
    renderer->draw(text, mx + iconW + 12, my - th / 2);
  }
}

bool Application::inventoryTabDragUnderWay() const {
  return screenState == kScreenInGame && sidePanel->sidePanelTab == 1 && dragUnderWay(*inventoryTab);
}

void Application::endInventoryTabDrags() { endDrags(*inventoryTab); }

}  // namespace tavrin::core
