// The character part library and the composed paperdoll sprites.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "client/actors/character_parts.h"
#include "client/assets/fnv1a.h"
#include "client/render/texture_trim.h"

namespace tavrin::core {

struct PaperdollState {
  std::string ownLookKey;
  // The part library, made on first need; a failure is never retried.
  std::unique_ptr<CharacterParts> characterParts;
  bool characterPartsFailed = false;
  // Sprite key (look key plus "_p" + phase when it cycles) -> image; trimmed
  // by trimTextureCaches.
  CharacterTextureCache characterSprites;
  // Look key -> its colour-cycle phases (at least 1); never trimmed.
  std::unordered_map<std::string, int, Fnv1aHash> characterCycles;
  // The first failed upload of a character image is logged, later ones not.
  bool characterUploadFailureLogged = false;
};

}  // namespace tavrin::core
