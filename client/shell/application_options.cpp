// Interface options: copied from the settings store once at start-up and back
// into it every frame (the store only marks itself dirty on a real change).
#include <SDL_mixer.h>

#include "client/audio/music_player.h"
#include "client/hud/login_screens_state.h"
#include "client/shell/application.h"
#include "client/shell/settings_store.h"
#include "client/world/minimap_state.h"

namespace tavrin::core {

// Each read passes the member's current value as its fallback, so whatever the store does not
// supply keeps the value the member already had.
void Application::loadUiOptions() {
  minimap->minimapOpen = settings->getBool("minimap.open", minimap->minimapOpen);
  minimap->minimapMode = settings->getIntInRange("minimap.mode", minimap->minimapMode, 0, 2);
  minimap->minimapZoom = settings->getIntInRange("minimap.zoom", minimap->minimapZoom, 0, 4);
  minimap->minimapOpacity = settings->getIntInRange("minimap.opacity", minimap->minimapOpacity, 0, 3);
  for (int i = 0; i < kStoredOptionCount; ++i) {
    options[static_cast<size_t>(i)] = settings->getBool(optionSettingKey(i), options[static_cast<size_t>(i)]);
  }
  musicVolume = settings->getIntInRange("option.musicVolume", musicVolume, 0, 100);
  soundVolume = settings->getIntInRange("option.soundVolume", soundVolume, 0, 100);
  // Called here so the loaded volumes and the music and sound switches take effect at once; it
  // returns early while audio is not ready.
  applyVolumes();

  const std::string lastName = settings->getString("login.lastName", "");
  // Only a name that passes isFitLoginName fills the login ID; the caret goes to its end with no
  // selection anchor.
  if (isFitLoginName(lastName)) {
    loginScreens->loginId = lastName;
    loginScreens->loginIdCaret.caret = loginScreens->loginId.size();
    loginScreens->loginIdCaret.anchor = kNoAnchor;
  }
  // Set after the minimap fields change, so the minimap is rebuilt with the loaded mode, zoom and
  // opacity.
  minimap->minimapDirty = true;
}

// Writes the same keys loadUiOptions reads, except the last login name, which is not written here.
void Application::saveUiOptions() {
  settings->setBool("minimap.open", minimap->minimapOpen);
  settings->setInt("minimap.mode", minimap->minimapMode);
  settings->setInt("minimap.zoom", minimap->minimapZoom);
  settings->setInt("minimap.opacity", minimap->minimapOpacity);
  for (int i = 0; i < kStoredOptionCount; ++i) {
    settings->setBool(optionSettingKey(i), options[static_cast<size_t>(i)]);
  }
  settings->setInt("option.musicVolume", musicVolume);
  settings->setInt("option.soundVolume", soundVolume);
}

void Application::applyVolumes() {
  if (!audioReady) return;
  // Scales percent to the mixer's 0..128 range: 50 gives 50*128/100 = 64 and 100 gives 128. A
  // switched-off option gives 0 but keeps the stored volume.
  const int musicLevel = options[kOptionMusic] ? musicVolume * 128 / 100 : 0;
  const int sound = options[kOptionSound] ? soundVolume * 128 / 100 : 0;
  Mix_VolumeMusic(musicLevel);
  if (music->player) music->player->setVolume(musicLevel);
  // Channel -1 sets every mixer channel at once.
  Mix_Volume(-1, sound);
}

}  // namespace tavrin::core
