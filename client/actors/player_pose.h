// How a player's paperdoll is posed in one frame: the animation and frame
// the composition shows, with its weapon, face and emotion animations, from
// the player's walking, action and idle clocks. Shared by the drawing of
// other players and of the own character.
#pragma once

#include "client/actors/appearance.h"

namespace tavrin {

class CharacterParts;

// What a drawer knows of a player's motion in this frame.
struct PlayerMotion {
  int facing = 2;            // outside 0..3 counts as 2
  bool walking = false;      // the walking clock runs
  double walkSeconds = 0.0;  // the walking clock
  double stepSeconds = 0.0;  // one tile step at the player's walk speed
  int action = 0;            // the running action's code
  double actionTimeLeft = 0.0;  // an action runs while above 0
  double actionElapsed = 0.0;
  double idleSeconds = 0.0;  // the idle clock
};

// The composition request for one frame of a player.
struct PaperdollPose {
  PaperdollParts parts;  // the look, less the weapon and shield of an action that hides them
  int facing = 2;        // 0..3
  int frame = 0;
  int animation = 0;
  int weaponAnimation = 0;
  int faceAnimation = -1;
  int emotion = -1;
  bool settled = true;  // false while an action animation plays
};

// Seconds one walking frame lasts when the half step is shorter than this
// bound.
inline constexpr double kMinWalkFrameSeconds = 0.05;
inline constexpr double kFallbackWalkFrameSeconds = 0.13;
// The length assumed for an action whose timer adds up to almost nothing.
inline constexpr double kFallbackActionSeconds = 0.42;

// The walking frame after `walkSeconds` of the walking clock: a frame lasts
// half a step (0.13 s when that is below 0.05 s), and the frames repeat
// every `frameCount`. 0 for one frame or none, and for a clock that is not
// a finite, non-negative number.
int walkingFrame(int frameCount, double walkSeconds, double stepSeconds);

// The pose of a player with `parts` in `motion`: an action's pose while one
// runs (an action code without a table row plays the weapon's attack),
// else the idle animation when the player stands still and the look has one
// that cycles, else the walking frames (frame 0 standing). The frame counts
// come from `library`.
PaperdollPose choosePlayerPose(CharacterParts& library, const PaperdollParts& parts, const PlayerMotion& motion);

}  // namespace tavrin
