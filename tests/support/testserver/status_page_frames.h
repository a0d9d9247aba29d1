// Bodies of the two long player descriptions the map server sends: the own
// status page (0x39) and another player's profile (0x34), written from the
// client's own records so a test can compare what comes back.
#pragma once

#include <cstddef>

#include "client/net/window_records.h"
#include "tests/support/testserver/server_frames.h"

namespace tavrin::test {

inline constexpr std::uint8_t kStatusPageOpcode = 0x39;
inline constexpr std::uint8_t kUserProfileOpcode = 0x34;

// The status page up to its tag text; with `withLegend` the fourteen (blank)
// equipment records, the flag2 byte, the legend count and its entries follow.
// `legendCount` overrides the count sent (negative: the true count).
Bytes statusPageBody(const net::StatusPage& page, bool withLegend = true, int legendCount = -1);

// Where a profile body puts its legend list.
enum class LegendPlacement {
  Blocks,  // three bytes, a u16-counted and a byte-counted block, the list
  Fixed,   // three bytes, the list
  Scan,    // one byte, four 0xFF bytes, the list (found by the scan at distance 4)
  None,    // no list
};

// The profile up to flagB from the record (equipment taken from the record,
// blank records for the missing ones; helmet flag 1 unless helmet is -1;
// `helmetFlag` >= 0 overrides it), then the legend as placed, then
// `tailBytes` zero bytes. `legendCount` overrides the count sent.
Bytes userProfileBody(const net::UserProfile& profile, LegendPlacement placement,
                      std::size_t tailBytes = 3, int legendCount = -1, int helmetFlag = -1);

}  // namespace tavrin::test
