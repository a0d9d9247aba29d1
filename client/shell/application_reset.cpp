// Back to "no game in progress": what belongs to one game session goes,
// what outlives sessions (window, renderer, caches, settings, fonts, the
// message log, the remembered NPC positions, the darkness of the last map
// and the ID in the login form) stays.
#include "client/actors/actors_state.h"
#include "client/audio/music_player.h"
#include "client/hud/chat_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/confirmations.h"
#include "client/world/camera.h"
#include "client/world/cutscene_player.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"

namespace tavrin::core {

void Application::resetSession() {
  // The map: an edited one goes to its cache file first.
  if (mapData->mapChanged) {
    try {
      saveMapCache(kMapCacheFolder, mapData->mapFile.get(), mapData->currentMapId, mapData->mapChanged);
    } catch (...) {
      // A failed save loses only that map's edits.
    }
  }
  mapData->mapFile.reset();
  mapScene->cellTextures.clear();
  mapScene->objectSlices.clear();
  mapScene->sceneQueue.clear();
  mapData->mapRequestQueue.clear();

  // The chat line and its prompt.
  chat->textEntryActive = false;
  chat->textEntryText.clear();
  chat->textEntryPromptKind = 0;
  chat->suppressNextText = false;
  actors->speechBubbles.clear();
  resetChatSession();

  // Every drag ends here (the drag table: windows, thumbs, sliders, grips,
  // text selections, carried items and spells): a button held across the
  // reset moves, drops or swaps nothing of the next session, whether it is
  // let go of on the login screen or not at all. The pending spell goes
  // with targeting below.
  endAllDrags();
  inventoryTab->inventorySlotArea = SDL_Rect{0, 0, 0, 0};
  spellsTab->spellSlotArea = SDL_Rect{0, 0, 0, 0};
  spellsTab->castFlashSlot = 0;
  spellsTab->castFlashAge = 0.0;
  spellsTab->spellSlotRects.clear();
  // The item popup shows an item of this session's bag or equipment.
  *itemInfo = ItemInfoState{};

  // The group page asks for its members at once in the next session
  // (expansion and scroll stay, as for the other pages).
  timedRequests->groupRefreshTimer = 0.0;
  forgetTargeting();

  // Throw confirmation; a prompt received before the reset does not open it.
  throwConfirm->open = false;
  throwConfirm->slot = 0;
  throwConfirm->yesRect = SDL_Rect{0, 0, 0, 0};
  throwConfirm->noRect = SDL_Rect{0, 0, 0, 0};

  // World map.
  closeWorldMap();
  // The NPC dialog, the merchant window and the paper popup close.
  resetNpcWindows();
  // The exchange and item creation windows close the same way.
  resetTradeWindows();
  // The windows that show what the server sent on the player's asking
  // (boards, mailbox, ranking, user list) and the link dialog close with
  // what they held: the next session's server has sent none of it.
  resetBoardWindows();
  resetRankingWindow();
  resetUserListWindow();
  resetLinkDialog();
  // The timer plate and a cutscene stop with the session that started
  // them; the next session's requests start them again.
  hud->timerMode = 0;
  hud->timerSeconds = 0;
  hud->timerClock = 0.0;
  stopCutscene(*cutscenePlayer);
  // Another player's look is left; a profile that came before the reset
  // does not open it again.
  leaveOtherLook(*userLook);
  forgetLegendLines(*userLook);
  userLook->otherDescScroll = 0;

  // What the update step and the HUD made of the session's records, and
  // what of it was still under way: the server's text lines, a screen
  // shake, a lock on walking, the own action pose (with the wait before
  // the next attack and the attack awaiting its echo), the effects, the
  // white flash and the combat marks.
  hud->noticeLines.clear();
  hud->noticeLinesWidth = 0;
  if (camera) camera->stopShake();
  movement->freezeUntilTicks = 0;
  movement->attackAction = 0;
  movement->attackElapsed = 0.0;
  movement->attackDuration = 0.0;
  movement->attackCooldown = 0.0;
  movement->lastSentAction = 0;
  worldEffects->effectInstances.clear();
  worldEffects->screenFlash = 0.0;
  // The combat marks: they age only in game frames, so they would play on
  // in the next game where the last one left them.
  forgetCombatMarks();
  // Every copy of a session counter (session_counter_copies.cpp): records
  // received before the reset open, play or lock nothing afterwards.
  resetCounterCopies(*this);

  mapData->currentMapId = -1;
  // The confirmed tile and its counter copy, the planned path and the
  // running step.
  forgetPlayerPosition();
  if (session) session->entities.clear();

  mapData->refreshWanted = false;
  mapData->mapChanged = false;  // also when the save above failed: the map is gone
  mapData->mapAutosaveTimer = 0.0;
  if (music->player) music->player->stop();
}

}  // namespace tavrin::core
