// Bodies of the list-like window frames the map server sends: boards and
// mail, the users online, ranking pages and the world map. Each writes the
// record as given, texts at whatever length they have (below 256 bytes, or
// 65536 for a post's body), so a test can also write texts over the limits.
// The bodies start at byte 5 of the frame (after opcode and sequence byte).
#pragma once

#include <cstdint>
#include <string>

#include "client/net/packet_frame.h"
#include "client/net/window_records.h"

namespace tavrin::test {

using net::Bytes;

// 0x31 sub-type 1; `label` is the fixed 13-byte text before the count.
Bytes boardListBody(const net::BoardList& list, const std::string& label = "Bulletin Box ");
// 0x31 sub-type 2 (a board) or 4 (the mailbox).
Bytes postListBody(const net::PostList& list, std::uint8_t subType = 2);
// 0x31 sub-type 3 (a board's post) or 5 (a letter).
Bytes postBody(const net::Post& post, std::uint8_t subType = 3);
// 0x31 sub-type 7 when `subTypeSeven`, else 6.
Bytes postResultBody(const net::PostResult& result);
// 0x36; `total` is written as the list says (a test may overstate it).
Bytes userListBody(const net::UserList& list);
// 0x7D page of a ranking.
Bytes rankingBody(const net::RankingList& list);
// 0x2E; every destination carries `extraValues` u16 values that are not kept.
Bytes worldMapBody(const net::WorldMapInfo& info, std::uint16_t extraValues = 2);

}  // namespace tavrin::test
