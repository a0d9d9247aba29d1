// Other players in the world pass: paperdolls of their looks, posed by their
// walking, action and idle clocks or seated on their mounts, dead ones as
// their ghost pictures, with their pick rectangles and label anchors; and
// the part library the paperdolls are made from.
#include <cmath>
#include <exception>

#include "client/actors/actor_sprite_drawing.h"
#include "client/actors/mount_placement.h"
#include "client/actors/paperdoll_state.h"
#include "client/actors/player_pose.h"
#include "client/net/session_records.h"
#include "client/shell/application.h"
#include "client/world/camera.h"

namespace tavrin::core {
namespace {

// Look states of a player drawn here.
constexpr int kStateDead = 1;
constexpr int kStateRiding = 3;

}  // namespace

bool Application::ensureCharacterParts() {
  if (paperdolls->characterPartsFailed) return false;
  if (paperdolls->characterParts) return true;
  try {
    paperdolls->characterParts = std::make_unique<CharacterParts>(kActorDataFolder);
  } catch (const std::exception&) {
    paperdolls->characterPartsFailed = true;
    return false;
  }
  return true;
}

void Application::drawPlayerActor(const net::SessionEntity& e) {
  // The own character's drawing makes the part library; until it exists
  // other players are not drawn.
  if (!e.shown || e.kind != 0 || !paperdolls->characterParts || !camera || !renderer || e.state == 2) return;
  const int x = static_cast<int>(std::lround(e.drawX));
  const int y = static_cast<int>(std::lround(e.drawY));
  const int vx = x - camera->x() + camera->shakeOffsetX();
  const int vy = y - camera->y() + camera->shakeOffsetY();

  // Dead: the ghost picture when there is one, else a faded paperdoll.
  if (e.state == kStateDead && ghostTexture(e.stateParam)) {
    SDL_Rect ghost{0, 0, 0, 0};
    drawGhost(x, y, e.stateParam, ghost);
    if (ghost.w > 0 && ghost.h > 0) addActorPickRect(e, ghost.x, ghost.y, ghost.w, ghost.h, true);
    return;
  }

  MountedRider rider;
  if (e.state == kStateRiding && e.sprite >= 1) rider = mountRider(e.sprite, e.direction, e.moving, e.walkTime, x, y);

  const PaperdollParts look = toPaperdollParts(buildEntityAppearance(e));
  PaperdollPose pose;
  if (rider.riding) {
    pose = seatRider(look, e.direction, rider.placement.mount);
  } else {
    PlayerMotion motion;
    motion.facing = e.direction;
    motion.walking = e.moving;
    motion.walkSeconds = e.walkTime;
    motion.stepSeconds = stepSeconds(e.walkSpeed);
    motion.action = e.action;
    motion.actionTimeLeft = e.actionSeconds;
    motion.actionElapsed = e.actionElapsed;
    motion.idleSeconds = e.idlePhase;
    pose = choosePlayerPose(*paperdolls->characterParts, look, motion);
  }
  const ActorSprite* sprite = compositeForAppearance(pose.parts, pose.facing, pose.frame, pose.animation,
                                                     pose.weaponAnimation, pose.faceAnimation, pose.emotion);
  if (!sprite) return;
  const SDL_Rect at = drawPlayerSprite(*sprite, vx, vy, actorStateAlpha(e.state), rider);
  drawMountInFront(rider);
  addActorPickRect(e, at.x, at.y, at.w, at.h, e.actionSeconds <= 0.0);
}

}  // namespace tavrin::core
