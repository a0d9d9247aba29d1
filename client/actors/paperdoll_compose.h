// The result of composing a paperdoll: one image of the whole character with
// its anchor and ground shadow, and how many colour-cycle phases the look has.
#pragma once

#include "client/actors/sprite_frame.h"

namespace tavrin {

struct ComposedSprite {
  // 1..8; 1 when nothing of the look cycles. Also set on a failed
  // composition, whose frame is not valid and holds nothing.
  int cycleCount = 1;
  SpriteFrame frame;
};

}  // namespace tavrin
