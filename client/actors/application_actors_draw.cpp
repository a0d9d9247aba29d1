// World actors other than players: monsters, NPCs, ground items and
// monster-sprite effects as the world pass draws them, with their pick
// rectangles and label anchors. Without art an actor is a plain coloured
// square standing on its foot point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "client/actors/action_pose.h"
#include "client/actors/actor_sprite_drawing.h"
#include "client/actors/actors_state.h"
#include "client/net/session_records.h"
#include "client/render/item_icons.h"
#include "client/shell/application.h"
#include "client/world/camera.h"

namespace tavrin::core {
namespace {

constexpr Color kMonsterSquare = rgba(200, 60, 60);
constexpr Color kNpcSquare = rgba(70, 180, 200);
constexpr Color kOtherSquare = rgba(210, 180, 60);
constexpr Color kSquareOutline = rgba(20, 20, 20);

std::string frameKey(int a, int b, int c, int d) {
  char key[64];
  std::snprintf(key, sizeof key, "%d_%d_%d_%d", a, b, c, d);
  return key;
}

// A monster-sprite frame from the actor cache, rendered and uploaded on the
// first use; null when it cannot be rendered (tried again next time).
// Monster-sprite effects share the key space but upload no shadow.
const ActorSprite* monsterFrame(TextureCache& textures, MobRenderer& mobs, ActorTextureCache& cache, int monster,
                                int animation, int frame, int dye, bool withShadow) {
  return cachedActorFrame(textures, cache, frameKey(monster, animation, frame, dye), "mobtex_",
                          withShadow ? "mobshadow_" : nullptr,
                          [&] { return mobs.renderFrame(monster, animation, frame, dye); });
}

// The frame `elapsed` seconds into an action of `frames` frames that lasts
// `length` seconds by the animation's own durations, or (length 0) over the
// action's whole time; within 0..frames - 1.
int monsterActionFrame(const MobRenderer& mobs, int monster, int animation, int frames, double elapsed,
                       double timeLeft) {
  if (frames <= 0) return 0;
  const double length = mobs.animationSeconds(monster, animation);
  double at = 0.0;
  if (length > 0.0) {
    if (elapsed >= length) return frames - 1;
    at = mobs.frameForTime(monster, animation, elapsed);
  } else {
    double total = elapsed + timeLeft;
    if (!(total >= 0.01)) total = 0.42;
    at = std::trunc(elapsed / total * frames);
  }
  if (!(at >= 0.0)) return 0;
  return at >= frames - 1 ? frames - 1 : static_cast<int>(at);
}

}  // namespace

void Application::ensureMobRenderer() {
  if (actors->mobRenderer || actors->mobRendererFailed) return;
  try {
    actors->mobRenderer = std::make_unique<MobRenderer>(kActorDataFolder);
  } catch (const std::exception&) {
    actors->mobRendererFailed = true;
  }
}

void Application::addActorPickRect(const net::SessionEntity& e, int x, int y, int w, int h, bool settled) {
  if (w <= 0 || h <= 0 || e.id == 0 || e.state == 2) return;
  const PickRect rect{x + kGameView.x, y + kGameView.y, w, h, e.id};
  if (e.kind == 3) {
    actors->groundItemPickRects.push_back(rect);
    return;
  }
  actors->actorPickRects.push_back(rect);
  actors->labelAnchors.push_back(LabelAnchor{e.id, y, settled});
}

void Application::drawNonPlayerActor(const net::SessionEntity& e) {
  if (!camera || !renderer || e.state == 2) return;
  const int x = static_cast<int>(std::lround(e.drawX));
  const int y = static_cast<int>(std::lround(e.drawY));
  const int vx = x - camera->x() + camera->shakeOffsetX();
  const int vy = y - camera->y() + camera->shakeOffsetY();

  if ((e.kind == 1 || e.kind == 2) && e.sprite >= 0 && textures) {
    ensureMobRenderer();
    if (actors->mobRenderer && actors->mobRenderer->animationCount(e.sprite) == 0) {
      // Not in the monster table: nothing to draw, but still clickable.
      if (e.id != 0) actors->fallbackPickRects.push_back(PickRect{x - camera->x() - 14, y - camera->y() - 41, 48, 48, e.id});
      return;
    }
    if (actors->mobRenderer) {
      const int f = drawnFacing(e.direction);
      int animation = 0;
      int frame = 0;
      bool settled = true;
      if (e.actionSeconds > 0.0 && e.action != 0) {
        animation = actors->mobRenderer->animationForAction(e.sprite, e.action, f);
        frame = monsterActionFrame(*actors->mobRenderer, e.sprite, animation, actors->mobRenderer->frameCount(e.sprite, animation),
                                   e.actionElapsed, e.actionSeconds);
        settled = false;
      } else if (e.moving) {
        animation = 5 + f;
        frame = actors->mobRenderer->frameForTime(e.sprite, animation, e.walkTime);
      } else {
        animation = 1 + f;
        frame = actors->mobRenderer->frameForTime(e.sprite, animation, e.idlePhase);
      }
      const ActorSprite* sprite =
          monsterFrame(*textures, *actors->mobRenderer, actors->actorTextureCache, e.sprite, animation, frame, e.spriteDye, true);
      if (sprite && sprite->texture) {
        const SDL_Rect at =
            drawActorSprite(*renderer, *sprite, vx, vy, actorStateAlpha(e.state), options[kOptionShadow]);
        addActorPickRect(e, at.x, at.y, at.w, at.h, settled);
        return;
      }
    }
  }

  // A ground item is its item icon, centred on its point.
  if (e.kind == 3 && e.sprite >= 0) {
    const ItemIcon* icon = getItemIcon(e.sprite, e.spriteDye);
    if (icon != nullptr && icon->texture != nullptr && icon->width > 0 && icon->height > 0) {
      const int x = vx - icon->width / 2;
      const int y = vy - icon->height / 2;
      renderer->draw(*icon->texture, x, y);
      addActorPickRect(e, x, y, icon->width, icon->height, true);
      return;
    }
  }

  // Everything no step above could draw is a plain square.
  const Color colour = e.kind == 1 ? kMonsterSquare : e.kind == 2 ? kNpcSquare : kOtherSquare;
  const SDL_Rect square = e.kind == 3 ? SDL_Rect{vx - 7, vy - 7, 14, 14} : SDL_Rect{vx - 11, vy - 22, 22, 22};
  renderer->fillRect(square.x, square.y, square.w, square.h, colour);
  renderer->drawRect(square.x, square.y, square.w, square.h, kSquareOutline);
  addActorPickRect(e, square.x, square.y, square.w, square.h, true);
}

void Application::drawMobEffect(const MobEffect& effect) {
  if (!actors->mobRenderer || !renderer || !camera || !textures) return;
  const int n = actors->mobRenderer->frameCount(effect.monster, 0);
  if (n <= 0) return;
  const int frame = std::min(effect.frame, n - 1);
  const ActorSprite* sprite =
      monsterFrame(*textures, *actors->mobRenderer, actors->actorTextureCache, effect.monster, 0, frame, effect.dye, false);
  if (!sprite || !sprite->texture) return;
  const int x = static_cast<int>(std::lround(effect.x)) - camera->x() + camera->shakeOffsetX() - sprite->anchorX;
  const int y = static_cast<int>(std::lround(effect.y)) - camera->y() + camera->shakeOffsetY() - sprite->anchorY + 4;
  renderer->draw(*sprite->texture, x, y);
}

}  // namespace tavrin::core
