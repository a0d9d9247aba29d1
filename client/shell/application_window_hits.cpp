// Which window, box or map is drawn at a canvas point, from the rectangles
// the last frame recorded when it drew them. A release that acts where it
// lands (an item or a spell let go of) asks this first: what is let go of
// over a window is let go of over the window, not over what lies under it.
#include "client/hud/hud_state.h"
#include "client/hud/macros.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_state.h"
#include "client/world/world_map.h"

namespace tavrin::core {

bool Application::windowDrawnAt(int x, int y) const {
  const auto at = [x, y](const SDL_Rect& r) { return r.w > 0 && r.h > 0 && pointInRect(r, x, y); };
  // Top first, as presses are offered: the modal boxes, the exchange, the
  // paper popup, the merchant, the NPC dialog and item creation, then the
  // world map, the full map and the open minimap, then the HUD's windows
  // and the HUD menu.
  if (confirmations->noticeBoxOpen && at(noticeBox->boxRect)) return true;
  if (throwConfirm->open && at(kConfirmBox)) return true;
  if (linkDialog->open && at(linkDialog->dialogRect)) return true;
  if (confirmations->logoutConfirmOpen && at(kConfirmBox)) return true;

  const ExchangeWindowState& exchange = trade->exchange;
  if (exchange.open && (at(exchange.windowRect) || (exchange.pickerOpen && at(exchange.pickerRect)) ||
                        (exchange.countEntryOpen && at(exchange.countRect)))) {
    return true;
  }
  if (paperPopup->open && at(paperPopup->sheetRect)) return true;
  if (shop->open && at(shop->windowRect)) return true;
  if (npcDialog->open && at(npcDialog->placement.rect)) return true;
  const CreationWindowState& creation = trade->creation;
  if (creation.open && (at(creation.windowRect) || (creation.pickerOpen && at(creation.pickerRect)) ||
                        (creation.amountOpen && at(creation.amountRect)))) {
    return true;
  }

  if (worldMap->open && insideWorldMapView(x, y)) return true;
  if (minimap->fullMapOpen && at(minimap->fullMapPlateRect)) return true;
  if (minimap->minimapOpen && (at(minimap->minimapPanelRect) || at(minimap->minimapToggleRect))) return true;

  if (macros->window.open && at(macros->window.placement.rect)) return true;
  if (rankingWindow->open && at(rankingWindow->placement.rect)) return true;
  if (userListWindow->open && at(userListWindow->placement.rect)) return true;
  if (boards->open && at(boards->windowRect)) return true;
  if (mail->open && at(mail->windowRect)) return true;
  return hud->hudMenuOpen && at(hud->hudMenuBox);
}

}  // namespace tavrin::core
