// Casting a spell by its slot: the one entry that the spell letter prompt
// (and the spells page and macros, where they exist) go through. The cast
// type of the spell decides: text asked on the chat line, a target chosen
// by targeting, cast at once, or not castable here.
#include <algorithm>

#include "client/shell/application.h"

namespace tavrin::core {
namespace {

constexpr std::uint8_t kCastWithText = 1;
constexpr std::uint8_t kCastAtTarget = 2;
constexpr std::uint8_t kCastAtOnce = 5;

}  // namespace

bool Application::castSpell(int slot) {
  if (!session || !session->connected || textEntryPromptKind != 0) return false;
  clearPendingSpell();
  if (slot < 1) return true;
  const auto spell = std::find_if(session->spells.begin(), session->spells.end(),
                                  [slot](const net::SpellSlot& s) { return s.slot == slot; });
  if (spell == session->spells.end()) return true;
  switch (spell->castKind) {
    case kCastWithText:
      pendingSpellId = slot;
      pendingSpellType = kCastWithText;
      pendingSpellPrompt = spell->text;
      pendingSpellName = spell->name;
      // The answer is typed on the say line; the key that cast the spell
      // does not land in it.
      startChatInput(0, true);
      suppressNextText = true;
      break;
    case kCastAtTarget:
      if (targetLocked && lockedTarget != 0) {
        session->castSpellAtTarget(slot, static_cast<std::int32_t>(lockedTarget));
        break;
      }
      beginTargeting(1);
      if (targetingOn) {
        pendingSpellId = slot;
        pendingSpellType = kCastAtTarget;
        pendingSpellPrompt = spell->text;
        pendingSpellName = spell->name;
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
  if (pendingSpellType == kCastWithText) {
    textEntryActive = false;
    textEntryText.clear();
    editCaret = 0;
    editAnchor = kNoAnchor;
  }
  pendingSpellId = 0;
  pendingSpellType = 0;
  pendingSpellPrompt.clear();
  pendingSpellName.clear();
  targetKind = 0;
}

}  // namespace tavrin::core
