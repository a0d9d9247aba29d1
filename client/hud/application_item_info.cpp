// The item information popup: opened by a right click on an items page
// slot, closed by the next press on the side panel; a dark box beside the
// pointer with the item's name and the properties its metadata holds.
#include <SDL_ttf.h>

#include <algorithm>

#include "client/hud/inventory_slot_lookup.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/render/font.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr Color kTitleColour = 0xffcce0e0u;
constexpr Color kLabelColour = 0xffb6c9d5u;
constexpr Color kHighlightColour = 0xff59da58u;
constexpr Color kValueColour = 0xff3cc5cdu;

// A right click on the own first status page: the helmet slot's close box
// takes it, an equipment slot opens the popup for the item worn there. The
// page writes these areas each frame it draws and they are empty otherwise.
bool rightClickEquipment(Application& app, int x, int y) {
  const UserLookState& look = *app.userLook;
  if (look.lookingAtOtherUser) return false;
  const auto hit = [x, y](const SDL_Rect& r) { return r.w > 0 && r.h > 0 && pointInRect(r, x, y); };
  if (hit(helmetToggleRect(look))) return true;
  for (int i = 0; i < kEquipSlotCount; ++i) {
    if (!hit(look.equipSlotRects[static_cast<std::size_t>(i)])) continue;
    const auto& worn = app.session->equipment;
    const auto item = std::find_if(worn.begin(), worn.end(), [code = kEquipSlots[i].code](const net::EquipmentItem& e) {
      return e.code == code;
    });
    if (item != worn.end()) app.openItemInfo(item->text, item->name, item->count, true, x, y);
    return true;
  }
  return false;
}

}  // namespace

bool Application::handleSidePanelRightClick(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN) return false;
  if (itemInfo->shown) {
    itemInfo->shown = false;
    return true;
  }
  if (event.button.button != SDL_BUTTON_RIGHT || !session) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  if (sidePanel->sidePanelTab == 0) return rightClickEquipment(*this, x, y);
  if (sidePanel->sidePanelTab != 1) return false;
  const SlotHitRect* cell = slotHitAt(inventoryTab->inventorySlotRects, x, y);
  if (!cell) return false;
  if (const net::InventoryItem* item = pageSlotItem(*session, cell->slot)) {
    // extraA is the durability flag byte, extraB the current durability.
    openItemInfo(item->text, item->name, item->extraB, item->extraA == 0 && item->extraB != 0, x, y);
  }
  return true;
}

void Application::openItemInfo(const std::string& lookupName, const std::string& title, std::uint32_t durability,
                               bool showCurrent, int x, int y) {
  if (lookupName.empty()) return;
  itemInfo->mouseX = x;
  itemInfo->mouseY = y;
  loadItemMetadata();
  itemInfo->lookupName = lookupName;
  itemInfo->title = title.empty() ? lookupName : title;
  itemInfo->showCurrent = showCurrent;
  itemInfo->durability = durability;
  itemInfo->shown = true;
  playSound(408);
}

void Application::renderItemTooltip() {
  if (!itemInfo->shown || !renderer) return;
  const resource::Font* font = textFont ? textFont.get() : uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font || !font->get()) return;
  const int scale = std::max(1, uiScale);
  const auto width = [font, scale](const std::string& text) { return font->width(text) / scale; };

  const std::vector<ItemInfoRow> rows =
      buildItemInfoRows(metadataCache->itemMetadata.find(itemInfo->lookupName), itemInfo->durability, itemInfo->showCurrent);
  int labelW = 0;
  int valueW = 0;
  for (const ItemInfoRow& row : rows) {
    labelW = std::max(labelW, width(row.label));
    valueW = std::max(valueW, width(row.value));
  }
  const int contentW = labelW + valueW + 10;
  const int titleW = width(itemInfo->title);
  const int boxW = std::max(titleW, contentW);
  const int lineHeight = uiLineHeight();
  const int boxH = lineHeight * (static_cast<int>(rows.size()) + 2);
  const BoxCorner corner = placeItemInfoBox(itemInfo->mouseX, itemInfo->mouseY, boxW, boxH);
  const int x = corner.x;
  const int y = corner.y;

  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer->get(), &mode);
  renderer->fillRect(x, y, boxW + 28, boxH + 24, 0x98000000u);
  SDL_SetRenderDrawBlendMode(renderer->get(), mode);

  const auto draw = [&](const std::string& text, int tx, int ty, Color colour) {
    if (text.empty()) return;
    if (const Texture* t = renderer->text(*font, text, colour)) drawTextTexture(*t, tx, ty);
  };
  draw(itemInfo->title, x + (boxW - titleW + 28) / 2, y + 12, kTitleColour);
  const int labelEnd = x + (boxW - contentW + 28) / 2 + labelW;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int rowY = y + 2 * lineHeight + 12 + static_cast<int>(i) * lineHeight;
    draw(rows[i].label, labelEnd - width(rows[i].label), rowY, rows[i].highlight ? kHighlightColour : kLabelColour);
    draw(rows[i].value, labelEnd + 10, rowY, kValueColour);
  }
}

}  // namespace tavrin::core
