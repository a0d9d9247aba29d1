/*
 * Picks the animation and frame of a player's paperdoll from its motion clocks. choosePlayerPose
 * starts from the walking pose, then switches to an action's pose while an action runs, or to the
 * idle loop when the player stands still. Frame counts come from CharacterParts for the facing
 * drawn, and the helpers map elapsed seconds onto them.
 */
#include "client/actors/player_pose.h"

#include <algorithm>
#include <cmath>

#include "client/actors/action_pose.h"
#include "client/actors/character_parts.h"

namespace tavrin {
namespace {

// Animation bases of a player standing and walking, unarmed and armed.
constexpr int kWalkAnimation = 0;
constexpr int kArmedWalkAnimation = 4;
// Idle loops, unarmed and armed.
constexpr int kIdleAnimation = 55;
constexpr int kArmedIdleAnimation = 59;
// What an action without a table row plays: the bow's and the spear's
// attack, else the attack of any other weapon; the weapon shows its swing.
constexpr int kBowAttackAnimation = 20;
constexpr int kSpearAttackAnimation = 16;
constexpr int kAttackAnimation = 63;
constexpr int kWeaponSwingAnimation = 4;

// Weapon codes 20000..29999 take the bow attack and 10000..19999 the spear attack. Every other
// code, including -1 for no weapon, takes the general attack.
int untabledActionAnimation(int weaponCode) {
  if (weaponCode >= 20000 && weaponCode <= 29999) return kBowAttackAnimation;
  if (weaponCode >= 10000 && weaponCode <= 19999) return kSpearAttackAnimation;
  return kAttackAnimation;
}

// The frame of `frameCount` reached after `elapsed` of an action lasting
// `total` seconds, kept within the frames.
int actionFrame(int frameCount, double elapsed, double total) {
  // The negated test also catches NaN. Example: with 6 frames, 0.2 s into a 0.4 s action gives at
  // = 3, so frame 3; past 5 it holds on frame 5.
  if (!(total >= 0.01)) total = kFallbackActionSeconds;
  const double at = elapsed / total * frameCount;
  if (!(at >= 0.0)) return 0;
  if (at >= frameCount - 1) return frameCount - 1;
  return static_cast<int>(at);
}

}  // namespace

int walkingFrame(int frameCount, double walkSeconds, double stepSeconds) {
  if (frameCount <= 1 || !std::isfinite(walkSeconds) || walkSeconds < 0.0) return 0;
  // Example: a 0.4 s step gives 0.2 s frames, so 1.1 s of walking reaches frame 5, which wraps to
  // 1 with 4 frames.
  double frameSeconds = stepSeconds * 0.5;
  if (!(frameSeconds >= kMinWalkFrameSeconds)) frameSeconds = kFallbackWalkFrameSeconds;
  const double frames = std::trunc(walkSeconds / frameSeconds);
  if (!std::isfinite(frames)) return 0;
  return static_cast<int>(std::fmod(frames, frameCount));
}

PaperdollPose choosePlayerPose(CharacterParts& library, const PaperdollParts& parts, const PlayerMotion& motion) {
  PaperdollPose pose;
  pose.parts = parts;
  pose.facing = drawnFacing(motion.facing);
  const int f = pose.facing;
  const bool armed = parts.weaponCode >= 0;

  const int walkFrames = std::max(library.bodyFrameCount(parts, f), 1);
  const int walkFrame = motion.walking ? walkingFrame(walkFrames, motion.walkSeconds, motion.stepSeconds) : 0;
  pose.animation = armed ? kArmedWalkAnimation : kWalkAnimation;
  pose.frame = walkFrame;
  pose.weaponAnimation = 0;

  if (motion.actionTimeLeft > 0.0) {
    const ActionPose action = actionPose(motion.action, f);
    if (action.valid) {
      pose.animation = action.bodyAnimation;
      pose.faceAnimation = action.faceAnimation;
      pose.emotion = action.emotion;
      // An action that hides the weapon drops weapon and shield from the composed parts, and its
      // weapon layer then follows the body animation.
      if (action.showsWeapon) {
        pose.weaponAnimation = kWeaponSwingAnimation;
      } else {
        pose.weaponAnimation = action.bodyAnimation;
        pose.parts.weaponCode = -1;
        pose.parts.shield = -1;
      }
    } else {
      pose.animation = untabledActionAnimation(parts.weaponCode);
      pose.weaponAnimation = kWeaponSwingAnimation;
    }
    // Counted on pose.parts after any weapon and shield were dropped, and for the action's
    // animation rather than the walking one.
    const int n = std::max(library.bodyFrameCountFacing(pose.parts, f, pose.animation), 1);
    pose.frame = action.valid && action.stillFrame
                     ? 0
                     : actionFrame(n, motion.actionElapsed, motion.actionTimeLeft + motion.actionElapsed);
    pose.settled = false;
    return pose;
  }

  if (!motion.walking) {
    const int idle = armed ? kArmedIdleAnimation : kIdleAnimation;
    const int cycle = library.animationCycle(parts, f, idle);
    // A look whose idle animation has one frame or none keeps the walking pose, which is frame 0
    // when standing.
    if (cycle > 1) {
      pose.animation = idle;
      pose.frame = frameAtTime(motion.idleSeconds, cycle);
    }
  }
  return pose;
}

}  // namespace tavrin
