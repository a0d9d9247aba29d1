// Casting a spell by its slot: the one entry that the spell letter prompt
// (and the spells page and macros, where they exist) go through. The cast
// type of the spell decides: text asked on the chat line, a target chosen
// by targeting, cast at once, or not castable here.
#include <algorithm>

#include "client/hud/chat_state.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kCastWithText = 1;
constexpr std::uint8_t kCastAtTarget = 2;
constexpr std::uint8_t kCastAtOnce = 5;

}  // namespace

bool Application::castSpell(int slot) {
  if (!session || !session->connected || chat->textEntryPromptKind != 0) return false;
  clearPendingSpell();
  if (slot < 1) return true;
  const auto spell = std::find_if(session->spells.begin(), session->spells.end(),
                                  [slot](const net::SpellSlot& s) { return s.slot == slot; });
  if (spell == session->spells.end()) return true;
  switch (spell->castKind) {
    case kCastWithText:
      targeting->pendingSpellId = slot;
      targeting->pendingSpellType = kCastWithText;
      targeting->pendingSpellPrompt = spell->text;
      targeting->pendingSpellName = spell->name;
      // The answer is typed on the say line; the key that cast the spell
      // does not land in it.
      startChatInput(0, true);
      chat->suppressNextText = true;
      break;
    case kCastAtTarget:
      if (targeting->targetLocked && targeting->lockedTarget != 0) {
        session->castSpellAtTarget(slot, static_cast<std::int32_t>(targeting->lockedTarget));
        break;
      }
      beginTargeting(1);
      if (targeting->targetingOn) {
        targeting->pendingSpellId = slot;
        targeting->pendingSpellType = kCastAtTarget;
        targeting->pendingSpellPrompt = spell->text;
        targeting->pendingSpellName = spell->name;
      }
      break;
    case kCastAtOnce:
      session->castSpell(slot);
      break;
    default:
      appendMessageLog(spell->name + " cannot be cast from here.");
      break;
  }
  return true;
}

void Application::clearPendingSpell() {
  if (targeting->pendingSpellType == kCastWithText) {
    chat->textEntryActive = false;
    chat->textEntryText.clear();
    chat->editCaret = 0;
    chat->editAnchor = kNoAnchor;
  }
  targeting->pendingSpellId = 0;
  targeting->pendingSpellType = 0;
  targeting->pendingSpellPrompt.clear();
  targeting->pendingSpellName.clear();
  targeting->targetKind = 0;
}

}  // namespace tavrin::core
