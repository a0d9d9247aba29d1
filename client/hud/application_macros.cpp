// The number-key hotkeys and Ctrl with a letter: running a macro of the
// character's table, using an inventory item by its letter, and repeating
// the action while the key stays held. The table is read from the
// character's macro file on first need.
#include <fstream>
#include <iterator>

#include "client/hud/chat_letters.h"
#include "client/hud/chat_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/macros.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"

namespace tavrin::core {
namespace {

// Seconds a held hotkey waits before its first repeat.
constexpr double kFirstRepeat = 0.3;
// Seconds between later repeats.
constexpr double kRepeatEvery = 0.25;
// Cap on repeats in one update, so a long frame cannot fire a burst.
constexpr int kMaxRepeatsPerFrame = 8;

// The slot 1..10 of a number key of the main row or the keypad; 0 for
// any other key.
int hotkeySlot(SDL_Scancode code) {
  // SDL's scancodes for 1..9 and for keypad 1..9 run in order, so subtraction gives slots 1..9,
  // and both zeros give 10.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return code - SDL_SCANCODE_1 + 1;
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) return code - SDL_SCANCODE_KP_1 + 1;
  if (code == SDL_SCANCODE_0 || code == SDL_SCANCODE_KP_0) return 10;
  return 0;
}

// heldSlot and heldLetter both zero means that no hotkey is held.
void clearHeld(MacroState& m) {
  m.heldScancode = 0;
  m.heldSlot = 0;
  m.heldLetter = 0;
  m.heldRow = 0;
  m.repeatTimer = 0.0;
}

// The modifier row as the keyboard shows it now: -1 for Shift or Ctrl with
// Alt, 1 Ctrl, 2 Alt, 0 none.
int currentModifierRow(const Application& app) {
  const bool shift = app.isKeyHeld(SDL_SCANCODE_LSHIFT) || app.isKeyHeld(SDL_SCANCODE_RSHIFT);
  const bool ctrl = app.isKeyHeld(SDL_SCANCODE_LCTRL) || app.isKeyHeld(SDL_SCANCODE_RCTRL);
  const bool alt = app.isKeyHeld(SDL_SCANCODE_LALT) || app.isKeyHeld(SDL_SCANCODE_RALT);
  // Shift, or Ctrl with Alt, gives -1, a row no hotkey starts on, so pressing it mid-hold stops
  // the repeat.
  if (shift) return -1;
  if (ctrl) return alt ? -1 : 1;
  return alt ? 2 : 0;
}

// A held hotkey may act only in the plain game view.
bool heldHotkeyAllowed(const Application& app) {
  // Without a connection, or while any of these windows or text entry is open, the repeat stops.
  if (!app.session || !app.session->connected) return false;
  if (app.chat->textEntryActive || app.mail->open || app.boards->open || app.userListWindow->open || app.rankingWindow->open ||
      app.macros->window.open) {
    return false;
  }
  if (app.npcDialog->open || app.shop->open || app.paperPopup->open || app.trade->exchange.open || app.trade->creation.open) {
    return false;
  }
  return !app.throwConfirm->open && !app.confirmations->logoutConfirmOpen && !app.linkDialog->open;
}

}  // namespace

std::string macroFilePath(const Application& app) {
  return macroFilePathFor(app.session ? app.session->ownName : std::string());
}

void loadMacros(Application& app) {
  MacroState& m = *app.macros;
  const std::string path = macroFilePath(app);
  // A reload happens only when the character's file path changes; the table is emptied first, so a
  // missing or unparsable file leaves an empty table, and loaded stays true so it is not retried.
  if (m.loaded && m.pathLoaded == path) return;
  m.pathLoaded = path;
  m.loaded = true;
  m.table = MacroTable();
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  MacroTable parsed;
  if (parseMacroFile(bytes, parsed)) m.table = std::move(parsed);
}

void saveMacros(Application& app) {
  const MacroState& m = *app.macros;
  // Nothing is written before a load; the table goes back to the path it was loaded from.
  if (!m.loaded) return;
  if (!writeMacroFile(m.pathLoaded, formatMacroFile(m.table))) {
    SDL_Log("The macros could not be written to %s", m.pathLoaded.c_str());
  }
}

