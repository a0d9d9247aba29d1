/*
 * Works out which spell slots the spells page lists and turns the session's timed effects into
 * countdown lines. Both functions read only their arguments, and the caller passes the current
 * time, so their output depends only on the records and the clock they are given.
 */
#include "client/hud/spell_list.h"

#include <algorithm>

namespace tavrin {

// Each slot from 1 to count searches the whole spell list, so a spell whose slot lies outside
// 1..count is never listed. A count of 0 or less gives an empty list.
std::vector<int> listSpellSlots(int count, bool all, const std::vector<net::SpellSlot>& spells) {
  std::vector<int> slots;
  for (int slot = 1; slot <= count; ++slot) {
    if (all || std::any_of(spells.begin(), spells.end(), [slot](const net::SpellSlot& s) { return s.slot == slot; })) {
      slots.push_back(slot);
    }
  }
  return slots;
}

std::vector<EffectLine> activeEffectLines(const std::vector<net::TimedEffect>& effects,
                                          const std::vector<net::SpellSlot>& spells,
                                          std::chrono::steady_clock::time_point now) {
  std::vector<EffectLine> lines;
  for (const net::TimedEffect& effect : effects) {
    // Whole seconds since the effect arrived; a clock that went back counts 0.
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(now - effect.startedAt).count();
    const std::uint64_t elapsed = since > 0 ? static_cast<std::uint64_t>(since) : 0;
    // The countdown counts down to 1 and never reaches 0. For example, with seconds 10, an elapsed
    // time of 9 gives "(1s)" and an elapsed time of 10 drops the effect.
    if (elapsed >= effect.seconds) continue;
    const std::uint64_t remaining = effect.seconds - elapsed;
    std::string name = effect.name;
    // An effect marked byId takes its name only from the spell whose slot equals its id, and its
    // own name is ignored. If no spell matches, the name stays empty and the line is skipped.
    if (effect.byId) {
      name.clear();
      for (const net::SpellSlot& spell : spells) {
        if (spell.slot == effect.id) {
          name = spell.name;
          break;
        }
      }
    }
    if (name.empty()) continue;
    lines.push_back(EffectLine{name + " (" + std::to_string(remaining) + "s)", effect.byId});
  }
  // stable_partition moves the lines that no spell names to the front. Within each group the lines
  // keep the order of the effects list.
  std::stable_partition(lines.begin(), lines.end(), [](const EffectLine& l) { return !l.fromSpell; });
  return lines;
}

}  // namespace tavrin
