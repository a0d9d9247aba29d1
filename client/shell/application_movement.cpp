// The local player's movement in the game update: the confirmed position,
// the movement lock, the held arrows and the step animation, facing and
// turns, the animation clocks, the attack and the camera.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/actors/action_pose.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_scene.h"
#include "client/world/walking.h"

namespace tavrin::core {
namespace {

// Arrow keys in the order of the held-arrow choice: up, down, left, right.
constexpr SDL_Scancode kArrowKeys[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};

// The server's movement lock holds walking this long after each change.
constexpr std::uint32_t kFreezeMillis = 450;
// Attack timing: the local animation, the pause after it, and how long a
// server action that matches the last one sent counts as its echo.
constexpr double kAttackSeconds = 0.3;
constexpr double kAttackCooldownSeconds = 0.2;
constexpr double kActionEchoSeconds = 1.5;
constexpr double kDefaultActionSeconds = 0.42;

int cellCentre(int cell) { return cell * kTileSize + kTileSize / 2; }

// The chat line's letter prompts that leave the arrows to walking.
bool promptKeepsArrows(int kind) {
  switch (kind) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 9: case 11: return true;
    default: return false;
  }
}

}  // namespace

bool Application::isKeyHeld(SDL_Scancode key) const {
  if (keyHeld) return keyHeld(key);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return state != nullptr && key >= 0 && key < count && state[key] != 0;
}

bool Application::movementLockout() const {
  if (logoutConfirmOpen || noticeBoxOpen || throwConfirm.open || worldMap.open) return true;
  if (cutsceneCoversScreen(cutscenePlayer)) return true;
  if (npcDialog.open || shop.open || paperPopup.open || boards.open || mail.open) return true;
  if (trade.exchange.open || trade.creation.open) return true;
  // The arrows choose the target while it is not locked.
  if (targetingOn && !targetLocked) return true;
  if (pendingSpellId != 0 && pendingSpellType == 1) return true;
  if (!promptKeepsArrows(textEntryPromptKind)) return true;
  return textEntryPromptKind == 0 && textEntryActive;
}

void Application::forgetPlayerPosition() {
  playerTileKnown = false;
  positionCounterKnown = false;
  walkMapIdSeen = -1;
  walkPath.clear();
  playerMoving = false;
  stepTime = 0.0;
}

