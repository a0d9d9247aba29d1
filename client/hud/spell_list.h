// The spells page's plain pieces: the listed slots and the lines of the
// active timed effects. Plain functions, testable without a window.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/net/session_records.h"

namespace tavrin {

inline constexpr int kSpellSlotCount = 52;

// Slots 1..count in order; only those that hold a spell unless `all`.
std::vector<int> listSpellSlots(int count, bool all, const std::vector<net::SpellSlot>& spells);
// The slot letters and the page art's mapping onto the canvas are the items
// page's (panelSlotLetter, panelArtX, panelArtY in inventory_tab.h).

// One line of the active effects list.
struct EffectLine {
  std::string text;
  bool fromSpell = false;  // the effect names one of the player's spells
};

// The knob drag of the effects list.
struct EffectsListDrag {
  bool dragging = false;
  int offset = 0;  // pointer y minus knob y when the drag began
};

// The effects still running at `now`, "name (Ns)" each, the effects not
// named by a spell first; each group keeps the order of `effects`.
std::vector<EffectLine> activeEffectLines(const std::vector<net::TimedEffect>& effects,
                                          const std::vector<net::SpellSlot>& spells,
                                          std::chrono::steady_clock::time_point now);

}  // namespace tavrin
