// The items page of the side panel: its art, the slot list and grid, the
// scrollbar, the slot press, drag and release rules and the dragged item.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/hud/inventory_slot_lookup.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr int kPageX = 1068;
constexpr int kPageW = 207;
constexpr int kArtW = 192;
constexpr Color kSlotTextColour = 0xff081623u;
constexpr Color kTrackFill = 0x96285478u;
constexpr Color kTrackBorder = 0xc81a3a56u;
constexpr Color kThumbFill = 0xf574bae2u;
constexpr Color kThumbBorder = 0xf5285478u;
constexpr Color kDragNameBox = 0xbe060e14u;
constexpr Color kWhite = 0xffffffffu;
constexpr SDL_Rect kGameViewArea{10, 7, 1048, 669};  // x 10..1057, y 7..675
constexpr double kEdgeScrollStep = 0.07;
constexpr std::array<SDL_Rect, 4> kViewButtons{{
    {1242, 94, 33, 22}, {1242, 116, 33, 22}, {1242, 139, 33, 22}, {1242, 161, 33, 22}}};
constexpr int kArtGridColumnX[3] = {11, 62, 113};


}  // namespace

void Application::loadInventoryTabArt() {
  if (!renderer || !textures || inventoryArtFailed || (inventoryListArt && inventoryGridArt)) return;
  try {
    if (!ensureUiArchives(*this)) {
      inventoryArtFailed = true;
      return;
    }
    const RgbaFrame list = uiArchives->decodeFrame("iteminv.epf", 1, "");
    const RgbaFrame grid = uiArchives->decodeFrame("iteminv.epf", 0, "");
    if (!list.valid || list.width < 1 || list.height < 1 || !grid.valid || grid.width < 1 || grid.height < 1) {
      inventoryArtFailed = true;
      return;
    }
    inventoryListArt = &textures->create("iteminv_list", list.width, list.height, list.pixels);
    inventoryGridArt = &textures->create("iteminv_grid", grid.width, grid.height, grid.pixels);
  } catch (const std::exception&) {
    inventoryArtFailed = true;
  }
}

std::string Application::cutTextToWidth(const std::string& text, int width) {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font || !font->get()) return text;
  TTF_Font* ttf = font->get();
  const int maxWidth = std::max(16, width * std::max(1, uiScale));
  return fitPanelLine(text, maxWidth, [ttf](const std::string& t) -> std::optional<int> {
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(ttf, t.c_str(), &w, &h) != 0) return std::nullopt;
    return w;
  });
}

void Application::drawPanelText(const std::string& text, int x, int y) {
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (text.empty() || !renderer || !font || !font->get()) return;
  try {
    const Texture t = renderer->renderText(*font, text, kSlotTextColour);
    drawTextTexture(t, x, y);
  } catch (const std::exception&) {
  }
}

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

