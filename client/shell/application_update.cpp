// The per-frame state step: clocks, the screen branches, the session pump,
// the server-driven state, the settings autosave and the client's own timed
// requests.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/audio/sound_effects_state.h"
#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/side_panel_state.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/shell/application.h"
#include "client/shell/cursor_state.h"
#include "client/shell/memory_overlay_state.h"
#include "client/shell/settings_store.h"
#include "client/shell/timed_requests_state.h"
#include "client/world/camera.h"
#include "client/world/lighting_state.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "config/build_settings.h"

namespace tavrin::core {

void Application::update(double dt) {
  cycleClock += dt;
  animationClock += dt;
  updateTargetFlash(dt);
  movement->pathClock += dt;
  clock += dt;
  syncItemMetadata();
  if (movement->unreachableTimer > 0.0) movement->unreachableTimer -= dt;

  if (leaving) {
    leaveTimer += dt;
    if (leaveTimer >= 2.0) running = false;
    return;
  }

  cursors->cursorClock += dt;
  // On every screen: a dragged item or spell scrolls its list at the list's
  // edges, the spells tab's flash fades, the new character preview turns.
  updateInventoryEdgeScroll(dt);
  updateSpellsTab(dt);
  if (newCharacterScreen->open) newCharacterScreen->clock += dt;

  if (screenState == kScreenSplash) return;
  if (screenState == kScreenLogin || screenState == kScreenLoggingIn) {
    loginScreens->caretBlinkTimer += dt;
    if (loginScreens->caretBlinkTimer >= 0.5) {
      loginScreens->caretBlinkTimer = 0.0;
      loginScreens->caretVisible = !loginScreens->caretVisible;
    }
    return;
  }
  updateInGame(dt);
  // A window the server closed, or a page the game left, ends its drags.
  endDragsOfClosedOwners();
}

// The in-game steps run in a fixed order: later steps see what earlier ones
// did in the same frame. Steps of windows and features this client does
// not have yet are marked where they belong.
void Application::updateInGame(double dt) {
  if (!session || session->diagnosticsLevel <= 0) memoryOverlay->memoryOverlayOpen = false;
  // No map yet: the session was reset, the old position no longer counts.
  if (mapData->currentMapId < 0) forgetPlayerPosition();

  // The link dialog shows what the previous frame received, before the pump.
  updateLinkDialog();
  // The overlay's figures, twice a second while it is open.
  if (memoryOverlay->memoryOverlayOpen) {
    memoryOverlay->memoryStatsTimer += dt;
    if (memoryOverlay->memoryStatsTimer >= 0.5 || memoryOverlay->memoryStats.workingSetBytes == 0) {
      memoryOverlay->memoryStatsTimer = 0.0;
      refreshMemoryStats();
    }
  }

  // The pump: a lost connection ends this frame's update.
  if (session && (session->pollLoginConnection() || session->pumpNetwork())) {
    onConnectionLost();
    return;
  }

  // Server-driven windows: the throw confirmation, the NPC dialog and the
  // merchant window, the world map, the paper popup, the exchange, the
  // cutscene's start and clock, then the timer plate.
  updateThrowPrompt();
  updateNpcWindows();
  takeWorldMapRecord();
  updatePaperPopup();
  updateExchangeWindow();
  updateCutscene(dt);
  updateHudTimer(dt);

  lighting->lightClock += dt;

  // Darkness eases toward the map's light; a new map id jumps to it.
  if (session && session->mapInfoValid) {
    const double target = fadeAlpha(session->mapLight);
    if (session->mapId != lighting->darknessMapId) {
      lighting->darknessMapId = session->mapId;
      lighting->darkness = target;
    } else {
      const double step = 320.0 * dt;
      lighting->darkness = lighting->darkness < target ? std::min(lighting->darkness + step, target) : std::max(lighting->darkness - step, target);
    }
  }

  updateSettingsAutosave(dt);

  uiClock += dt;
  if (uiClock > 1000.0) uiClock -= 1000.0;

  updateMapUpkeep(dt);
  updateTimedRequests(dt);
  updateHeldHotkey(dt);
  updateTargetArrowRepeat(dt);
  updateTargeting(dt);
  // Another player's profile opens the look window on the status page; then
  // the group page, while shown, asks for its members every 5 s.
  takeOtherProfile();
  updateGroupRefresh(dt);

  if (camera && session) {
    updateScreenShake(*camera, ShakeRequest{session->shakeCounter, session->shakeAmplitude, session->shakeMillis},
                      timedRequests->shakeCounterSeen, options[kOptionScreenShake], dt);
  }

  // Entity names, at most every 0.5 s, and not once the session has given
  // up asking on this map; the wanted flag is used up only by a request
  // that went out.
  if (session && session->connected && session->mapInfoValid) {
    timedRequests->namesRequestTimer += dt;
    if (session->namesWanted && !session->namesGivenUp && timedRequests->namesRequestTimer >= 0.5 &&
        session->requestEntityNames()) {
      session->namesWanted = false;
      timedRequests->namesRequestTimer = 0.0;
    }
  }

  // Drift: the player moved 6 or more cells from the last request centre.
  if (session && session->connected && session->mapInfoValid && mapData->mapRequested && session->positionKnown &&
      (std::abs(session->playerX - mapData->mapRequestCentreX) >= 6 || std::abs(session->playerY - mapData->mapRequestCentreY) >= 6)) {
    requestMapAroundPlayer();
  }
  rescanMissingTiles(dt);

  updateMapCacheFiles(dt);

  applyMapRegions();
  streamSceneQueue();
  sendQueuedMapBlocks();

  // Received chat lines: speech bubbles and system lines.
  updateChat(dt);
  postInventoryNotices(dt);

  // Refresh after a map change, once the position is known.
  if (mapData->refreshWanted && session && session->connected && session->positionKnown) {
    session->requestRefresh();
    mapData->refreshWanted = false;
  }

  updateEntityMotion(dt);
  // The world map's travel walks on and ends in the travel request.
  updateWorldMap(dt);
  // Hits, effects, bursts, dust and health bars, deaths and sounds, then
  // the floating numbers.
  takeHitNotices();
  takeEffectEvents(dt);
  updateCombatMarks(dt);
  takeServerEvents(dt);
  updateFloatingTexts(dt);

  // Server notices, then the map change, then the local player (with the
  // view refresh's dimming countdown).
  updateNotices();
  updateMapChange();
  updatePlayerMovement(dt);
}

void Application::updateGroupRefresh(double dt) {
  if (sidePanel->sidePanelTab != 3) {  // the group page
    timedRequests->groupRefreshTimer = 0.0;
    return;
  }
  timedRequests->groupRefreshTimer -= dt;
  if (timedRequests->groupRefreshTimer > 0.0) return;
  if (session && session->connected) session->requestStatusPageMode1();
  timedRequests->groupRefreshTimer = 5.0;
}

void Application::takeServerEvents(double dt) {
  // Monster deaths, then the server's sounds: they play once each, except
  // while sounds are held after a view refresh: those are dropped, not
  // delayed.
  takeDeathEvents(dt);
  if (soundEffects->soundHoldSeconds > 0.0) soundEffects->soundHoldSeconds -= dt;
  if (!session) return;
  if (soundEffects->soundHoldSeconds <= 0.0) {
    for (const net::SoundEvent& sound : session->soundEvents) playSound(sound.soundId);
  }
  session->soundEvents.clear();
}

void Application::updateTimedRequests(double dt) {
  if (!session) return;
  // Follow-up status requests: one every 2 s; a request counts only when it
  // went out.
  if (timedRequests->statusRequestsPending > 0 && session->connected) {
    timedRequests->statusRequestTimer += dt;
    if (timedRequests->statusRequestTimer >= 2.0) {
      timedRequests->statusRequestTimer = 0.0;
      if (session->requestStatusPage()) {
        --timedRequests->statusRequestsPending;
        timedRequests->statusRefreshTimer = 0.0;
      }
    }
  }
  // Status refresh: every 2 s until the page arrived, then every 60 s, and
  // at once when the level changes.
  if (session->connected && session->mapInfoValid) {
    timedRequests->statusRefreshTimer += dt;
    const double limit = session->statusPage.valid ? 60.0 : 2.0;
    const int value = session->statusValues.level;
    if ((value != timedRequests->statusValueSeen || timedRequests->statusRefreshTimer >= limit) && session->requestStatusPage()) {
      timedRequests->statusRefreshTimer = 0.0;
      timedRequests->statusValueSeen = value;
    }
  }
}

void Application::updateMapUpkeep(double dt) {
  minimap->minimapRebuildTimer += dt;
  if (session && mapData->currentMapId >= 0) {
    auto& npcs = minimap->knownNpcs[mapData->currentMapId];
    for (const auto& [id, entity] : session->entities) {
      if (entity.kind != 2 || entity.tileX < 0 || entity.tileX > 4095 || entity.tileY < 0 || entity.tileY > 4095) {
        continue;
      }
      KnownNpc& known = npcs[entity.tileX + entity.tileY * 4096];
      known.x = entity.tileX;
      known.y = entity.tileY;
      if (!entity.name.empty()) known.name = entity.name;
    }
  }
  if (mapData->mapChanged || minimap->minimapMapId != mapData->currentMapId) minimap->minimapDirty = true;
  if (minimap->minimapDirty && minimap->minimapRebuildTimer >= 0.5) {
    minimap->minimapRebuildTimer = 0.0;
    rebuildMinimap();
  }
  if (session && session->isIdle() && session->mapInfoValid) requestMapAroundPlayer();
}

void Application::updateMapCacheFiles(double dt) {
  if (!session) return;
  updateMapAutosave(kMapCacheFolder, mapData->mapFile.get(), mapData->currentMapId, mapData->mapChanged, mapData->mapAutosaveTimer, dt,
                    session->connected);
  if (!session->mapTransferReady) return;
  const MapTransfer transfer{session->mapTransferMapId, session->mapTransferUnchanged, session->mapTransferValue,
                             session->mapTransferData};
  const MapTransferStoreResult stored = storeMapTransfer(kMapCacheFolder, transfer);
  networkStatusText = stored.statusText;
  // A transfer of the map being shown replaces its grid too, so the next
  // autosave writes the server's map and not the older one. Its cells are
  // rebuilt in place: a scene build would also put the player on the map's
  // start cell and the camera back on the player.
  if (stored.written && mapData->mapFile && mapData->currentMapId == transfer.mapId) {
    if (auto map = parseCachedMap(transfer.data, mapData->mapFile->width, mapData->mapFile->height)) {
      *mapData->mapFile = std::move(*map);
      mapData->mapChanged = false;
      streamMapScene(0, 0, mapData->mapFile->width, mapData->mapFile->height);
      minimap->minimapDirty = true;  // its picture shows the older grid
    }
  }
  session->mapTransferReady = false;
  session->mapTransferData.clear();
}

void Application::updateSettingsAutosave(double dt) {
  saveUiOptions();
  if (!settings->dirty()) {
    settingsSaveTimer = 0.0;
    return;
  }
  settingsSaveTimer += dt;
  if (settingsSaveTimer >= 1.5) {
    settingsSaveTimer = 0.0;
    settings->save(config::kSettingsPath, config::kFileMaskByte);
  }
}

}  // namespace tavrin::core
