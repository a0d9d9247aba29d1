// The request builders: exact bytes as the map server unscrambles them,
// refusals, the sequence byte and the rate limits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/net/game_session.h"
#include "client/net/packet_cipher.h"
#include "client/net/request_frames.h"
#include "tests/net/map_session_test.h"
#include "tests/net/net_test_helpers.h"
#include "tests/support/eventually.h"
#include "tests/support/testserver/map_server.h"

namespace tavrin::net {
namespace {

using namespace std::chrono_literals;
using test::MapRequest;
using test::MapServer;
using test::MapServerScript;

using RequestBuildersTest = MapSessionTest;

// Sends one of every fixed request in a row and compares what the test map server decoded: the
// opcode, the body, and sequence numbers counting up from sendSequence. The seventy-character text
// has a NUL at index 4, yet the expected spell body holds 62 'q' bytes and no NUL. Chat text is
// expected to be capped at 100 bytes and whisper text at 80.
TEST_F(RequestBuildersTest, EveryFixedRequestGoesOutWithItsExactBytes) {
  std::string seventy(70, 'q');
  seventy[4] = '\0';
  struct Case {
    std::function<bool(GameSession&)> send;
    std::uint8_t opcode;
    Bytes body;
  };
  // Many values are written big-endian: 300 as {1, 44}, 601 as {0, 0, 2, 0x59}, 1000 as {3, 0xE8},
  // 70000 as {0, 1, 0x11, 0x70}, and -1 as four 0xFF bytes. The invitation is expected as a length
  // byte of 14 and then the first 14 characters, once the surrounding spaces and tabs and the 0x01
  // byte are gone.
  const std::vector<Case> cases = {
      {[](GameSession& s) { return s.requestMapBlock(0x0102, 0x0304, 19, 17); }, 0x05,
       {1, 2, 3, 4, 19, 17, 0, 0}},
      {[](GameSession& s) { return s.walk(6, 10, 11, 9, 1, 3, 1, 0xBEEF); }, 0x06,
       {6, 0, 0, 0, 10, 0, 11, 0, 9, 0, 1, 3, 1, 0xBE, 0xEF}},
      {[](GameSession& s) { return s.pickUp(3); }, 0x07, {3}},
      {[](GameSession& s) { return s.dropItem(5, true); }, 0x08, {5, 1}},
      {[](GameSession& s) { return s.sendOpcode09(); }, 0x09, {0}},
      {[](GameSession& s) { return s.sendEntityTile(300, 2); }, 0x0A, {1, 44, 0, 2}},
      {[](GameSession& s) { return s.sendChat(std::string(150, 'x'), true); }, 0x0E,
       join({{1, 100}, Bytes(100, 'x'), {0}})},
      {[](GameSession& s) { return s.castSpell(52); }, 0x0F, {52}},
      {[&](GameSession& s) { return s.castSpellWithText(3, seventy); }, 0x0F,
       join({{3}, Bytes(62, 'q'), {0}})},
      {[](GameSession& s) { return s.castSpellWithText(3, ""); }, 0x0F, {3, 0}},
      {[](GameSession& s) { return s.castSpellAtTarget(2, -1); }, 0x0F, {2, 0xFF, 0xFF, 0xFF, 0xFF}},
      {[](GameSession& s) { return s.turn(1); }, 0x11, {1}},
      {[](GameSession& s) { return s.sendAttack(); }, 0x13, {0}},
      {[](GameSession& s) { return s.throwItem(4, 1); }, 0x17, {1, 4}},
      {[](GameSession& s) { return s.requestUserList(); }, 0x18, {}},
      {[](GameSession& s) { return s.whisper("Bob", std::string(90, 'h')); }, 0x19,
       join({{3}, text("Bob"), {80}, Bytes(80, 'h'), {0}})},
      {[](GameSession& s) { return s.setServerOption(7, 1); }, 0x1B, {0, 7, 1}},
      {[](GameSession& s) { return s.toggleServerOption(3); }, 0x1B, {0, 3}},
      {[](GameSession& s) { return s.useItem(52); }, 0x1C, {52}},
      {[](GameSession& s) { return s.sendEmote(9); }, 0x1D, {0xFE}},
      {[](GameSession& s) { return s.sendEmote(255); }, 0x1D, {0xF4}},
      {[](GameSession& s) { return s.takeOff(13); }, 0x1F, {13}},
      {[](GameSession& s) { return s.sendOpcode20(); }, 0x20, {0}},
      {[](GameSession& s) { return s.dropGold(70000); }, 0x24, {0, 1, 0x11, 0x70}},
      {[](GameSession& s) { return s.requestStatusPage(); }, 0x2D, {0}},
      {[](GameSession& s) { return s.requestStatusPageMode1(); }, 0x2D, {1}},
      {[](GameSession& s) { return s.inviteToGroup(" \tAbcdefghij\x01klmnopqrst\t "); }, 0x2E,
       join({{14}, text("Abcdefghijklmn")})},
      {[](GameSession& s) { return s.swapItems(1, 2); }, 0x30, {0, 1, 2}},
      {[](GameSession& s) { return s.swapSpells(3, 4); }, 0x30, {1, 3, 4}},
      {[](GameSession& s) { return s.requestRefresh(); }, 0x38, {0}},
      {[](GameSession& s) { return s.travelTo(7, 65535, 0); }, 0x3F, {0, 7, 0xFF, 0xFF, 0, 0}},
      {[](GameSession& s) { return s.clickEntity(-1); }, 0x43, {0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {[](GameSession& s) { return s.exchangeStart(601); }, 0x4A, {0, 0, 0, 2, 0x59, 0, 0, 0, 0}},
      {[](GameSession& s) { return s.exchangeAddItem(601, 5); }, 0x4A, {1, 0, 0, 2, 0x59, 5, 0, 0, 0}},
      {[](GameSession& s) { return s.exchangeAddItemCount(601, 5, 0x103); }, 0x4A,
       {2, 0, 0, 2, 0x59, 5, 3, 0, 0}},
      {[](GameSession& s) { return s.exchangeAddGold(601, 1000); }, 0x4A,
       {3, 0, 0, 2, 0x59, 0, 0, 3, 0xE8}},
      {[](GameSession& s) { return s.exchangeCancel(601); }, 0x4A, {4, 0, 0, 2, 0x59, 0, 0, 0, 0}},
      {[](GameSession& s) { return s.exchangeConfirm(601); }, 0x4A, {5, 0, 0, 2, 0x59, 0, 0, 0, 0}},
      {[](GameSession& s) { return s.sendReadyNotice(); }, 0x4F, {0, 0, 0}},
      {[](GameSession& s) { return s.requestMetadataBlob("weapons"); }, 0x7B,
       join({{0, 7}, text("weapons")})},
      {[](GameSession& s) { return s.requestMetadataList(); }, 0x7B, {1}},
      {[](GameSession& s) { return s.requestRanking(5, 24); }, 0x7D,
       {0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250}},
      {[](GameSession& s) { return s.requestEntityNames(); }, 0x8A, {0}},
  };

  // Only the requests recorded after this count belong to this test.
  const std::size_t before = map->requests().size();
  const std::uint8_t firstSequence = session.sendSequence;
  // ASSERT stops at the first refused case and reports its opcode.
  for (const Case& c : cases) ASSERT_TRUE(c.send(session)) << int(c.opcode);
  const auto frames = received(before, cases.size());
  ASSERT_EQ(frames.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const MapRequest& got = frames[i];
    const Case& want = cases[i];
    SCOPED_TRACE("request " + std::to_string(i) + " opcode " + std::to_string(want.opcode));
    EXPECT_EQ(got.opcode, want.opcode);
    // Each accepted request takes the next sequence value, wrapping as a uint8_t.
    EXPECT_EQ(got.sequence, static_cast<std::uint8_t>(firstSequence + i));
    EXPECT_EQ(got.body(), want.body);
    // Built as body + 8 bytes; a derived key adds its three salt bytes to L.
    const bool staticKey = sendsWithStaticKey(want.opcode);
    // A plain frame is 5 header bytes, the body and 3 trailer bytes. For example, pickUp's
    // one-byte body under a derived key gives 9 + 3 = 12 bytes, while clickEntity's five-byte body
    // under the static key gives 13 bytes.
    const std::size_t plainSize = want.body.size() + 8;
    ASSERT_EQ(got.frame.size(), plainSize + (staticKey ? 0 : 3));
    // L always leaves out only the last three bytes: the trailer in a static-key frame, or the
    // salt in a derived-key frame.
    EXPECT_EQ(frameLength(got.frame), got.frame.size() - 3);
    // The three bytes right after the body are expected to be zero in both kinds of frame.
    const std::size_t trailer = want.body.size() + 5;
    EXPECT_EQ(Bytes(got.frame.begin() + static_cast<std::ptrdiff_t>(trailer),
                    got.frame.begin() + static_cast<std::ptrdiff_t>(trailer + 3)),
              (Bytes{0, 0, 0}));
  }
  // The success effects.
  EXPECT_EQ(session.viewCentreX, 10);
  EXPECT_EQ(session.viewCentreY, 12);  // direction 6 moves as 2 (down)
  // The walk case started at x 10, y 11, so one step down puts the centre at 10, 12 and marks it
  // known.
  EXPECT_TRUE(session.viewCentreKnown);
  EXPECT_EQ(session.pendingTurnCount, 1);
  EXPECT_DOUBLE_EQ(session.pendingTurnTimeout, 2.0);
  // An accepted send stamps lastSendTime with the test clock's value.
  EXPECT_EQ(session.lastSendTime, clockNow);
}

// Each call here must return false before taking a sequence number, so sendSequence must not move.
// With inventorySize 30, item slot 0 and slot 31 are refused. Spell slots are refused at 0 and 53,
// spell targets at 0 and -2, and takeOff(5) is refused because 5 is missing from takeOffAll's
// equipment codes.
TEST_F(RequestBuildersTest, RefusedRequestsBuildNothingAndKeepTheSequence) {
  session.statusValues.inventorySize = 30;
  const std::vector<std::function<bool(GameSession&)>> refused = {
      [](GameSession& s) { return s.dropItem(0, false); },
      [](GameSession& s) { return s.dropItem(31, false); },
      [](GameSession& s) { return s.useItem(31); },
      [](GameSession& s) { return s.throwItem(31, 0); },
      [](GameSession& s) { return s.swapItems(2, 2); },
      [](GameSession& s) { return s.swapItems(31, 1); },
      [](GameSession& s) { return s.swapItems(1, 0); },
      [](GameSession& s) { return s.swapSpells(0, 1); },
      [](GameSession& s) { return s.swapSpells(1, 53); },
      [](GameSession& s) { return s.swapSpells(5, 5); },
      [](GameSession& s) { return s.throwItem(0, 1); },
      [](GameSession& s) { return s.castSpell(0); },
      [](GameSession& s) { return s.castSpell(53); },
      [](GameSession& s) { return s.castSpellWithText(0, "fire"); },
      [](GameSession& s) { return s.castSpellWithText(53, "fire"); },
      [](GameSession& s) { return s.castSpellAtTarget(53, 601); },
      [](GameSession& s) { return s.castSpellAtTarget(1, 0); },
      [](GameSession& s) { return s.castSpellAtTarget(1, -2); },
      [](GameSession& s) { return s.sendChat("", false); },
      [](GameSession& s) { return s.whisper("", "hello"); },
      [](GameSession& s) { return s.whisper("Bob", ""); },
      [](GameSession& s) { return s.sendEntityTile(-1, 0); },
      [](GameSession& s) { return s.sendEntityTile(0, 65536); },
      [](GameSession& s) { return s.sendEmote(256); },
      [](GameSession& s) { return s.takeOff(5); },
      [](GameSession& s) { return s.dropGold(0); },
      [](GameSession& s) { return s.inviteToGroup(" \t \t"); },
      [](GameSession& s) { return s.inviteToGroup("\x01\x02\x7F"); },
      [](GameSession& s) { return s.travelTo(65536, 0, 0); },
      [](GameSession& s) { return s.clickEntity(0); },
      [](GameSession& s) { return s.clickEntity(-2); },
      [](GameSession& s) { return s.exchangeStart(0); },
      [](GameSession& s) { return s.exchangeAddItem(601, 31); },
      [](GameSession& s) { return s.exchangeAddItem(601, 0); },
      [](GameSession& s) { return s.exchangeAddItem(0, 1); },
      [](GameSession& s) { return s.exchangeAddItemCount(601, 1, 256); },
      [](GameSession& s) { return s.exchangeAddItemCount(601, 31, 1); },
      [](GameSession& s) { return s.exchangeAddGold(0, 10); },
      [](GameSession& s) { return s.exchangeCancel(0); },
      [](GameSession& s) { return s.exchangeConfirm(0); },
      [](GameSession& s) { return s.travelTo(0, 65536, 0); },
      [](GameSession& s) { return s.travelTo(0, 0, 65536); },
      [](GameSession& s) { return s.requestMetadataBlob(""); },
      [](GameSession& s) { return s.requestMetadataBlob(std::string(201, 'n')); },
      [](GameSession& s) { return s.requestRanking(256, 0); },
      [](GameSession& s) { return s.requestRanking(0, 25); },
      [](GameSession& s) { return s.requestRanking(0, -1); },
  };
  const std::uint8_t sequence = session.sendSequence;
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_FALSE(refused[i](session)) << "case " << i;
  }
  EXPECT_EQ(session.sendSequence, sequence);
  // The edges that are accepted.
  EXPECT_TRUE(session.useItem(30));
  session.statusValues.inventorySize = 0;  // no status yet: 52 slots
  EXPECT_TRUE(session.useItem(52));
  EXPECT_FALSE(session.useItem(53));
  // 200 characters is the longest accepted metadata name; 201 was refused above.
  EXPECT_TRUE(session.requestMetadataBlob(std::string(200, 'n')));

  // Without a map session nothing goes out.
  session.closeMapConnection();
  EXPECT_FALSE(session.sendAttack());
  EXPECT_FALSE(session.requestUserList());
  EXPECT_FALSE(session.takeOffAll());
  EXPECT_FALSE(session.requestEntityNames());
}

// The frame key comes from the key table, so without it every send fails before a sequence number
// is taken, and requestEntityDetails records no pending request.
TEST_F(RequestBuildersTest, WithoutAKeyTableNothingIsBuilt) {
  const std::optional<std::string> table = session.keyTable;
  session.keyTable.reset();
  const std::uint8_t sequence = session.sendSequence;
  EXPECT_FALSE(session.sendAttack());
  EXPECT_FALSE(session.dropItem(1, false));
  EXPECT_FALSE(session.takeOffAll());
  EXPECT_FALSE(session.requestEntityNames());
  const int detailsBefore = session.detailsRequestCount;
  session.requestEntityDetails(900);
  EXPECT_EQ(session.detailsRequestCount, detailsBefore);
  EXPECT_EQ(session.sendSequence, sequence);
  // Restoring the saved table makes sending work again, which shows the missing table alone caused
  // the failures.
  session.keyTable = table;
  EXPECT_TRUE(session.sendAttack());
}

// Unlike a refusal, a send that fails at the socket has already used its sequence number, but none
// of the effects of a successful send happen.
TEST_F(RequestBuildersTest, AFailedSendSpendsItsNumberAndHasNoEffect) {
  session.namesReceived = false;
  session.namesRequestCount = 0;
  session.namesGivenUp = false;
  // An active exchange with partner 601 would let the confirm set confirmFlags[0] if it went
  // through.
  session.exchange.active = true;
  session.exchange.partnerId = 601;
  const int centreX = session.viewCentreX;
  const int centreY = session.viewCentreY;
  const bool centreKnown = session.viewCentreKnown;
  const int pendingTurns = session.pendingTurnCount;
  const auto lastSend = session.lastSendTime;
  // Moving the clock makes any wrongly applied lastSendTime update visible.
  clockNow += 5s;
  // The socket is gone but the session has not noticed yet.
  session.mapConnection.close();
  const std::uint8_t sequence = session.sendSequence;
  EXPECT_FALSE(session.walk(1, 40, 40, 0, 0, 1, 17, 0));
  EXPECT_FALSE(session.turn(2));
  EXPECT_FALSE(session.exchangeConfirm(601));
  EXPECT_FALSE(session.dropItem(1, true));
  EXPECT_FALSE(session.requestEntityNames());
  EXPECT_FALSE(session.takeOffAll());  // all 14 fail
  // Five single sends plus the fourteen frames of takeOffAll move the sequence by 19.
  EXPECT_EQ(session.sendSequence, static_cast<std::uint8_t>(sequence + 5 + 14));
  EXPECT_EQ(session.lastSendTime, lastSend);
  EXPECT_EQ(session.viewCentreX, centreX);
  EXPECT_EQ(session.viewCentreY, centreY);
  EXPECT_EQ(session.viewCentreKnown, centreKnown);
  EXPECT_EQ(session.pendingTurnCount, pendingTurns);
  EXPECT_EQ(session.exchange.confirmFlags[0], 0);
  // A failed names request does not count toward the three-try limit.
  EXPECT_EQ(session.namesRequestCount, 0);
}

// takeOffAll sends opcode 0x1F once for each equipment code, in this fixed order and with
// consecutive sequence numbers.
TEST_F(RequestBuildersTest, TakeOffAllSendsEveryEquipmentCodeInOrder) {
  const std::size_t before = map->requests().size();
  const std::uint8_t first = session.sendSequence;
  ASSERT_TRUE(session.takeOffAll());
  const auto frames = received(before, 14);
  ASSERT_EQ(frames.size(), 14u);
  const std::uint8_t codes[] = {1, 2, 3, 4, 6, 7, 8, 13, 14, 16, 20, 21, 22, 23};
  for (std::size_t i = 0; i < 14; ++i) {
    EXPECT_EQ(frames[i].opcode, 0x1F);
    EXPECT_EQ(frames[i].body(), Bytes{codes[i]});
    EXPECT_EQ(frames[i].sequence, static_cast<std::uint8_t>(first + i));
  }
}

// Across 257 frames, the last one repeats the first sequence value, and the 256th frame is one
// below it modulo 256.
TEST_F(RequestBuildersTest, TheSequenceByteWrapsAfter256Frames) {
  const std::size_t before = map->requests().size();
  for (int i = 0; i < 257; ++i) ASSERT_TRUE(session.sendAttack());
  const auto frames = received(before, 257);
  ASSERT_EQ(frames.size(), 257u);
  EXPECT_EQ(frames[256].sequence, frames[0].sequence);
  EXPECT_EQ(static_cast<std::uint8_t>(frames[255].sequence + 1), frames[0].sequence);
  // Every one of them unscrambled to the same body under a fresh key.
  for (const MapRequest& r : frames) EXPECT_EQ(r.body(), Bytes{0});
}

// Id 0 and the session's own id are skipped. Id 900 is sent at once, skipped at 2.9 s, and sent
// again at exactly 3.0 s, so two frames are expected.
TEST_F(RequestBuildersTest, EntityDetailsAreAskedAtMostEveryThreeSecondsPerId) {
  const std::size_t before = map->requests().size();
  session.requestEntityDetails(0);
  session.requestEntityDetails(4242);  // the own id
  session.requestEntityDetails(900);
  clockNow += 2900ms;
  session.requestEntityDetails(900);
  clockNow += 100ms;
  session.requestEntityDetails(900);
  const auto frames = received(before, 2);
  ASSERT_EQ(frames.size(), 2u);
  // 900 is 0x384, sent as four big-endian bytes.
  EXPECT_EQ(frames[0].body(), (Bytes{0, 0, 3, 0x84}));
  EXPECT_EQ(session.detailsRequestCount, 1);

  // All 64 slots in use: the 65th id overwrites the first slot, the 66th the second.
  for (std::uint32_t id = 1; id <= 63; ++id) session.requestEntityDetails(1000 + id);
  EXPECT_EQ(session.detailsRequestCount, 64);
  // With the ring full, new ids overwrite slots in order from index 0, and detailsRequestNext
  // names the next slot to overwrite.
  session.requestEntityDetails(5000);
  session.requestEntityDetails(5001);
  EXPECT_EQ(session.detailsRequests[0].entityId, 5000u);
  EXPECT_EQ(session.detailsRequests[1].entityId, 5001u);
  EXPECT_EQ(session.detailsRequestNext, 2);

  // An entity that appears leaves the ring; map info empties it.
  Bytes appear = test::entityListBody({{1010, 1, 20, 15, 1, 0, 0, 0, "x"}});
  // Opcode 0x07 from the server carries an entity list. Once entity 1010 is known, its pending
  // details request is removed and the count drops from 64 to 63.
  ASSERT_TRUE(map->send(0x07, appear));
  // The reply arrives over the socket, so the network is pumped until the entity shows up.
  test::eventually([&] {
    session.pumpNetwork();
    return session.entities.count(1010) != 0;
  });
  EXPECT_EQ(session.detailsRequestCount, 63);
  for (int i = 0; i < session.detailsRequestCount; ++i) {
    EXPECT_NE(session.detailsRequests[static_cast<std::size_t>(i)].entityId, 1010u);
  }
}

// Three requests are allowed while no answer has come. The fourth sets namesGivenUp, clears
// namesWanted and returns false, and the fifth is refused as well.
TEST_F(RequestBuildersTest, NamesAreAskedThreeTimesThenGivenUpUntilAnAnswerCame) {
  session.namesReceived = false;
  session.namesRequestCount = 0;
  session.namesGivenUp = false;
  EXPECT_TRUE(session.requestEntityNames());
  EXPECT_TRUE(session.requestEntityNames());
  EXPECT_TRUE(session.requestEntityNames());
  session.namesWanted = true;
  EXPECT_FALSE(session.requestEntityNames());
  EXPECT_TRUE(session.namesGivenUp);
  EXPECT_FALSE(session.namesWanted);
  EXPECT_FALSE(session.requestEntityNames());
  // Waits until the server has seen the three 0x8A requests that went out.
  ASSERT_TRUE(map->waitForRequests(0x8A, 3));

  // The server's answers arrive: the limit is gone.
  ASSERT_TRUE(test::eventually([&] {
    session.pumpNetwork();
    return session.namesReceived;
  }));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(session.requestEntityNames());
}

// The confirm frame goes out for any id, but confirmFlags[0] is set only when an exchange is
// active and the id equals partnerId. The test tries no exchange, then the wrong id, then the
// match.
TEST_F(RequestBuildersTest, ExchangeConfirmMarksTheOwnOkOnlyForTheActivePartner) {
  ASSERT_TRUE(session.exchangeConfirm(601));
  EXPECT_EQ(session.exchange.confirmFlags[0], 0);
  session.exchange.active = true;
  session.exchange.partnerId = 602;
  ASSERT_TRUE(session.exchangeConfirm(601));
  EXPECT_EQ(session.exchange.confirmFlags[0], 0);
  ASSERT_TRUE(session.exchangeConfirm(602));
  EXPECT_EQ(session.exchange.confirmFlags[0], 1);
}

// A last argument of 1 makes buildSmallFrame write the two body bytes 5, 1, and 0 makes it write
// one zero byte; both frames end in three zero bytes with L = size - 3. cleanInviteName trims
// spaces and tabs, keeps at most 15 characters, and leaves bytes above 0x7F as they are.
TEST(RequestFrames, SmallFramesAndInvitationNames) {
  EXPECT_EQ(buildSmallFrame(0x08, 9, 5, 1, 1), (Bytes{0xAA, 0, 7, 0x08, 9, 5, 1, 0, 0, 0}));
  EXPECT_EQ(buildSmallFrame(0x13, 2, 0, 0, 0), (Bytes{0xAA, 0, 6, 0x13, 2, 0, 0, 0, 0}));
  EXPECT_EQ(cleanInviteName("  Bob\t"), "Bob");
  EXPECT_EQ(cleanInviteName(std::string(20, 'z')), std::string(15, 'z'));
  EXPECT_EQ(cleanInviteName("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");  // high bytes stay
  EXPECT_EQ(cleanInviteName(" \t "), "");
}

}  // namespace
}  // namespace tavrin::net
