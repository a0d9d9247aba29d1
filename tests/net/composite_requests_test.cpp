// The requests put together from several texts or records (board and mail
// envelope, dialog and menu answers, paper text, item creation offer): exact
// bytes as the map server unscrambles them and what the server's readers
// make of them, the limits and refusals, a failed send, and a dialog flow in
// which the server opens a window and reads the client's answer.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/composite_requests.h"
#include "client/net/game_session.h"
#include "tests/net/map_session_test.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/dialog_frames.h"
#include "tests/support/testserver/map_server.h"
#include "tests/support/testserver/request_readers.h"

namespace tavrin::net {
namespace {

using test::MapRequest;

using CompositeRequestsTest = MapSessionTest;

// In these tests the item in slot 7 is the one that goes without a count.
bool countlessSlot(std::uint8_t slot) { return slot == 7; }

// Texts of up to 12 bytes are shown whole in quotes. Longer ones show their first three bytes,
// "..", and their length in parentheses, so 52 's' become 'sss..'(52) and a cut or a wrong length
// still shows in a short expected line.
std::string shown(const std::string& s) {
  if (s.size() <= 12) return "'" + s + "'";
  return "'" + s.substr(0, 3) + "..'(" + std::to_string(s.size()) + ")";
}

// What the server's readers make of a request, as one line.
std::string readBack(std::uint8_t opcode, const Bytes& body) {
  // Each case hands the body to the server-side reader for its opcode. An empty result from any
  // reader gives "unreadable", and an opcode outside these five gives "not a composite request".
  // The resulting lines are the expectations in acceptedRequests, in the dialog flows and in the
  // malformed-body test.
  std::ostringstream out;
  switch (opcode) {
    // Board and mail requests share this opcode, and mail() picks the prefix. Every field is
    // printed even when the sub-request does not use it, so the zeros and empty texts of unused
    // fields are checked too. " from start" is appended only when fromStart is set.
    case 0x3B: {
      const auto r = test::readBoardRequest(body);
      if (!r) return "unreadable";
      out << (r->mail() ? "mail" : "board") << " sub " << int{r->sub} << " board " << r->board << " post "
          << r->post << (r->fromStart ? " from start" : "") << " to " << shown(r->recipient) << " subject "
          << shown(r->subject) << " text " << shown(r->text) << " flag " << int{r->mailFlag};
      break;
    }
    // Dialog answers print kind, id, button, choice and input. For kind 1 the last two come out as
    // 0 and '' because that kind never carries them.
    case 0x3A: {
      const auto r = test::readDialogAnswer(body);
      if (!r) return "unreadable";
      out << "dialog kind " << int{r->kind} << " id " << r->dialogId << " button " << int{r->button}
          << " choice " << int{r->choice} << " input " << shown(r->input);
      break;
    }
    // A menu answer is one of four forms. Closed prints nothing more, because a closed body
    // carries no tag, name or slot.
    case 0x39: {
      const auto r = test::readMenuAnswer(body);
      if (!r) return "unreadable";
      switch (r->form) {
        case test::MenuAnswer::Form::Closed: out << "closed"; break;
        case test::MenuAnswer::Form::Prompt:
          out << "prompt tag " << shown(r->tag) << " input " << shown(r->input);
          break;
        case test::MenuAnswer::Form::Goods: out << "goods " << shown(r->name); break;
        case test::MenuAnswer::Form::Slot: out << "slot " << int{r->slot}; break;
      }
      break;
    }
    case 0x23: {
      const auto r = test::readPaperText(body);
      if (!r) return "unreadable";
      out << "paper " << int{r->paperId} << " " << shown(r->text);
      break;
    }
    // countlessSlot is passed so the reader can tell which records carry no count byte. Each
    // record prints its slot, with "xN" appended only when a count was read: slot 7 prints as "7",
    // slot 6 with count 1 as "6x1".
    case 0x6B: {
      const auto r = test::readCreationOffer(body, countlessSlot);
      if (!r) return "unreadable";
      out << "offer";
      for (const test::CreationEntry& e : *r) {
        out << " " << int{e.slot};
        if (e.count) out << "x" << int{*e.count};
      }
      break;
    }
    default:
      return "not a composite request";
  }
  return out.str();
}

// Two bytes, high byte first, of the low 16 bits of v. For example, 4000 gives {0x0F, 0xA0}.
// Higher bits are dropped, so this only builds lengths that fit in 16 bits.
Bytes u16(std::size_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

// One accepted request: a label, the GameSession call that sends it, and the opcode, body and
// readBack line the server must see.
struct Sent {
  std::string name;
  std::function<bool(GameSession&)> send;
  std::uint8_t opcode;
  Bytes body;
  std::string read;  // readBack of the body
};

// The order matters. EveryRequestGoesOutWithItsExactBytesAndReadsBack expects the i-th case on the
// i-th sequence number after the first, and MalformedBodiesGiveNothing reuses these bodies as its
// well-formed inputs. The lambdas that use the long texts capture them with [=], so the copies
// outlive this function's locals.
std::vector<Sent> acceptedRequests() {
  // 52 bytes of subject and 4000 bytes of text are the longest accepted. The refused cases show
  // that 53 and 4001 bytes are turned away.
  const std::string subject52(52, 's');
  const std::string text4000(4000, 't');
  const std::string text300(300, 'p');
  // Every closed menu form (input prompt closed, menu closed, input prompt cancelled) goes out as
  // these eight zero bytes.
  const Bytes zeros8(8, 0);
  return {
      {"board list", [](GameSession& s) { return s.requestBoardList(); }, 0x3B, {1},
       "board sub 1 board 0 post 0 to '' subject '' text '' flag 0"},
      {"post list from the start", [](GameSession& s) { return s.requestPostList(513, true); }, 0x3B,
       {2, 2, 1, 0x7F}, "board sub 2 board 513 post 0 from start to '' subject '' text '' flag 0"},
      {"post list after", [](GameSession& s) { return s.requestPostList(65535, false); }, 0x3B,
       {2, 0xFF, 0xFF, 0}, "board sub 2 board 65535 post 0 to '' subject '' text '' flag 0"},
      {"read a post", [](GameSession& s) { return s.readPost(0x0102, 0x0304); }, 0x3B, {3, 1, 2, 3, 4},
       "board sub 3 board 258 post 772 to '' subject '' text '' flag 0"},
      {"write a post", [](GameSession& s) { return s.writePost(9, "Hi", "Hello"); }, 0x3B,
       join({{4, 0, 9, 2}, text("Hi"), {0, 5}, text("Hello")}),
       "board sub 4 board 9 post 0 to '' subject 'Hi' text 'Hello' flag 0"},
      {"write the longest post",
       [=](GameSession& s) { return s.writePost(65535, subject52, text4000); }, 0x3B,
       join({{4, 0xFF, 0xFF, 52}, text(subject52), u16(4000), text(text4000)}),  // 4058 bytes
       "board sub 4 board 65535 post 0 to '' subject 'sss..'(52) text 'ttt..'(4000) flag 0"},
      {"delete a post", [](GameSession& s) { return s.deletePost(1, 65535); }, 0x3B,
       {5, 0, 1, 0xFF, 0xFF}, "board sub 5 board 1 post 65535 to '' subject '' text '' flag 0"},
      {"send a letter", [](GameSession& s) { return s.sendMail("Bob", "Re", "x", 0); }, 0x3B,
       join({{6, 0, 0, 3}, text("Bob"), {2}, text("Re"), {0, 1}, text("x"), {0}}),
       "mail sub 6 board 0 post 0 to 'Bob' subject 'Re' text 'x' flag 0"},
      {"send the largest letter",
       [=](GameSession& s) { return s.sendMail(std::string(16, 'r'), subject52, text4000, 1); }, 0x3B,
       join({{6, 0, 0, 16}, Bytes(16, 'r'), {52}, text(subject52), u16(4000), text(text4000),
             {1}}),  // 4076 bytes
       "mail sub 6 board 0 post 0 to 'rrr..'(16) subject 'sss..'(52) text 'ttt..'(4000) flag 1"},
      {"open the mailbox", [](GameSession& s) { return s.requestMailbox(); }, 0x3B, {9},
       "mail sub 9 board 0 post 0 to '' subject '' text '' flag 0"},
      {"mail list from the start", [](GameSession& s) { return s.requestMailList(true); }, 0x3B,
       {2, 0, 0, 0x7F}, "mail sub 2 board 0 post 0 from start to '' subject '' text '' flag 0"},
      {"mail list after", [](GameSession& s) { return s.requestMailList(false); }, 0x3B, {2, 0, 0, 0},
       "mail sub 2 board 0 post 0 to '' subject '' text '' flag 0"},
      {"read a letter", [](GameSession& s) { return s.readMail(258); }, 0x3B, {3, 0, 0, 1, 2},
       "mail sub 3 board 0 post 258 to '' subject '' text '' flag 0"},
      {"delete a letter", [](GameSession& s) { return s.deleteMail(65535); }, 0x3B,
       {5, 0, 0, 0xFF, 0xFF}, "mail sub 5 board 0 post 65535 to '' subject '' text '' flag 0"},
      // Kind 1 is always 11 bytes: choice and input are not sent.
      {"kind-1 dialog answer",
       [](GameSession& s) { return s.sendDialogReply(1, 0x01020304, 2, 5, "typed", "tag"); }, 0x3A,
       {1, 1, 1, 2, 3, 4, 0, 0, 2, 0, 0}, "dialog kind 1 id 16909060 button 2 choice 0 input ''"},
      {"kind-2 dialog answer", [](GameSession& s) { return s.sendDialogReply(2, 77, 2, 3, "", ""); },
       0x3A, {2, 2, 0, 0, 0, 77, 0, 0, 2, 0, 3}, "dialog kind 2 id 77 button 2 choice 3 input ''"},
      {"kind-2 dialog closed", [](GameSession& s) { return s.sendDialogReply(2, 77, 1, 0, "", ""); },
       0x3A, {2, 2, 0, 0, 0, 77, 0, 0, 1, 0, 0}, "dialog kind 2 id 77 button 1 choice 0 input ''"},
      {"kind-4 dialog answer cut to 79 bytes",
       [](GameSession& s) { return s.sendDialogReply(4, 0xFFFFFFFF, 0, 9, std::string(100, 'i'), "t"); },
       0x3A, join({{4, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 79}, Bytes(79, 'i')}),  // 90 bytes
       "dialog kind 4 id 4294967295 button 0 choice 0 input 'iii..'(79)"},
      {"input prompt confirmed",
       [](GameSession& s) { return s.sendDialogReply(3, 5, 2, 0, "yes", "T1"); }, 0x39,
       join({{3, 0, 0, 0, 0, 0, 0, 2}, text("T1"), {3}, text("yes")}), "prompt tag 'T1' input 'yes'"},
      {"input prompt confirmed, texts cut to 255 bytes",
       [](GameSession& s) {
         // Both the 300-byte input and the 256-byte tag are cut to 255 bytes. Each goes out after
         // a length byte of 255, the tag first.
         return s.sendDialogReply(3, 5, 2, 0, std::string(300, 'y'), std::string(256, 'g'));
       },
       0x39, join({{3, 0, 0, 0, 0, 0, 0, 255}, Bytes(255, 'g'), {255}, Bytes(255, 'y')}),
       "prompt tag 'ggg..'(255) input 'yyy..'(255)"},
      {"input prompt confirmed with nothing typed",
       [](GameSession& s) { return s.sendDialogReply(3, 5, 2, 0, "", ""); }, 0x39,
       {3, 0, 0, 0, 0, 0, 0, 0, 0}, "prompt tag '' input ''"},
      {"input prompt closed", [](GameSession& s) { return s.sendDialogReply(3, 5, 1, 4, "no", "T1"); },
       0x39, zeros8, "closed"},
      {"goods entry chosen", [](GameSession& s) { return s.sendDialogInput("Sword"); }, 0x39,
       join({{2, 2, 0, 0, 0, 0, 0, 5}, text("Sword")}), "goods 'Sword'"},
      {"goods entry name cut to 254 bytes",
       [](GameSession& s) { return s.sendDialogInput(std::string(300, 'n')); }, 0x39,
       join({{2, 2, 0, 0, 0, 0, 0, 254}, Bytes(254, 'n')}), "goods 'nnn..'(254)"},
      {"slot entry chosen", [](GameSession& s) { return s.selectDialogOption(255); }, 0x39,
       {4, 4, 0, 0, 0, 0, 0, 255}, "slot 255"},
      {"menu closed", [](GameSession& s) { return s.closeDialog(); }, 0x39, zeros8, "closed"},
      {"input prompt cancelled", [](GameSession& s) { return s.cancelInputPrompt(); }, 0x39, zeros8,
       "closed"},
      {"paper text cut to 299 bytes", [=](GameSession& s) { return s.sendPaperText(51, text300); }, 0x23,
       join({{51, 0x01, 0x2B}, Bytes(299, 'p')}), "paper 51 'ppp..'(299)"},
      {"empty paper text", [](GameSession& s) { return s.sendPaperText(0, ""); }, 0x23, {0, 0, 0},
       "paper 0 ''"},
      // Placed last: after the others, with the count 1; count 0 goes as 1.
      {"creation offer reordered",
       [](GameSession& s) { return s.requestItemCreation({{5, 3, 0, 1}, {6, 0, 0, 0}, {7, 9, 1, 0}}); },
       0x6B, {3, 6, 1, 7, 5, 1}, "offer 6x1 7 5x1"},
      {"creation offer of ten records, placed-last ones in their order",
       [](GameSession& s) {
         // Ten records, the most that are accepted; eleven are refused. The records {52, ...} and
         // {11, ...} (last value 1), plus slot 7, go after the others in their given order. The
         // first byte is the record count (10), and slot 7 goes without a count because
         // countlessSlot names it.
         return s.requestItemCreation({{52, 2, 0, 1},
                                       {1, 200, 0, 0},
                                       {7, 0, 1, 1},
                                       {2, 1, 0, 0},
                                       {3, 255, 0, 0},
                                       {4, 4, 0, 0},
                                       {8, 8, 0, 0},
                                       {9, 9, 0, 0},
                                       {10, 10, 0, 0},
                                       {11, 11, 0, 1}});
       },
       0x6B, {10, 1, 200, 2, 1, 3, 255, 4, 4, 8, 8, 9, 9, 10, 10, 52, 1, 7, 11, 1},
       "offer 1x200 2x1 3x255 4x4 8x8 9x9 10x10 52x1 7 11x1"},
  };
}

// All cases go out back to back on one session, and only then are the frames collected. Matching
// is by position, so a case that sends two frames or none shifts every later comparison.
TEST_F(CompositeRequestsTest, EveryRequestGoesOutWithItsExactBytesAndReadsBack) {
  const std::vector<Sent> cases = acceptedRequests();
  // Frames the server had before this test are skipped, so received only hands back the ones these
  // sends produced.
  const std::size_t before = map->requests().size();
  const std::uint8_t firstSequence = session.sendSequence;
  // ASSERT stops at the first call that returns false, since a missing frame would misalign the
  // rest.
  for (const Sent& c : cases) ASSERT_TRUE(c.send(session)) << c.name;
  const auto frames = received(before, cases.size());
  ASSERT_EQ(frames.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const MapRequest& got = frames[i];
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(got.opcode, cases[i].opcode);
    // The sequence number is one byte, so firstSequence + i wraps past 255 and is compared after
    // the same narrowing.
    EXPECT_EQ(got.sequence, static_cast<std::uint8_t>(firstSequence + i));
    EXPECT_EQ(got.body(), cases[i].body);
    EXPECT_EQ(readBack(got.opcode, got.body()), cases[i].read);
  }
  // Only a send that went out stamps lastSendTime. After the successful sends it equals the test
  // clock.
  EXPECT_EQ(session.lastSendTime, clockNow);
}

// Refused calls must return false before any number is spent. This is unlike a failed send, which
// spends one (see AFailedSendSpendsItsSequenceNumber).
TEST_F(CompositeRequestsTest, RefusedRequestsSendNothingAndKeepTheSequence) {
  // With 30 inventory slots, slot 30 is accepted below and slot 31 is refused.
  session.statusValues.inventorySize = 30;
  const std::string subject52(52, 's');
  const std::string text4000(4000, 't');
  // Ten identical records are the largest accepted offer; eleven is the first count refused.
  const std::vector<ItemCreationOffer> ten(10, {1, 1, 0, 0});
  std::vector<ItemCreationOffer> eleven = ten;
  eleven.push_back({2, 1, 0, 0});
  struct Refused {
    std::string name;
    std::function<bool(GameSession&)> send;
  };
  const std::vector<Refused> refused = {
      {"post list of board 65536", [](GameSession& s) { return s.requestPostList(65536, true); }},
      {"read on board 65536", [](GameSession& s) { return s.readPost(65536, 1); }},
      {"read post 65536", [](GameSession& s) { return s.readPost(1, 65536); }},
      {"delete on board 65536", [](GameSession& s) { return s.deletePost(65536, 1); }},
      {"delete post 65536", [](GameSession& s) { return s.deletePost(1, 65536); }},
      {"post to board 65536", [&](GameSession& s) { return s.writePost(65536, "s", "t"); }},
      {"post subject of 53 bytes", [&](GameSession& s) { return s.writePost(1, subject52 + "s", "t"); }},
      {"post without subject", [](GameSession& s) { return s.writePost(1, "", "t"); }},
      {"post without text", [](GameSession& s) { return s.writePost(1, "s", ""); }},
      {"post text of 4001 bytes", [&](GameSession& s) { return s.writePost(1, "s", text4000 + "t"); }},
      {"letter to 17 bytes", [](GameSession& s) { return s.sendMail(std::string(17, 'r'), "s", "t", 0); }},
      {"letter to nobody", [](GameSession& s) { return s.sendMail("", "s", "t", 0); }},
      {"letter subject of 53 bytes", [&](GameSession& s) { return s.sendMail("r", subject52 + "s", "t", 0); }},
      {"letter without subject", [](GameSession& s) { return s.sendMail("r", "", "t", 0); }},
      {"letter without text", [](GameSession& s) { return s.sendMail("r", "s", "", 0); }},
      {"letter text of 4001 bytes", [&](GameSession& s) { return s.sendMail("r", "s", text4000 + "t", 0); }},
      {"read letter 65536", [](GameSession& s) { return s.readMail(65536); }},
      {"delete letter 65536", [](GameSession& s) { return s.deleteMail(65536); }},
      {"empty envelope", [](GameSession& s) { return s.sendEnvelope({}); }},
      {"envelope of 4201 bytes", [](GameSession& s) { return s.sendEnvelope(Bytes(4201, 1)); }},
      {"empty dialog payload", [](GameSession& s) { return s.sendDialogPayload({}); }},
      {"dialog payload of 1025 bytes", [](GameSession& s) { return s.sendDialogPayload(Bytes(1025, 0)); }},
      {"goods entry without name", [](GameSession& s) { return s.sendDialogInput(""); }},
      {"slot entry 0", [](GameSession& s) { return s.selectDialogOption(0); }},
      {"paper 52", [](GameSession& s) { return s.sendPaperText(52, "text"); }},
      {"paper 255", [](GameSession& s) { return s.sendPaperText(255, ""); }},
      {"empty creation offer", [](GameSession& s) { return s.requestItemCreation({}); }},
      {"creation offer of 11 records", [&](GameSession& s) { return s.requestItemCreation(eleven); }},
      {"third record in slot 0",
       [](GameSession& s) { return s.requestItemCreation({{1, 1, 0, 0}, {2, 1, 0, 0}, {0, 1, 0, 0}}); }},
      {"record past the inventory (30 slots)",
       [](GameSession& s) { return s.requestItemCreation({{1, 1, 0, 0}, {31, 1, 0, 1}}); }},
      {"record in a negative slot", [](GameSession& s) { return s.requestItemCreation({{-1, 1, 0, 0}}); }},
  };
  // The server's frame count and the sequence are read before the refusals. That lets the accepted
  // bounds below be found as the very next frames.
  const std::size_t before = map->requests().size();
  const std::uint8_t sequence = session.sendSequence;
  for (const Refused& r : refused) EXPECT_FALSE(r.send(session)) << r.name;
  // An unchanged sequence shows that no refusal reached the sending step.
  EXPECT_EQ(session.sendSequence, sequence);

  // The bounds themselves are accepted, and are the next frames to arrive.
  EXPECT_TRUE(session.sendEnvelope(Bytes(4200, 1)));
  // 1024 bytes is the largest dialog payload; 1025 was refused above.
  EXPECT_TRUE(session.sendDialogPayload(Bytes(1024, 0)));
  EXPECT_TRUE(session.requestItemCreation(ten));
  // Slot 30 equals inventorySize and is the highest slot accepted.
  EXPECT_TRUE(session.requestItemCreation({{30, 1, 0, 0}}));
  // The refusals sent nothing, so the four bound requests are the first four frames after
  // `before`.
  const auto frames = received(before, 4);
  ASSERT_EQ(frames.size(), 4u);
  // The first bound request carries the sequence saved before the 31 refusals, so none of them
  // spent a number.
  EXPECT_EQ(frames[0].sequence, sequence);
  EXPECT_EQ(frames[0].body().size(), 4200u);
  EXPECT_EQ(frames[1].body().size(), 1024u);
  // One record, slot 30, count 1.
  EXPECT_EQ(frames[3].body(), (Bytes{1, 30, 1}));
}

// Two ways of being outside a map session are tested in turn: without a key table, and after the
// map connection is closed.
TEST_F(CompositeRequestsTest, NothingIsBuiltOutsideAMapSession) {
  const std::vector<std::function<bool(GameSession&)>> sends = {
      [](GameSession& s) { return s.requestBoardList(); },
      [](GameSession& s) { return s.sendEnvelope({1}); },
      [](GameSession& s) { return s.sendDialogReply(1, 1, 2, 0, "", ""); },
      [](GameSession& s) { return s.sendDialogReply(3, 1, 2, 0, "a", "b"); },
      [](GameSession& s) { return s.closeDialog(); },
      [](GameSession& s) { return s.cancelInputPrompt(); },
      [](GameSession& s) { return s.sendPaperText(1, "x"); },
      [](GameSession& s) { return s.requestItemCreation({{1, 1, 0, 0}}); },
  };
  const std::uint8_t sequence = session.sendSequence;
  // The key table is saved and put back, so the second round tests only the closed connection.
  const std::optional<std::string> table = session.keyTable;
  session.keyTable.reset();
  for (const auto& send : sends) EXPECT_FALSE(send(session));
  session.keyTable = table;
  // After this the session no longer has a map connection for the rest of the test.
  session.closeMapConnection();
  for (const auto& send : sends) EXPECT_FALSE(send(session));
  // Neither round spent a sequence number.
  EXPECT_EQ(session.sendSequence, sequence);
}

TEST_F(CompositeRequestsTest, AFailedSendSpendsItsSequenceNumber) {
  // The clock moves on by five seconds before the failing sends. If any of them stamped
  // lastSendTime, it would differ from the saved value.
  const auto lastSend = session.lastSendTime;
  clockNow += std::chrono::seconds(5);
  // The socket is gone but the session has not noticed yet.
  session.mapConnection.close();
  const std::uint8_t sequence = session.sendSequence;
  EXPECT_FALSE(session.readMail(1));
  EXPECT_FALSE(session.sendDialogReply(4, 1, 2, 0, "x", ""));
  EXPECT_FALSE(session.sendDialogReply(3, 1, 2, 0, "x", "t"));
  EXPECT_FALSE(session.selectDialogOption(3));
  EXPECT_FALSE(session.sendPaperText(1, "x"));
  EXPECT_FALSE(session.requestItemCreation({{1, 1, 0, 0}}));
  // Six failed sends spend six numbers. The sum is narrowed to one byte to match the wrapping
  // counter.
  EXPECT_EQ(session.sendSequence, static_cast<std::uint8_t>(sequence + 6));
  // A failed send does not count as a send for lastSendTime.
  EXPECT_EQ(session.lastSendTime, lastSend);
}

// The server opens a window; the client decodes it, answers it from the
// decoded record, and the server reads the answer back.
TEST_F(CompositeRequestsTest, TheServerReadsTheAnswersToTheWindowsItOpened) {
  // The options dialog's kind and id come back in the answer through the session's decoded record.
  // The expected line prints the id in decimal.
  DialogPrompt options;
  options.kind = 2;
  options.dialogId = 0x00C0FFEE;
  options.text = "Where to?";
  options.options = {"North", "South"};
  // The input prompt's replyTag must return as the tag of the prompt answer.
  DialogPrompt prompt;
  prompt.dialogId = 31;
  prompt.text = "Your name?";
  prompt.replyTag = "askname";
  DialogMenu goods;
  goods.kind = 2;
  goods.menuId = 8;
  goods.text = "Wares";
  // Two goods entries. The flow answers with the second entry's name, so the expected line is
  // "goods 'Sword'".
  goods.entries = {{0, 1, 100, "Bread", "fresh"}, {1, 2, 900, "Sword", "sharp"}};
  DialogMenu slots;
  slots.kind = 4;
  slots.menuId = 9;
  slots.text = "Which?";
  // Two slot entries with slots 12 and 40. The flow picks the second, so the answer is "slot 40".
  slots.entries.resize(2);
  slots.entries[0].slot = 12;
  slots.entries[1].slot = 40;

  // One window round trip: the frame the server sends, the client call that answers from the
  // decoded record, the opcode of the answer, and the readBack line the server must make of it.
  struct Flow {
    std::string name;
    std::uint8_t opcode;
    Bytes body;
    std::function<bool(GameSession&)> answer;
    std::uint8_t answerOpcode;
    std::string read;
  };
  const std::vector<Flow> flows = {
      {"options dialog", 0x30, test::dialogBody(options, false, false),
       [](GameSession& s) {
         // Kind and id are taken from what the session decoded, not from `options`. A decoding
         // error would therefore show up in the answer the server reads.
         return s.sendDialogReply(static_cast<std::uint8_t>(s.dialog.kind), s.dialog.dialogId, 2, 2, "", "");
       },
       0x3A, "dialog kind 2 id 12648430 button 2 choice 2 input ''"},
      {"input prompt", 0x2F, test::inputPromptBody(prompt, 20, false, false),
       [](GameSession& s) {
         // The typed input "Ana" goes out with the reply tag the session decoded from the prompt
         // frame.
         return s.sendDialogReply(static_cast<std::uint8_t>(s.dialog.kind), s.dialog.dialogId, 2, 0, "Ana",
                                  s.dialog.replyTag);
       },
       0x39, "prompt tag 'askname' input 'Ana'"},
      {"goods menu", 0x2F, test::menuBody(goods, false, false),
       [](GameSession& s) { return s.sendDialogInput(s.menu.entries.at(1).name); }, 0x39, "goods 'Sword'"},
      {"slot menu", 0x2F, test::menuBody(slots, true, true),
       [](GameSession& s) { return s.selectDialogOption(s.menu.entries.at(1).slot); }, 0x39, "slot 40"},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    // Both counters are sampled first. Whichever one the pump raises tells that the window was
    // decoded, whether it came as a dialog or as a menu.
    const int dialogs = session.dialogCounter;
    const int menus = session.menuCounter;
    ASSERT_TRUE(map->send(f.opcode, f.body));
    // The pump runs repeatedly until the session has handled the server's frame, or eventually
    // gives up.
    ASSERT_TRUE(test::eventually([&] {
      session.pumpNetwork();
      return session.dialogCounter != dialogs || session.menuCounter != menus;
    }));
    // The pump may have asked the server for something too: the answer is
    // the frame with the answer's sequence number.
    const std::uint8_t sequence = session.sendSequence;
    ASSERT_TRUE(f.answer(session));
    std::optional<MapRequest> answer;
    // Every request the server holds is scanned for the saved sequence together with the expected
    // opcode, until the answer arrives.
    ASSERT_TRUE(test::eventually([&] {
      for (const MapRequest& r : map->requests()) {
        if (r.sequence == sequence && r.opcode == f.answerOpcode) answer = r;
      }
      return answer.has_value();
    }));
    // The server's reader must turn the client's bytes back into the same values the client took
    // from the window.
    EXPECT_EQ(readBack(answer->opcode, answer->body()), f.read);
  }
}

// The readers take only what the client can send: every cut, a byte too
// many and a broken reserved or length byte give nothing, and no read
// leaves the body (the sanitizers watch).
TEST(RequestReaders, MalformedBodiesGiveNothing) {
  // The bodies of all accepted requests serve as the well-formed inputs.
  std::vector<std::pair<std::uint8_t, Bytes>> wellFormed;
  for (const Sent& c : acceptedRequests()) wellFormed.emplace_back(c.opcode, c.body);
  for (const auto& [opcode, body] : wellFormed) {
    SCOPED_TRACE(readBack(opcode, body));
    // Each whole body must read, or every check that follows would pass for the wrong reason.
    ASSERT_NE(readBack(opcode, body), "unreadable");
    // Every proper prefix is tried, from the empty body up to one byte short, and each must be
    // refused.
    for (std::size_t cut = 0; cut < body.size(); ++cut) {
      const Bytes shorter(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
      ASSERT_EQ(readBack(opcode, shorter), "unreadable") << "cut at " << cut;
    }
    // One trailing zero byte must also be refused, so the readers accept only bodies of exactly
    // the right length.
    Bytes longer = body;
    longer.push_back(0);
    EXPECT_EQ(readBack(opcode, longer), "unreadable");
  }

  // The uncommented entries differ from an accepted body in one value. The text length is 4001
  // (over 4000), the recipient is 17 bytes (over 16), the goods name is 255 bytes (over 254), one
  // zero byte of a slot answer is set, and the paper length is 300 (over 299).
  const std::vector<std::pair<std::uint8_t, Bytes>> broken = {
      {0x3B, {7}},                                   // no such sub-request
      {0x3B, {2, 0, 1, 0x7E}},                       // neither from the start nor after
      {0x3B, join({{4, 0, 1, 0, 0, 1}, text("t")})},  // empty subject
      {0x3B, join({{4, 0, 1, 1}, text("s"), {0, 0}})},  // empty text
      {0x3B, join({{4, 0, 1, 1}, text("s"), u16(4001), Bytes(4001, 't')})},
      {0x3B, join({{6, 0, 1, 1}, text("r"), {1}, text("s"), {0, 1}, text("t"), {0}})},  // board not 0
      {0x3B, join({{6, 0, 0, 17}, Bytes(17, 'r'), {1}, text("s"), {0, 1}, text("t"), {0}})},
      {0x3A, {1, 2, 0, 0, 0, 1, 0, 0, 2, 0, 0}},   // kind bytes differ
      {0x3A, {3, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}},   // kind 3 is answered with 0x39
      {0x3A, {1, 1, 0, 0, 0, 1, 0, 1, 2, 0, 0}},   // reserved byte set
      {0x3A, {1, 1, 0, 0, 0, 1, 0, 0, 2, 0, 4}},   // kind 1 with a last byte
      {0x3A, join({{4, 4, 0, 0, 0, 1, 0, 0, 2, 0, 80}, Bytes(80, 'i')})},  // input over 79
      {0x39, {0, 0, 0, 0, 0, 0, 0, 1}},            // neither closed nor a form
      {0x39, {3, 1, 0, 0, 0, 0, 0, 0, 0}},
      {0x39, {2, 2, 0, 0, 0, 0, 0, 0}},            // goods without a name
      {0x39, join({{2, 2, 0, 0, 0, 0, 0, 255}, Bytes(255, 'n')})},
      {0x39, {4, 4, 0, 0, 0, 0, 0, 0}},            // slot 0
      {0x39, {4, 4, 0, 0, 1, 0, 0, 3}},
      {0x23, {52, 0, 0}},                          // paper id
      {0x23, join({{1, 0x01, 0x2C}, Bytes(300, 'p')})},
      {0x6B, {0}},                                 // no records
      {0x6B, {1, 0}},                              // slot 0
      {0x6B, {1, 5, 0}},                           // count 0
      {0x6B, join({{11}, Bytes(22, 1)})},          // 11 records
  };
  // The message prints the opcode and size, because readBack on an unreadable body tells nothing
  // about which entry failed.
  for (const auto& [opcode, body] : broken) {
    EXPECT_EQ(readBack(opcode, body), "unreadable") << "opcode " << int{opcode} << ", " << body.size() << " bytes";
  }
}

// Without an inventory predicate, the reader can only go by the length after the count byte. With
// N records, 2N bytes mean all counted and N bytes mean all countless.
TEST(RequestReaders, AnOfferWithoutItsInventoryIsReadOnlyWhenItsLengthTells) {
  // All counted, or all countless, by the length alone.
  const auto counted = test::readCreationOffer(Bytes{2, 5, 3, 6, 1});
  ASSERT_TRUE(counted);
  ASSERT_EQ(counted->size(), 2u);
  EXPECT_EQ((*counted)[1].slot, 6);
  EXPECT_EQ((*counted)[1].count, std::optional<std::uint8_t>(1));
  // Count 2 followed by two bytes reads as two countless records, slots 5 and 6.
  const auto countless = test::readCreationOffer(Bytes{2, 5, 6});
  ASSERT_TRUE(countless);
  EXPECT_FALSE((*countless)[0].count);
  // A mix cannot be told apart.
  EXPECT_FALSE(test::readCreationOffer(Bytes{2, 5, 3, 6}));
  // An empty body has no count byte and gives nothing.
  EXPECT_FALSE(test::readCreationOffer(Bytes{}));
}

}  // namespace
}  // namespace tavrin::net
