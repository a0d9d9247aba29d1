// Decoders of the list-like window frames: the board list, post lists and
// posts (boards and the mailbox share them), the result of a post or mail
// action, the users online, ranking pages and the world map's destinations.
//
// Each reads one whole unscrambled frame (offsets from byte 0, the 0xAA
// marker; values big-endian) but never past `len`, the end of the frame's
// body: the trailing zero bytes and a derived key's salt are never fields.
// Each fills `out` afresh and returns true only when the body held a complete
// record; on false `out` is left as it was.
#pragma once

#include <cstddef>

#include "client/net/packet_cursor.h"  // frameBodyEnd
#include "client/net/packet_frame.h"
#include "client/net/window_records.h"

namespace tavrin::net {

// Longest texts the decoders accept.
inline constexpr std::size_t kMaxUserNameLength = 16;
inline constexpr std::size_t kMaxUserListEntries = 4096;
inline constexpr std::size_t kMaxRankingCategories = 64;
inline constexpr std::size_t kMaxRankingRows = 64;
inline constexpr std::size_t kMaxRankingNameLength = 50;
inline constexpr std::size_t kMaxWorldMapNameLength = 32;
inline constexpr std::size_t kMaxDestinationNameLength = 64;

bool decodeBoardList(const Bytes& frame, std::size_t len, BoardList& out);   // 0x31 sub-type 1
bool decodePostList(const Bytes& frame, std::size_t len, PostList& out);     // 0x31 sub-types 2, 4
bool decodePost(const Bytes& frame, std::size_t len, Post& out);             // 0x31 sub-types 3, 5
bool decodePostResult(const Bytes& frame, std::size_t len, PostResult& out); // 0x31 sub-types 6, 7
bool decodeUserList(const Bytes& frame, std::size_t len, UserList& out);     // 0x36
bool decodeRanking(const Bytes& frame, std::size_t len, RankingList& out);   // 0x7D
bool decodeWorldMap(const Bytes& frame, std::size_t len, WorldMapInfo& out); // 0x2E

}  // namespace tavrin::net
