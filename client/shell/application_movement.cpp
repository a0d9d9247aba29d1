// The local player's movement in the game update: the confirmed position,
// the movement lock, the held arrows and the step animation, facing and
// turns, the animation clocks, the attack and the camera.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/actors/action_pose.h"
#include "client/hud/chat_state.h"
#include "client/hud/macros.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/camera.h"
#include "client/world/cutscene_player.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/walking.h"
#include "client/world/world_map.h"

namespace tavrin::core {
namespace {

// Arrow keys in the order of the held-arrow choice: up, down, left, right.
constexpr SDL_Scancode kArrowKeys[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};

// The server's movement lock holds walking this long after each change.
constexpr std::uint32_t kFreezeMillis = 450;
// Attack timing: the local animation, the pause after it, and how long a
// server action that matches the last one sent counts as its echo.
constexpr double kAttackSeconds = 0.3;
// After a local attack (action 1) ends, this pause must pass before Space sends another attack.
constexpr double kAttackCooldownSeconds = 0.2;
// A server action matching the last one sent within this many seconds is treated as its echo and
// not replayed.
constexpr double kActionEchoSeconds = 1.5;
// Fallback duration used when neither the pose nor the server gives at least 0.01 seconds.
constexpr double kDefaultActionSeconds = 0.42;

// Pixel centre of a cell: cell 3 maps to 3 * kTileSize + kTileSize / 2.
int cellCentre(int cell) { return cell * kTileSize + kTileSize / 2; }

// The chat line's letter prompts that leave the arrows to walking.
bool promptKeepsArrows(int kind) {
  // Prompt kinds not listed here take the arrows away from walking. Kind 0 still locks them while
  // a text entry is active (see the end of movementLockout).
  switch (kind) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 9: case 11: return true;
    default: return false;
  }
}

}  // namespace

bool Application::isKeyHeld(SDL_Scancode key) const {
  // An installed keyHeld function replaces the SDL keyboard state. The SDL path bounds-checks the
  // scancode against the state array's length.
  if (movement->keyHeld) return movement->keyHeld(key);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return state != nullptr && key >= 0 && key < count && state[key] != 0;
}

bool Application::movementLockout() const {
  if (confirmations->logoutConfirmOpen || confirmations->noticeBoxOpen || throwConfirm->open || worldMap->open) return true;
  if (cutsceneCoversScreen(*cutscenePlayer)) return true;
  if (npcDialog->open || shop->open || paperPopup->open || boards->open || mail->open) return true;
  if (userListWindow->open || rankingWindow->open || macros->window.open) return true;
  if (trade->exchange.open || trade->creation.open) return true;
  // The arrows choose the target while it is not locked.
  if (targeting->targetingOn && !targeting->targetLocked) return true;
  // A pending spell of type 1 keeps the arrows for itself.
  if (targeting->pendingSpellId != 0 && targeting->pendingSpellType == 1) return true;
  if (!promptKeepsArrows(chat->textEntryPromptKind)) return true;
  return chat->textEntryPromptKind == 0 && chat->textEntryActive;
}

void Application::forgetPlayerPosition() {
  // Clearing the known flags makes the next update take the server's position again. Setting
  // walkMapIdSeen to -1 makes the current map count as new, which cancels the step and applies the
  // step block.
  movement->playerTileKnown = false;
  movement->positionCounterKnown = false;
  movement->walkMapIdSeen = -1;
  movement->walkPath.clear();
  movement->playerMoving = false;
  movement->stepTime = 0.0;
}

