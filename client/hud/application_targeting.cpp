// Targeting: the entities drawn this frame as candidates, Tab and the keys
// that step through them, the click that picks one, the remembered target
// of each kind followed from frame to frame, and the rings around it.
#include <SDL.h>

#include <algorithm>

#include "client/actors/actors_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/targeting.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// A key pressed with any of these modifiers is left to other handlers.
constexpr Uint16 kAnyModifier = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI;

// The arrows' bits in heldArrows and their steps.
struct ArrowKey {
  // Left and up step back through the sorted candidates; right and down step forward.
  SDL_Scancode key;
  std::uint8_t bit;
  int step;
};
constexpr std::array<ArrowKey, 4> kArrowKeys{{{SDL_SCANCODE_LEFT, kHeldLeft, -1},
                                              {SDL_SCANCODE_UP, kHeldUp, -1},
                                              {SDL_SCANCODE_RIGHT, kHeldRight, 1},
                                              {SDL_SCANCODE_DOWN, kHeldDown, 1}}};

// Whether an entity id is among this frame's candidates.
bool hasCandidate(const std::vector<TargetCandidate>& list, std::uint32_t id) {
  return std::any_of(list.begin(), list.end(), [id](const TargetCandidate& c) { return c.entityId == id; });
}

// A candidate with own == 1 is the local player.
bool selfIsCandidate(const std::vector<TargetCandidate>& list) {
  return std::any_of(list.begin(), list.end(), [](const TargetCandidate& c) { return c.own == 1; });
}

// A rectangle meets the game view (view coordinates).
bool meetsView(int x, int y, int w, int h) {
  // The sums are done in long long so x + w cannot overflow int for extreme rectangles.
  return x < kGameView.w && static_cast<long long>(x) + w > 0 && y < kGameView.h &&
         static_cast<long long>(y) + h > 0;
}

// A remembered target follows the candidates: kept while drawn; after
// half a second missing it falls back to the local player (when drawn) or
// none.
void followTarget(std::uint32_t& target, double& lostTime, const std::vector<TargetCandidate>& list,
                  std::uint32_t own, bool self, double dt) {
  // Still drawn: the lost time is zeroed. A target missing for less than kTargetLostSeconds is
  // kept, so a one-frame gap does not drop it.
  if (hasCandidate(list, target)) {
    lostTime = 0.0;
    return;
  }
  lostTime += dt;
  if (lostTime >= kTargetLostSeconds) {
    lostTime = 0.0;
    // Falls back to the local player when drawn, otherwise 0.
    target = self ? own : 0;
  }
}

}  // namespace

// Returns a reference. targetKind 1 selects the spell target; any other kind selects the general
// one.
std::uint32_t& Application::currentTarget() { return targeting->targetKind == 1 ? targeting->spellTarget : targeting->generalTarget; }

double& Application::currentTargetLostTime() {
  return targeting->targetKind == 1 ? targeting->spellTargetLostTime : targeting->generalTargetLostTime;
}

// Rebuilt on each call, from this frame's draw rectangles. The local player comes first when its
// rectangle meets the view. Its tile is its pixel position divided by kTileSize.
void Application::collectTargetCandidates(std::vector<TargetCandidate>& list) const {
  list.clear();
  if (!camera) return;
  const auto own = static_cast<std::uint32_t>(ownEntityId());
  if (mapScene->selfRectValid && own != 0 && meetsView(mapScene->selfRect.x, mapScene->selfRect.y, mapScene->selfRect.w, mapScene->selfRect.h)) {
    list.push_back(TargetCandidate{own, mapScene->selfRect.x, mapScene->selfRect.y, mapScene->selfRect.w, mapScene->selfRect.h,
                                   static_cast<int>(movement->playerPixelX) / kTileSize,
                                   static_cast<int>(movement->playerPixelY) / kTileSize, 1});
  }
  if (!session) return;
  const auto addFrom = [&](const std::vector<PickRect>& rects) {
    for (const PickRect& r : rects) {
      // Zero ids and the local player's own id are skipped here, since self was added above.
      if (r.entityId == 0 || r.entityId == own) continue;
      // Pick rectangles are in screen coordinates; candidates use view coordinates.
      const int vx = r.x - kGameView.x;
      const int vy = r.y - kGameView.y;
      if (!meetsView(vx, vy, r.w, r.h)) continue;
      TargetCandidate c{r.entityId, vx, vy, r.w, r.h, 0, 0, 0};
      const auto known = session->entities.find(r.entityId);
      if (known != session->entities.end()) {
        c.tileX = known->second.tileX;
        c.tileY = known->second.tileY;
      } else {
        // The tile under the rectangle's bottom centre.
        c.tileX = (camera->x() + vx + r.w / 2 - camera->shakeOffsetX()) / kTileSize;
        c.tileY = (camera->y() + vy + r.h - camera->shakeOffsetY()) / kTileSize;
      }
      list.push_back(c);
    }
  };
  addFrom(actors->actorPickRects);
  addFrom(actors->fallbackPickRects);
}