bool Application::runMacro(int slot, int page) {
  // Slots are 1-based and pages 0-based: page 0 is plain, 1 Ctrl, 2 Alt, as handleMacroHotkey
  // picks them.
  if (slot < 1 || slot > kMacroSlots || page < 0 || page >= kMacroPages) return false;
  loadMacros(*this);
  const MacroSlot macro = macros->table.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(slot - 1)];
  // Spell, item and text slots count as run even with no session to send through; any other kind
  // returns false, which also ends a held repeat.
  switch (macro.kind) {
    case kMacroKindSpell: castSpell(macro.value); return true;
    case kMacroKindItem:
      if (session) session->useItem(macro.value);
      return true;
    case kMacroKindText:
      if (!macro.text.empty() && session) session->sendChat(macro.text, false);
      return true;
    default: return false;
  }
}

bool Application::useItemByLetter(int letter) {
  if (!session || !session->connected) return false;
  // Only codes 1..127 are mapped; a slot of 0 or below, or one with no inventory item, fails.
  const int slot = letter > 0 && letter < 128 ? letterToSlot(static_cast<char>(letter)) : 0;
  if (slot <= 0 || !findInventoryItem(session->inventory, slot)) return false;
  session->useItem(slot);
  return true;
}

bool Application::handleMacroHotkey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0 || chat->textEntryActive) return false;
  if (!session || !session->connected) return false;
  const SDL_Scancode code = event.key.keysym.scancode;
  const Uint16 mod = event.key.keysym.mod;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (const int slot = hotkeySlot(code); slot > 0) {
    // Returning false leaves Shift and Ctrl+Alt number keys for other handlers; other number keys
    // are taken even when their slot is empty.
    if (shift || (ctrl && alt)) return false;
    const int page = ctrl ? 1 : (alt ? 2 : 0);
    if (runMacro(slot, page)) {
      clearHeld(*macros);
      macros->heldScancode = code;
      macros->heldSlot = slot;
      macros->heldRow = page;
      // Hold state starts only after a successful first run, waiting kFirstRepeat before
      // repeating.
      macros->repeatTimer = kFirstRepeat;
    }
    return true;
  }
  // Ctrl+R is excluded and returns false, so other handlers can take it.
  if (ctrl && !alt && !shift && code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z && code != SDL_SCANCODE_R) {
    const char letter = static_cast<char>('a' + (code - SDL_SCANCODE_A));
    if (useItemByLetter(letter)) {
      clearHeld(*macros);
      macros->heldScancode = code;
      macros->heldLetter = letter;
      // Row 1 matches currentModifierRow for Ctrl held alone.
      macros->heldRow = 1;
      macros->repeatTimer = kFirstRepeat;
    }
    return true;
  }
  return false;
}

void Application::updateHeldHotkey(double dt) {
  MacroState& m = *macros;
  if (m.heldSlot == 0 && m.heldLetter == 0) return;
  const bool held = m.heldScancode != 0 && isKeyHeld(static_cast<SDL_Scancode>(m.heldScancode));
  // The repeat ends when the key is released, the view is no longer plain, or the modifiers differ
  // from those it started with.
  if (!held || !heldHotkeyAllowed(*this) || currentModifierRow(*this) != m.heldRow) {
    clearHeld(m);
    return;
  }
  m.repeatTimer -= dt;
  int runs = 0;
  // The timer drops by dt and each run adds kRepeatEvery: a timer of 0.25 and dt of 0.75 give
  // -0.5, then -0.25, 0 and 0.25, which makes three runs.
  while (m.repeatTimer <= 0.0 && runs < kMaxRepeatsPerFrame) {
    const bool done = m.heldLetter != 0 ? useItemByLetter(m.heldLetter) : runMacro(m.heldSlot, m.heldRow);
    if (!done) {
      clearHeld(m);
      return;
    }
    ++runs;
    m.repeatTimer += kRepeatEvery;
  }
  // When the cap stops the loop with time still owed, the backlog is dropped and the next repeat
  // waits one full interval.
  if (runs == kMaxRepeatsPerFrame && m.repeatTimer <= 0.0) m.repeatTimer = kRepeatEvery;
}

}  // namespace tavrin::core
