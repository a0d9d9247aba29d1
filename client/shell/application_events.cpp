// Routing of SDL events to the screen that is showing.
#include <SDL_mixer.h>

#include "client/audio/sound_effects_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/macros.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// The two buttons of the disconnected notice: dismiss and quit.
constexpr SDL_Rect kNoticeDismissButton{460, 377, 140, 50};
constexpr SDL_Rect kNoticeQuitButton{680, 377, 140, 50};

bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

std::uint8_t arrowBit(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP: return 1;
    case SDL_SCANCODE_DOWN: return 2;
    case SDL_SCANCODE_LEFT: return 4;
    case SDL_SCANCODE_RIGHT: return 8;
    default: return 0;
  }
}

}  // namespace

void Application::handleEvents() {
  movement->arrowsPressedThisFrame = 0;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

void Application::handleEvent(const SDL_Event& event) {
  routeEvent(event);
  // A left release ends every drag, on any screen and over anything: the
  // handlers above saw it first, so what it drops or swaps is done. Any
  // other event ends the drags whose owner it closed (a window, a page of
  // the side panel, the game screen).
  if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
    endAllDrags();
  } else {
    endDragsOfClosedOwners();
  }
}

void Application::routeEvent(const SDL_Event& event) {
  // A playing cutscene sees every event first; it never takes quit or
  // window events. A left release it holds back still ends every drag but
  // acts on nothing: the drags end first (nothing is dropped, swapped, cast
  // or travelled to), then the windows, the side panel and the chat area
  // see the release for their buttons.
  if (screenState == kScreenInGame && handleCutsceneEvent(event)) {
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
      endAllDrags();
      handleModalWindowMouse(event);
      handleGameMouse(event);
    }
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      running = false;
      return;

    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) takePointerFromMouseState();
      return;

    case SDL_KEYDOWN: {
      movement->arrowsPressedThisFrame |= arrowBit(event.key.keysym.scancode);
      if (confirmations->disconnectedNoticeShown) {
        const SDL_Scancode k = event.key.keysym.scancode;
        if (k == SDL_SCANCODE_R || k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_ESCAPE ||
            k == SDL_SCANCODE_KP_ENTER) {
          confirmations->disconnectedNoticeShown = false;
        }
        return;
      }
      routePress(event);
      return;
    }

    case SDL_TEXTINPUT: {
      if (screenState == kScreenLogin) {
        handleLoginScreenEvent(event);
        return;
      }
      if (screenState != kScreenInGame) return;
      if (chat->suppressNextText) {
        chat->suppressNextText = false;
        return;
      }
      // The open macro window takes all typed text.
      if (macros->window.open) {
        setMacroText(event.text.text);
        return;
      }
      if (takeNpcWindowText(event.text.text)) return;
      if (takeBoardWindowText(event.text.text)) return;
      if (chat->textEntryActive) {
        std::string text = event.text.text;
        if (chat->textEntryPromptKind == 4) {
          // The numeric prompt takes digits only, and nothing once it holds
          // more than nine bytes.
          if (chat->textEntryText.size() > 9) return;
          std::string digits;
          for (char c : text) {
            if (c >= '0' && c <= '9') digits += c;
          }
          text = digits;
        }
        if (!text.empty()) insertChatText(text);
      }
      return;
    }

    case SDL_MOUSEMOTION:
      // Positions are logical canvas coordinates (SDL applies the logical size).
      mouseX = event.motion.x;
      mouseY = event.motion.y;
      if (screenState != kScreenInGame) return;
      // A drag, once begun, follows the pointer wherever it goes, over a
      // window or the world map too, until the release.
      if (handleDragMotion(event)) return;
      if (!handleModalWindowMouse(event)) handleGameMouse(event);
      return;

    case SDL_MOUSEBUTTONDOWN:
      if (confirmations->disconnectedNoticeShown) {
        if (event.button.button == SDL_BUTTON_LEFT) {
          if (inside(kNoticeDismissButton, event.button.x, event.button.y)) {
            confirmations->disconnectedNoticeShown = false;
          } else if (inside(kNoticeQuitButton, event.button.x, event.button.y)) {
            running = false;
          }
        }
        return;
      }
      routePress(event);
      return;

    case SDL_MOUSEBUTTONUP:
      // Every window sees the release; none keeps it from the others.
      if (screenState == kScreenInGame) {
        handleModalWindowMouse(event);
        handleGameMouse(event);
      }
      return;

    case SDL_MOUSEWHEEL:
      // The wheel event carries no position: the pointer is the last logical
      // position seen, so a resized window behaves like a 1280x720 one.
      if (screenState == kScreenInGame && !handleModalWindowMouse(event)) handleGameMouse(event);
      return;

    default:
      return;
  }
}