void Application::updatePlayerMovement(double dt) {
  const bool connected = session && session->connected;

  // A new map cancels the step and holds walking for a moment.
  if (currentMapId >= 0 && currentMapId != walkMapIdSeen) {
    walkMapIdSeen = currentMapId;
    playerMoving = false;
    walkPath.clear();
    stepBlockTimer = kMapChangeStepBlock;
  }

  // 1. The position the server confirms always wins over a running step.
  if (connected && session->positionKnown && session->mapId == currentMapId &&
      (session->positionCounter != positionCounterSeen || !positionCounterKnown || !playerTileKnown)) {
    positionCounterSeen = session->positionCounter;
    positionCounterKnown = true;
    playerTileX = session->playerX;
    playerTileY = session->playerY;
    playerTileKnown = true;
    playerPixelX = stepFromX = stepToX = cellCentre(playerTileX);
    playerPixelY = stepFromY = stepToY = cellCentre(playerTileY);
    playerMoving = false;
    walkPath.clear();
  }

  // 2. The server's movement lock.
  const std::uint32_t now = movementTicks ? movementTicks() : SDL_GetTicks();
  if (session && session->movementLockCounter != freezeCounterSeen) {
    freezeCounterSeen = session->movementLockCounter;
    freezeUntilTicks = now + kFreezeMillis;
    if (freezeUntilTicks == 0) freezeUntilTicks = 1;
    if (playerMoving && playerTileKnown) {
      playerPixelX = stepToX = cellCentre(playerTileX);
      playerPixelY = stepToY = cellCentre(playerTileY);
    }
    playerMoving = false;
    walkPath.clear();
  }
  if (freezeUntilTicks != 0 && static_cast<std::int32_t>(now - freezeUntilTicks) >= 0) freezeUntilTicks = 0;
  const bool walkingLocked = freezeUntilTicks != 0 || (session && session->movementLocked);

  // 3. Keys: the keyboard state, plus arrows pressed and released within
  // this frame's events.
  const auto held = [this](SDL_Scancode key) { return isKeyHeld(key); };
  std::uint8_t arrowsHeld = 0;
  for (int arrow = 0; arrow < 4; ++arrow) {
    if (held(kArrowKeys[arrow]) || ((arrowsPressedThisFrame >> arrow) & 1u)) {
      arrowsHeld = static_cast<std::uint8_t>(arrowsHeld | (1u << arrow));
    }
  }
  const bool ctrlHeld = held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
  const bool shiftHeld = held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
  const bool leftHeld = held(SDL_SCANCODE_LEFT);
  const bool rightHeld = held(SDL_SCANCODE_RIGHT);
  const bool upHeld = held(SDL_SCANCODE_UP);
  const bool downHeld = held(SDL_SCANCODE_DOWN);
  int cameraKeyX = leftHeld == rightHeld ? 0 : (leftHeld ? -1 : 1);
  int cameraKeyY = upHeld == downHeld ? 0 : (upHeld ? -1 : 1);

  // 4. The walked arrow.
  if (shiftHeld) arrowsHeld = 0;
  const HeldArrowChoice choice = chooseHeldArrow(heldDirection, heldDirectionMask, arrowsHeld);
  heldDirection = choice.arrow;
  heldDirectionMask = arrowsHeld;
  int dx = choice.dx;
  int dy = choice.dy;

  // 5. Reversed controls.
  if (session && session->reversedControls > 0) {
    dx = -dx;
    dy = -dy;
  }

  // 6. Modal windows and the movement lock.
  if (movementLockout()) {
    dx = dy = 0;
    cameraKeyX = cameraKeyY = 0;
    heldDirection = -1;
  }
  if (walkingLocked) {
    dx = dy = 0;
    walkPath.clear();
  }

  if (ctrlHeld) {
    // 7. Ctrl+arrows pan the camera; the walk, even a running step, waits.
    if (camera && (cameraKeyX != 0 || cameraKeyY != 0)) panCamera(*camera, cameraKeyX, cameraKeyY, dt, cameraDetached);
  } else if (!connected) {
    // 8. Offline: a fixed pace, one axis at a time, on walkable cells only.
    if (playerMoving) {
      stepTime += dt;
      const double t = std::min(stepTime / kOfflineStepSeconds, 1.0);
      playerPixelX = stepFromX + static_cast<int>((stepToX - stepFromX) * t);
      playerPixelY = stepFromY + static_cast<int>((stepToY - stepFromY) * t);
      if (t >= 1.0) {
        playerPixelX = stepToX;
        playerPixelY = stepToY;
        playerMoving = false;
      }
    } else if (dx != 0 || dy != 0) {
      if (dy != 0) dx = 0;
      const int targetX = static_cast<int>(playerPixelX) + dx * kTileSize;
      const int targetY = static_cast<int>(playerPixelY) + dy * kTileSize;
      if ((session && session->ignoreBlocking) || isWalkableAt(targetX, targetY)) {
        stepFromX = static_cast<int>(playerPixelX);
        stepFromY = static_cast<int>(playerPixelY);
        stepToX = targetX;
        stepToY = targetY;
        stepTime = 0.0;
        playerMoving = true;
      }
    }
  } else {
    // 9. Connected: the step lasts as the walk speed says; each finished
    // step hands over to the next one within the same frame.
    const auto duration = [this] { return playerStepSeconds(); };
    double d = duration();
    if (playerMoving) {
      stepTime += std::min(d, dt);
      for (int i = 0; i < 16 && playerMoving && stepTime >= d; ++i) {
        stepTime -= d;
        playerPixelX = stepToX;
        playerPixelY = stepToY;
        playerMoving = false;
        tryStepPlayer(dx, dy, session->ignoreBlocking);
        d = duration();
      }
      if (playerMoving) {
        const double t = std::min(stepTime / d, 1.0);
        playerPixelX = stepFromX + static_cast<int>(std::lround((stepToX - stepFromX) * t));
        playerPixelY = stepFromY + static_cast<int>(std::lround((stepToY - stepFromY) * t));
      }
    } else {
      stepTime = 0.0;
      tryStepPlayer(dx, dy, session->ignoreBlocking);
    }
  }

  // 10. Facing follows a running step.
  if (playerMoving) {
    const int ddx = stepToX - stepFromX;
    const int ddy = stepToY - stepFromY;
    if (ddx != 0 || ddy != 0) {
      if (std::abs(ddx) >= std::abs(ddy)) {
        facing = ddx > 0 ? 1 : 3;
      } else {
        facing = ddy > 0 ? 2 : 0;
      }
    }
  }

  // 11. Turns not echoed in time are forgotten; a turn by the server shows.
  if (session) {
    if (session->pendingTurnCount > 0 && dt > 0.0) {
      session->pendingTurnTimeout -= dt;
      if (session->pendingTurnTimeout <= 0.0) {
        session->pendingTurnCount = 0;
        session->pendingTurnTimeout = 0.0;
      }
    }
    if (session->pendingDirectionSet) {
      session->pendingDirectionSet = false;
      if (session->pendingDirection >= 0 && session->pendingDirection <= 3) facing = session->pendingDirection;
    }
  }

  // 12, 13. Walk and idle animation clocks.
  walkAnimClock = (!playerMoving && walkPath.empty()) ? 0.0 : walkAnimClock + dt;
  if (session) {
    const long long id = session->ownIdKnown ? static_cast<long long>(session->ownEntityId)
                         : session->ownLookId > 0 ? session->ownLookId
                                                  : 0;
    if (id != 0) {
      if (ownAnimClock == 0.0) ownAnimClock = static_cast<double>(id % 997) * 0.37;
      ownAnimClock += dt;
    }
  }

  // 14. Countdowns: the view refresh's dimming, the turn wait, the step
  // block and the attack cooldown.
  if (refreshPending) {
    refreshTimeout -= dt;
    if (refreshTimeout <= 0.0) refreshPending = false;
  }
  if (turnWait > 0.0) turnWait -= dt;
  if (stepBlockTimer > 0.0) stepBlockTimer -= dt;
  if (attackCooldown > 0.0) attackCooldown -= dt;

  // 15. The attack.
  const bool canAct = connected && !logoutConfirmOpen && !noticeBoxOpen && !throwConfirm.open && !npcDialog.open &&
                      !shop.open && !paperPopup.open && !boards.open && !mail.open && !trade.exchange.open &&
                      !trade.creation.open && !textEntryActive && !walkingLocked &&
                      !cutsceneCoversScreen(cutscenePlayer);
  const bool attackWanted = canAct && (held(SDL_SCANCODE_SPACE) || attackHeld);
  lastSentActionAge += dt;
  if (session && session->ownActionCounter != ownActionSeen) {
    ownActionSeen = session->ownActionCounter;
    const int action = session->ownAction;
    if (action == lastSentAction && lastSentActionAge <= kActionEchoSeconds) {
      // The server's echo of the attack already shown.
      lastSentAction = 0;
    } else {
      const ActionPose pose = actionPose(action, facing);
      if (pose.valid || action == 1) {
        double seconds = pose.valid && pose.seconds > 0.0 ? pose.seconds : session->ownActionSeconds;
        if (seconds < 0.01) seconds = kDefaultActionSeconds;
        attackAction = action;
        attackDuration = seconds;
        attackElapsed = 0.0;
        if (pose.soundId > 0) playSound(pose.soundId);
      }
    }
  }
  if (attackDuration > 0.0) {
    attackDuration -= dt;
    attackElapsed += dt;
    if (attackDuration <= 0.0) {
      if (attackAction == 1) attackCooldown = kAttackCooldownSeconds;
      attackAction = 0;
      attackElapsed = 0.0;
    }
  }
  if (attackWanted && attackDuration <= 0.0 && attackCooldown <= 0.0) {
    session->sendAttack();
    attackAction = 1;
    attackDuration = kAttackSeconds;
    attackElapsed = 0.0;
    attackHeld = false;
    lastSentAction = 1;
    lastSentActionAge = 0.0;
  }
  if (!canAct) attackHeld = false;

  // 16. The camera follows the player.
  if (camera && (playerTileKnown || !connected)) {
    const int px = static_cast<int>(playerPixelX);
    const int py = static_cast<int>(playerPixelY);
    const bool moved = px != cameraFollowX || py != cameraFollowY;
    cameraFollowX = px;
    cameraFollowY = py;
    followPlayer(*camera, cameraDetached, ctrlHeld, px, py, moved);
  }
}

bool Application::handleMovementKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keysym& key = event.key.keysym;
  const bool repeated = event.key.repeat != 0;
  if (key.scancode == SDL_SCANCODE_ESCAPE && cameraDetached) {
    cameraDetached = false;
    if (camera) camera->centerOn(static_cast<int>(playerPixelX), static_cast<int>(playerPixelY));
    return true;
  }
  if (key.scancode == SDL_SCANCODE_SPACE && (key.mod & (KMOD_CTRL | KMOD_ALT)) == 0 && !repeated && session &&
      session->connected) {
    attackHeld = true;
    return true;
  }
  return false;
}

}  // namespace tavrin::core