void Application::beginTargeting(int kind) {
  std::vector<TargetCandidate> list;
  collectTargetCandidates(list);
  // Asking again for the kind already active does nothing. Asking for another kind while on
  // switches to it.
  if (list.empty() || (targeting->targetingOn && targeting->targetKind == kind)) return;
  targeting->targetKind = kind;
  targeting->targetingOn = true;
  // lockLostTime is reset only when a lock is actually dropped.
  if (targeting->targetLocked) targeting->lockLostTime = 0.0;
  targeting->targetLocked = false;
  targeting->lockedTarget = 0;
  std::uint32_t& target = currentTarget();
  if (target == 0 || !hasCandidate(list, target)) {
    // Keeps the remembered target if it is still drawn; otherwise picks the local player, or
    // failing that the first candidate.
    target = selfIsCandidate(list) ? static_cast<std::uint32_t>(ownEntityId()) : list.front().entityId;
  }
  currentTargetLostTime() = 0.0;
  targeting->targetPulseClock = 0.0;
}

void Application::cycleTarget(int step) {
  std::vector<TargetCandidate> list;
  collectTargetCandidates(list);
  if (list.empty()) return;
  // Sorted first, so stepping follows a stable order rather than draw order.
  sortTargetCandidates(list);
  std::uint32_t& target = currentTarget();
  const auto at = std::find_if(list.begin(), list.end(),
                               [&](const TargetCandidate& c) { return c.entityId == target; });
  // A target not in the list restarts at index 0; otherwise wrapTargetIndex steps with
  // wrap-around.
  const int next = at == list.end()
                       ? 0
                       : wrapTargetIndex(static_cast<int>(at - list.begin()), step, static_cast<int>(list.size()));
  target = list[static_cast<std::size_t>(next)].entityId;
  currentTargetLostTime() = 0.0;
  targeting->targetPulseClock = 0.0;
}

void Application::confirmTarget() {
  if (!session) return;
  const std::uint32_t target = currentTarget();
  if (target == 0 || !session->connected) return;
  if (targeting->pendingSpellId != 0 && targeting->pendingSpellType == 2) {
    // The spell id is saved before clearPendingSpell zeroes it and resets targetKind.
    const int spell = targeting->pendingSpellId;
    clearPendingSpell();
    session->castSpellAtTarget(spell, static_cast<std::int32_t>(target));
    resetTargeting();
    return;
  }
  // Self, or a known entity of kind 0 or 2, gets the click sound; the click is sent for every
  // target.
  bool person = target == static_cast<std::uint32_t>(ownEntityId());
  if (!person) {
    const auto known = session->entities.find(target);
    person = known != session->entities.end() && (known->second.kind == 0 || known->second.kind == 2);
  }
  if (person) playUiSound(kUiSoundClick);
  session->clickEntity(static_cast<std::int32_t>(target));
  targeting->targetingOn = false;
  if (targeting->targetLocked) targeting->lockLostTime = 0.0;
  targeting->targetLocked = false;
  targeting->lockedTarget = 0;
}

