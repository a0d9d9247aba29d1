// Which window, box or map is drawn at a canvas point, from the rectangles
// the last frame recorded when it drew them. A release that acts where it
// lands (an item or a spell let go of) asks this first: what is let go of
// over a window is let go of over the window, not over what lies under it.
// Each window answers from its own file, so this file includes none of
// their headers.
#include "client/hud/hud_state.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "client/world/minimap_state.h"

namespace tavrin::core {

bool Application::windowDrawnAt(int x, int y) const {
  // Top first, as presses are offered: the modal boxes, the exchange, the
  // paper popup, the merchant, the NPC dialog and item creation, then the
  // world map, the full map and the open minimap, then the HUD's windows
  // and the HUD menu.
  if (noticeBoxDrawnAt(x, y) || confirmationsDrawnAt(x, y) || linkDialogDrawnAt(x, y)) return true;
  if (exchangeDrawnAt(x, y) || paperDrawnAt(x, y) || shopDrawnAt(x, y) || npcDialogDrawnAt(x, y) ||
      creationDrawnAt(x, y)) {
    return true;
  }
  if (worldMapDrawnAt(x, y)) return true;
  if (minimap->fullMapOpen && pointInRect(minimap->fullMapPlateRect, x, y)) return true;
  if (minimap->minimapOpen &&
      (pointInRect(minimap->minimapPanelRect, x, y) || pointInRect(minimap->minimapToggleRect, x, y))) {
    return true;
  }
  if (macroWindowDrawnAt(x, y) || rankingDrawnAt(x, y) || userListDrawnAt(x, y) || boardsDrawnAt(x, y) ||
      mailDrawnAt(x, y)) {
    return true;
  }
  return hud->hudMenuOpen && pointInRect(hud->hudMenuBox, x, y);
}

}  // namespace tavrin::core
