// The game's background music: the number the server asks for goes to the
// music player, made on the first in-game frame.
#include <exception>

#include "client/audio/music_player.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"

namespace tavrin::core {

void Application::updateMusic() {
  if (music->playerFailed) return;
  if (!music->player) {
    try {
      music->player = std::make_unique<MusicPlayer>(kMusicDataFolder);
    } catch (const std::exception&) {
      music->playerFailed = true;
      return;
    }
  }
  if (session && session->musicChanged) {
    session->musicChanged = false;
    applyVolumes();
    music->player->play(session->musicId);
  }
  music->player->advance();
}

}  // namespace tavrin::core