void Application::renderInventoryTab() {
  inventorySlotArea = SDL_Rect{0, 0, 0, 0};
  inventoryViewButtons.fill(SDL_Rect{0, 0, 0, 0});
  inventoryTrackRect = inventoryThumbRect = SDL_Rect{0, 0, 0, 0};
  inventorySlotRects.clear();
  const resource::Font* font = uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!renderer || !textures || !font || !font->get() || inventoryArtFailed) return;
  loadInventoryTabArt();
  if (!inventoryListArt || !inventoryGridArt) return;
  TTF_Font* ttf = font->get();
  const int scale = std::max(1, uiScale);

  const bool grid = inventoryGridView;
  const InventoryViewLayout& v = inventoryViewLayout(grid);
  const Texture& art = grid ? *inventoryGridArt : *inventoryListArt;
  const int rows = inventoryRows(grid, inventoryExpanded);
  inventoryVisibleSlots = rows * v.columns;

  const int slotCount = session ? inventoryPageSlotCount(*session) : kMaxInventorySlots;
  std::vector<int> entries;
  if (!grid && session) entries = listItemSlots(slotCount, inventoryExpanded, session->inventory);
  const int entryCount = grid ? slotCount : static_cast<int>(entries.size());
  const int maxScroll = std::max(0, entryCount - inventoryVisibleSlots);
  inventoryScroll = std::clamp(inventoryScroll, 0, maxScroll);

  // The page art: header, one strip per row, footer, then the button column.
  const SDL_Rect headerSrc{0, 0, kArtW, v.headerSourceHeight};
  const SDL_Rect headerDst{kPageX, 75, kPageW, panelArtHeight(v.header)};
  renderer->copy(art, &headerSrc, &headerDst);
  const int slotTop = panelArtY(v.header);
  int rowBottom = slotTop;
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
  const SDL_Rect buttonsSrc{152, 0, 40, 116};
  const SDL_Rect buttonsDst{1232, 75, 43, 109};
  renderer->copy(art, &buttonsSrc, &buttonsDst);
  panelPageRect = SDL_Rect{kPageX, 75, kPageW, footerDst.y + footerDst.h - 75};

  inventorySlotArea = SDL_Rect{kPageX, slotTop, kPageW, rowBottom - slotTop};
  inventoryViewButtons = kViewButtons;

  // The scrollbar, only when there is something to scroll and room for it.
  const int trackH = rowBottom - 4 - 187;
  if (maxScroll > 0 && trackH > 22) {
    inventoryTrackRect = SDL_Rect{1245, 187, 27, trackH};
    const int proportional = trackH * inventoryVisibleSlots / std::max(1, entryCount);
    const int thumbH = proportional > trackH ? trackH : std::max(17, proportional);
    const int thumbY = 187 + std::max(0, trackH - thumbH) * inventoryScroll / std::max(1, maxScroll);
    inventoryThumbRect = SDL_Rect{1246, thumbY, 25, thumbH};
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer->get(), &mode);
    SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
    drawRoundedBox(inventoryTrackRect, 4, kTrackFill, kTrackBorder);
    drawRoundedBox(inventoryThumbRect, 4, kThumbFill, kThumbBorder);
    SDL_SetRenderDrawBlendMode(renderer->get(), mode);
  }

  if (!session) return;
  TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
  const auto textSize = [&](const std::string& text, int& w, int& h) {
    w = h = 0;
    if (TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0) return false;
    w /= scale;
    h /= scale;
    return true;
  };

  if (grid) {
    for (int r = 0; r < rows; ++r) {
      const int top = panelArtY(v.header + r * v.rowHeight);
      const int height = panelArtY(v.header + (r + 1) * v.rowHeight) - top;
      for (int c = 0; c < 3; ++c) {
        const int slot = inventoryScroll + 3 * r + c + 1;
        if (slot > slotCount) break;
        const int x = panelArtX(kArtGridColumnX[c]);
        inventorySlotRects.push_back({x, top, 49, height, slot});
        drawPanelText(panelSlotLetter(slot), x + 2, top + 6);
        const net::InventoryItem* item = findInventoryItem(session->inventory, slot);
        drawInventoryTabIcon(item, x + 24, top + 23, 35);
        if (!item) continue;
        const std::string label = itemNameRemainder(item->name, item->text);
        if (label.empty()) continue;
        TTF_SetFontStyle(ttf, TTF_STYLE_NORMAL);
        const std::string cut = cutTextToWidth(label, 44);
        int w = 0;
        int h = 0;
        if (!cut.empty() && textSize(cut, w, h)) drawPanelText(cut, x + 46 - w, top + 43 - h);
        TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
      }
    }
  } else {
    const int textRow = std::max(8, TTF_FontLineSkip(ttf) / scale);
    for (int r = 0; r < rows && r + inventoryScroll < entryCount; ++r) {
      const int slot = entries[static_cast<std::size_t>(r + inventoryScroll)];
      const int top = panelArtY(v.header + r * v.rowHeight);
      const int height = panelArtY(v.header + (r + 1) * v.rowHeight) - top;
      inventorySlotRects.push_back({kPageX, top, 175, height, slot});
      const int textY = top + (height - textRow) / 2;
      drawPanelText(panelSlotLetter(slot), 1100, textY);
      const net::InventoryItem* item = findInventoryItem(session->inventory, slot);
      if (!item) continue;
      drawInventoryTabIcon(item, 1085, top + height / 2, 21);
      const std::string suffix = itemNameRemainder(item->name, item->text);
      std::string shown;
      if (!suffix.empty()) {
        int w = 0;
        int h = 0;
        if (!textSize(suffix, w, h)) w = 0;
        shown = cutTextToWidth(itemBaseName(item->name, item->text), std::max(8, 116 - w)) + suffix;
      } else {
        shown = cutTextToWidth(item->name, 116);
      }
      drawPanelText(shown, 1122, textY);
    }
  }
  TTF_SetFontStyle(ttf, TTF_STYLE_NORMAL);
}