bool Application::handleGameKey(const SDL_Event& event) { return handleInGameKey(event); }

bool Application::handleGameMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONUP) {
    // Every window, the side panel and the chat area see a release, whatever
    // the others answer, so that each ends its own drags: a release over a
    // window never leaves an item or a spell hanging from the pointer.
    handleOptionsTabMouse(event);
    handleExchangeMouse(event);
    handlePaperMouse(event);
    handleShopMouse(event);
    handleNpcDialogMouse(event);
    handleCreationMouse(event);
    handleWorldMapMouse(event);
    handleMacroWindowMouse(event);
    handleRankingMouse(event);
    handleUserListMouse(event);
    handleBoardMouse(event);
    handleMailMouse(event);
    handleSidePanelMouse(event);
    handleChatMouse(event);
    return true;
  }
  // Top first: the exchange window, the paper popup, the merchant, the NPC
  // dialog and the item creation window (drawn in the reverse order) lie
  // over the world map, the full map and the open minimap, which lie over
  // the HUD's windows (the macro window drawn last of them), which lie over
  // the frame and the closed minimap's toggle in it.
  if (handleExchangeMouse(event) || handlePaperMouse(event) || handleShopMouse(event) ||
      handleNpcDialogMouse(event) || handleCreationMouse(event) || handleWorldMapMouse(event)) {
    return true;
  }
  if (handleFullMapAndMinimapMouse(event)) return true;
  if (handleMacroWindowMouse(event) || handleRankingMouse(event) || handleUserListMouse(event) ||
      handleBoardMouse(event) || handleMailMouse(event)) {
    return true;
  }
  if (handleClosedMinimapMouse(event)) return true;
  if (handleHudMenuMouse(event) || handleHudStripMouse(event)) return true;
  // While targeting, a press in the game view picks what is drawn there,
  // also under the chat log, the channel list or the panel's tab strip.
  if (handleTargetingClick(event)) return true;
  if (handleChatInputClick(event)) return true;
  if (handleOptionsTabMouse(event) || handleSidePanelTabsMouse(event) || handleSidePanelMouse(event)) return true;
  if (handleChatMouse(event)) return true;
  return handleGameViewClick(event);
}

void Application::routePress(const SDL_Event& event) {
  if (screenState == kScreenSplash) {
    // Any key or click leaves the splash for the login screens.
    screenState = kScreenLogin;
    playUiSound(0);
  } else if (screenState == kScreenLogin) {
    handleLoginScreenEvent(event);
  } else if (screenState == kScreenInGame) {
    if (event.type == SDL_KEYDOWN) {
      if (!handleModalWindowKey(event)) handleGameKey(event);
    } else if (!handleModalWindowMouse(event)) {
      handleGameMouse(event);
    }
  }
}

void Application::playUiSound(int slot) {
  if (!audioReady || slot < 0 || slot >= static_cast<int>(soundEffects->uiSounds.size())) return;
  if (Mix_Chunk* chunk = soundEffects->uiSounds[static_cast<size_t>(slot)]) Mix_PlayChannel(-1, chunk, 0);
}

}  // namespace tavrin::core
