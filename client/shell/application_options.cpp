// Interface options: copied from the settings store once at start-up and back
// into it every frame (the store only marks itself dirty on a real change).
#include <SDL_mixer.h>

#include "client/shell/application.h"

namespace tavrin::core {

void Application::loadUiOptions() {
  minimapOpen = settings.getBool("minimap.open", minimapOpen);
  minimapMode = settings.getIntInRange("minimap.mode", minimapMode, 0, 2);
  minimapZoom = settings.getIntInRange("minimap.zoom", minimapZoom, 0, 4);
  minimapOpacity = settings.getIntInRange("minimap.opacity", minimapOpacity, 0, 3);
  for (int i = 0; i < kStoredOptionCount; ++i) {
    options[static_cast<size_t>(i)] = settings.getBool(optionSettingKey(i), options[static_cast<size_t>(i)]);
  }
  musicVolume = settings.getIntInRange("option.musicVolume", musicVolume, 0, 100);
  soundVolume = settings.getIntInRange("option.soundVolume", soundVolume, 0, 100);
  applyVolumes();

  const std::string lastName = settings.getString("login.lastName", "");
  if (isFitLoginName(lastName)) {
    loginId = lastName;
    loginIdCaret.caret = loginId.size();
    loginIdCaret.anchor = kNoAnchor;
  }
  minimapDirty = true;
}

void Application::saveUiOptions() {
  settings.setBool("minimap.open", minimapOpen);
  settings.setInt("minimap.mode", minimapMode);
  settings.setInt("minimap.zoom", minimapZoom);
  settings.setInt("minimap.opacity", minimapOpacity);
  for (int i = 0; i < kStoredOptionCount; ++i) {
    settings.setBool(optionSettingKey(i), options[static_cast<size_t>(i)]);
  }
  settings.setInt("option.musicVolume", musicVolume);
  settings.setInt("option.soundVolume", soundVolume);
}

void Application::applyVolumes() {
  if (!audioReady) return;
  const int musicLevel = options[kOptionMusic] ? musicVolume * 128 / 100 : 0;
  const int sound = options[kOptionSound] ? soundVolume * 128 / 100 : 0;
  Mix_VolumeMusic(musicLevel);
  if (music.player) music.player->setVolume(musicLevel);
  Mix_Volume(-1, sound);
}

}  // namespace tavrin::core
