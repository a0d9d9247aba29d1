#include "client/shell/session_counter_copies.h"

#include "client/hud/hud_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/item_metadata_state.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/cutscene_player.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"
#include "client/world/world_map.h"

namespace tavrin::core {

namespace {

using net::GameSession;
constexpr CopyAtReset kTake = CopyAtReset::TakeOver;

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
    {"otherProfileCounter", &GameSession::otherProfileCounter, "the other player's look",
     [](Application& a) -> int& { return a.userLook->otherProfileSeen; }, kTake},
    // The windows the server opens.
    {"throwPromptCounter", &GameSession::throwPromptCounter, "the throw confirmation",
     [](Application& a) -> int& { return a.throwConfirm->seenCounter; }, kTake},
    {"dialogCounter", &GameSession::dialogCounter, "the NPC dialog",
     [](Application& a) -> int& { return a.npcDialog->seenCounter; }, kTake},
    {"menuCounter", &GameSession::menuCounter, "the merchant window",
     [](Application& a) -> int& { return a.shop->seenCounter; }, kTake},
    {"paperCounter", &GameSession::paperCounter, "the paper popup",
     [](Application& a) -> int& { return a.paperPopup->seenCounter; }, kTake},
    {"worldMapCounter", &GameSession::worldMapCounter, "the world map",
     [](Application& a) -> int& { return a.worldMap->seenCounter; }, kTake},
    {"exchangeCounter", &GameSession::exchangeCounter, "the exchange window",
     [](Application& a) -> int& { return a.trade->exchange.seenCounter; }, kTake},
    {"webLinkCounter", &GameSession::webLinkCounter, "the link dialog",
     [](Application& a) -> int& { return a.linkDialog->seenCounter; }, CopyAtReset::Zero},
    // The windows that show the server's answers (each opening takes its
    // copies afresh as well).
    {"boardListCounter", &GameSession::boardListCounter, "the boards window",
     [](Application& a) -> int& { return a.boards->seenBoardList; }, kTake},
    {"postListCounter", &GameSession::postListCounter, "the boards window",
     [](Application& a) -> int& { return a.boards->seenPostList; }, kTake},
    {"postCounter", &GameSession::postCounter, "the boards window",
     [](Application& a) -> int& { return a.boards->seenPost; }, kTake},
    {"postResultCounter", &GameSession::postResultCounter, "the boards window",
     [](Application& a) -> int& { return a.boards->seenPostResult; }, kTake},
    {"postListCounter", &GameSession::postListCounter, "the mailbox",
     [](Application& a) -> int& { return a.mail->seenPostList; }, kTake},
    {"postCounter", &GameSession::postCounter, "the mailbox",
     [](Application& a) -> int& { return a.mail->seenPost; }, kTake},
    {"postResultCounter", &GameSession::postResultCounter, "the mailbox",
     [](Application& a) -> int& { return a.mail->seenPostResult; }, kTake},
    {"userListCounter", &GameSession::userListCounter, "the user list",
     [](Application& a) -> int& { return a.userListWindow->seenCounter; }, kTake},
    {"rankingCounter", &GameSession::rankingCounter, "the ranking",
     [](Application& a) -> int& { return a.rankingWindow->seenCounter; }, kTake},
};

}  // namespace

std::span<const CounterCopy> sessionCounterCopies() { return kCopies; }

void resetCounterCopies(Application& app) {
  for (const CounterCopy& c : kCopies) {
    switch (c.atReset) {
      case CopyAtReset::TakeOver:
        if (app.session) c.copy(app) = (*app.session).*c.value;
        break;
      case CopyAtReset::Zero:
        c.copy(app) = 0;
        break;
    }
  }
}

}  // namespace tavrin::core
