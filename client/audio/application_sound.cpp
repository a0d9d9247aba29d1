// Numbered sound effects: taken from the legacy sound archive on first use,
// decoded once per number and kept until shutdown.
#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cstdio>
#include <exception>

#include "client/audio/sound_effects.h"
#include "client/audio/sound_effects_state.h"
#include "client/shell/application.h"

namespace tavrin {

// Pads to at least three digits: id 7 gives "007.wav" and id 1234 gives "1234.wav". The 32-byte
// buffer holds any int.
std::string soundEntryName(int id) {
  char name[32];
  std::snprintf(name, sizeof name, "%03d.wav", id);
  return name;
}

}  // namespace tavrin

namespace tavrin::core {

void Application::playSound(int soundId) {
  // Ids of zero or below never reach the archive or the cache.
  if (!audioReady || soundId <= 0) return;
  // The archive is opened at most once per run. After a failed open the flag stays set, so every
  // later call stops at the null check below.
  if (!soundEffects->soundArchiveTried) {
    soundEffects->soundArchiveTried = true;
    try {
      soundEffects->soundArchive = std::make_unique<DatArchive>(kSoundArchivePath);
    } catch (const std::exception& e) {
      SDL_Log("Milestone 85: snd.dat unavailable, sounds disabled: %s", e.what());
      // Clears any partial state so the null check below is what turns sounds off.
      soundEffects->soundArchive.reset();
    }
  }
  if (!soundEffects->soundArchive) return;

  Mix_Chunk* chunk = nullptr;
  // The cache holds failures too: a missing or undecodable id is stored as a null chunk. It is
  // looked up and logged once, and later calls play nothing.
  const auto found = soundEffects->soundCache.find(soundId);
  if (found != soundEffects->soundCache.end()) {
    chunk = found->second;
  } else {
    const std::string name = soundEntryName(soundId);
    if (!soundEffects->soundArchive->contains(name)) {
      SDL_Log("Milestone 85: sound id %d (%s) not found in snd.dat", soundId, name.c_str());
    } else {
      const ByteSpan bytes = soundEffects->soundArchive->entry(name);
      // SDL_RWFromConstMem takes an int length. An entry above INT_MAX gets no stream and is
      // handled as a load failure.
      SDL_RWops* stream = bytes.size <= static_cast<std::uint64_t>(INT_MAX)
                              ? SDL_RWFromConstMem(bytes.data, static_cast<int>(bytes.size))
                              : nullptr;
      // The 1 makes Mix_LoadWAV_RW close the stream itself, whether or not decoding works.
      if (stream) chunk = Mix_LoadWAV_RW(stream, 1);
      if (!chunk) SDL_Log("Milestone 85: failed to load sound %s: %s", name.c_str(), SDL_GetError());
    }
    soundEffects->soundCache.emplace(soundId, chunk);
  }
  // Channel -1 lets the mixer pick any free channel, and 0 extra loops plays the sound once.
  if (chunk) Mix_PlayChannel(-1, chunk, 0);
}

void Application::releaseSoundEffects() {
  for (auto& [id, chunk] : soundEffects->soundCache) {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
  }
  soundEffects->soundCache.clear();
  // soundArchiveTried is not reset here, so a later playSound finds no archive and stays silent.
  soundEffects->soundArchive.reset();
}

}  // namespace tavrin::core
