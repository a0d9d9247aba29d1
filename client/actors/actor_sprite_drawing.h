// Drawing one cached actor frame on its foot point: the shadow first (when
// wanted), then the sprite, both at the actor's alpha.
#pragma once

#include <SDL.h>

#include <string>

#include "client/actors/actor_records.h"
#include "client/actors/sprite_frame.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/render/texture_trim.h"

namespace tavrin {

// The data folder the actor renderers read.
inline constexpr const char* kActorDataFolder = "assets/data";

// Alpha of a world actor by its state: 1 (dead) 110, 5 (half-transparent)
// 128, every other state opaque.
int actorStateAlpha(int state);
// Alpha of the own character: state 1 110, 2 and 5 128, else opaque.
int ownStateAlpha(int state);

// Draws `texture` at (x, y), a plain copy when `alpha` is 255 or more.
void drawWithActorAlpha(Renderer& renderer, const Texture& texture, int x, int y, int alpha);

// Draws `sprite` with its feet at view point (vx, vy + 4): its shadow when
// it has one and `withShadow` is set, then the image. Returns the image's
// rectangle; nothing is drawn and the rectangle is empty without a texture.
SDL_Rect drawActorSprite(Renderer& renderer, const ActorSprite& sprite, int vx, int vy, int alpha, bool withShadow);

// A monster or mount frame of the actor texture cache: the entry under
// `key`, else the frame that `render` makes, uploaded as the texture
// texturePrefix + key (and its shadow as shadowPrefix + key when a shadow
// prefix is given and the shadow has pixels) and kept for the run. Null
// when the frame is empty or its upload fails: nothing is kept, so the next
// call tries again.
const ActorSprite* storeActorFrame(TextureCache& textures, ActorTextureCache& cache, const std::string& key,
                                   const char* texturePrefix, const char* shadowPrefix, const SpriteFrame& frame);
template <typename Render>
const ActorSprite* cachedActorFrame(TextureCache& textures, ActorTextureCache& cache, const std::string& key,
                                    const char* texturePrefix, const char* shadowPrefix, Render&& render) {
  const auto found = cache.find(key);
  if (found != cache.end()) return &found->second;
  return storeActorFrame(textures, cache, key, texturePrefix, shadowPrefix, render());
}

}  // namespace tavrin
