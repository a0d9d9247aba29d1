// The list-like window frames (boards and mail, users online, ranking pages,
// the world map) through the dispatcher: each decoded record and its counter,
// and that a malformed or cut frame changes nothing and bumps no counter.
// Every case runs with a plain frame and with a derived key, whose trailer
// (three zero bytes and three salt bytes) is the longest.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/board_decoders.h"
#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/testserver/board_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

// Records as text, so that a difference shows the field.
std::string dump(const BoardList& r) {
  std::ostringstream s;
  for (const BoardEntry& b : r.boards) s << b.boardId << ":" << b.name << "|";
  return s.str();
}
std::string dump(const PostList& r) {
  std::ostringstream s;
  s << r.boardId << "," << r.title << "," << r.canWrite << r.secondFlag << "|";
  for (const PostEntry& p : r.posts) {
    s << p.marked << "," << p.postId << "," << p.author << "," << p.month << "/" << p.day << ","
      << p.subject << "|";
  }
  return s.str();
}
std::string dump(const Post& r) {
  std::ostringstream s;
  s << r.postId << "," << r.flag << "," << r.author << "," << r.month << "/" << r.day << ","
    << r.subject << "," << r.body;
  return s.str();
}
std::string dump(const PostResult& r) {
  std::ostringstream s;
  s << r.subTypeSeven << r.resultFlag << "," << r.message;
  return s.str();
}
std::string dump(const UserList& r) {
  std::ostringstream s;
  s << r.total << "," << r.otherCount << "|";
  for (const UserEntry& u : r.users) {
    // The mark is printed as a number, so a zero mark still shows in the text.
    s << u.column << "," << u.group << "," << u.icon << "," << u.subIcon << "," << u.flagged << ","
      << int{u.mark} << "," << u.name << "|";
  }
  return s.str();
}
std::string dump(const RankingList& r) {
  std::ostringstream s;
  for (const RankingCategory& c : r.categories) {
    s << c.id << "," << c.fromDate << "," << c.fromTime << "," << c.toDate << "," << c.toTime << ","
      << c.flagByte << "," << c.name << "|";
  }
  s << r.trailerA << "," << r.trailerB << "," << r.trailerC << "," << r.trailerD << "," << r.total << "|";
  for (const RankingRow& row : r.rows) s << row.rank << "," << row.score << "," << row.name << "|";
  return s.str();
}
std::string dump(const WorldMapInfo& r) {
  std::ostringstream s;
  // The value is printed as a number, not as a character.
  s << r.name << "," << int{r.value} << "|";
  for (const WorldMapDestination& d : r.destinations) {
    s << d.x << "," << d.y << "," << d.name << "," << d.mapId << "," << d.targetX << "," << d.targetY
      << "|";
  }
  return s.str();
}

// Every record of these frames and its counter.
std::string dumpAll(const GameSession& s) {
  // Counters and records of every kind are joined, separated by '#', so one comparison catches a
  // change to any of them. The cut and malformed tests use it as the before and after snapshot.
  std::ostringstream out;
  out << s.boardListCounter << dump(s.boardList) << "#" << s.postListCounter << dump(s.postList) << "#"
      << s.postCounter << dump(s.post) << "#" << s.postResultCounter << dump(s.postResult) << "#"
      << s.userListCounter << dump(s.userList) << "#" << s.rankingCounter << dump(s.ranking) << "#"
      << s.worldMapCounter << dump(s.worldMap);
  return out.str();
}

// Filler text of n copies of c, for the long names the cases need.
std::string name(std::size_t n, char c = 'n') { return std::string(n, c); }

// An empty name, the id 0xFFFF and a 255-character name are all expected back as given.
BoardList sampleBoards() { return {{{1, "Town news"}, {7, ""}, {0xFFFF, name(255)}}}; }

