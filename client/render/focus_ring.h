// Keyboard focus ring over a dialog's buttons: Tab moves the focus to the
// next enabled entry, Shift+Tab to the previous one.
#pragma once

#include <array>
#include <cstdint>

namespace tavrin {

inline constexpr std::uint8_t kNoFocusId = 0xFF;  // any id with the high bit set: no entry

struct FocusEntry {
  std::uint8_t group = 0;
  std::uint8_t id = kNoFocusId;
  std::uint8_t enabled = 0;
};

struct FocusRing {
  std::array<FocusEntry, 16> entries{};
  int count = 0;  // entries in use, filled by the window
  std::uint8_t currentGroup = 0;
  std::uint8_t currentId = kNoFocusId;
};

// Moves the current entry to the next (previous when `backwards`) enabled
// entry, wrapping; from no current entry to the first (last) enabled one.
// False, with the current entry unchanged, when no entry is enabled.
bool cycleFocus(FocusRing& ring, bool backwards);

}  // namespace tavrin
