// Releasing everything start-up created, in reverse order, as far as it came.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "client/actors/actors_state.h"
#include "client/actors/paperdoll_state.h"
#include "client/actors/ridings_state.h"
#include "client/assets/tile_set.h"
#include "client/assets/tile_tables.h"
#include "client/assets/ui_archive_set.h"
#include "client/audio/music_player.h"
#include "client/audio/sound_effects_state.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/font.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/render/window.h"
#include "client/shell/application.h"
#include "client/shell/cursor_state.h"
#include "client/shell/settings_store.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/lighting_state.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/world_map.h"
#include "config/build_settings.h"

namespace tavrin::core {

void Application::saveForExit() noexcept {
  // 1. The edited map goes to its cache file.
  try {
    if (mapData->mapChanged) saveMapCache(kMapCacheFolder, mapData->mapFile.get(), mapData->currentMapId, mapData->mapChanged);
  } catch (...) {
    // A failed save only loses that data.
  }

  // 2-3. Options and settings, only when start-up had loaded the settings, so
  // a failed start leaves the file as it was.
  if (settingsLoaded) {
    try {
      saveUiOptions();
      settings->save(config::kSettingsPath, config::kFileMaskByte);
    } catch (...) {
    }
  }

  // Item metadata still unsaved goes to its cache file.
  try {
    saveItemMetadataAtShutdown();
  } catch (...) {
  }
}

void Application::shutdown() noexcept {
  // 1-3. What must outlive the run is saved first.
  saveForExit();
  settingsLoaded = false;

  // 4. Connections: the map server first, then the login server.
  if (session) {
    try {
      session->closeMapConnection();
      session->closeLoginConnection();
    } catch (...) {
    }
    session.reset();
  }

  // 5. Game state holding textures. Pointers into the texture cache are
  // only forgotten; the cache destroys what they point at.
  mapScene->playerMarkerTexture = nullptr;
  lighting->lightTexture.reset();
  mapScene->drawRecords.clear();
  actors->actorPickRects.clear();
  actors->groundItemPickRects.clear();
  actors->fallbackPickRects.clear();
  actors->labelAnchors.clear();
  actors->labelCache.clear();
  // The status page's labels and legend lines.
  for (StatLabel& label : userLook->statLabels) label = StatLabel{};
  userLook->legendLineTextures.clear();
  loginScreens->splashTexture = nullptr;
  loginScreens->loginBackgroundTexture = nullptr;
  loginScreens->loginButtonTexture = nullptr;
  loginScreens->dialogBoxTexture = nullptr;
  releaseWorldMapTextures();
  worldMap->symbols = {};
  cursors->cursorFrames.clear();
  cursors->cursorFramesReady = false;
  mapData->mapFile.reset();
  mapScene->cellTextures.clear();
  mapScene->objectSlices.clear();
  objectTable.reset();
  objectTiles.reset();
  groundTiles.reset();
  camera.reset();

  // 6. Interface state: speech bubbles, the chat log, chat line and message
  // pane, the server notice lines.
  actors->speechBubbles.clear();
  releaseChatTextures();
  releaseNoticeTextures();

  // 7. Fonts, while the font library still runs.
  uiFont.reset();
  smallFont.reset();
  boldFont.reset();
  titleFont.reset();
  uiFontScaled.reset();
  pixelFont.reset();
  textFont.reset();
  uiFontLarge.reset();
  chatFont.reset();

  // 8. The floating texts, the composed character textures (owned by the
  // cache: only the records go), the character part library, and the HUD's
  // labels and pages.
  combat->floatingTexts.clear();
  paperdolls->characterSprites.clear();
  paperdolls->characterCycles.clear();
  paperdolls->characterParts.reset();
  releaseHudTextures();

  // 9. Actor and effect frames and the ghost pictures: records into the
  // cache; the monster and mount renderers with them; the item graphics
  // (icon records, item sprite, palette, table and archive).
  actors->actorTextureCache.clear();
  clearEffectTextures();
  ridings->ghostTextures.clear();
  actors->mobRenderer.reset();
  ridings->ridingsRenderer.reset();
  releaseItemGraphics();

  // 10. Texture cache, renderer, window. A texture some member still holds
  // goes with the renderer, which leaves that handle empty.
  textures.reset();
  renderer.reset();
  window.reset();

  // 11. Audio objects before the device.
  releaseAudio();

  // 12. Cursors.
  releaseCursors();

  // 13. Libraries.
  if (audioReady) {
    Mix_CloseAudio();
    Mix_Quit();
    audioReady = false;
  }
  if (fontsReady) {
    TTF_Quit();
    fontsReady = false;
  }
  if (imageReady) {
    IMG_Quit();
    imageReady = false;
  }
  if (sdlReady) {
    SDL_Quit();
    sdlReady = false;
  }
}

void Application::releaseAudio() {
  music->player.reset();  // unhooks itself from the mixer
  if (loginScreens->loginMusic) {
    Mix_HaltMusic();
    Mix_FreeMusic(loginScreens->loginMusic);
    loginScreens->loginMusic = nullptr;
  }
  loginScreens->loginMusicBytes.clear();
  loginScreens->loginMusicBytes.shrink_to_fit();
  for (auto& chunk : soundEffects->uiSounds) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  releaseSoundEffects();
}

}  // namespace tavrin::core
