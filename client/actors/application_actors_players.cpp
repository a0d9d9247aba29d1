// Other players in the world pass: paperdolls of their looks, posed by their
// walking, action and idle clocks, with their pick rectangles and label
// anchors; and the part library the paperdolls are made from.
#include <cmath>
#include <exception>

#include "client/actors/actor_sprite_drawing.h"
#include "client/actors/player_pose.h"
#include "client/shell/application.h"

namespace tavrin::core {

bool Application::ensureCharacterParts() {
  if (characterPartsFailed) return false;
  if (characterParts) return true;
  try {
    characterParts = std::make_unique<CharacterParts>(kActorDataFolder);
  } catch (const std::exception&) {
    characterPartsFailed = true;
    return false;
  }
  return true;
}

void Application::drawPlayerActor(const net::SessionEntity& e) {
  // The own character's drawing makes the part library; until it exists
  // other players are not drawn.
  if (!e.shown || e.kind != 0 || !characterParts || !camera || !renderer || e.state == 2) return;
  const int vx = static_cast<int>(std::lround(e.drawX)) - camera->x() + camera->shakeOffsetX();
  const int vy = static_cast<int>(std::lround(e.drawY)) - camera->y() + camera->shakeOffsetY();

  PlayerMotion motion;
  motion.facing = e.direction;
  motion.walking = e.moving;
  motion.walkSeconds = e.walkTime;
  motion.stepSeconds = stepSeconds(e.walkSpeed);
  motion.action = e.action;
  motion.actionTimeLeft = e.actionSeconds;
  motion.actionElapsed = e.actionElapsed;
  motion.idleSeconds = e.idlePhase;
  const PaperdollPose pose =
      choosePlayerPose(*characterParts, toPaperdollParts(buildEntityAppearance(e)), motion);
  const ActorSprite* sprite = compositeForAppearance(pose.parts, pose.facing, pose.frame, pose.animation,
                                                     pose.weaponAnimation, pose.faceAnimation, pose.emotion);
  if (!sprite) return;
  const SDL_Rect at = drawActorSprite(*renderer, *sprite, vx, vy, actorStateAlpha(e.state), options[kOptionShadow]);
  addActorPickRect(e, at.x, at.y, at.w, at.h, pose.settled);
}

}  // namespace tavrin::core
