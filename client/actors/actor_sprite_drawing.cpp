/*
 * Draws cached actor frames at their foot points and fills the actor texture cache with new
 * monster or mount frames. The alpha helpers pick a transparency from an actor's state.
 * `drawActorSprite` draws the optional shadow and then the image through `drawWithActorAlpha`.
 * `storeActorFrame` is the slow path that `cachedActorFrame` takes when the cache has no entry for
 * a key.
 */
#include "client/actors/actor_sprite_drawing.h"

#include <exception>

namespace tavrin {
namespace {

// Sprites stand 4 pixels below the foot point they are sorted by.
constexpr int kFootDrop = 4;

}  // namespace

int actorStateAlpha(int state) {
  if (state == 1) return 110;
  // State 2 stays opaque for world actors, unlike `ownStateAlpha`, which gives it 128.
  if (state == 5) return 128;
  return 255;
}

int ownStateAlpha(int state) {
  if (state == 1) return 110;
  if (state == 2 || state == 5) return 128;
  return 255;
}

void drawWithActorAlpha(Renderer& renderer, const Texture& texture, int x, int y, int alpha) {
  // At full alpha the plain draw is used, so the blended path is only taken for transparent
  // actors.
  if (alpha >= 255) {
    renderer.draw(texture, x, y);
  } else {
    renderer.drawWithAlpha(texture, x, y, alpha);
  }
}

SDL_Rect drawActorSprite(Renderer& renderer, const ActorSprite& sprite, int vx, int vy, int alpha, bool withShadow) {
  if (!sprite.texture) return SDL_Rect{0, 0, 0, 0};
  if (withShadow && sprite.shadow) {
    drawWithActorAlpha(renderer, *sprite.shadow, vx - sprite.shadowAnchorX, vy - sprite.shadowAnchorY + kFootDrop,
                       alpha);
  }
  // Subtracting the anchor puts the anchor pixel on the foot point, and the whole image then drops
  // 4 pixels. For example, vx 100 with anchorX 24 gives x 76.
  const SDL_Rect at{vx - sprite.anchorX, vy - sprite.anchorY + kFootDrop, sprite.texture->width(),
                    sprite.texture->height()};
  drawWithActorAlpha(renderer, *sprite.texture, at.x, at.y, alpha);
  return at;
}

const ActorSprite* storeActorFrame(TextureCache& textures, ActorTextureCache& cache, const std::string& key,
                                   const char* texturePrefix, const char* shadowPrefix, const SpriteFrame& f) {
  if (!f.valid || f.width <= 0 || f.height <= 0) return nullptr;
  ActorSprite sprite;
  try {
    sprite.texture = &textures.create(texturePrefix + key, f.width, f.height, f.pixels);
    sprite.anchorX = f.left;
    sprite.anchorY = f.top;
    // A shadow is only made with a shadow prefix, some shadow pixels and a positive size.
    // Otherwise the sprite has no shadow and the drawer skips it.
    if (shadowPrefix != nullptr && !f.shadowPixels.empty() && f.shadowWidth > 0 && f.shadowHeight > 0) {
      sprite.shadow = &textures.create(shadowPrefix + key, f.shadowWidth, f.shadowHeight, f.shadowPixels);
      sprite.shadowAnchorX = f.shadowAnchorX;
      sprite.shadowAnchorY = f.shadowAnchorY;
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  // The pointer stays valid afterwards, because `unordered_map` elements keep their addresses
  // through a rehash.
  return &cache.emplace(key, sprite).first->second;
}

}  // namespace tavrin
