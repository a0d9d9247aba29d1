// The cached item and legend icons of the Application (their textures live
// in the texture cache under "itemicon_" and "legendicon_" names and are
// never trimmed), and where a fitted item icon goes in its box.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "client/assets/fnv1a.h"
#include "client/render/texture.h"

namespace tavrin {

// One icon, dye and colour-cycling step; no texture when building it failed.
struct ItemIcon {
  Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  int left = 0;  // the frame's edges in the sprite file
  int top = 0;
};

// One status page symbol; no texture when it could not be built.
struct LegendIcon {
  Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// Texture name -> icon; symbol index -> symbol.
using ItemIconMap = std::unordered_map<std::string, ItemIcon, Fnv1aHash>;
using LegendIconMap = std::unordered_map<int, LegendIcon>;

// The part of the icon's texture that is drawn and where.
struct ItemIconPlacement {
  SDL_Rect source{0, 0, 0, 0};
  SDL_Rect target{0, 0, 0, 0};
};

// A `width` x `height` icon centred in `box` at s = min(scaleX, scaleY): it
// may overhang the box by round(6 x scaleX) pixels left and right and
// round(6 x scaleY) above and below; beyond that the source is cropped
// evenly on both sides. The target is at least 1 x 1. The frame's own
// offsets play no part.
ItemIconPlacement placeItemIcon(const SDL_Rect& box, int width, int height, double scaleX, double scaleY);

}  // namespace tavrin