PostList samplePosts() {
  PostList list;
  list.boardId = 7;
  list.title = "Town news";
  list.canWrite = true;
  list.secondFlag = true;
  // The second post carries id 0xFFFF, an empty author and a 255-character subject.
  list.posts = {{true, 12, "Alda", 12, 31, "Market day"}, {false, 0xFFFF, "", 1, 2, name(255, 's')}};
  return list;
}

Post samplePost() { return {300, true, "Alda", 3, 9, "Market day", name(1000, 'b')}; }

UserList sampleUsers() {
  UserList list;
  list.otherCount = 0x1234;
  // A 16-character name is accepted here, while the malformed cases refuse 17. total follows the
  // entry count, 3.
  list.users = {{1, 2, 3, 4, true, '?', "Alda"}, {5, 15, 15, 0, false, 'x', name(16)}, {0, 0, 0, 0, false, 0, ""}};
  list.total = static_cast<int>(list.users.size());
  return list;
}

RankingList sampleRanking() {
  RankingList list;
  // Category and row names of 50 characters are accepted, while 51 is refused below. The first
  // row's score is the largest 32-bit value.
  list.categories = {{4, 20260101, 90000, 20261231, 235959, 1, "Hunters"}, {255, 1, 2, 3, 4, 255, name(50)}};
  list.trailerA = 9;
  list.trailerB = 0xDEADBEEF;
  list.trailerC = 7;
  list.trailerD = 200;
  list.total = 3;
  list.rows = {{1, 0xFFFFFFFF, "Alda"}, {2, 500, name(50)}, {3, 0, ""}};
  return list;
}

WorldMapInfo sampleWorldMap() {
  WorldMapInfo info;
  // A 32-character map name and a 64-character destination name are accepted. Names of 0, 33 and
  // 65 are refused below.
  info.name = name(32, 'w');
  info.value = 5;
  info.destinations = {{10, 20, "Harbour", 7, 30, 40}, {0xFFFF, 0, name(64, 'd'), 0xFFFFFFFF, 0, 0xFFFF}};
  return info;
}

// The counter is a pointer to a GameSession member, so a single loop can read any record's
// counter.
struct FrameCase {
  const char* label;
  std::uint8_t opcode;
  Bytes body;
  // Expected record as text, and the record's text and counter in a session.
  std::string expected;
  std::function<std::string(const GameSession&)> record;
  int GameSession::*counter;
};

// The expected record is dumped once here. The lambda captures the member pointer and dumps that
// member from whichever session it gets, so both sides pass through the same dump overload.
template <typename Record>
FrameCase wellFormed(const char* label, std::uint8_t opcode, Bytes body, const Record& expected,
                     Record GameSession::*member, int GameSession::*counter) {
  return {label, opcode, std::move(body), dump(expected),
          [member](const GameSession& s) { return dump(s.*member); }, counter};
}

