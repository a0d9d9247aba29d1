// The in-game key chain: after the modal boxes, each link in a fixed order
// either takes the key or hands it on. Links of windows and features this
// client does not have yet are marked where they belong; the macro and
// item hotkeys sit with the window hotkeys.
#include <SDL_mixer.h>

#include "client/actors/action_pose.h"
#include "client/audio/sound_effects_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/macros.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/shell/memory_overlay_state.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_map.h"

namespace tavrin::core {
namespace {

constexpr int kScrollToEnd = 16777216;

struct KeyInfo {
  SDL_Scancode code;
  bool shift;
  bool ctrl;
  bool alt;
  bool repeated;
  bool noModifier() const { return !shift && !ctrl && !alt; }
};

KeyInfo keyInfo(const SDL_Event& event) {
  const Uint16 mod = event.key.keysym.mod;
  return {event.key.keysym.scancode, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
          event.key.repeat != 0};
}

// The list windows over the game view: while one is open the game hotkeys
// (M, the macros, targeting, N) are not taken.
bool listWindowOpen(const Application& app) {
  return app.userListWindow->open || app.rankingWindow->open || app.boards->open || app.mail->open;
}

// The windows and entries that keep H from walking the heap.
bool heapWalkBlocked(const Application& app) {
  return app.chat->textEntryActive || listWindowOpen(app) || app.throwConfirm->open || app.npcDialog->open ||
         app.shop->open || app.paperPopup->open || app.trade->exchange.open || app.trade->creation.open ||
         app.macros->window.open;
}

// The windows and entries that keep Shift+I from opening the item creation
// window.
bool creationBlocked(const Application& app) {
  return app.chat->textEntryActive || listWindowOpen(app) || app.npcDialog->open || app.shop->open || app.paperPopup->open ||
         app.trade->exchange.open || app.throwConfirm->open || app.confirmations->noticeBoxOpen || app.confirmations->logoutConfirmOpen ||
         app.macros->window.open;
}

}  // namespace

bool Application::handleInGameKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  // The notice box, the logout and throw confirmations and the paper popup
  // have had the key (handleModalWindowKey); the merchant window, the NPC
  // dialog, the exchange and the item creation window take every key while
  // open.
  if (handleShopKey(event)) return true;
  if (handleNpcDialogKey(event)) return true;
  if (handleExchangeKey(event)) return true;
  if (handleCreationKey(event)) return true;

  // While the chat line or a prompt takes text, the window and game hotkeys
  // are skipped, Escape included: the key goes on to the side panel paging
  // and the chat line.
  if (!chat->textEntryActive && handleWindowHotkey(event)) return true;

  if (handleSidePanelPagingKey(event)) return true;
  // The chat line takes every key while a text entry is active.
  if (handleChatKey(event)) return true;
  // Escape re-attaching the camera and Space holding the attack; nothing in
  // between takes either key.
  if (handleMovementKey(event)) return true;

  const KeyInfo k = keyInfo(event);
  if (!chat->textEntryActive && !mail->open && !k.ctrl && !k.alt) {
    if (handleLetterPromptOpenKey(event)) return true;
    // Shift+U names no prompt but is still the prompt key's.
    if (k.shift && k.code == SDL_SCANCODE_U) return true;
  }
  if (handleServerOptionKey(event)) return true;
  if (handlePanelKey(event)) return true;
  return handleGameActionKey(event);
}

