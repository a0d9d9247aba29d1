// The list-like window frames: board lists, post lists, posts, post results,
// users online, ranking pages and the world map. The first input byte picks
// the decoder (its value modulo 7) and whether the frame carries a derived
// key's salt after its three zero bytes (bit 7); the rest is the body. Each
// frame is decoded twice, once with a trailer of zero bytes and once with a
// trailer of 0xFF bytes: the results must agree, since the trailer is never
// read. A refused frame must leave the record as it was; a stored one must
// keep the limits of its texts and counts.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/board_decoders.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/window_frame_fuzz.h"
#include "tests/support/testserver/board_frames.h"

namespace tavrin::fuzz {

namespace {

using net::Bytes;

// Opcode for each decoder index, in the order of the switch below: indexes 0 to 3 (board list,
// post list, post, post result) all use 0x31, so only the selector byte tells those four decoders
// apart.
constexpr std::uint8_t kOpcodes[7] = {0x31, 0x31, 0x31, 0x31, 0x36, 0x7D, 0x2E};


// Folds a string's length and every byte, read as unsigned, into one number, so that each decoded
// text is actually read before the sum reaches fuzzConsume.
std::uint64_t use(const std::string& s) {
  std::uint64_t sum = s.size();
  for (char c : s) sum += static_cast<unsigned char>(c);
  return sum;
}


}  // namespace

int fuzzBoardFrames(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte, so it is skipped; larger inputs are also skipped at this
  // limit.
  if (size == 0 || size > net::kMaxFrameBody - 6) return 0;
  // Worked example: a first byte of 0x85 is 133, and 133 % 7 gives 0 with bit 7 set, so the body
  // goes to the salted board-list decoder; 0x05 gives 5, the unsalted ranking decoder.
  const int which = data[0] % 7;
  const bool salted = (data[0] & 0x80) != 0;
  const std::uint8_t* body = data + 1;
  // The body is everything after the selector byte, so it is size - 1 bytes and may be empty.
  const std::size_t n = size - 1;
  const std::uint8_t opcode = kOpcodes[which];
  bool ok = false;
  std::uint64_t sum = 0;
  switch (which) {
    case 0: {
      // The sentinel is the record both decodes start from. A refused frame must leave it
      // unchanged, so it holds content a decode would not produce, which makes any partial write
      // show up.
      const net::BoardList sentinel{{{9, "sentinel"}}};
      // Compares every field that the board-list decoder fills, so the zero-trailer and
      // 0xFF-trailer results must match entry by entry, not just in count.
      auto same = [](const net::BoardList& x, const net::BoardList& y) {
        if (x.boards.size() != y.boards.size()) return false;
        for (std::size_t i = 0; i < x.boards.size(); ++i) {
          if (x.boards[i].boardId != y.boards[i].boardId || x.boards[i].name != y.boards[i].name) return false;
        }
        return true;
      };
      // ok reports whether the frame was stored; r is the record that the comparison accepted.
      const auto r = decodeBothTrailers(net::decodeBoardList, same, opcode, body, n, salted, sentinel, ok);
      for (const auto& b : r.boards) sum += use(b.name) + static_cast<std::uint64_t>(b.boardId);
      break;
    }
    case 1: {
      net::PostList sentinel;
      sentinel.title = "sentinel";
      // The post counts are compared first, so the loop below never indexes past the shorter list.
      auto same = [](const net::PostList& x, const net::PostList& y) {
        if (x.boardId != y.boardId || x.title != y.title || x.canWrite != y.canWrite ||
            x.secondFlag != y.secondFlag || x.posts.size() != y.posts.size())
          return false;
        for (std::size_t i = 0; i < x.posts.size(); ++i) {
          const auto& p = x.posts[i];
          const auto& q = y.posts[i];
          if (p.marked != q.marked || p.postId != q.postId || p.author != q.author || p.month != q.month ||
              p.day != q.day || p.subject != q.subject)
            return false;
        }
        return true;
      };
      const auto r = decodeBothTrailers(net::decodePostList, same, opcode, body, n, salted, sentinel, ok);
      sum += use(r.title);
      for (const auto& p : r.posts) sum += use(p.author) + use(p.subject);
      break;
    }
    case 2: {
      net::Post sentinel;
      sentinel.body = "sentinel";
      auto same = [](const net::Post& x, const net::Post& y) {
        return x.postId == y.postId && x.flag == y.flag && x.author == y.author && x.month == y.month &&
               x.day == y.day && x.subject == y.subject && x.body == y.body;
      };
      const auto r = decodeBothTrailers(net::decodePost, same, opcode, body, n, salted, sentinel, ok);
      sum += use(r.author) + use(r.subject) + use(r.body);
      break;
    }
    case 3: {
      net::PostResult sentinel;
      sentinel.message = "sentinel";
      auto same = [](const net::PostResult& x, const net::PostResult& y) {
        return x.subTypeSeven == y.subTypeSeven && x.resultFlag == y.resultFlag && x.message == y.message;
      };
      const auto r = decodeBothTrailers(net::decodePostResult, same, opcode, body, n, salted, sentinel, ok);
      sum += use(r.message);
      break;
    }
    case 4: {
      net::UserList sentinel;
      // -1 is the sentinel's marker in otherCount.
      sentinel.otherCount = -1;
      auto same = [](const net::UserList& x, const net::UserList& y) {
        if (x.total != y.total || x.otherCount != y.otherCount || x.users.size() != y.users.size()) return false;
        for (std::size_t i = 0; i < x.users.size(); ++i) {
          const auto& u = x.users[i];
          const auto& v = y.users[i];
          if (u.column != v.column || u.group != v.group || u.icon != v.icon || u.subIcon != v.subIcon ||
              u.flagged != v.flagged || u.mark != v.mark || u.name != v.name)
            return false;
        }
        return true;
      };
      const auto r = decodeBothTrailers(net::decodeUserList, same, opcode, body, n, salted, sentinel, ok);
      // These checks apply only to a stored list: the total must equal the number of users held,
      // and that number is capped at kMaxUserListEntries.
      if (ok) {
        fuzzCheck(r.users.size() == static_cast<std::size_t>(r.total), "a user list holds another count");
        fuzzCheck(r.users.size() <= net::kMaxUserListEntries, "a user list holds too many users");
      }
      // The per-user limits are checked on whatever record came back, stored or not. Each of the
      // four small fields must fit in 4 bits, that is, below 16.
      for (const auto& u : r.users) {
        fuzzCheck(u.name.size() <= net::kMaxUserNameLength, "a user name is too long");
        fuzzCheck(u.column < 16 && u.group < 16 && u.icon < 16 && u.subIcon < 16, "a nibble out of range");
        sum += use(u.name) + static_cast<std::uint64_t>(u.column + u.group + u.icon + u.subIcon + u.mark);
      }
      break;
    }
    case 5: {
      net::RankingList sentinel;
      // A total of -1 marks the untouched sentinel.
      sentinel.total = -1;
      auto same = [](const net::RankingList& x, const net::RankingList& y) {
        // All four trailer fields, the total, and both list sizes must agree before the
        // element-by-element loops run.
        if (x.trailerA != y.trailerA || x.trailerB != y.trailerB || x.trailerC != y.trailerC ||
            x.trailerD != y.trailerD || x.total != y.total || x.categories.size() != y.categories.size() ||
            x.rows.size() != y.rows.size())
          return false;
        for (std::size_t i = 0; i < x.categories.size(); ++i) {
          const auto& c = x.categories[i];
          const auto& d = y.categories[i];
          if (c.id != d.id || c.fromDate != d.fromDate || c.fromTime != d.fromTime || c.toDate != d.toDate ||
              c.toTime != d.toTime || c.flagByte != d.flagByte || c.name != d.name)
            return false;
        }
        for (std::size_t i = 0; i < x.rows.size(); ++i) {
          if (x.rows[i].rank != y.rows[i].rank || x.rows[i].score != y.rows[i].score ||
              x.rows[i].name != y.rows[i].name)
            return false;
        }
        return true;
      };
      const auto r = decodeBothTrailers(net::decodeRanking, same, opcode, body, n, salted, sentinel, ok);
      // The category and row caps and the name lengths are checked only when the frame was stored.
      if (ok) {
        fuzzCheck(r.categories.size() <= net::kMaxRankingCategories, "too many ranking categories");
        fuzzCheck(r.rows.size() <= net::kMaxRankingRows, "too many ranking rows");
        for (const auto& c : r.categories) {
          fuzzCheck(c.name.size() <= net::kMaxRankingNameLength, "a category name is too long");
          sum += use(c.name) + c.fromDate + c.toTime;
        }
        for (const auto& row : r.rows) {
          fuzzCheck(row.name.size() <= net::kMaxRankingNameLength, "a ranking name is too long");
          sum += use(row.name) + row.score;
        }
      }
      break;
    }
    // Because which is data[0] % 7, only which == 6 reaches this branch, and it decodes the world
    // map with opcode 0x2E.
    default: {
      net::WorldMapInfo sentinel;
      sentinel.name = "sentinel";
      auto same = [](const net::WorldMapInfo& x, const net::WorldMapInfo& y) {
        if (x.name != y.name || x.value != y.value || x.destinations.size() != y.destinations.size()) return false;
        for (std::size_t i = 0; i < x.destinations.size(); ++i) {
          const auto& d = x.destinations[i];
          const auto& e = y.destinations[i];
          if (d.x != e.x || d.y != e.y || d.name != e.name || d.mapId != e.mapId || d.targetX != e.targetX ||
              d.targetY != e.targetY)
            return false;
        }
        return true;
      };
      const auto r = decodeBothTrailers(net::decodeWorldMap, same, opcode, body, n, salted, sentinel, ok);
      if (ok) {
        // A stored map must have a name that is non-empty and within kMaxWorldMapNameLength.
        fuzzCheck(!r.name.empty() && r.name.size() <= net::kMaxWorldMapNameLength, "a world map name out of range");
        for (const auto& d : r.destinations) {
          fuzzCheck(d.name.size() <= net::kMaxDestinationNameLength, "a destination name is too long");
          sum += use(d.name) + d.mapId;
        }
      }
      break;
    }
  }
  // ok adds 1, so the outcome (stored or refused) and not only the decoded bytes feeds
  // fuzzConsume.
  fuzzConsume(sum + (ok ? 1 : 0));
  return 0;
}

// Builds one or more well-formed bodies for every decoder index from 0 to 6, so the fuzzer starts
// from frames that each decoder accepts.
FuzzSeeds boardFramesSeeds() {
  net::PostList posts;
  posts.boardId = 7;
  posts.title = "Town news";
  posts.canWrite = true;
  // The post entries are filled in by position, in the order of the struct's members.
  posts.posts = {{true, 12, "Alda", 12, 31, "Market day"}, {false, 13, "Bren", 1, 2, "Lost cat"}};
  net::UserList users;
  users.otherCount = 2;
  users.users = {{1, 2, 3, 4, true, '?', "Alda"}, {5, 1, 0, 0, false, 'x', "Bren"}};
  users.total = 2;
  net::RankingList ranking;
  ranking.categories = {{4, 20260101, 90000, 20261231, 235959, 1, "Hunters"}};
  ranking.trailerB = 5;
  ranking.total = 2;
  ranking.rows = {{1, 900, "Alda"}, {2, 500, "Bren"}};
  net::WorldMapInfo map{"world", 1, {{10, 20, "Harbour", 7, 30, 40}, {50, 60, "Hills", 8, 3, 4}}};
  // The first member of each pair is the decoder index that the selector byte picks, matching the
  // switch cases above. The post list is written twice, once with 2 and once with 4 as the second
  // argument to postListBody.
  const std::vector<std::pair<int, Bytes>> bodies = {
      {0, test::boardListBody({{{1, "Town news"}, {2, "Trade"}}})},
      {1, test::postListBody(posts, 2)},
      {1, test::postListBody(posts, 4)},
      {2, test::postBody({12, true, "Alda", 12, 31, "Market day", "Come to the square at noon."}, 3)},
      {3, test::postResultBody({true, true, "Your letter was sent."})},
      {4, test::userListBody(users)},
      {5, test::rankingBody(ranking)},
      {6, test::worldMapBody(map, 2)},
  };
  // The index and body pairs are turned into fuzz inputs by windowFrameSeeds, the same helper the
  // dialog frame target uses.
  return windowFrameSeeds(bodies);
}

}  // namespace tavrin::fuzz