// These lists sit at the sizes the malformed cases go one beyond: 4096 users against 4097, and 64
// categories and rows against 65.
std::vector<FrameCase> wellFormedCases() {
  using test::boardListBody;
  UserList noUsers;
  UserList manyUsers;
  for (int i = 0; i < 4096; ++i) manyUsers.users.push_back({i % 6, i % 16, 1, 2, i % 2 == 0, 'a', "u"});
  manyUsers.total = 4096;
  RankingList fullRanking;
  for (int i = 0; i < 64; ++i) fullRanking.categories.push_back({i, 1, 2, 3, 4, 0, "c"});
  for (int i = 0; i < 64; ++i) fullRanking.rows.push_back({i + 1, static_cast<std::uint32_t>(i), "r"});
  PostList emptyMailbox;
  emptyMailbox.title = "Mailbox";
  emptyMailbox.canWrite = true;
  Post letter{5, false, "", 0, 0, "", ""};
  WorldMapInfo noDestinations{"m", 0, {}};
  PostResult seven{true, true, name(255, 'm')};
  PostResult six{false, false, ""};
  return {
      wellFormed("board list", 0x31, boardListBody(sampleBoards()), sampleBoards(), &GameSession::boardList,
                 &GameSession::boardListCounter),
      wellFormed("empty board list", 0x31, boardListBody({}), BoardList{}, &GameSession::boardList,
                 &GameSession::boardListCounter),
      wellFormed("post list", 0x31, test::postListBody(samplePosts(), 2), samplePosts(),
                 &GameSession::postList, &GameSession::postListCounter),
      wellFormed("empty mailbox", 0x31, test::postListBody(emptyMailbox, 4), emptyMailbox,
                 &GameSession::postList, &GameSession::postListCounter),
      wellFormed("post", 0x31, test::postBody(samplePost(), 3), samplePost(), &GameSession::post,
                 &GameSession::postCounter),
      wellFormed("empty letter", 0x31, test::postBody(letter, 5), letter, &GameSession::post,
                 &GameSession::postCounter),
      wellFormed("post result 7", 0x31, test::postResultBody(seven), seven, &GameSession::postResult,
                 &GameSession::postResultCounter),
      wellFormed("post result 6", 0x31, test::postResultBody(six), six, &GameSession::postResult,
                 &GameSession::postResultCounter),
      wellFormed("user list", 0x36, test::userListBody(sampleUsers()), sampleUsers(), &GameSession::userList,
                 &GameSession::userListCounter),
      wellFormed("no users", 0x36, test::userListBody(noUsers), noUsers, &GameSession::userList,
                 &GameSession::userListCounter),
      wellFormed("4096 users", 0x36, test::userListBody(manyUsers), manyUsers, &GameSession::userList,
                 &GameSession::userListCounter),
      wellFormed("ranking", 0x7D, test::rankingBody(sampleRanking()), sampleRanking(), &GameSession::ranking,
                 &GameSession::rankingCounter),
      wellFormed("empty ranking", 0x7D, test::rankingBody({}), RankingList{}, &GameSession::ranking,
                 &GameSession::rankingCounter),
      wellFormed("64 categories and rows", 0x7D, test::rankingBody(fullRanking), fullRanking,
                 &GameSession::ranking, &GameSession::rankingCounter),
      wellFormed("world map", 0x2E, test::worldMapBody(sampleWorldMap(), 2), sampleWorldMap(),
                 &GameSession::worldMap, &GameSession::worldMapCounter),
      wellFormed("world map without extra values", 0x2E, test::worldMapBody(sampleWorldMap(), 0),
                 sampleWorldMap(), &GameSession::worldMap, &GameSession::worldMapCounter),
      wellFormed("world map without destinations", 0x2E, test::worldMapBody(noDestinations),
                 noDestinations, &GameSession::worldMap, &GameSession::worldMapCounter),
  };
}