void Application::updatePlayerMovement(double dt) {
  const bool connected = session && session->connected;

  // A new map cancels the step and holds walking for a moment.
  if (mapData->currentMapId >= 0 && mapData->currentMapId != movement->walkMapIdSeen) {
    movement->walkMapIdSeen = mapData->currentMapId;
    movement->playerMoving = false;
    movement->walkPath.clear();
    movement->stepBlockTimer = kMapChangeStepBlock;
  }

  // 1. The position the server confirms always wins over a running step.
  if (connected && session->positionKnown && session->mapId == mapData->currentMapId &&
      (session->positionCounter != movement->positionCounterSeen || !movement->positionCounterKnown || !movement->playerTileKnown)) {
    movement->positionCounterSeen = session->positionCounter;
    movement->positionCounterKnown = true;
    movement->playerTileX = session->playerX;
    movement->playerTileY = session->playerY;
    movement->playerTileKnown = true;
    // The pixel position and both step ends are snapped to the tile's centre, so no interpolation
    // remains.
    movement->playerPixelX = movement->stepFromX = movement->stepToX = cellCentre(movement->playerTileX);
    movement->playerPixelY = movement->stepFromY = movement->stepToY = cellCentre(movement->playerTileY);
    movement->playerMoving = false;
    movement->walkPath.clear();
  }

  // 2. The server's movement lock.
  const std::uint32_t now = movement->movementTicks ? movement->movementTicks() : SDL_GetTicks();
  // Each change of the lock counter starts a new 450 ms freeze from now.
  if (session && session->movementLockCounter != movement->freezeCounterSeen) {
    movement->freezeCounterSeen = session->movementLockCounter;
    movement->freezeUntilTicks = now + kFreezeMillis;
    // A value of 0 means no freeze is running, so a sum that wraps to 0 is moved to 1.
    if (movement->freezeUntilTicks == 0) movement->freezeUntilTicks = 1;
    // A step cut off by the lock snaps to the centre of playerTile; stepFrom is left as it was.
    if (movement->playerMoving && movement->playerTileKnown) {
      movement->playerPixelX = movement->stepToX = cellCentre(movement->playerTileX);
      movement->playerPixelY = movement->stepToY = cellCentre(movement->playerTileY);
    }
    movement->playerMoving = false;
    movement->walkPath.clear();
  }
  // The signed difference survives the 32-bit tick wrap. For example, with the freeze ending at
  // 4294967280 and now at 5, the difference is 21, so the freeze has ended.
  if (movement->freezeUntilTicks != 0 && static_cast<std::int32_t>(now - movement->freezeUntilTicks) >= 0) movement->freezeUntilTicks = 0;
  const bool walkingLocked = movement->freezeUntilTicks != 0 || (session && session->movementLocked);

  // 3. Keys: the keyboard state, plus arrows pressed and released within
  // this frame's events.
  const auto held = [this](SDL_Scancode key) { return isKeyHeld(key); };
  std::uint8_t arrowsHeld = 0;
  for (int arrow = 0; arrow < 4; ++arrow) {
    // The per-frame bits catch arrows pressed and released between two updates. Bit order follows
    // kArrowKeys.
    if (held(kArrowKeys[arrow]) || ((movement->arrowsPressedThisFrame >> arrow) & 1u)) {
      arrowsHeld = static_cast<std::uint8_t>(arrowsHeld | (1u << arrow));
    }
  }
  const bool ctrlHeld = held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
  const bool shiftHeld = held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
  const bool leftHeld = held(SDL_SCANCODE_LEFT);
  const bool rightHeld = held(SDL_SCANCODE_RIGHT);
  const bool upHeld = held(SDL_SCANCODE_UP);
  const bool downHeld = held(SDL_SCANCODE_DOWN);
  // Both arrows held, or neither, cancel out to 0 on that axis.
  int cameraKeyX = leftHeld == rightHeld ? 0 : (leftHeld ? -1 : 1);
  int cameraKeyY = upHeld == downHeld ? 0 : (upHeld ? -1 : 1);

  // 4. The walked arrow.
  if (shiftHeld) arrowsHeld = 0;
  // The chooser receives the previous arrow and mask. The current mask is stored for the next
  // frame's choice.
  const HeldArrowChoice choice = chooseHeldArrow(movement->heldDirection, movement->heldDirectionMask, arrowsHeld);
  movement->heldDirection = choice.arrow;
  movement->heldDirectionMask = arrowsHeld;
  int dx = choice.dx;
  int dy = choice.dy;

  // 5. Reversed controls.
  if (session && session->reversedControls > 0) {
    // While the server has reversed the controls, both axes are mirrored.
    dx = -dx;
    dy = -dy;
  }

  // 6. Modal windows and the movement lock.
  if (movementLockout()) {
    // Modal lockout also stops camera panning and forgets the held arrow.
    dx = dy = 0;
    cameraKeyX = cameraKeyY = 0;
    movement->heldDirection = -1;
  }
  // The movement lock stops walking and clears the path, but camera keys and the held arrow stay.
  if (walkingLocked) {
    dx = dy = 0;
    movement->walkPath.clear();
  }

  if (ctrlHeld) {
    // 7. Ctrl+arrows pan the camera; the walk, even a running step, waits.
    if (camera && (cameraKeyX != 0 || cameraKeyY != 0)) panCamera(*camera, cameraKeyX, cameraKeyY, dt, movement->cameraDetached);
  } else if (!connected) {
    // 8. Offline: a fixed pace, one axis at a time, on walkable cells only.
    if (movement->playerMoving) {
      movement->stepTime += dt;
      // Linear progress over a fixed time, truncated to whole pixels. At half the time, the player
      // is halfway between the step ends.
      const double t = std::min(movement->stepTime / kOfflineStepSeconds, 1.0);
      movement->playerPixelX = movement->stepFromX + static_cast<int>((movement->stepToX - movement->stepFromX) * t);
      movement->playerPixelY = movement->stepFromY + static_cast<int>((movement->stepToY - movement->stepFromY) * t);
      if (t >= 1.0) {
        movement->playerPixelX = movement->stepToX;
        movement->playerPixelY = movement->stepToY;
        movement->playerMoving = false;
      }
    } else if (dx != 0 || dy != 0) {
      // A vertical arrow wins over a horizontal one, so diagonals are never walked offline.
      if (dy != 0) dx = 0;
      const int targetX = static_cast<int>(movement->playerPixelX) + dx * kTileSize;
      const int targetY = static_cast<int>(movement->playerPixelY) + dy * kTileSize;
      // The target cell is checked for walkability unless the session ignores blocking.
      if ((session && session->ignoreBlocking) || isWalkableAt(targetX, targetY)) {
        movement->stepFromX = static_cast<int>(movement->playerPixelX);
        movement->stepFromY = static_cast<int>(movement->playerPixelY);
        movement->stepToX = targetX;
        movement->stepToY = targetY;
        movement->stepTime = 0.0;
        movement->playerMoving = true;
      }
    }
  } else {
    // 9. Connected: the step lasts as the walk speed says; each finished
    // step hands over to the next one within the same frame.
    const auto duration = [this] { return playerStepSeconds(); };
    double d = duration();
    if (movement->playerMoving) {
      // Time gained is capped at one step's duration per frame, so a long frame cannot skip many
      // tiles.
      movement->stepTime += std::min(d, dt);
      // Each finished step lands on its end and tries the next one at once; the leftover time
      // stays in stepTime. For example, with d = 0.25 and stepTime at 0.3, 0.05 carries over. The
      // loop is capped at 16 steps.
      for (int i = 0; i < 16 && movement->playerMoving && movement->stepTime >= d; ++i) {
        movement->stepTime -= d;
        movement->playerPixelX = movement->stepToX;
        movement->playerPixelY = movement->stepToY;
        movement->playerMoving = false;
        tryStepPlayer(dx, dy, session->ignoreBlocking);
        // The duration is read again because the walk speed may change between steps.
        d = duration();
      }
      if (movement->playerMoving) {
        const double t = std::min(movement->stepTime / d, 1.0);
        // Connected steps round to the nearest pixel, while offline steps truncate.
        movement->playerPixelX = movement->stepFromX + static_cast<int>(std::lround((movement->stepToX - movement->stepFromX) * t));
        movement->playerPixelY = movement->stepFromY + static_cast<int>(std::lround((movement->stepToY - movement->stepFromY) * t));
      }
    } else {
      // From standing, a new step starts with no carried time.
      movement->stepTime = 0.0;
      tryStepPlayer(dx, dy, session->ignoreBlocking);
    }
  }

  // 10. Facing follows a running step.
  if (movement->playerMoving) {
    const int ddx = movement->stepToX - movement->stepFromX;
    const int ddy = movement->stepToY - movement->stepFromY;
    if (ddx != 0 || ddy != 0) {
      // The larger axis sets the facing, and horizontal wins ties. Positive x gives 1, negative x
      // 3, positive y 2 and negative y 0.
      if (std::abs(ddx) >= std::abs(ddy)) {
        movement->facing = ddx > 0 ? 1 : 3;
      } else {
        movement->facing = ddy > 0 ? 2 : 0;
      }
    }
  }

  // 11. Turns not echoed in time are forgotten; a turn by the server shows.
  if (session) {
    // Pending turns the server has not echoed before the timeout are dropped all at once.
    if (session->pendingTurnCount > 0 && dt > 0.0) {
      session->pendingTurnTimeout -= dt;
      if (session->pendingTurnTimeout <= 0.0) {
        session->pendingTurnCount = 0;
        session->pendingTurnTimeout = 0.0;
      }
    }
    if (session->pendingDirectionSet) {
      session->pendingDirectionSet = false;
      // The server's direction is applied only within 0 to 3, but the flag is cleared either way.
      if (session->pendingDirection >= 0 && session->pendingDirection <= 3) movement->facing = session->pendingDirection;
    }
  }

  // 12, 13. Walk and idle animation clocks.
  movement->walkAnimClock = (!movement->playerMoving && movement->walkPath.empty()) ? 0.0 : movement->walkAnimClock + dt;
  if (session) {
    // The id is the own entity id when known, else a positive look id, else 0. With 0, the idle
    // clock does not run.
    const long long id = session->ownIdKnown ? static_cast<long long>(session->ownEntityId)
                         : session->ownLookId > 0 ? session->ownLookId
                                                  : 0;
    if (id != 0) {
      // The idle clock starts from a phase derived from the id. For example, id 1000 gives 3 *
      // 0.37 = 1.11 seconds.
      if (movement->ownAnimClock == 0.0) movement->ownAnimClock = static_cast<double>(id % 997) * 0.37;
      movement->ownAnimClock += dt;
    }
  }

  // 14. Countdowns: the view refresh's dimming, the turn wait, the step
  // block and the attack cooldown.
  if (mapData->refreshPending) {
    mapData->refreshTimeout -= dt;
    // When the refresh timeout runs out, the pending refresh is dropped.
    if (mapData->refreshTimeout <= 0.0) mapData->refreshPending = false;
  }
  // These countdowns may go below zero; they are only compared against zero.
  if (movement->turnWait > 0.0) movement->turnWait -= dt;
  if (movement->stepBlockTimer > 0.0) movement->stepBlockTimer -= dt;
  if (movement->attackCooldown > 0.0) movement->attackCooldown -= dt;

  // 15. The attack.
  const bool canAct = connected && !confirmations->logoutConfirmOpen && !confirmations->noticeBoxOpen && !throwConfirm->open && !npcDialog->open &&
                      !shop->open && !paperPopup->open && !boards->open && !mail->open && !trade->exchange.open &&
                      !trade->creation.open && !chat->textEntryActive && !walkingLocked &&
                      !cutsceneCoversScreen(*cutscenePlayer);
  // Either a held Space key or a recorded Space press asks for an attack.
  const bool attackWanted = canAct && (held(SDL_SCANCODE_SPACE) || movement->attackHeld);
  movement->lastSentActionAge += dt;
  if (session && session->ownActionCounter != movement->ownActionSeen) {
    movement->ownActionSeen = session->ownActionCounter;
    const int action = session->ownAction;
    // A matching action within the echo window only clears lastSentAction, so a second identical
    // action is shown.
    if (action == movement->lastSentAction && movement->lastSentActionAge <= kActionEchoSeconds) {
      // The server's echo of the attack already shown.
      movement->lastSentAction = 0;
    } else {
      const ActionPose pose = actionPose(action, movement->facing);
      // Action 1 plays even without a valid pose, using the server's duration.
      if (pose.valid || action == 1) {
        // The duration is taken from the pose if it has one, else from the server, else the
        // fallback.
        double seconds = pose.valid && pose.seconds > 0.0 ? pose.seconds : session->ownActionSeconds;
        if (seconds < 0.01) seconds = kDefaultActionSeconds;
        movement->attackAction = action;
        movement->attackDuration = seconds;
        movement->attackElapsed = 0.0;
        if (pose.soundId > 0) playSound(pose.soundId);
      }
    }
  }
  if (movement->attackDuration > 0.0) {
    movement->attackDuration -= dt;
    movement->attackElapsed += dt;
    if (movement->attackDuration <= 0.0) {
      // Only the end of an attack (action 1) starts the cooldown; other actions end without it.
      if (movement->attackAction == 1) movement->attackCooldown = kAttackCooldownSeconds;
      movement->attackAction = 0;
      movement->attackElapsed = 0.0;
    }
  }
  // A new attack waits for any running action and the cooldown to finish.
  if (attackWanted && movement->attackDuration <= 0.0 && movement->attackCooldown <= 0.0) {
    session->sendAttack();
    movement->attackAction = 1;
    movement->attackDuration = kAttackSeconds;
    movement->attackElapsed = 0.0;
    // The recorded press is used up, so a single tap sends one attack. Holding Space keeps
    // attacking through the keyboard state.
    movement->attackHeld = false;
    movement->lastSentAction = 1;
    movement->lastSentActionAge = 0.0;
  }
  // A press made while acting is impossible is dropped, not kept for later.
  if (!canAct) movement->attackHeld = false;

  // 16. The camera follows the player.
  if (camera && (movement->playerTileKnown || !connected)) {
    const int px = static_cast<int>(movement->playerPixelX);
    const int py = static_cast<int>(movement->playerPixelY);
    // moved reports whether the player's pixel position changed since the last follow.
    const bool moved = px != movement->cameraFollowX || py != movement->cameraFollowY;
    movement->cameraFollowX = px;
    movement->cameraFollowY = py;
    followPlayer(*camera, movement->cameraDetached, ctrlHeld, px, py, moved);
  }
}

bool Application::handleMovementKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keysym& key = event.key.keysym;
  const bool repeated = event.key.repeat != 0;
  // Escape is taken only while the camera is detached; otherwise it passes on.
  if (key.scancode == SDL_SCANCODE_ESCAPE && movement->cameraDetached) {
    movement->cameraDetached = false;
    if (camera) camera->centerOn(static_cast<int>(movement->playerPixelX), static_cast<int>(movement->playerPixelY));
    return true;
  }
  // A plain, non-repeated Space while connected records an attack press for the next update; a
  // Space with Ctrl or Alt is not taken.
  if (key.scancode == SDL_SCANCODE_SPACE && (key.mod & (KMOD_CTRL | KMOD_ALT)) == 0 && !repeated && session &&
      session->connected) {
    movement->attackHeld = true;
    return true;
  }
  return false;
}

}  // namespace tavrin::core
