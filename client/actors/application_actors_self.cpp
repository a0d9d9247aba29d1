// The own character in the world pass: a paperdoll of the own look (a
// default look until the server sent one), posed by the player's walking,
// action and idle clocks or seated on its mount, recorded in selfRect and
// the foot point for the labels, the light and the see-through strips, and
// clickable; dead, its ghost picture; in a monster look, that monster.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/actors/action_pose.h"
#include "client/actors/actor_sprite_drawing.h"
#include "client/actors/actors_state.h"
#include "client/actors/mount_placement.h"
#include "client/actors/paperdoll_state.h"
#include "client/actors/player_pose.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// The walking frames composed ahead per facing are at most this many.
constexpr int kMaxAheadFrames = 8;

// Own look states drawn here.
constexpr int kStateDead = 1;
constexpr int kStateRiding = 3;
constexpr int kStateMonsterLook = 4;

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
  actors->actorPickRects.push_back(PickRect{x + kGameView.x, y + kGameView.y, w, h, static_cast<std::uint32_t>(id)});
}

bool Application::drawLocalPlayer() {
  if (!ensureCharacterParts() || !camera || !renderer || !textures) return false;
  const int px = static_cast<int>(std::lround(movement->playerPixelX));
  const int py = static_cast<int>(std::lround(movement->playerPixelY));
  const int vx = px - camera->x() + camera->shakeOffsetX();
  const int vy = py - camera->y() + camera->shakeOffsetY();
  const net::OwnAppearance* own = session ? &session->ownAppearance : nullptr;
  const int state = own ? own->state : 0;
  // The paperdoll walks while its walking clock runs (it also runs while a
  // planned path waits for its next step); a mount and a monster look walk
  // only during a step.
  const bool walking = movement->walkAnimClock > 0.0;

  // Dead: the ghost picture when there is one. It is clickable but no
  // paperdoll: the labels and the light keep to the marker's rules.
  if (state == kStateDead && ghostTexture(own->stateParam)) {
    SDL_Rect ghost{0, 0, 0, 0};
    drawGhost(px, py, own->stateParam, ghost);
    if (ghost.w > 0 && ghost.h > 0) {
      mapScene->selfRect = ghost;
      addSelfPickRect(ghost.x, ghost.y, ghost.w, ghost.h);
    }
    return true;
  }

  // A monster look: drawn as the monster it shows.
  if (state == kStateMonsterLook && own->formSprite >= 0) {
    net::SessionEntity form;
    form.id = static_cast<std::uint32_t>(ownEntityId());
    form.shown = true;
    form.kind = 1;
    form.state = kStateMonsterLook;
    form.sprite = own->formSprite;
    form.spriteDye = own->formDye;
    form.direction = drawnFacing(movement->facing);
    form.drawX = px;
    form.drawY = py;
    form.moving = movement->playerMoving;
    form.walkTime = movement->walkAnimClock;
    form.idlePhase = movement->ownAnimClock;
    form.walkSpeed = own->walkSpeed;
    form.action = movement->attackAction;
    form.actionSeconds = movement->attackDuration;
    form.actionElapsed = movement->attackElapsed;
    form.gender = 0;
    form.bodyCode = 0;
    drawNonPlayerActor(form);
    return true;
  }

  MountedRider rider;
  if (state == kStateRiding && own->formSprite >= 1) {
    rider = mountRider(own->formSprite, movement->facing, movement->playerMoving, movement->walkAnimClock, px, py);
  }

  const PaperdollParts look =
      session && session->ownLookChanged ? toPaperdollParts(buildPlayerAppearance()) : defaultOwnParts();
  PaperdollPose pose;
  if (rider.riding) {
    pose = seatRider(look, movement->facing, rider.placement.mount);
  } else {
    PlayerMotion motion;
    motion.facing = movement->facing;
    motion.walking = walking;
    motion.walkSeconds = movement->walkAnimClock;
    motion.stepSeconds = playerStepSeconds();
    motion.action = movement->attackAction;
    motion.actionTimeLeft = movement->attackDuration;
    motion.actionElapsed = movement->attackElapsed;
    motion.idleSeconds = movement->ownAnimClock;
    pose = choosePlayerPose(*paperdolls->characterParts, look, motion);
  }

  // Each new set of parts has its walking frames composed in all four
  // facings at once, so that turning and walking never wait on composition.
  const std::string lookKey = partIndexKey(pose.parts);
  if (lookKey != paperdolls->ownLookKey) {
    const int walkAnimation = pose.parts.weaponCode >= 0 ? 4 : 0;
    for (int g = 0; g < 4; ++g) {
      const int frames = std::clamp(paperdolls->characterParts->bodyFrameCount(pose.parts, g), 1, kMaxAheadFrames);
      for (int j = 0; j < frames; ++j) compositeForAppearance(pose.parts, g, j, walkAnimation, 0, -1, -1);
    }
    paperdolls->ownLookKey = lookKey;
  }

  const ActorSprite* sprite = compositeForAppearance(pose.parts, pose.facing, pose.frame, pose.animation,
                                                     pose.weaponAnimation, pose.faceAnimation, pose.emotion);
  if (!sprite) return false;
  const SDL_Rect at = drawPlayerSprite(*sprite, vx, vy, ownStateAlpha(state), rider);
  drawMountInFront(rider);
  mapScene->selfRect = at;
  mapScene->selfFootX = at.x + sprite->anchorX;
  mapScene->selfFootY = at.y + sprite->anchorY;
  mapScene->selfRectValid = true;
  addSelfPickRect(at.x, at.y, at.w, at.h);
  return true;
}

}  // namespace tavrin::core