// Bodies that must be refused whole.
std::vector<std::pair<std::string, std::pair<std::uint8_t, Bytes>>> malformedCases() {
  // Each case pairs a label with an opcode and body. Every one must leave all records and counters
  // as they were.
  std::vector<std::pair<std::string, std::pair<std::uint8_t, Bytes>>> cases;
  auto add = [&](const std::string& label, std::uint8_t opcode, Bytes body) {
    cases.push_back({label, {opcode, std::move(body)}});
  };
  // A count one above the entries present: the trailer must not be read as one.
  auto overstate = [](Bytes body, std::size_t at) {
    // The byte at the given offset is raised by one, so the count names one entry more than the
    // body holds.
    ++body[at];
    return body;
  };
  // Labels of 12 and 14 characters are refused.
  add("board list label of 12", 0x31, test::boardListBody(sampleBoards(), "Bulletin Box"));
  add("board list label of 14", 0x31, test::boardListBody(sampleBoards(), "Bulletin Boxes"));
  add("board count overstated", 0x31, overstate(test::boardListBody(sampleBoards()), 15));
  add("empty board list count overstated", 0x31, overstate(test::boardListBody({}), 15));
  {
    Bytes body = test::postListBody(samplePosts());
    add("post count overstated", 0x31, overstate(body, 5 + samplePosts().title.size()));
    PostList empty;
    add("empty post list count overstated", 0x31, overstate(test::postListBody(empty), 5));
  }
  {
    Bytes body = test::postBody(samplePost());
    // The subtraction lands on the two-byte length in front of the final text. Raising its low
    // byte makes it claim 1001 bytes for the 1000 present.
    const std::size_t bodyLength = body.size() - samplePost().body.size() - 2;
    body[bodyLength + 1] = static_cast<std::uint8_t>(body[bodyLength + 1] + 1);
    add("post body length overstated", 0x31, body);
  }
  {
    PostResult result{false, true, "Sent"};
    Bytes body = test::postResultBody(result);
    ++body[2];
    add("post result message overstated", 0x31, body);
  }
  // Sub-types 0 and 8 are refused whatever bytes follow.
  add("other board sub-type 0", 0x31, Bytes{0, 1, 2, 3});
  add("other board sub-type 8", 0x31, Bytes{8, 1, 0});
  {
    UserList users = sampleUsers();
    // Only total is raised, so the count claims one user the body lacks.
    ++users.total;
    add("user count overstated", 0x36, test::userListBody(users));
    UserList many;
    for (int i = 0; i < 4097; ++i) many.users.push_back({1, 1, 1, 1, false, 'a', "u"});
    many.total = 4097;
    add("4097 users", 0x36, test::userListBody(many));
    UserList longName = sampleUsers();
    // One character past the 16 the sample list already uses.
    longName.users[1].name = name(17);
    add("user name of 17", 0x36, test::userListBody(longName));
    add("user list of 9 bytes", 0x36, Bytes{0, 0, 0, 0});
  }
  {
    RankingList third = sampleRanking();
    third.rows[2].name = name(51);
    add("third row name of 51", 0x7D, test::rankingBody(third));
    RankingList category = sampleRanking();
    category.categories[0].name = name(51);
    add("category name of 51", 0x7D, test::rankingBody(category));
    RankingList many;
    for (int i = 0; i < 65; ++i) many.categories.push_back({i, 1, 2, 3, 4, 0, "c"});
    add("65 categories", 0x7D, test::rankingBody(many));
    RankingList rows;
    for (int i = 0; i < 65; ++i) rows.rows.push_back({i, 1, "r"});
    add("65 rows", 0x7D, test::rankingBody(rows));
    Bytes kind = test::rankingBody(sampleRanking());
    // Only the kind byte changes, and the rest of the body stays well formed.
    kind[0] = 2;
    add("ranking kind 2", 0x7D, kind);
    Bytes body = test::rankingBody(sampleRanking());
    add("category count overstated", 0x7D, overstate(body, 2));
  }
  {
    WorldMapInfo noName = sampleWorldMap();
    noName.name.clear();
    add("world map name of 0", 0x2E, test::worldMapBody(noName));
    WorldMapInfo longName = sampleWorldMap();
    longName.name = name(33);
    add("world map name of 33", 0x2E, test::worldMapBody(longName));
    WorldMapInfo place = sampleWorldMap();
    place.destinations[0].name = name(65);
    add("destination name of 65", 0x2E, test::worldMapBody(place));
    // The last destination announces two values and holds one.
    Bytes cut = test::worldMapBody(sampleWorldMap(), 2);
    cut.resize(cut.size() - 2);
    add("destination values overstated", 0x2E, cut);
    add("destination count overstated", 0x2E, overstate(test::worldMapBody(sampleWorldMap()), 33));
  }
  return cases;
}

