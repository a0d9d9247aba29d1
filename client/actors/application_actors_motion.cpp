// Entity motion: once per frame every session entity glides toward the tile
// the server last put it on, and its idle, walking and action clocks run.
#include "client/actors/action_pose.h"
#include "client/actors/actors_state.h"
#include "client/actors/entity_motion.h"
#include "client/audio/sound_effects_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"

namespace tavrin::core {

double Application::stepSeconds(int walkSpeed) { return walkStepSeconds(walkSpeed); }

double Application::playerStepSeconds() const {
  return stepSeconds(session ? session->ownAppearance.walkSpeed : 80);
}

void Application::updateEntityMotion(double dt) {
  if (!session || !session->connected) return;
  for (auto& [id, e] : session->entities) {
    advanceIdleClock(e, dt);

    if (e.actionSeconds > 0.0) {
      if (e.actionElapsed == 0.0) {
        // The first frame of a new action: its pose may fix the length, a
        // monster's animation may lengthen it, and its sound plays once.
        const ActionPose pose = actionPose(e.action, e.direction);
        if (pose.valid && pose.seconds > 0.0) e.actionSeconds = pose.seconds;
        if ((e.kind == 1 || e.kind == 2) && e.sprite >= 0) {
          ensureMobRenderer();
          if (actors->mobRenderer) {
            const int animation = actors->mobRenderer->animationForAction(e.sprite, e.action, drawnFacing(e.direction));
            const double length = actors->mobRenderer->animationSeconds(e.sprite, animation);
            if (length > e.actionSeconds) e.actionSeconds = length;
          }
        }
        if (pose.valid && pose.soundId > 0 && !(soundEffects->soundHoldSeconds > 0.0)) playSound(pose.soundId);
      }
      e.actionElapsed += dt;
      e.actionSeconds -= dt;
      if (e.actionSeconds <= 0.0) {
        e.action = 0;
        e.actionElapsed = 0.0;
      }
    }

    glideEntity(e, dt);
  }
}

}  // namespace tavrin::core