// The low byte turns targeting on or off and the high byte sets the lock. 0x101 gives on and
// locked; 0 gives off and unlocked.
void Application::setTargetingMode(std::uint16_t value) {
  targeting->targetingOn = (value & 0xFF) != 0;
  const bool lock = (value >> 8) != 0;
  if (lock != targeting->targetLocked) targeting->lockLostTime = 0.0;
  targeting->targetLocked = lock;
  if (lock) {
    // Locking captures whatever target is current at that moment.
    targeting->lockedTarget = currentTarget();
    targeting->targetPulseClock = 0.0;
  } else {
    targeting->lockedTarget = 0;
  }
}

void Application::resetTargeting() {
  targeting->targetingOn = false;
  targeting->lockedTarget = 0;
  if (targeting->targetLocked) targeting->lockLostTime = 0.0;
  targeting->targetLocked = false;
}

// Unlike resetTargeting, also drops the remembered targets, the pending spell and all held-arrow
// state.
void Application::forgetTargeting() {
  clearPendingSpell();
  resetTargeting();
  targeting->lockLostTime = 0.0;
  targeting->generalTarget = 0;
  targeting->spellTarget = 0;
  targeting->generalTargetLostTime = 0.0;
  targeting->spellTargetLostTime = 0.0;
  targeting->targetPulseClock = 0.0;
  targeting->targetKind = 0;
  targeting->heldArrows = 0;
  targeting->heldArrowKey = 0;
  targeting->heldArrowStep = 0;
  targeting->arrowRepeatTimer = 0.0;
}

bool Application::handleTargetingKey(const SDL_Event& event) {
  // Only fresh key presses count, and none while text is being typed.
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || chat->textEntryActive) return false;
  if ((event.key.keysym.mod & kAnyModifier) != 0 || !session || !session->connected) return false;
  const SDL_Scancode key = event.key.keysym.scancode;
  if (key == SDL_SCANCODE_TAB) {
    if (targeting->targetingOn) {
      // Tab while on keeps targeting on and flips the lock.
      setTargetingMode(static_cast<std::uint16_t>(1 | (targeting->targetLocked ? 0 : 0x100)));
    } else {
      beginTargeting(0);
    }
    return true;
  }
  if (!targeting->targetingOn) return false;
  // While locked, only Escape is handled; it unlocks and turns targeting off.
  if (targeting->targetLocked) {
    if (key != SDL_SCANCODE_ESCAPE) return false;
    clearPendingSpell();
    setTargetingMode(0);
    return true;
  }
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      confirmTarget();
      return true;
    case SDL_SCANCODE_ESCAPE:
      clearPendingSpell();
      setTargetingMode(0);
      return true;
    // Home jumps to the local player only when it is drawn; the key is consumed either way.
    case SDL_SCANCODE_HOME: {
      const auto own = static_cast<std::uint32_t>(ownEntityId());
      std::vector<TargetCandidate> list;
      collectTargetCandidates(list);
      if (own != 0 && selfIsCandidate(list)) {
        currentTarget() = own;
        currentTargetLostTime() = 0.0;
        targeting->targetPulseClock = 0.0;
      }
      return true;
    }
    default:
      break;
  }
  for (const ArrowKey& arrow : kArrowKeys) {
    if (arrow.key != key) continue;
    // A held arrow steps again only through the repeat.
    if ((targeting->heldArrows & arrow.bit) != 0) return true;
    targeting->heldArrows = static_cast<std::uint8_t>(targeting->heldArrows | arrow.bit);
    cycleTarget(arrow.step);
    targeting->heldArrowKey = key;
    targeting->heldArrowStep = arrow.step;
    // The first repeat waits kArrowRepeatFirst; later repeats come every kArrowRepeatEvery.
    targeting->arrowRepeatTimer = kArrowRepeatFirst;
    return true;
  }
  return false;
}

