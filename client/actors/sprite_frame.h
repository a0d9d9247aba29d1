// A decoded actor frame with its anchor and its shadow, as the monster
// renderer produces it.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrin {

struct SpriteFrame {
  std::vector<std::uint8_t> pixels;  // RGBA, rows top to bottom
  int width = 0;
  int height = 0;
  int left = 0;  // draw at (x - left, y - top) to put the anchor at (x, y)
  int top = 0;
  bool valid = false;
  std::vector<std::uint8_t> shadowPixels;
  int shadowWidth = 0;
  int shadowHeight = 0;
  int shadowAnchorX = 0;
  int shadowAnchorY = 0;
};

}  // namespace tavrin
