// The own character in the world pass: a paperdoll of the own look (a
// default look until the server sent one), posed by the player's walking,
// action and idle clocks, recorded in selfRect and the foot point for the
// labels, the light and the see-through strips, and clickable.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/actors/actor_sprite_drawing.h"
#include "client/actors/player_pose.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// The walking frames composed ahead per facing are at most this many.
constexpr int kMaxAheadFrames = 8;

// The look before the server sent one: the male body with hair 1 and face 0.
PaperdollParts defaultOwnParts() {
  PaperdollParts parts;
  parts.hair = 1;
  parts.face = 0;
  return parts;
}

// The part indices of a look (its dyes left out).
std::string partIndexKey(const PaperdollParts& p) {
  char key[224];
  std::snprintf(key, sizeof key, "%d_%d_%d_%d_%d_%d_%d_%d_%d_%d_%d_%d_%d", p.body, p.coat, p.hair, p.face, p.helmet,
                p.mantle, p.weaponCode, p.shield, p.shoes, p.faceDec, p.faceDec2, p.hairDec, p.neck);
  return key;
}

}  // namespace

void Application::addSelfPickRect(int x, int y, int w, int h) {
  if (!session || w <= 0 || h <= 0) return;
  const int id = ownEntityId();
  if (id == 0) return;
  actorPickRects.push_back(PickRect{x + kGameView.x, y + kGameView.y, w, h, static_cast<std::uint32_t>(id)});
}

bool Application::drawLocalPlayer() {
  if (!ensureCharacterParts() || !camera || !renderer || !textures) return false;
  const int vx = static_cast<int>(std::lround(playerPixelX)) - camera->x() + camera->shakeOffsetX();
  const int vy = static_cast<int>(std::lround(playerPixelY)) - camera->y() + camera->shakeOffsetY();
  const int state = session ? session->ownAppearance.state : 0;

  const PaperdollParts look =
      session && session->ownLookChanged ? toPaperdollParts(buildPlayerAppearance()) : defaultOwnParts();
  PlayerMotion motion;
  motion.facing = facing;
  motion.walking = walkAnimClock > 0.0;
  motion.walkSeconds = walkAnimClock;
  motion.stepSeconds = playerStepSeconds();
  motion.action = attackAction;
  motion.actionTimeLeft = attackDuration;
  motion.actionElapsed = attackElapsed;
  motion.idleSeconds = ownAnimClock;
  const PaperdollPose pose = choosePlayerPose(*characterParts, look, motion);

  // Each new set of parts has its walking frames composed in all four
  // facings at once, so that turning and walking never wait on composition.
  const std::string lookKey = partIndexKey(pose.parts);
  if (lookKey != ownLookKey) {
    const int walkAnimation = pose.parts.weaponCode >= 0 ? 4 : 0;
    for (int g = 0; g < 4; ++g) {
      const int frames = std::clamp(characterParts->bodyFrameCount(pose.parts, g), 1, kMaxAheadFrames);
      for (int j = 0; j < frames; ++j) compositeForAppearance(pose.parts, g, j, walkAnimation, 0, -1, -1);
    }
    ownLookKey = lookKey;
  }

  const ActorSprite* sprite = compositeForAppearance(pose.parts, pose.facing, pose.frame, pose.animation,
                                                     pose.weaponAnimation, pose.faceAnimation, pose.emotion);
  if (!sprite) return false;
  const SDL_Rect at = drawActorSprite(*renderer, *sprite, vx, vy, ownStateAlpha(state), options[kOptionShadow]);
  selfRect = at;
  selfFootX = at.x + sprite->anchorX;
  selfFootY = at.y + sprite->anchorY;
  selfRectValid = true;
  addSelfPickRect(at.x, at.y, at.w, at.h);
  return true;
}

}  // namespace tavrin::core
