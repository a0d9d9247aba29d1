/*
 * Serialises the session's board, post, user list, ranking and world map records into frame bodies
 * for the test server, using the net appenders for integers and counted text. Each function writes
 * its own leading bytes first and then its lists. Each list is preceded by a length of one byte,
 * or two bytes for post text.
 */
#include "tests/support/testserver/board_frames.h"

namespace tavrin::test {

using net::appendBytes;
using net::appendCountedText;
using net::appendU16;
using net::appendU32;
using net::appendU8;

Bytes boardListBody(const net::BoardList& list, const std::string& label) {
  // The body opens with byte 1 and the label's length as one byte, followed by the label's raw
  // bytes. The board count is also a single byte.
  Bytes body{1, static_cast<std::uint8_t>(label.size())};
  appendBytes(body, label);
  appendU8(body, static_cast<std::uint8_t>(list.boards.size()));
  for (const net::BoardEntry& board : list.boards) {
    appendU16(body, static_cast<std::uint16_t>(board.boardId));
    appendCountedText(body, board.name);
  }
  return body;
}

Bytes postListBody(const net::PostList& list, std::uint8_t subType) {
  // The second byte packs canWrite into bit 0 and secondFlag into bit 1; for example, both set
  // gives 3.
  Bytes body{subType, static_cast<std::uint8_t>((list.canWrite ? 1 : 0) | (list.secondFlag ? 2 : 0))};
  appendU16(body, static_cast<std::uint16_t>(list.boardId));
  appendCountedText(body, list.title);
  appendU8(body, static_cast<std::uint8_t>(list.posts.size()));
  for (const net::PostEntry& entry : list.posts) {
    appendU8(body, entry.marked ? 1 : 0);
    appendU16(body, static_cast<std::uint16_t>(entry.postId));
    appendCountedText(body, entry.author);
    appendU8(body, static_cast<std::uint8_t>(entry.month));
    appendU8(body, static_cast<std::uint8_t>(entry.day));
    appendCountedText(body, entry.subject);
  }
  return body;
}

Bytes postBody(const net::Post& post, std::uint8_t subType) {
  // After the sub-type come a 0 byte and the flag byte. The post text is written with a u16 length
  // rather than as counted text.
  Bytes body{subType, 0, static_cast<std::uint8_t>(post.flag ? 1 : 0)};
  appendU16(body, static_cast<std::uint16_t>(post.postId));
  appendCountedText(body, post.author);
  appendU8(body, static_cast<std::uint8_t>(post.month));
  appendU8(body, static_cast<std::uint8_t>(post.day));
  appendCountedText(body, post.subject);
  appendU16(body, static_cast<std::uint16_t>(post.body.size()));
  appendBytes(body, post.body);
  return body;
}

Bytes postResultBody(const net::PostResult& result) {
  // The sub-type is 7 when subTypeSeven is set and 6 otherwise, followed by the result flag as 0
  // or 1.
  Bytes body{static_cast<std::uint8_t>(result.subTypeSeven ? 7 : 6),
             static_cast<std::uint8_t>(result.resultFlag ? 1 : 0)};
  appendCountedText(body, result.message);
  return body;
}

Bytes userListBody(const net::UserList& list) {
  Bytes body;
  // Two u16 counts and a zero byte precede the user entries.
  appendU16(body, static_cast<std::uint16_t>(list.total));
  appendU16(body, static_cast<std::uint16_t>(list.otherCount));
  appendU8(body, 0);
  for (const net::UserEntry& user : list.users) {
    // group fills the high nibble and the low 4 bits of column fill the low nibble; for example,
    // group 2 and column 5 give 0x25. icon and subIcon are packed the same way.
    appendU8(body, static_cast<std::uint8_t>((user.group << 4) | (user.column & 0x0F)));
    appendU8(body, static_cast<std::uint8_t>((user.icon << 4) | (user.subIcon & 0x0F)));
    appendU8(body, user.flagged ? 1 : 0);
    appendU8(body, user.mark);
    appendCountedText(body, user.name);
  }
  return body;
}

Bytes rankingBody(const net::RankingList& list) {
  // Opens with bytes 3 and 0 and a one-byte category count.
  Bytes body{3, 0, static_cast<std::uint8_t>(list.categories.size())};
  for (const net::RankingCategory& category : list.categories) {
    // Each category id is tagged with 0x01 in the high byte, e.g. id 4 gives 0x0104. The trailer
    // below uses 0x02 the same way.
    appendU16(body, static_cast<std::uint16_t>(0x0100 | (category.id & 0xFF)));
    appendU16(body, 0);
    appendU32(body, category.fromDate);
    appendU32(body, category.fromTime);
    appendU32(body, category.toDate);
    appendU32(body, category.toTime);
    appendU8(body, static_cast<std::uint8_t>(category.flagByte));
    appendCountedText(body, category.name);
  }
  appendU16(body, static_cast<std::uint16_t>(0x0200 | (list.trailerA & 0xFF)));
  appendBytes(body, std::string(3, '\0'));
  appendU32(body, list.trailerB);
  appendU32(body, list.trailerC);
  appendU8(body, static_cast<std::uint8_t>(list.trailerD));
  appendU8(body, 0);
  appendU8(body, static_cast<std::uint8_t>(list.rows.size()));
  // Each row is its counted name, three zero bytes, a one-byte rank and a u32 score.
  for (const net::RankingRow& row : list.rows) {
    appendCountedText(body, row.name);
    appendBytes(body, std::string(3, '\0'));
    appendU8(body, static_cast<std::uint8_t>(row.rank));
    appendU32(body, row.score);
  }
  // Closes with three zero bytes and the total as a single byte.
  appendBytes(body, std::string(3, '\0'));
  appendU8(body, static_cast<std::uint8_t>(list.total));
  return body;
}

Bytes worldMapBody(const net::WorldMapInfo& info, std::uint16_t extraValues) {
  Bytes body;
  appendCountedText(body, info.name);
  // The destination count is written before value, though the destinations follow after it.
  appendU8(body, static_cast<std::uint8_t>(info.destinations.size()));
  appendU8(body, info.value);
  for (const net::WorldMapDestination& destination : info.destinations) {
    appendU16(body, static_cast<std::uint16_t>(destination.x));
    appendU16(body, static_cast<std::uint16_t>(destination.y));
    appendCountedText(body, destination.name);
    appendU32(body, destination.mapId);
    appendU16(body, static_cast<std::uint16_t>(destination.targetX));
    appendU16(body, static_cast<std::uint16_t>(destination.targetY));
    // Each destination ends with the u16 extraValues and then that many u16 values counting from
    // 1; for example, 3 writes 3, 1, 2, 3.
    appendU16(body, extraValues);
    for (std::uint16_t k = 0; k < extraValues; ++k) appendU16(body, static_cast<std::uint16_t>(k + 1));
  }
  return body;
}

}  // namespace tavrin::test
