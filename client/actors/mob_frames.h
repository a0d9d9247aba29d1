// What the monster and mount renderers share: turning one frame of a sprite
// into an anchored RGBA frame with its ground shadow.
#pragma once

#include <span>
#include <vector>

#include "client/actors/sprite_frame.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"

namespace tavrin {

// value mod divisor in 0 .. divisor - 1 for a positive divisor: the frame
// a wrapped-around frame number stands for.
inline int positiveModulo(int value, int divisor) {
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

// The colours of a record's palette: a negative number counts as 0, one past
// the end as 0. Empty when the file holds no palette at all.
std::vector<Rgb> mobColours(const PalFile& palettes, int palette);

// How each shadow point is painted: monsters paint a 2x2 block, mounts a
// single pixel.
enum class ShadowBrush { Block, Pixel };

// Frame `index` of `sprite` decoded with `colours`: its pixels, its anchor
// (left = -frameLeft, top = -frameTop) and its shadow. Empty (not valid, no
// pixels, zero sizes) when the index is not a frame of the sprite, the
// rectangle is empty or wider or taller than config::kMaxMonsterImageSide,
// decoding fails or draws nothing.
SpriteFrame decodeMobFrame(const EpfSprite& sprite, int index, std::span<const Rgb> colours, ShadowBrush brush);

// The ground shadow of a decoded frame: every opaque pixel at sprite
// coordinates (x, y) (relative to the anchor, y up negative) with height
// h = -y falls on (trunc(x + 0.55 h), trunc(0.42 h)); the shadow bitmap is
// the bounding box of those points plus one pixel on the right and bottom,
// painted in (0, 0, 0, 90) with `brush`. No shadow when no pixel is opaque.
void addGroundShadow(SpriteFrame& frame, ShadowBrush brush);

}  // namespace tavrin
