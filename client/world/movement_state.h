// The local player's movement: position, steps, walk path, facing, attack and
// the camera follow.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "client/render/texture.h"

namespace tavrin::core {

struct MovementState {
  // Arrow keys pressed in this frame's events: 1 up, 2 down, 4 left, 8 right.
  std::uint8_t arrowsPressedThisFrame = 0;
  double pathClock = 0.0;
  bool cameraDetached = false;
  // The local player's last followed position, for the camera.
  int cameraFollowX = -1;
  int cameraFollowY = -1;
  // The local player's drawn position in world pixels.
  double playerPixelX = 0.0;
  double playerPixelY = 0.0;
  std::function<bool(SDL_Scancode)> keyHeld;
  // SDL ticks for the movement lock; SDL_GetTicks unless replaced.
  std::function<std::uint32_t()> movementTicks;
  int playerTileX = 0;
  int playerTileY = 0;
  bool playerTileKnown = false;
  bool playerMoving = false;
  int stepFromX = 0;
  int stepFromY = 0;
  int stepToX = 0;
  int stepToY = 0;
  double stepTime = 0.0;
  int positionCounterSeen = 0;
  bool positionCounterKnown = false;
  int freezeCounterSeen = 0;
  std::uint32_t freezeUntilTicks = 0;  // 0: no lock
  int facing = 2;                      // 0 up, 1 right, 2 down, 3 left
  int heldDirection = -1;              // arrow walked: 0 up, 1 down, 2 left, 3 right
  std::uint8_t heldDirectionMask = 0;  // arrows held in the previous frame
  double turnWait = 0.0;
  double stepBlockTimer = 0.0;
  int walkMapIdSeen = -1;  // the map the movement state belongs to
  std::vector<std::uint8_t> walkPath;
  int pathTargetX = 0;
  int pathTargetY = 0;
  int unreachableX = 0;
  int unreachableY = 0;
  double unreachableTimer = 0.0;
  Texture* pathDotTexture = nullptr;     // "pathdot16"
  bool pathDotFailed = false;
  Texture* pathDotRedTexture = nullptr;  // "pathdotred16"
  bool pathDotRedFailed = false;
  double walkAnimClock = 0.0;
  double ownAnimClock = 0.0;
  int attackAction = 0;  // 0 none, 1 attack, 4 pick up, or the server's
  double attackDuration = 0.0;
  double attackElapsed = 0.0;
  double attackCooldown = 0.0;
  bool attackHeld = false;
  int ownActionSeen = 0;
  int lastSentAction = 0;
  double lastSentActionAge = 0.0;
};

}  // namespace tavrin::core
