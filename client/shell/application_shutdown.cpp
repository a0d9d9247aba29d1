// Releasing everything start-up created, in reverse order, as far as it came.
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "client/shell/application.h"
#include "config/build_settings.h"

namespace tavrin::core {

void Application::shutdown() noexcept {
  // Persist what the player may lose; only when start-up had loaded the
  // settings, so a failed start leaves the file as it was.
  if (settingsLoaded) {
    try {
      saveUiOptions();
      settings.save(config::kSettingsPath, config::kFileMaskByte);
    } catch (...) {
      // A failed save only loses that data.
    }
    settingsLoaded = false;
  }

  // Fonts, while the font library still runs.
  uiFont.reset();
  smallFont.reset();
  boldFont.reset();
  titleFont.reset();
  uiFontScaled.reset();
  pixelFont.reset();
  textFont.reset();
  uiFontLarge.reset();
  chatFont.reset();

  // Renderer before window.
  renderer.reset();
  window.reset();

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

}  // namespace tavrin::core
