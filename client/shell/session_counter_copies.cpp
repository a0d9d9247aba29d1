/*
 * Builds the single list of every copy the client keeps of a GameSession change counter, and
 * applies each entry's reset rule. The world and HUD entries in kCopies come first, then each
 * window's entries from Application's per-window lists. sessionCounterCopies gathers them once
 * into a function-local static vector and hands out a span over it. resetCounterCopies walks that
 * list. It reaches each client copy through the entry's accessor function and the session's
 * counter through the entry's member pointer.
 */
#include "client/shell/session_counter_copies.h"

#include <initializer_list>
#include <iterator>
#include <vector>

#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/shell/timed_requests_state.h"
#include "client/world/cutscene_player.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"

namespace tavrin::core {

namespace {

using net::GameSession;
constexpr CopyAtReset kTake = CopyAtReset::TakeOver;

// Each entry gives the session counter's name, a pointer to that member, what follows it, a
// function returning a reference to the client's copy, and the reset rule. The HUD's server text
// copy is the one entry here that goes back to 0; every other entry here takes the session's
// value.
const CounterCopy kCopies[] = {
    // The world and the own player.
    {"positionCounter", &GameSession::positionCounter, "the confirmed tile",
     [](Application& a) -> int& { return a.movement->positionCounterSeen; }, kTake},
    {"mapChangeCounter", &GameSession::mapChangeCounter, "the effects on the map",
     [](Application& a) -> int& { return a.worldEffects->effectMapChangeSeen; }, kTake},
    {"ownActionCounter", &GameSession::ownActionCounter, "the own action pose",
     [](Application& a) -> int& { return a.movement->ownActionSeen; }, kTake},
    {"movementLockCounter", &GameSession::movementLockCounter, "the movement lock",
     [](Application& a) -> int& { return a.movement->freezeCounterSeen; }, kTake},
    {"shakeCounter", &GameSession::shakeCounter, "the screen shake",
     [](Application& a) -> int& { return a.timedRequests->shakeCounterSeen; }, kTake},
    {"cutsceneCounter", &GameSession::cutsceneCounter, "the cutscene",
     [](Application& a) -> int& { return a.cutscenePlayer->seenCounter; }, kTake},
    {"metadataListCounter", &GameSession::metadataListCounter, "the item data requests",
     [](Application& a) -> int& { return a.metadataCache->metadataSync.metadataListSeen; }, kTake},
    // The HUD.
    {"serverTextCounter", &GameSession::serverTextCounter, "the HUD's server text lines",
     [](Application& a) -> int& { return a.hud->noticeLinesCounter; }, CopyAtReset::Zero},
    {"timerCounter", &GameSession::timerCounter, "the timer plate",
     [](Application& a) -> int& { return a.hud->timerCounterSeen; }, kTake},
};

// The world's and the HUD's copies, then each window's from its own file
// (the windows the server opens, then those that show the server's answers
// to the player's asking).
std::vector<CounterCopy> allCopies() {
  // The result starts with kCopies and then adds the windows in the order listed below. Nothing is
  // merged, so a counter followed in several places appears once for each copy.
  std::vector<CounterCopy> all(std::begin(kCopies), std::end(kCopies));
  for (const std::span<const CounterCopy> feature :
       {Application::userLookCounterCopies(), Application::confirmationsCounterCopies(),
        Application::npcDialogCounterCopies(), Application::shopCounterCopies(), Application::paperCounterCopies(),
        Application::worldMapCounterCopies(), Application::exchangeCounterCopies(),
        Application::linkDialogCounterCopies(), Application::boardsCounterCopies(), Application::mailCounterCopies(),
        Application::userListCounterCopies(), Application::rankingCounterCopies()}) {
    all.insert(all.end(), feature.begin(), feature.end());
  }
  return all;
}

}  // namespace

std::span<const CounterCopy> sessionCounterCopies() {
  // The vector is built on the first call only. The returned span views this static, so it stays
  // valid for the rest of the program.
  static const std::vector<CounterCopy> copies = allCopies();
  return copies;
}

void resetCounterCopies(Application& app) {
  for (const CounterCopy& c : sessionCounterCopies()) {
    switch (c.atReset) {
      case CopyAtReset::TakeOver:
        // A TakeOver copy is left as it is when there is no session. With one, the member-pointer
        // read copies the live counter. For example, if the session's positionCounter is 7,
        // positionCounterSeen becomes 7, so the next frame sees no change and acts on nothing the
        // old session sent.
        if (app.session) c.copy(app) = (*app.session).*c.value;
        break;
      case CopyAtReset::Zero:
        // A Zero copy is cleared whether or not a session exists.
        c.copy(app) = 0;
        break;
    }
  }
}

}  // namespace tavrin::core
