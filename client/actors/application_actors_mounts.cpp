// Mounts and ghosts in the world pass: the mount frames of riding players
// through the actor texture cache, the rider's seat on them, and the
// floating pictures of dead players. Shared by other players and the own
// character.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "client/actors/actor_sprite_drawing.h"
#include "client/actors/actors_state.h"
#include "client/actors/mount_placement.h"
#include "client/actors/ridings_state.h"
#include "client/shell/application.h"
#include "client/world/camera.h"

namespace tavrin::core {
namespace {

// Sprites stand 4 pixels below the foot point they are sorted by.
constexpr int kFootDrop = 4;
// A mount leans about this height above its anchor, a rider about this one.
constexpr int kMountPivotAbove = 20;
constexpr int kRiderPivotAbove = 26;
// Ghost pictures: drawn this high, standing this far above the feet.
constexpr int kGhostHeight = 82;
constexpr int kGhostRise = 78;
// Id 0, and any ghost id whose own picture cannot be loaded, use this picture.
constexpr const char* kGhostPicture = "assets/textures/ghost.png";

}  // namespace

// Returns the frame's texture height, or 0 when no renderer or frame exists. With draw false, the
// frame is still rendered and cached, so callers can measure without drawing. A failed renderer
// build is remembered, so it is not retried every frame.
int Application::drawMount(int mount, int dye, int facing, bool walking, double walkSeconds, int x, int y, bool draw,
                           int bob, int tiltDegrees) {
  if (!textures || !camera || !renderer) return 0;
  if (!ridings->ridingsRenderer && !ridings->ridingsRendererFailed) {
    try {
      ridings->ridingsRenderer = std::make_unique<RidingsRenderer>(kActorDataFolder);
    } catch (const std::exception& e) {
      SDL_Log("Milestone 90: RIDINGS unavailable (%s) - mounts won't show", e.what());
      ridings->ridingsRendererFailed = true;
    }
  }
  if (!ridings->ridingsRenderer) return 0;
  const int animation = mountAnimation(walking, facing);
  const int frame = mountWalkFrame(walking, walkSeconds, ridings->ridingsRenderer->frameCount(mount, animation));
  char key[64];
  std::snprintf(key, sizeof key, "ride_%d_%d_%d_%d", mount, dye, animation, frame);
  // The key holds mount, dye, animation and frame, so each combination is rendered and uploaded
  // once, together with its shadow.
  const ActorSprite* sprite = cachedActorFrame(*textures, actors->actorTextureCache, key, "ridetex_", "rideshadow_", [&] {
    return ridings->ridingsRenderer->renderFrame(mount, animation, frame, dye);
  });
  if (!sprite || !sprite->texture) return 0;
  if (draw) {
    const int vx = x - camera->x() + camera->shakeOffsetX();
    const int vy = y - camera->y() + camera->shakeOffsetY();
    // The shadow is drawn first so the mount covers it. It ignores bob, so only the body rises.
    if (sprite->shadow && options[kOptionShadow]) {
      renderer->draw(*sprite->shadow, vx - sprite->shadowAnchorX, vy - sprite->shadowAnchorY + kFootDrop);
    }
    const int sx = vx - sprite->anchorX;
    const int sy = vy - sprite->anchorY - bob + kFootDrop;
    if (tiltDegrees != 0) {
      // The mount tilts about a point kMountPivotAbove pixels above its foot anchor.
      renderer->drawRotated(*sprite->texture, sx, sy, tiltDegrees, sprite->anchorX,
                            sprite->anchorY - kMountPivotAbove, 255);
    } else {
      renderer->draw(*sprite->texture, sx, sy);
    }
  }
  return sprite->texture->height();
}

// A mount that belongs behind its rider is drawn here at once. One in front is only measured, and
// drawMountInFront must be called after the rider sprite to draw it. The seat offset is set only
// when a mount frame exists.
MountedRider Application::mountRider(int sprite, int facing, bool moving, double walkSeconds, int x, int y) {
  MountedRider rider;
  rider.placement = mountPlacement(sprite, facing, moving, clock);
  rider.moving = moving;
  rider.walkSeconds = walkSeconds;
  rider.x = x;
  rider.y = y;
  const MountPlacement& p = rider.placement;
  // A mount in front of its rider is only measured now and drawn after it.
  const int height = p.mountFirst
                         ? drawMount(p.mount, p.dye, p.facing, moving, walkSeconds, x, y, true, p.bob, p.tilt)
                         : drawMount(p.mount, p.dye, p.facing, moving, walkSeconds, x, y, false, 0, 0);
  // Zero height means no renderer or frame, and the player is then drawn standing on foot.
  rider.riding = height > 0;
  if (rider.riding) rider.offset = riderOffset(p);
  return rider;
}

// This does nothing when the player is not riding, or when mountRider already drew the mount
// behind the rider.
void Application::drawMountInFront(const MountedRider& rider) {
  const MountPlacement& p = rider.placement;
  if (!rider.riding || p.mountFirst) return;
  drawMount(p.mount, p.dye, p.facing, rider.moving, rider.walkSeconds, rider.x, rider.y, true, 0, 0);
}

SDL_Rect Application::drawPlayerSprite(const ActorSprite& sprite, int vx, int vy, int alpha,
                                       const MountedRider& rider) {
  if (!sprite.texture || !renderer) return SDL_Rect{0, 0, 0, 0};
  // On foot, the shared actor path handles shadow and alpha. A seated rider gets no shadow of its
  // own.
  if (!rider.riding) return drawActorSprite(*renderer, sprite, vx, vy, alpha, options[kOptionShadow]);
  // The returned rectangle is the unrotated bounds, even when the rider is tilted.
  const SDL_Rect at{vx - sprite.anchorX + rider.offset.dx, vy - sprite.anchorY + rider.offset.dy + kFootDrop,
                    sprite.texture->width(), sprite.texture->height()};
  if (rider.offset.tilt != 0) {
    // The rider pivots kRiderPivotAbove pixels above its anchor. Alpha is clamped to 0..255 before
    // it is narrowed to a byte.
    renderer->drawRotated(*sprite.texture, at.x, at.y, rider.offset.tilt, sprite.anchorX,
                          sprite.anchorY - kRiderPivotAbove, static_cast<Uint8>(std::clamp(alpha, 0, 255)));
  } else {
    drawWithActorAlpha(*renderer, *sprite.texture, at.x, at.y, alpha);
  }
  return at;
}

// Results are cached per id, including a null when even the default failed, so each id tries the
// disk at most once. Example: id 7 without ghost_7.png gets the default, which is then stored
// under 7. Ids of 0 or below go straight to the default.
Texture* Application::ghostTexture(int ghostId) {
  if (!textures) return nullptr;
  if (const auto known = ridings->ghostTextures.find(ghostId); known != ridings->ghostTextures.end()) return known->second;
  if (ghostId > 0) {
    try {
      Texture* own = &textures->load("assets/textures/ghost_" + std::to_string(ghostId) + ".png");
      ridings->ghostTextures[ghostId] = own;
      return own;
    } catch (const std::exception&) {
      // No picture of its own: the default one stands in.
    }
  }
  if (const auto fallback = ridings->ghostTextures.find(0); fallback != ridings->ghostTextures.end()) {
    ridings->ghostTextures[ghostId] = fallback->second;
    return fallback->second;
  }
  Texture* picture = nullptr;
  try {
    picture = &textures->load(kGhostPicture);
  } catch (const std::exception& e) {
    SDL_Log("Milestone 99: no assets/textures/ghost.png (%s) - dead actors use a faded paperdoll", e.what());
  }
  // Storing the result under 0 lets later ids reuse the default, or its failure, without loading
  // again.
  ridings->ghostTextures[0] = picture;
  ridings->ghostTextures[ghostId] = picture;
  return picture;
}

void Application::drawGhost(int x, int y, int ghostId, SDL_Rect& out) {
  out = SDL_Rect{0, 0, 0, 0};
  if (!camera || !renderer) return;
  const Texture* picture = ghostTexture(ghostId);
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
  // The width keeps the picture's aspect at kGhostHeight: a 60×120 picture is drawn 41 wide. The
  // product is taken in long long, and the width is kept at least 1.
  const int width = std::max(1, static_cast<int>(static_cast<long long>(picture->width()) * kGhostHeight /
                                                 picture->height()));
  // An installed ghostTicks clock takes the place of SDL's ticks.
  const int bob = ghostBob(ridings->ghostTicks ? ridings->ghostTicks() : SDL_GetTicks());
  const int vx = x - camera->x() + camera->shakeOffsetX();
  const int vy = y - camera->y() + camera->shakeOffsetY();
  // The box is centred on the point, and its bottom lies at vy + 4 - bob, since 82 - 78 = 4.
  // Callers get this rectangle back in out; it stays zero when nothing was drawn.
  out = SDL_Rect{vx - width / 2, vy - bob - kGhostRise, width, kGhostHeight};
  renderer->drawScaled(*picture, out.x, out.y, out.w, out.h);
}

}  // namespace tavrin::core
