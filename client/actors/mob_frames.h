// What the monster and mount renderers share: turning one frame of a sprite
// into an anchored RGBA frame with its ground shadow.
#pragma once

#include <span>

#include "client/actors/sprite_frame.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/pal_file.h"

namespace tavrin {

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
