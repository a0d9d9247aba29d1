/*
 * Moves keyboard focus, kept as a group and id, to the next enabled entry in either direction,
 * wrapping at both ends.
 */
#include "client/render/focus_ring.h"

#include <algorithm>

namespace tavrin {

bool cycleFocus(FocusRing& ring, bool backwards) {
  // A count beyond the entries that exist is taken as all of them.
  const int count = std::min(ring.count, static_cast<int>(ring.entries.size()));
  if (count < 1) return false;
  const int step = backwards ? -1 : 1;
  auto wrap = [count](int i) { return ((i % count) + count) % count; };

  int d = backwards ? count - 1 : 0;
  // Bit 0x80 in the current id means nothing has focus, so the search starts at the first entry,
  // or at the last when going backwards. So does a current entry that is not found or is disabled.
  if (!(ring.currentId & 0x80)) {
    for (int i = 0; i < count; ++i) {
      const FocusEntry& e = ring.entries[i];
      if (e.group == ring.currentGroup && e.id == ring.currentId && e.enabled) {
        d = wrap(i + step);
        break;
      }
    }
  }
  for (int n = 0; n < count; ++n) {
    const FocusEntry& e = ring.entries[d];
    if (e.enabled) {
      ring.currentGroup = e.group;
      ring.currentId = e.id;
      return true;
    }
    d = wrap(d + step);
  }
  return false;
}

}  // namespace tavrin
