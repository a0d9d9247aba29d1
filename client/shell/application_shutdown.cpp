// Releasing everything start-up created, in reverse order, as far as it came.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "client/shell/application.h"
#include "client/world/map_cache_file.h"
#include "config/build_settings.h"

namespace tavrin::core {

void Application::saveForExit() noexcept {
  // 1. The edited map goes to its cache file.
  try {
    if (mapChanged) saveMapCache(kMapCacheFolder, mapFile.get(), currentMapId, mapChanged);
  } catch (...) {
    // A failed save only loses that data.
  }

  // 2-3. Options and settings, only when start-up had loaded the settings, so
  // a failed start leaves the file as it was.
  if (settingsLoaded) {
    try {
      saveUiOptions();
      settings.save(config::kSettingsPath, config::kFileMaskByte);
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
  playerMarkerTexture = nullptr;
  lightTexture.reset();
  drawRecords.clear();
  actorPickRects.clear();
  groundItemPickRects.clear();
  fallbackPickRects.clear();
  labelAnchors.clear();
  labelCache.clear();
  // The status page's labels and legend lines.
  for (StatLabel& label : userLook.statLabels) label = StatLabel{};
  userLook.legendLineTextures.clear();
  splashTexture = nullptr;
  loginBackgroundTexture = nullptr;
  loginButtonTexture = nullptr;
  dialogBoxTexture = nullptr;
  releaseWorldMapTextures();
  worldMap.symbols = {};
  cursorFrames.clear();
  cursorFramesReady = false;
  mapFile.reset();
  cellTextures.clear();
  objectSlices.clear();
  objectTable.reset();
  objectTiles.reset();
  groundTiles.reset();
  camera.reset();

  // 6. Interface state: speech bubbles, the chat log, chat line and message
  // pane, the server notice lines.
  speechBubbles.clear();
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
  floatingTexts.clear();
  characterSprites.clear();
  characterCycles.clear();
  characterParts.reset();
  releaseHudTextures();

  // 9. Actor and effect frames and the ghost pictures: records into the
  // cache; the monster and mount renderers with them; the item graphics
  // (icon records, item sprite, palette, table and archive).
  actorTextureCache.clear();
  clearEffectTextures();
  ghostTextures.clear();
  mobRenderer.reset();
  ridingsRenderer.reset();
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
  music.player.reset();  // unhooks itself from the mixer
  if (loginMusic) {
    Mix_HaltMusic();
    Mix_FreeMusic(loginMusic);
    loginMusic = nullptr;
  }
  loginMusicBytes.clear();
  loginMusicBytes.shrink_to_fit();
  for (auto& chunk : uiSounds) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  releaseSoundEffects();
}

}  // namespace tavrin::core