// Clears the held bit of each released arrow so its next press steps again.
void Application::updateTargetArrowRepeat(double dt) {
  for (const ArrowKey& arrow : kArrowKeys) {
    if (!isKeyHeld(arrow.key)) targeting->heldArrows = static_cast<std::uint8_t>(targeting->heldArrows & ~arrow.bit);
  }
  if (targeting->targetingOn && targeting->heldArrowStep != 0 && targeting->heldArrowKey != 0 &&
      isKeyHeld(static_cast<SDL_Scancode>(targeting->heldArrowKey))) {
    targeting->arrowRepeatTimer -= dt;
    // At most kArrowRepeatMaxSteps steps in one frame. The timer is advanced rather than reset,
    // which keeps the cadence steady.
    for (int steps = 0; targeting->arrowRepeatTimer <= 0.0 && steps < kArrowRepeatMaxSteps; ++steps) {
      cycleTarget(targeting->heldArrowStep);
      targeting->arrowRepeatTimer += kArrowRepeatEvery;
    }
    return;
  }
  // No active repeat: its state is cleared.
  targeting->heldArrowKey = 0;
  targeting->heldArrowStep = 0;
  targeting->arrowRepeatTimer = 0.0;
}

bool Application::handleTargetingClick(const SDL_Event& event) {
  if (!targeting->targetingOn || event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  // Clicks outside the game view are left to other handlers.
  if (x < kGameView.x || x >= kGameView.x + kGameView.w || y < kGameView.y || y >= kGameView.y + kGameView.h) {
    return false;
  }
  std::vector<TargetCandidate> list;
  collectTargetCandidates(list);
  if (list.empty()) return false;
  const int hit = targetCandidateAt(list, x - kGameView.x, y - kGameView.y);
  // A click in the view that misses every candidate is still consumed.
  if (hit >= 0) {
    currentTarget() = list[static_cast<std::size_t>(hit)].entityId;
    confirmTarget();
  }
  return true;
}

void Application::updateTargeting(double dt) {
  // The pulse clock always runs; the rings use it.
  targeting->targetPulseClock += dt;
  // With no remembered target there is nothing to follow.
  if (targeting->generalTarget == 0 && targeting->spellTarget == 0) return;
  std::vector<TargetCandidate> list;
  collectTargetCandidates(list);
  const auto own = static_cast<std::uint32_t>(ownEntityId());
  const bool self = selfIsCandidate(list);

  followTarget(targeting->generalTarget, targeting->generalTargetLostTime, list, own, self, dt);
  if (targeting->targetLocked) {
    if (hasCandidate(list, targeting->lockedTarget)) {
      targeting->lockLostTime = 0.0;
    } else {
      targeting->lockLostTime += dt;
    }
    // A lock whose target has been missing for kTargetLostSeconds, or a lock without a target,
    // ends targeting and any pending spell.
    if (targeting->lockedTarget == 0 || targeting->lockLostTime >= kTargetLostSeconds) {
      clearPendingSpell();
      targeting->targetingOn = false;
      targeting->targetLocked = false;
      targeting->lockLostTime = 0.0;
      targeting->lockedTarget = 0;
    }
  }
  followTarget(targeting->spellTarget, targeting->spellTargetLostTime, list, own, self, dt);
  // Once following leaves the current kind without a target, targeting ends.
  if (targeting->targetingOn && currentTarget() == 0) {
    targeting->targetingOn = false;
    if (targeting->targetLocked) targeting->lockLostTime = 0.0;
    targeting->targetLocked = false;
    targeting->lockedTarget = 0;
    clearPendingSpell();
  }
}

// Writes the view-space rectangle of a drawn entity; gives false for id 0 or an entity not drawn
// this frame.
bool Application::targetScreenRect(std::uint32_t id, SDL_Rect& rect) const {
  if (id == 0) return false;
  std::vector<TargetCandidate> list;
  collectTargetCandidates(list);
  for (const TargetCandidate& c : list) {
    if (c.entityId != id) continue;
    rect = SDL_Rect{c.x, c.y, c.w, c.h};
    return true;
  }
  return false;
}

void Application::renderTargetHighlight() {
  if (!targeting->targetingOn || !renderer) return;
  SDL_Rect r{0, 0, 0, 0};
  // A locked target is ringed even after the current target has moved on.
  if (!targetScreenRect(targeting->targetLocked ? targeting->lockedTarget : currentTarget(), r)) return;
  for (const TargetRing& ring : targetRings(r, targeting->targetLocked, targetPulse(targeting->targetPulseClock))) {
    renderer->drawRect(ring.rect.x, ring.rect.y, ring.rect.w, ring.rect.h, ring.colour);
  }
}

}  // namespace tavrin::core
