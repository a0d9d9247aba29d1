// The saves of the shutdown when the display is gone: no renderer, window or
// library is touched, and the process ends right after (display_loss.h).
#include "client/shell/application.h"
#include "client/world/map_cache_file.h"
#include "config/build_settings.h"

namespace tavrin::core {

void Application::saveOnDisplayLoss() noexcept {
  try {
    if (mapChanged) saveMapCache(kMapCacheFolder, mapFile.get(), currentMapId, mapChanged);
  } catch (...) {
    // A failed save only loses that data.
  }
  if (settingsLoaded) {
    try {
      saveUiOptions();
      settings.save(config::kSettingsPath, config::kFileMaskByte);
    } catch (...) {
    }
  }
  try {
    saveItemMetadataAtShutdown();
  } catch (...) {
  }
}

}  // namespace tavrin::core
