// The letter prompts of the chat line: one-line questions that ask for a
// slot letter, two letters, an amount of gold, a name or an expression and
// send one request.
#include <SDL.h>

#include "client/hud/chat_letters.h"
#include "client/hud/chat_state.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

bool isLetterScancode(SDL_Scancode sc) { return sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z; }

}  // namespace

// Clears any pending spell and starts the prompt with an empty answer, the caret at 0 and no
// selection. The mode number decides how handleLetterPromptKey reads the keys that follow.
void Application::openLetterPrompt(int mode) {
  clearPendingSpell();
  chat->textEntryPromptKind = mode;
  chat->textEntryActive = true;
  chat->textEntryText.clear();
  chat->editCaret = 0;
  chat->editAnchor = kNoAnchor;
  chat->suppressNextText = true;
}

bool Application::handleLetterPromptOpenKey(const SDL_Event& event) {
  // A prompt opens only while neither the input line nor another prompt is shown, and never with
  // Ctrl, Alt or GUI held.
  if (event.type != SDL_KEYDOWN || chat->textEntryActive || chat->textEntryPromptKind != 0) return false;
  const Uint16 mod = event.key.keysym.mod;
  if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  int mode = 0;
  switch (event.key.keysym.scancode) {
    // Mode 0 means no prompt, so Shift+U, Shift+G, a plain Z and a plain semicolon open nothing.
    case SDL_SCANCODE_D: mode = shift ? 2 : 1; break;
    case SDL_SCANCODE_C: mode = shift ? 8 : 3; break;
    case SDL_SCANCODE_U: mode = shift ? 0 : 5; break;
    case SDL_SCANCODE_T: mode = shift ? 7 : 6; break;
    case SDL_SCANCODE_G: mode = shift ? 0 : 10; break;
    case SDL_SCANCODE_Z: mode = shift ? 9 : 0; break;
    case SDL_SCANCODE_SEMICOLON: mode = shift ? 11 : 0; break;
    default: break;
  }
  if (mode == 0) return false;
  openLetterPrompt(mode);
  return true;
}

// Every key is the prompt's while it is shown: keys that are no answer do
// nothing, and none of them reaches the game's hotkeys.
bool Application::handleLetterPromptKey(const SDL_Event& event) {
  const SDL_Scancode sc = event.key.keysym.scancode;
  const SDL_Keycode sym = event.key.keysym.sym;
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
  const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
  const int mode = chat->textEntryPromptKind;
  const auto closePrompt = [this] {
    chat->textEntryPromptKind = 0;
    chat->textEntryActive = false;
    chat->textEntryText.clear();
    chat->editCaret = 0;
    chat->editAnchor = kNoAnchor;
  };

  if (sc == SDL_SCANCODE_ESCAPE) {
    closePrompt();
    return true;
  }
  // While asking which slot to drop, a slash turns the question into a gold amount (mode 4). The
  // caret blink clock is reset so the caret shows at once.
  if (mode == 1 && (sc == SDL_SCANCODE_SLASH || sc == SDL_SCANCODE_KP_DIVIDE || sym == SDLK_SLASH ||
                    sym == SDLK_KP_DIVIDE)) {
    chat->textEntryPromptKind = 4;
    chat->textEntryText.clear();
    chat->editCaret = 0;
    chat->editAnchor = kNoAnchor;
    textEdit->caretBlinkClock = 0.0;
    chat->suppressNextText = true;
    return true;
  }
  if (mode == 4 && enter) {
    // An amount of 0 from the parse sends no request, but the prompt still closes.
    const std::uint32_t amount = parseGoldAmount(chat->textEntryText);
    if (amount != 0 && session) session->dropGold(amount);
    closePrompt();
    return true;
  }
  if ((mode == 3 || mode == 8) && enter) {
    const auto pair = parseSlotPair(chat->textEntryText);
    if (pair && session) {
      if (mode == 3) {
        session->swapItems(pair->first, pair->second);
      } else if (pair->first != pair->second) {
        session->swapSpells(pair->first, pair->second);
      }
    }
    closePrompt();
    return true;
  }
  if (mode == 10 && enter) {
    // The name is copied first because closePrompt clears textEntryText. An invite needs a
    // non-empty name and a connected session.
    const std::string name = chat->textEntryText;
    closePrompt();
    if (!name.empty() && session && session->connected) session->inviteToGroup(name);
    return true;
  }
  if (mode == 7) {
    // A or Y confirms taking off everything. Any other letter or Enter closes the prompt without a
    // request, and other keys leave it open.
    if (sc == SDL_SCANCODE_A || sym == SDLK_a || sc == SDL_SCANCODE_Y || sym == SDLK_y) {
      if (session) session->takeOffAll();
    }
    if (isLetterScancode(sc) || enter) closePrompt();
    return true;
  }
  if (mode == 9) {
    // The spell's letter by its key symbol: a..z slots 1..26, with Shift
    // slots 27..52.
    if (sym >= SDLK_a && sym <= SDLK_z) {
      closePrompt();
      castSpell(static_cast<int>(sym) - (shift ? 70 : 96));
    } else if (enter) {
      closePrompt();
    }
    return true;
  }
  if (mode == 11) {
    if (isLetterScancode(sc)) {
      closePrompt();
      // Only the letters a to p, indices 0 to 15, name an expression. Later letters close the
      // prompt without sending anything.
      const int index = sc - SDL_SCANCODE_A;
      if (index <= 15) {
        const bool sent = session && session->sendEmote(expressionCode(index));
        if (!sent) appendMessageLog("That expression cannot be sent.");
      }
      return true;
    }
    if (enter) closePrompt();
    return true;
  }
  if (mode == 1 || mode == 2 || mode == 5 || mode == 6) {
    if (isLetterScancode(sc)) {
      // SDL numbers the scancodes A to Z as 4 to 29, so a gives slot 1 and z gives slot 26, while
      // Shift+a gives 27 and Shift+z gives 52.
      const int slot = shift ? sc + 23 : sc - 3;
      closePrompt();
      if (session) {
        if (mode == 1 || mode == 2) {
          session->dropItem(slot, mode == 2);
          // Only drops record their slot, and the age of that record is restarted at 0.
          chat->lastDroppedSlot = slot;
          chat->lastDroppedAge = 0.0;
        } else if (mode == 5) {
          session->useItem(slot);
        } else {
          session->throwItem(slot, 0);
        }
      }
      return true;
    }
    if (enter) closePrompt();
    return true;
  }
  // Typed answers (3, 4, 8, 10): Backspace removes the last character.
  if (sc == SDL_SCANCODE_BACKSPACE && !chat->textEntryText.empty()) {
    // The caret is moved to the end because the answer is only ever edited at its end here.
    chat->textEntryText.erase(prevCharPos(chat->textEntryText, chat->textEntryText.size()));
    chat->editCaret = chat->textEntryText.size();
  }
  return true;
}

}  // namespace tavrin::core
