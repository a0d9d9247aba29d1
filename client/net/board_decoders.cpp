/*
 * Decodes the board, post, user list, ranking and world map frames with one private reader that
 * folds every cursor overflow or oversized text into a single ok flag, so each decoder reads its
 * fields straight through without testing each step. Counted loops also stop once ok is false, and
 * the closing keep call moves the built record into out only when nothing failed.
 */
#include "client/net/board_decoders.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace tavrin::net {

namespace {

// The body reader of these decoders: the shared cursor, with the failure
// kept as `ok` and texts whose length byte is above a limit refused.
struct BodyReader {
  PacketCursor cursor;
  std::size_t end;
  bool ok = true;

  BodyReader(const Bytes& f, std::size_t len, std::size_t start)
      : cursor(cursorAt(f, len, start)), end(cursor.size) {}

  template <typename Value>
  Value checked(Value v) {
    // ok only ever goes from true to false: a later read that fits does not clear an earlier
    // overflow.
    ok = ok && !cursor.overflow;
    return v;
  }
  void skip(std::size_t count) { checked(cursor.take(count)); }
  std::uint8_t u8() { return checked(cursor.readU8()); }
  std::uint16_t u16() { return checked(cursor.readU16()); }
  std::uint32_t u32() { return checked(cursor.readU32()); }
  std::string bytes(std::size_t n) { return checked(cursor.readBytes(n)); }
  // A length byte and that many bytes; a length above `limit` fails.
  std::string str8(std::size_t limit = 255) {
    const std::size_t n = u8();
    // A length over the limit fails without reading the text, and every later str8 or str16 then
    // returns an empty string because ok stays false.
    if (n > limit) ok = false;
    return ok ? bytes(n) : std::string{};
  }
  std::string str16() {
    const std::size_t n = u16();
    return ok ? bytes(n) : std::string{};
  }
};

template <typename Record>
bool keep(const BodyReader& r, Record& record, Record& out) {
  // On failure the partly built record is dropped, so the caller's previous record stays as it
  // was.
  if (!r.ok) return false;
  out = std::move(record);
  return true;
}

}  // namespace

bool decodeBoardList(const Bytes& frame, std::size_t len, BoardList& out) {
  BodyReader r(frame, len, 6);
  // The first body byte must be 13; any other value refuses the frame before anything further is
  // read.
  if (r.u8() != 13) return false;
  r.skip(13);  // a fixed 13-byte text that is not kept
  const int count = r.u8();
  BoardList list;
  for (int i = 0; i < count && r.ok; ++i) {
    BoardEntry entry;
    entry.boardId = r.u16();
    entry.name = r.str8();
    list.boards.push_back(std::move(entry));
  }
  return keep(r, list, out);
}

bool decodePostList(const Bytes& frame, std::size_t len, PostList& out) {
  BodyReader r(frame, len, 6);
  PostList list;
  const std::uint8_t flags = r.u8();
  list.canWrite = (flags & 0x01) != 0;
  list.secondFlag = (flags & 0x02) != 0;
  list.boardId = r.u16();
  list.title = r.str8();
  const int count = r.u8();
  for (int i = 0; i < count && r.ok; ++i) {
    PostEntry entry;
    entry.marked = r.u8() != 0;
    entry.postId = r.u16();
    entry.author = r.str8();
    entry.month = r.u8();
    entry.day = r.u8();
    entry.subject = r.str8();
    list.posts.push_back(std::move(entry));
  }
  return keep(r, list, out);
}

bool decodePost(const Bytes& frame, std::size_t len, Post& out) {
  BodyReader r(frame, len, 6);
  Post post;
  r.skip(1);
  post.flag = r.u8() != 0;
  post.postId = r.u16();
  post.author = r.str8();
  post.month = r.u8();
  post.day = r.u8();
  post.subject = r.str8();
  // The body text has a two-byte length, so unlike the author and subject it may exceed 255 bytes.
  post.body = r.str16();
  return keep(r, post, out);
}

bool decodePostResult(const Bytes& frame, std::size_t len, PostResult& out) {
  BodyReader r(frame, len, 5);
  PostResult result;
  result.subTypeSeven = r.u8() == 7;
  result.resultFlag = r.u8() != 0;
  result.message = r.str8();
  return keep(r, result, out);
}

