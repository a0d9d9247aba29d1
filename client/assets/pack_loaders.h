// Loaders that read from the packed asset file first and fall back to the
// loose file on disk.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/assets/asset_pack.h"

namespace tavrin {

// The bytes of the pack entry `path` when the pack is open and holds a
// non-empty entry; otherwise the whole loose file `path` from disk. False
// (and `out` empty) when neither gives bytes to read.
bool loadBytes(const AssetPack& pack, const std::string& path, std::vector<std::uint8_t>& out);

// A surface from the pack entry `path` (decoded by SDL_image from memory)
// when the pack is open and holds a non-empty entry that decodes; otherwise
// IMG_Load(path) from disk. Null when both fail. The caller frees it.
SDL_Surface* loadSurface(const AssetPack& pack, const std::string& path);

// Music from the pack entry `path`, else Mix_LoadMUS(path). The mixer reads
// music from memory while it plays, so an entry's bytes are moved into
// `musicBytes`, which must live as long as the returned music; when the
// in-memory load fails `musicBytes` is emptied before the disk fallback.
// `musicBytes` is not touched when the pack gives no bytes.
Mix_Music* loadMusic(const AssetPack& pack, const std::string& path, std::vector<std::uint8_t>& musicBytes);

}  // namespace tavrin