bool Application::handleWindowHotkey(const SDL_Event& event) {
  const KeyInfo k = keyInfo(event);
  const bool escape = k.code == SDL_SCANCODE_ESCAPE;
  // The mailbox's focus ring, compose fields and delete confirmation.
  if (handleMailFocusKey(*this, event)) return true;

  // Escape closes the link dialog, else the world map.
  if (escape && linkDialog->open) {
    linkDialog->open = false;
    playSound(408);
    return true;
  }
  if (handleWorldMapKey(event)) return true;
  if (escape && minimap->fullMapOpen) {
    closeFullMap();
    return true;
  }
  // The open macro window takes every key, after the windows above; while
  // a text entry is active the chat line has the keys instead (typed text
  // still goes to the window).
  if (handleMacroWindowKey(event)) return true;
  if (handleRankingKey(event)) return true;
  if (k.code == SDL_SCANCODE_F12 && k.noModifier()) {
    if (session && session->diagnosticsLevel >= 1) {
      memoryOverlay->memoryOverlayOpen = !memoryOverlay->memoryOverlayOpen;
      if (memoryOverlay->memoryOverlayOpen) refreshMemoryStats();
      playSound(408);
    }
    return true;
  }
  // The overlay's heap walk, only over the plain game view.
  if (k.code == SDL_SCANCODE_H && k.noModifier() && !k.repeated && memoryOverlay->memoryOverlayOpen && !heapWalkBlocked(*this)) {
    memoryOverlay->memoryStats.heap = platform::heapWalkSummary();
    playSound(408);
    return true;
  }
  // F11 saves and closes the macro window, or opens it.
  if (k.code == SDL_SCANCODE_F11 && k.noModifier()) {
    toggleMacroWindow(*this);
    return true;
  }
  if (k.code == SDL_SCANCODE_F10 && k.noModifier()) {
    if (sidePanel->sidePanelTab != 5) {
      sidePanel->sidePanelTab = 5;
      playSound(408);
    }
    return true;
  }
  // The user list's keys and Ctrl+W, the boards window's keys, then B,
  // Escape for the HUD menu and the mailbox, the letter list and Shift+M.
  if (handleUserListKey(event)) return true;
  if (handleBoardKey(event)) return true;
  // The targeting keys come before the remaining hotkeys: with targeting on,
  // Escape ends it and leaves the HUD menu open. None of them is taken over
  // the world map or a list window.
  const bool overGameView = !worldMap->open && !listWindowOpen(*this);
  if (overGameView && handleTargetingKey(event)) return true;
  if (handleBoardMailHotkey(*this, event)) return true;

  // Game hotkeys: no modifier, not repeated, with a connected session, and
  // not over the world map or a list window.
  if (!overGameView) return false;
  const bool connected = session && session->connected;
  if (k.code == SDL_SCANCODE_M && k.noModifier() && !k.repeated && connected) {
    toggleFullMap();
    return true;
  }
  // The number keys run macros and Ctrl with a letter uses an item (Ctrl+W
  // was the user list's above).
  return handleMacroHotkey(event);
}

bool Application::handleSidePanelPagingKey(const SDL_Event& event) {
  const KeyInfo k = keyInfo(event);
  if ((k.code != SDL_SCANCODE_PAGEUP && k.code != SDL_SCANCODE_PAGEDOWN) || !k.noModifier() || k.repeated ||
      sidePanel->sidePanelTab < 0) {
    return false;
  }
  const bool down = k.code == SDL_SCANCODE_PAGEDOWN;
  if (sidePanel->sidePanelTab == 1) {
    sidePanel->inventoryScroll = down ? kScrollToEnd : 0;
  } else if (sidePanel->sidePanelTab == 2) {
    sidePanel->spellsScroll = down ? kScrollToEnd : 0;
  } else if (sidePanel->sidePanelTab == 0 && userLook->lookingAtOtherUser) {
    // Another player's look has pages of its own and nothing to ask for.
    userLook->otherLookPage = std::clamp(userLook->otherLookPage + (down ? 1 : -1), 0, 2);
  } else if (sidePanel->sidePanelTab == 0) {
    const int next = std::clamp(userLook->userLookPage + (down ? 1 : -1), 0, 2);
    if (next != userLook->userLookPage) {
      userLook->userLookPage = next;
      userLook->legendScroll = kLegendScrollToEnd;
    }
    if (userLook->userLookPage >= 1 && session) session->requestStatusPage();
  }
  return true;
}

bool Application::handleServerOptionKey(const SDL_Event& event) {
  const KeyInfo k = keyInfo(event);
  if (chat->textEntryActive || mail->open || k.repeated || k.ctrl || k.alt || !session || !session->connected) return false;
  switch (k.code) {
    case SDL_SCANCODE_R: session->setServerOption(0, 1); return true;
    case SDL_SCANCODE_O: session->sendOpcode20(); return true;
    case SDL_SCANCODE_F4: session->setServerOption(7, 1); return true;
    case SDL_SCANCODE_F1: session->clickEntity(-1); return true;
    case SDL_SCANCODE_E:
      if (!k.shift) return false;
      session->setServerOption(8, 1);
      timedRequests->statusRequestsPending = 8;
      timedRequests->statusRequestTimer = 0.0;
      return true;
    case SDL_SCANCODE_SEMICOLON:
      if (k.shift) return false;
      session->sendOpcode09();
      return true;
    case SDL_SCANCODE_G:
      if (!k.shift) return false;
      session->setServerOption(2, 1);
      return true;
    default: return false;
  }
}

