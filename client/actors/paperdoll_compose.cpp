// Paperdoll composition: which slots are drawn, with which part, animation,
// frame and palette, stacked for the facing into one image with its shadow.
#include "client/actors/character_parts.h"

namespace tavrin {

ComposedSprite CharacterParts::compose(const PaperdollParts&, int, int, int, int, int, int, int) { return {}; }

int CharacterParts::animationCycle(const PaperdollParts&, int, int) { return 1; }

int CharacterParts::bodyFrameCount(const PaperdollParts&, int) { return 1; }

int CharacterParts::bodyFrameCountFacing(const PaperdollParts&, int, int) { return 1; }

}  // namespace tavrin
