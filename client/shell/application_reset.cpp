// Back to "no game in progress": what belongs to one game session goes,
// what outlives sessions (window, renderer, caches, settings, fonts, the
// remembered NPC positions) stays.
#include "client/shell/application.h"
#include "client/world/map_cache_file.h"

namespace tavrin::core {

void Application::resetSession() {
  // The map: an edited one goes to its cache file first.
  if (mapChanged) {
    try {
      saveMapCache(kMapCacheFolder, mapFile.get(), currentMapId, mapChanged);
    } catch (...) {
      // A failed save loses only that map's edits.
    }
  }
  mapFile.reset();
  cellTextures.clear();
  objectSlices.clear();
  sceneQueue.clear();
  mapRequestQueue.clear();

  // The chat line and its prompt.
  textEntryActive = false;
  textEntryText.clear();
  textEntryPromptKind = 0;
  suppressNextText = false;
  speechBubbles.clear();
  resetChatSession();

  // Drags of the items and spells pages end here: a button held across the
  // reset must not drop or swap anything of the next session when it is let
  // go. The pending spell goes with targeting below.
  pressedItemSlot = 0;
  itemDragMoved = false;
  inventoryEdgeScrollTimer = 0.0;
  inventorySlotArea = SDL_Rect{0, 0, 0, 0};
  pressedSpellSlot = 0;
  spellDragMoved = false;
  spellEdgeScrollTimer = 0.0;
  spellSlotArea = SDL_Rect{0, 0, 0, 0};
  castFlashSlot = 0;
  castFlashAge = 0.0;
  spellSlotRects.clear();

  // The group page: its thumb drag ends (expansion and scroll stay, as for
  // the other pages); it asks for its members at once in the next session.
  groupThumbDragging = false;
  groupDragStartY = 0;
  groupDragStartScroll = 0;
  groupRefreshTimer = 0.0;
  forgetTargeting();

  // Throw confirmation; a prompt received before the reset does not open it.
  throwConfirm.open = false;
  throwConfirm.slot = 0;
  throwConfirm.yesRect = SDL_Rect{0, 0, 0, 0};
  throwConfirm.noRect = SDL_Rect{0, 0, 0, 0};
  if (session) throwConfirm.seenCounter = session->throwPromptCounter;

  // World map; a record received before the reset does not open it.
  closeWorldMap();
  if (session) worldMap.seenCounter = session->worldMapCounter;
  // The NPC dialog, the merchant window and the paper popup close; records
  // received before the reset do not open them.
  resetNpcWindows();
  // The exchange and item creation windows close the same way.
  resetTradeWindows();
  // Another player's look is left; a profile that came before the reset
  // does not open it again.
  leaveOtherLook(userLook);
  userLook.otherDescScroll = 0;
  if (session) userLook.otherProfileSeen = session->otherProfileCounter;

  currentMapId = -1;
  // The confirmed tile and its counter copy, the planned path and the
  // running step.
  forgetPlayerPosition();
  if (session) session->entities.clear();

  refreshWanted = false;
  mapChanged = false;  // also when the save above failed: the map is gone
  mapAutosaveTimer = 0.0;
  if (music.player) music.player->stop();
}

}  // namespace tavrin::core