bool Application::handlePanelKey(const SDL_Event& event) {
  const KeyInfo k = keyInfo(event);
  if (k.ctrl || k.alt) return false;
  if ((k.shift && k.code == SDL_SCANCODE_EQUALS) || k.code == SDL_SCANCODE_KP_PLUS) {
    if (sidePanel->sidePanelTab == 2) {
      sidePanel->spellsExpanded = !sidePanel->spellsExpanded;
    } else {
      sidePanel->sidePanelTab = 2;
      sidePanel->spellsExpanded = false;
      sidePanel->spellsScroll = 0;
    }
    playSound(408);
    return true;
  }
  if (k.code == SDL_SCANCODE_F && !k.shift) {
    if (sidePanel->sidePanelTab == 3) {
      groupTab->groupExpanded = !groupTab->groupExpanded;
    } else {
      sidePanel->sidePanelTab = 3;
      groupTab->groupExpanded = false;
      groupTab->groupScroll = 0;
    }
    playSound(408);
    return true;
  }
  if (k.code == SDL_SCANCODE_I) {
    // Shift+I opens the item creation window; taken whatever stands in its
    // way.
    if (k.shift && !k.repeated) {
      if (!k.ctrl && !k.alt && !creationBlocked(*this)) openCreation();
      return true;
    }
    if (sidePanel->sidePanelTab == 1) {
      sidePanel->inventoryExpanded = !sidePanel->inventoryExpanded;
    } else {
      sidePanel->sidePanelTab = 1;
      sidePanel->inventoryExpanded = false;
    }
    return true;
  }
  if (k.code == SDL_SCANCODE_S && !k.shift) {
    if (userLook->lookingAtOtherUser) {
      leaveOtherLook(*userLook);
      sidePanel->sidePanelTab = 0;
      userLook->userLookPage = 0;
      userLook->legendScroll = kLegendScrollToEnd;
      playSound(408);
      return true;
    }
    if (sidePanel->sidePanelTab != 0) {
      sidePanel->sidePanelTab = 0;
      userLook->userLookPage = 0;
      userLook->legendScroll = kLegendScrollToEnd;
    } else {
      userLook->userLookPage = (userLook->userLookPage + 1) % 3;
      if (userLook->userLookPage == 2) userLook->legendScroll = kLegendScrollToEnd;
    }
    playSound(408);
    if (userLook->userLookPage >= 1 && session) session->requestStatusPage();
    return true;
  }
  return false;
}

bool Application::handleGameActionKey(const SDL_Event& event) {
  const KeyInfo k = keyInfo(event);
  const bool connected = session && session->connected;
  switch (k.code) {
    case SDL_SCANCODE_R:
      if (k.ctrl && !k.repeated) {
        requestMapAroundPlayer();
        if (session) {
          session->requestRefresh();
          if (!session->serverText.empty()) {
            session->serverText.clear();
            ++session->serverTextCounter;
          }
        }
        movement->cameraDetached = false;
        if (camera) camera->centerOn(static_cast<int>(movement->playerPixelX), static_cast<int>(movement->playerPixelY));
        mapData->refreshPending = true;
        mapData->refreshTimeout = 5.0;
        soundEffects->soundHoldSeconds = 1.2;
      }
      return true;
    case SDL_SCANCODE_COMMA: {
      if (k.alt || k.repeated || !connected) return true;
      session->pickUp(k.ctrl ? 3 : (k.shift ? 1 : 0));
      movement->attackAction = 4;
      movement->attackDuration = 0.42;
      movement->attackElapsed = 0.0;
      movement->lastSentAction = 4;
      movement->lastSentActionAge = 0.0;
      const ActionPose pose = actionPose(4, movement->facing);
      if (pose.soundId > 0) playSound(pose.soundId);
      return true;
    }
    case SDL_SCANCODE_X:
      if (k.alt && !k.repeated) {
        confirmations->logoutConfirmOpen = true;
        movement->walkPath.clear();
        playUiSound(kUiSoundClick);
      }
      return true;
    case SDL_SCANCODE_N:
      if (k.noModifier() && !k.repeated && chat->textEntryPromptKind == 0 && !chat->textEntryActive && !listWindowOpen(*this)) {
        options[kOptionPlayerNames] = !options[kOptionPlayerNames];
        playUiSound(kUiSoundClick);
      }
      return true;
    case SDL_SCANCODE_T:
      if (k.alt && !k.repeated) {
        options[kOptionSeeThrough] = !options[kOptionSeeThrough];
        playUiSound(kUiSoundClick);
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace tavrin::core