bool Application::handleInventoryMouse(const SDL_Event& event) {
  const bool leftDown = event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT;
  const bool leftUp = event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT;
  const int maxScroll = std::max(0, kMaxInventorySlots - inventoryVisibleSlots);

  // Slot press, drag and release.
  if (leftDown && sidePanelTab == 1 && session) {
    if (const SlotHitRect* cell = slotHitAt(inventorySlotRects, event.button.x, event.button.y)) {
      if (session->inventory.empty() || !pageSlotItem(*session, cell->slot)) return true;
      if (event.button.clicks >= 2) {
        session->useItem(cell->slot);
        pressedItemSlot = 0;
      } else {
        pressedItemSlot = cell->slot;
        itemDragMoved = false;
      }
      return true;
    }
  }
  if (event.type == SDL_MOUSEMOTION && pressedItemSlot != 0) itemDragMoved = true;
  if (leftUp && pressedItemSlot != 0) {
    const int from = pressedItemSlot;
    const bool moved = itemDragMoved;
    pressedItemSlot = 0;
    itemDragMoved = false;
    if (!moved) return false;
    if (!session) return true;
    const int x = event.button.x;
    const int y = event.button.y;
    if (const SlotHitRect* cell = slotHitAt(inventorySlotRects, x, y)) {
      if (cell->slot != from) session->swapItems(from, cell->slot);
    } else if (pointInRect(kGameViewArea, x, y)) {
      session->dropItem(from, false);
      lastDroppedSlot = from;
      lastDroppedAge = 0.0;
    }
    return true;
  }

  // The scrollbar: thumb drag, track steps.
  if (leftDown && sidePanelTab == 1 && pointInRect(inventoryThumbRect, event.button.x, event.button.y)) {
    inventoryThumbDragging = true;
    inventoryThumbDragY = event.button.y;
    inventoryThumbDragScroll = inventoryScroll;
    return true;
  }
  if (event.type == SDL_MOUSEMOTION && inventoryThumbDragging) {
    const int travel = std::max(1, inventoryTrackRect.h - inventoryThumbRect.h);
    inventoryScroll = std::clamp(
        inventoryThumbDragScroll + (event.motion.y - inventoryThumbDragY) * maxScroll / travel, 0, maxScroll);
    return true;
  }
  if (leftUp && inventoryThumbDragging) {
    inventoryThumbDragging = false;
    return true;
  }
  if (leftDown && sidePanelTab == 1 && pointInRect(inventoryTrackRect, event.button.x, event.button.y)) {
    const int step = event.button.y < inventoryThumbRect.y ? -5 : 5;
    inventoryScroll = std::clamp(inventoryScroll + step, 0, maxScroll);
    return true;
  }
  if (event.type == SDL_MOUSEWHEEL && sidePanelTab == 1 && inventoryTrackRect.w > 0 && inventoryTrackRect.h > 0 &&
      mouseX >= inventoryTrackRect.x - 200 && mouseX <= inventoryTrackRect.x + inventoryTrackRect.w) {
    inventoryScroll = std::clamp(inventoryScroll - event.wheel.y, 0, maxScroll);
    return true;
  }
  return false;
}

void Application::updateInventoryEdgeScroll(double dt) {
  // Without a drag the countdown is 0, so the next drag's first step into
  // an edge moves at once.
  if (pressedItemSlot == 0 || !itemDragMoved || inventorySlotArea.h <= 0) {
    inventoryEdgeScrollTimer = 0.0;
    return;
  }
  const int zone = edgeZone(mouseY, inventorySlotArea.y, inventorySlotArea.y + inventorySlotArea.h, 6);
  if (zone == 0) {
    inventoryEdgeScrollTimer = 0.0;
    return;
  }
  inventoryEdgeScrollTimer -= dt;
  if (inventoryEdgeScrollTimer <= 0.0) {
    inventoryEdgeScrollTimer = kEdgeScrollStep;
    inventoryScroll = std::max(0, inventoryScroll + zone);
  }
}

void Application::renderDraggedItem() {
  if (pressedItemSlot == 0 || !itemDragMoved || !session || !renderer) return;
  const net::InventoryItem* item = pageSlotItem(*session, pressedItemSlot);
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
  try {
    const Texture text = renderer->renderTextSolid(*font, item->name, kWhite);
    const int tw = text.width();
    const int th = text.height();
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer->get(), &mode);
    SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
    renderer->fillRect(mx + iconW + 9, my - th / 2 - 1, tw + 6, th + 2, kDragNameBox);
    SDL_SetRenderDrawBlendMode(renderer->get(), mode);
    renderer->draw(text, mx + iconW + 12, my - th / 2);
  } catch (const std::exception&) {
  }
}

}  // namespace tavrin::core
