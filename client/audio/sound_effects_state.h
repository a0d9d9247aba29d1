// Sound effects: the interface sounds and the sound archive with its decoded
// effects.
#pragma once

#include <SDL_mixer.h>

#include <array>
#include <memory>
#include <unordered_map>

#include "client/assets/dat_archive.h"
#include "client/audio/sound_effects.h"

namespace tavrin::core {

struct SoundEffectsState {
  std::array<Mix_Chunk*, 4> uiSounds{};
  std::unique_ptr<DatArchive> soundArchive;
  bool soundArchiveTried = false;  // opened or tried once; never again
  std::unordered_map<int, Mix_Chunk*, SoundIdHash> soundCache;  // null: cannot be loaded
  // While above 0, action sounds and the server's sounds are not played
  // (after a view refresh); the update step counts it down.
  double soundHoldSeconds = 0.0;
};

}  // namespace tavrin::core