bool decodeUserList(const Bytes& frame, std::size_t len, UserList& out) {
  BodyReader r(frame, len, 5);
  if (r.end <= 9) return false;
  UserList list;
  list.total = r.u16();
  // The total is checked against kMaxUserListEntries (4096) before the loop, so the count alone
  // cannot make it build more entries than that.
  if (static_cast<std::size_t>(list.total) > kMaxUserListEntries) return false;
  list.otherCount = r.u16();
  r.skip(1);
  for (int i = 0; i < list.total && r.ok; ++i) {
    UserEntry user;
    const std::uint8_t first = r.u8();
    // Each entry packs two nibbles per byte: a first byte of 0x3A gives column 10 and group 3; in
    // the second byte the high nibble is the icon and the low nibble the sub-icon.
    user.column = first & 0x0F;
    user.group = first >> 4;
    const std::uint8_t second = r.u8();
    user.icon = second >> 4;
    user.subIcon = second & 0x0F;
    user.flagged = r.u8() != 0;
    user.mark = r.u8();
    // A name over 16 bytes fails the whole list, not just this entry.
    user.name = r.str8(kMaxUserNameLength);
    list.users.push_back(std::move(user));
  }
  return keep(r, list, out);
}

bool decodeRanking(const Bytes& frame, std::size_t len, RankingList& out) {
  BodyReader r(frame, len, 5);
  // The size test comes first, so a short body is refused without reading the leading byte, which
  // must be 3.
  if (r.end < 8 || r.u8() != 3) return false;
  r.skip(1);
  const std::size_t categories = r.u8();
  if (categories > kMaxRankingCategories) return false;
  RankingList list;
  for (std::size_t i = 0; i < categories && r.ok; ++i) {
    RankingCategory category;
    // Only the low byte of the two-byte id is kept: 0x0107 gives 7.
    category.id = r.u16() & 0xFF;
    r.skip(2);
    category.fromDate = r.u32();
    category.fromTime = r.u32();
    category.toDate = r.u32();
    category.toTime = r.u32();
    category.flagByte = r.u8();
    category.name = r.str8(kMaxRankingNameLength);
    list.categories.push_back(std::move(category));
  }
  list.trailerA = r.u16() & 0xFF;
  r.skip(3);
  list.trailerB = r.u32();
  list.trailerC = r.u32();
  list.trailerD = r.u8();
  r.skip(1);
  const std::size_t rows = r.u8();
  // A row count over 64 refuses the frame at once, even when everything before it was read without
  // failure.
  if (rows > kMaxRankingRows) return false;
  for (std::size_t i = 0; i < rows && r.ok; ++i) {
    RankingRow row;
    row.name = r.str8(kMaxRankingNameLength);
    r.skip(3);
    row.rank = r.u8();
    row.score = r.u32();
    list.rows.push_back(std::move(row));
  }
  r.skip(3);
  list.total = r.u8();
  return keep(r, list, out);
}

bool decodeWorldMap(const Bytes& frame, std::size_t len, WorldMapInfo& out) {
  BodyReader r(frame, len, 5);
  if (r.end <= 5) return false;
  const std::size_t nameLength = r.u8();
  // The name length is read by hand rather than with str8 because a zero length is refused too:
  // only 1 .. 32 bytes pass.
  if (nameLength < 1 || nameLength > kMaxWorldMapNameLength) return false;
  WorldMapInfo info;
  info.name = r.bytes(nameLength);
  const int count = r.u8();
  info.value = r.u8();
  for (int i = 0; i < count && r.ok; ++i) {
    WorldMapDestination destination;
    destination.x = r.u16();
    destination.y = r.u16();
    destination.name = r.str8(kMaxDestinationNameLength);
    destination.mapId = r.u32();
    destination.targetX = r.u16();
    destination.targetY = r.u16();
    const std::size_t k = r.u16();
    // Each destination ends with a u16 count k and k two-byte values, skipped as 2 * k bytes: k =
    // 3 skips 6 bytes.
    r.skip(2 * k);  // values that are not kept
    info.destinations.push_back(std::move(destination));
  }
  return keep(r, info, out);
}

}  // namespace tavrin::net
