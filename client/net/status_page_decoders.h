// Decoders of the two long player descriptions: the own status page (0x39)
// and another player's profile (0x34). Each reads one whole frame, with `len`
// the end of its body (the trailing bytes of the frame are never read), and
// writes the record only when the decode succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/net/packet_cursor.h"
#include "client/net/window_records.h"

namespace tavrin::net {

// The slot codes of the fourteen equipment records, in wire order.
inline constexpr std::uint8_t kProfileEquipmentCodes[14] = {1,  2,  3,  4,  7, 8,  20,
                                                            21, 22, 23, 14, 6, 13, 16};
// Beyond this many entries a legend count is taken as implausible.
inline constexpr std::size_t kMaxLegendEntries = 1000;
// Start positions the profile's legend scan tries at most.
inline constexpr std::size_t kMaxLegendScan = 100000;
// The most frame bytes (the three trailing bytes included) that may follow
// the last entry of a legend list: 6 bytes of the body.
inline constexpr std::size_t kMaxFrameBytesAfterLegend = 9;

bool decodeStatusPage(const std::uint8_t* frame, std::size_t len, StatusPage& page);
bool decodeUserProfile(const std::uint8_t* frame, std::size_t len, UserProfile& profile);

// A u16 count and that many legend entries, accepted only when the count is
// plausible (at most 1000, at least `minimumCount`, at least 3 * count + 2
// frame bytes after it), every text is free of control bytes and at most 9
// frame bytes follow the list. The cursor ends at the body's end; frame
// bytes count the three trailing bytes with it, so a list may end the body.
bool readLegendList(PacketCursor& cursor, std::size_t minimumCount,
                    std::vector<LegendEntry>& legend);

}  // namespace tavrin::net