// The bool from the instantiation below makes each test run once with a plain frame and once with
// a derived key.
class BoardFramesTest : public KeyedFramesTest {
 protected:
  // A session that already holds a record of each kind, so that a refused
  // frame would show by changing one.
  void fillRecords() {
    // This board list differs from every well-formed board case, so a newly stored one is visible.
    feed(0x31, test::boardListBody({{{3, "Old"}}}));
    feed(0x31, test::postListBody(samplePosts()));
    feed(0x31, test::postBody(samplePost()));
    feed(0x31, test::postResultBody({true, false, "Old"}));
    feed(0x36, test::userListBody(sampleUsers()));
    feed(0x7D, test::rankingBody(sampleRanking()));
    feed(0x2E, test::worldMapBody(sampleWorldMap()));
  }

};

TEST_P(BoardFramesTest, EachWellFormedFrameIsStoredAndBumpsItsCounter) {
  for (const FrameCase& c : wellFormedCases()) {
    SCOPED_TRACE(c.label);
    // The counter is read afresh for each case, because the previous case already raised it twice.
    fillRecords();
    const int before = session.*c.counter;
    feed(c.opcode, c.body);
    EXPECT_EQ(session.*c.counter, before + 1);
    EXPECT_EQ(c.record(session), c.expected);
    // The same record again still counts as news.
    feed(c.opcode, c.body);
    EXPECT_EQ(session.*c.counter, before + 2);
  }
}

TEST_P(BoardFramesTest, AFrameCutAtAnyByteChangesNothing) {
  fillRecords();
  for (const FrameCase& c : wellFormedCases()) {
    SCOPED_TRACE(c.label);
    // The largest bodies are cut near their ends and at every field start.
    const std::size_t from = c.body.size() > 4000 ? c.body.size() - 64 : 0;
    // dumpAll is compared before and after each cut, so a change to any record or counter fails
    // the case.
    expectCutsChangeNothing(c.opcode, c.body, from, dumpAll);
  }
}

TEST_P(BoardFramesTest, AMalformedFrameChangesNothing) {
  fillRecords();
  // frame.first is the opcode and frame.second the body.
  for (const auto& [label, frame] : malformedCases()) {
    SCOPED_TRACE(label);
    // Records are filled once for all cases, since no refused frame may change them.
    expectUnchangedBy(frame.first, frame.second, dumpAll);
  }
}

// ::testing::Bool runs every test of the suite with false and with true. keyedFramesName names the
// two runs.
INSTANTIATE_TEST_SUITE_P(Keys, BoardFramesTest, ::testing::Bool(), keyedFramesName);

// The body ends before the trailer: three zero bytes, and three salt bytes
// more under a derived key.
TEST(BoardDecoders, TheBodyEndsBeforeTheTrailer) {
  // The three-byte body follows a five-byte header, so it ends at 8. This holds for the plain
  // frame and for the copy lengthened by three salt bytes.
  const Bytes frame = buildFrame(0x31, 0, Bytes{6, 1, 0});
  EXPECT_EQ(frameBodyEnd(frame, false), 8u);
  Bytes salted = frame;
  salted.resize(frame.size() + 3);
  EXPECT_EQ(frameBodyEnd(salted, true), 8u);
  // As these show, the end never falls below the five-byte header or past the frame. A 3-byte
  // frame ends at 3. For 9 bytes, less a six-byte trailer, 3 would remain, so the end is 5.
  EXPECT_EQ(frameBodyEnd(Bytes{0xAA, 0, 2}, true), 3u);
  EXPECT_EQ(frameBodyEnd(Bytes(9, 0), true), 5u);

  // A post result whose message runs into the trailer is refused even when
  // the trailer bytes would complete it.
  PostResult result;
  // The three-byte body of the frame above decodes as a complete post result.
  EXPECT_TRUE(decodePostResult(frame, frame.size(), result));
  // The end passed is 8, so the zero bytes after it may not stand in for message bytes the body
  // lacks.
  EXPECT_FALSE(decodePostResult(Bytes{0xAA, 0, 8, 0x31, 0, 6, 1, 2, 0, 0, 0}, 8, result));
}

}  // namespace
}  // namespace tavrin::net
