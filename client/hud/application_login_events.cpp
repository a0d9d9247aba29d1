// Keys, typed text and clicks on the login screens: story pages, the status
// message, the login form and the title menu, first match wins.
#include <SDL.h>

#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/text_edit.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// True when v lies in lo..hi, both ends included.
bool inclusive(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// Gives the event to the first owner that applies: story pages, the new-character screen, the
// change-password dialog, a pending status message, the open login form, then the title menu.
void Application::handleLoginScreenEvent(const SDL_Event& event) {
  const bool keyDown = event.type == SDL_KEYDOWN;
  const bool press = event.type == SDL_MOUSEBUTTONDOWN;

  if (loginScreens->storyMode != 0) {
    // A fresh key press (auto-repeat ignored) or any mouse button turns the page, and turning past
    // page 3 closes the pages; every other event is swallowed while pages show.
    if ((keyDown && event.key.repeat == 0) || press) {
      if (++loginScreens->storyPage > 3) {
        loginScreens->storyMode = 0;
        loginScreens->storyPage = 0;
        playUiSound(kUiSoundClick);
      }
    }
    return;
  }

  if (newCharacterScreen->open) {
    handleNewCharacterEvent(event);
    return;
  }
  if (changePasswordDialog->open) {
    handleChangePasswordEvent(event);
    return;
  }

  // A status message takes the next key or click; typed text still goes on
  // to the focused field.
  if (!loginScreens->loginFormMessage.empty() && (keyDown || press)) {
    loginScreens->loginFormMessage.clear();
    return;
  }

  if (loginScreens->loginFormOpen) {
    handleLoginFormEvent(event);
    return;
  }

  if (keyDown) {
    switch (event.key.keysym.scancode) {
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        runTitleMenuAction(loginScreens->titleSelection);
        break;
      case SDL_SCANCODE_DOWN:
        // The selection wraps: Down from the last entry goes to 0, and Up from 0 goes to the last;
        // adding kTitleEntries - 1 keeps the value non-negative before the modulo.
        loginScreens->titleSelection = (loginScreens->titleSelection + 1) % kTitleEntries;
        playUiSound(kUiSoundClick);
        break;
      case SDL_SCANCODE_UP:
        loginScreens->titleSelection = (loginScreens->titleSelection + kTitleEntries - 1) % kTitleEntries;
        playUiSound(kUiSoundClick);
        break;
      default:
        break;
    }
    return;
  }
  if (press && event.button.button == SDL_BUTTON_LEFT) {
    const int entry = titleEntryAt(event.button.x, event.button.y);
    if (entry >= 0) {
      loginScreens->titleSelection = entry;
      runTitleMenuAction(entry);
    }
  }
}

void Application::handleLoginFormEvent(const SDL_Event& event) {
  // The focused field's text and caret are chosen once; typed text, editing keys and Return all
  // act on them.
  std::string& text = loginScreens->loginFocus == 0 ? loginScreens->loginId : loginScreens->loginPassword;
  TextCaret& caret = loginScreens->loginFocus == 0 ? loginScreens->loginIdCaret : loginScreens->loginPasswordCaret;

  if (event.type == SDL_TEXTINPUT) {
    // Typed text is inserted at the caret and limited to kLoginFieldBytes.
    insertFieldText(text, caret, event.text.text, kLoginFieldBytes);
    restartFieldBlink();
    return;
  }

  if (event.type == SDL_MOUSEBUTTONDOWN) {
    if (event.button.button != SDL_BUTTON_LEFT) return;
    const int x = event.button.x;
    const int y = event.button.y;
    // Click areas in canvas pixels, tested in order: the ID field, the password field, the area
    // that submits, and the area that closes the form; a click anywhere else does nothing.
    if (inclusive(x, 577, 773) && inclusive(y, 310, 331)) {
      placeLoginCaret(0, x);
    } else if (inclusive(x, 577, 773) && inclusive(y, 352, 373)) {
      placeLoginCaret(1, x);
    } else if (inclusive(x, 550, 630) && inclusive(y, 390, 421)) {
      submitLogin();
    } else if (inclusive(x, 660, 738) && inclusive(y, 390, 421)) {
      playUiSound(kUiSoundClick);
      loginScreens->loginFormOpen = false;
      loginScreens->loginFormMessage.clear();
    }
    return;
  }

  if (event.type != SDL_KEYDOWN) return;
  // Copy and cut never take text out of the password field.
  if (handleTextFieldKey(event, text, caret, kLoginFieldBytes, loginScreens->loginFocus == 0)) return;
  switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      submitLogin();
      break;
    case SDL_SCANCODE_TAB:
      // Tab switches focus between the two fields; neither caret moves.
      loginScreens->loginFocus = loginScreens->loginFocus == 0 ? 1 : 0;
      restartFieldBlink();
      break;
    case SDL_SCANCODE_ESCAPE:
      loginScreens->loginFormOpen = false;
      loginScreens->loginFormMessage.clear();
      break;
    default:
      break;
  }
}

}  // namespace tavrin::core
