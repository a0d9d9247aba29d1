// Which weapon and shield looks give light around the player: the text
// file `light_items.txt`, one statement a line.
//
//   weapon 12      (or "senjata")  adds look 12 to the weapon list
//   shield -7      (or "perisai")  removes look 7 from the shield list
//   reset          (or "kosong")   empties both lists
//
// '#' starts a comment; keywords ignore ASCII letter case; a value above
// 1000000, a missing value or a missing digit voids the line; anything
// after the digits is ignored. Malformed lines are skipped silently.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrin::core {

// Applies one line (without its LF) to the two lists. Never throws for
// any input; the lists keep no duplicates.
void parseLightItemsLine(std::vector<int>& weapons, std::vector<int>& shields, const char* begin, const char* end);

// Splits `text` at LF (a last line without LF counts) and applies every
// line in order.
void parseLightItemsText(std::vector<int>& weapons, std::vector<int>& shields, std::string_view text);

// Alpha 0..255 of the light-hole picture's pixel at row `i`, column `j` of
// a `size` x `size` square: clear in the middle, opaque at the rim, a
// smoothstep between.
int lightHoleAlpha(int i, int j, int size);

}  // namespace tavrin::core
