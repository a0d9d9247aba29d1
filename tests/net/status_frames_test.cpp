// The own player's status frame (0x08), the throw prompt (0x4E), server text
// (0x58, with its stale-entity drop) and paper popups (0x1B, 0x35) through
// the dispatcher, once plain and once under a derived key, whose trailer is
// the longest: what each frame stores, and that the trailer never completes
// a block, a tail field or a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/game_session.h"
#include "tests/net/keyed_frames_test.h"
#include "tests/support/net/own_state_dump.h"
#include "tests/support/testserver/inventory_frames.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

using test::StatusTail;

StatusValues sampleValues() {
  StatusValues v;
  v.level = 99;
  v.nation = 3;
  v.totem = 250;
  v.vita = 1234567;
  v.maxVita = 2000000;
  v.mana = 0;
  v.maxMana = 70000;
  v.exp = 123456789;
  v.gold = 42;
  v.expPercent = 100;
  v.might = 1;
  v.will = 255;
  v.grace = 128;
  v.armorClass = -10;
  v.inventorySize = 60;
  return v;
}

StatusTail sampleTail() { return {2, true, true, true, 0x00120004u}; }

// Values no frame of these tests sends, so that a field left alone shows.
StatusValues untouchedValues() {
  StatusValues v;
  v.level = v.nation = v.totem = v.vita = v.maxVita = v.mana = v.maxMana = 7;
  v.exp = v.gold = v.expPercent = v.might = v.will = v.grace = v.armorClass = v.inventorySize = 7;
  return v;
}

// The values a status frame would leave: `base` with the blocks it holds
// taken from `v`.
StatusValues withBlocks(StatusValues base, const StatusValues& v, bool stats, bool gauges, bool wealth) {
  if (stats) {
    base.nation = v.nation;
    base.totem = v.totem;
    base.level = v.level;
    base.maxVita = v.maxVita;
    base.maxMana = v.maxMana;
    base.might = v.might;
    base.will = v.will;
    base.grace = v.grace;
    base.armorClass = v.armorClass;
    base.inventorySize = v.inventorySize;
  }
  if (gauges) {
    base.vita = v.vita;
    base.mana = v.mana;
  }
  if (wealth) {
    base.exp = v.exp;
    base.gold = v.gold;
    base.expPercent = v.expPercent;
  }
  return base;
}

class StatusFramesTest : public KeyedFramesTest {
 protected:
  // Every field a status frame may write set to a value no frame sends.
  void markStatus() {
    session.ignoreBlocking = false;
    session.screenBlackout = false;
    session.reversedControls = 7;
    session.newGift = false;
    session.newMail = false;
    session.playerFlags = 7;
    session.statusValid = false;
    session.statusValues = untouchedValues();
  }
};

// The blocks a flag names are read when whole; the tail is looked for after
// every block the flag names, whether or not the frame held it.
TEST_P(StatusFramesTest, BlocksAreReadWhenWholeAndShiftTheTail) {
  const StatusValues v = sampleValues();
  struct Case {
    const char* label;
    std::uint8_t flag;
    bool stats, gauges, wealth;
  };
  const Case cases[] = {
      {"no blocks", 0x08, false, false, false},     {"stats", 0x48, true, false, false},
      {"gauges", 0x28, false, true, false},         {"wealth", 0x18, false, false, true},
      {"stats and wealth", 0x58, true, false, true}, {"all three", 0x78, true, true, true},
      {"all three, ignore blocking", 0xF8, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    markStatus();
    feed(test::kStatusOpcode, test::statusBody(c.flag, v, sampleTail()));
    const StatusValues expected = withBlocks(untouchedValues(), v, c.stats, c.gauges, c.wealth);
    EXPECT_EQ(dump(session.statusValues), dump(expected));
    EXPECT_EQ(session.statusValid, c.stats || c.gauges || c.wealth);
    EXPECT_EQ(session.ignoreBlocking, (c.flag & 0x80) != 0);
    EXPECT_EQ(session.reversedControls, 2);
    EXPECT_TRUE(session.screenBlackout);
    EXPECT_TRUE(session.newGift);
    EXPECT_TRUE(session.newMail);
    EXPECT_EQ(session.playerFlags, 0x00120004u);
  }
}

// The frame of every block and the tail, cut after each byte: a block is
// taken only when all its bytes are in the body, each tail field only when
// its bytes are. The derived key's salt bytes follow the cut and must not be
// read as any of them.
TEST_P(StatusFramesTest, ACutFrameKeepsWhatItDoesNotHold) {
  const StatusValues v = sampleValues();
  const Bytes whole = test::statusBody(0x78, v, sampleTail());
  ASSERT_EQ(whole.size(), 58u);
  for (std::size_t cut = 1; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    markStatus();
    feed(test::kStatusOpcode, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    // Body offsets: stats 1..29, gauges 30..37, wealth 38..46, tail from 47.
    const StatusValues expected = withBlocks(untouchedValues(), v, cut >= 30, cut >= 38, cut >= 47);
    EXPECT_EQ(dump(session.statusValues), dump(expected));
    EXPECT_EQ(session.statusValid, cut >= 30);
    EXPECT_EQ(session.reversedControls, cut >= 48 ? 2 : 7);
    EXPECT_EQ(session.screenBlackout, cut >= 49);
    EXPECT_EQ(session.newGift, cut >= 53);
    EXPECT_EQ(session.newMail, cut >= 53);
    EXPECT_EQ(session.playerFlags, cut >= 58 ? 0x00120004u : 7u);
  }
}

TEST_P(StatusFramesTest, FlagFormsOfTheirOwn) {
  // 0x88: ignore blocking, and bit 3 reads the tail right after the flag.
  markStatus();
  feed(test::kStatusOpcode, test::statusBody(0x88, sampleValues(), {4, false, false, true, 9}));
  EXPECT_TRUE(session.ignoreBlocking);
  EXPECT_FALSE(session.statusValid);
  EXPECT_EQ(session.reversedControls, 4);
  EXPECT_TRUE(session.newMail);
  EXPECT_EQ(session.playerFlags, 9u);

  // Exactly 8 clears it again.
  feed(test::kStatusOpcode, test::statusBody(0x08, {}, sampleTail()));
  EXPECT_FALSE(session.ignoreBlocking);

  // Without bit 3 nothing but the blocking bit counts, whatever follows.
  markStatus();
  Bytes noBlocks = test::statusBody(0x78, sampleValues(), sampleTail());
  noBlocks[0] = 0xF0;
  const std::string before = dumpOwnState(session);
  feed(test::kStatusOpcode, noBlocks);
  EXPECT_TRUE(session.ignoreBlocking);
  session.ignoreBlocking = false;
  EXPECT_EQ(dumpOwnState(session), before);

  // 0x38 is the blackout form: bytes 28 and 29 and nothing else.
  markStatus();
  feed(test::kStatusOpcode, test::blackoutStatusBody(true, 3));
  EXPECT_TRUE(session.screenBlackout);
  EXPECT_EQ(session.reversedControls, 3);
  EXPECT_FALSE(session.statusValid);
  EXPECT_EQ(session.playerFlags, 7u);
  feed(test::kStatusOpcode, test::blackoutStatusBody(false, 0));
  EXPECT_FALSE(session.screenBlackout);
  EXPECT_EQ(session.reversedControls, 0);

  // A blackout frame that ends before byte 29, and one before byte 28.
  markStatus();
  session.screenBlackout = true;
  Bytes upTo28 = test::blackoutStatusBody(false, 5);
  upTo28.pop_back();
  feed(test::kStatusOpcode, upTo28);
  EXPECT_FALSE(session.screenBlackout);
  EXPECT_EQ(session.reversedControls, 7);
  session.screenBlackout = true;
  upTo28.pop_back();
  feed(test::kStatusOpcode, upTo28);
  EXPECT_TRUE(session.screenBlackout);
  EXPECT_EQ(session.reversedControls, 7);

  // 0x38 written as two blocks and a tail is still the blackout form: no
  // block is read.
  markStatus();
  feed(test::kStatusOpcode, test::statusBody(0x38, sampleValues(), sampleTail()));
  EXPECT_FALSE(session.statusValid);
  EXPECT_EQ(dump(session.statusValues), dump(untouchedValues()));
  EXPECT_EQ(session.playerFlags, 7u);

  // An empty body changes nothing.
  markStatus();
  expectUnchangedBy(test::kStatusOpcode, {}, dumpOwnState);
}

// 0x48 with a body ending at byte 20: the 29-byte block is not there, and
// the tail is looked for at 35, beyond the body, so nothing at all is read.
TEST_P(StatusFramesTest, AMissingBlockStillShiftsTheTail) {
  markStatus();
  Bytes body = test::statusBody(0x48, sampleValues(), sampleTail());
  body.resize(15);
  expectUnchangedBy(test::kStatusOpcode, body, dumpOwnState);
}

TEST_P(StatusFramesTest, ThrowPrompt) {
  feed(test::kThrowPromptOpcode, test::throwPromptBody(3));
  EXPECT_EQ(session.throwPromptValue, 3);
  EXPECT_EQ(session.throwPromptCounter, 1);
  feed(test::kThrowPromptOpcode, test::throwPromptBody(3));
  EXPECT_EQ(session.throwPromptCounter, 2);
  expectUnchangedBy(test::kThrowPromptOpcode, test::throwPromptBody(0), dumpOwnState);
  expectUnchangedBy(test::kThrowPromptOpcode, {}, dumpOwnState);
}

TEST_P(StatusFramesTest, ServerTextIsSanitisedAndCut) {
  struct Case {
    const char* label;
    std::string sent;
    std::string stored;
  };
  const std::string x4096(4096, 'x');
  const Case cases[] = {
      {"tab to space, control byte dropped", "a\tb\x01" "c", "a bc"},
      {"line feed kept, carriage return and DEL dropped", "one\r\ntwo\x7F", "one\ntwo"},
      {"bytes from 0x80 kept", "caf\xC3\xA9 \x80\xFF", "caf\xC3\xA9 \x80\xFF"},
      {"NUL dropped, text goes on", std::string("a\0b", 3), "ab"},
      {"empty", "", ""},
      {"4096 bytes", x4096, x4096},
      {"cut to 4096", x4096 + "yz", x4096},
      {"cut after the sanitising", std::string(100, '\x02') + x4096 + "tail", x4096},
  };
  int accepted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    feed(test::kServerTextOpcode, test::serverTextBody(c.sent, 9));
    ++accepted;
    EXPECT_EQ(session.serverText, c.stored);
    EXPECT_EQ(session.serverTextCounter, accepted);
    EXPECT_EQ(session.serverTextAccepted, accepted);
    EXPECT_EQ(session.serverTextPackets, accepted);
    EXPECT_EQ(session.serverTextRejected, 0);
  }
}

TEST_P(StatusFramesTest, AServerTextThatDoesNotFitIsCountedAsRejected) {
  feed(test::kServerTextOpcode, test::serverTextBody("kept"));
  const Bytes overstated = [] {
    Bytes body = test::serverTextBody("abc");
    body[2] = 4;  // one byte more than the body holds: the trailer must not supply it
    return body;
  }();
  const std::vector<Bytes> bodies = {overstated, Bytes{1}, Bytes{1, 0}};
  int rejected = 0;
  for (const Bytes& body : bodies) {
    feed(test::kServerTextOpcode, body);
    ++rejected;
    EXPECT_EQ(session.serverText, "kept");
    EXPECT_EQ(session.serverTextCounter, 1);
    EXPECT_EQ(session.serverTextAccepted, 1);
    EXPECT_EQ(session.serverTextRejected, rejected);
    EXPECT_EQ(session.serverTextPackets, 1 + rejected);
  }
  // An empty body is no server text packet at all.
  expectUnchangedBy(test::kServerTextOpcode, {}, dumpOwnState);
}

// Byte 5 = 0 drops the monsters, NPCs and items that the last entity list
// did not name; players stay.
TEST_P(StatusFramesTest, TheStaleDropErasesEntitiesTheLastListLeftOut) {
  feed(0x05, test::ownIdBody(4242));
  feed(0x15, test::mapInfoBody(7, 60, 40, "Meadow", 3));
  feed(0x04, test::positionBody(20, 15));
  feed(0x07, test::entityListBody({{501, 1, 21, 15, 12, 0, 2, 0, "Wolf"},
                                   {502, 2, 22, 15, 30, 0, 2, 0, "Guard"},
                                   {503, 3, 23, 15, 40, 0, 2, 0, ""}}));
  test::WorldPlayer player;
  player.id = 601;
  player.x = 19;
  player.y = 15;
  player.name = "Alda";
  feed(0x33, test::appearBody(player));
  feed(0x07, test::entityListBody({{502, 2, 22, 15, 30, 0, 2, 0, "Guard"}}));
  ASSERT_EQ(session.entities.size(), 4u);

  feed(test::kServerTextOpcode, test::staleEntityDropBody());
  EXPECT_EQ(session.entities.count(501), 0u);
  EXPECT_EQ(session.entities.count(503), 0u);
  EXPECT_EQ(session.entities.count(502), 1u);
  EXPECT_EQ(session.entities.count(601), 1u);
  EXPECT_EQ(session.serverTextPackets, 1);
  EXPECT_EQ(session.serverTextStaleDrops, 1);
  EXPECT_EQ(session.serverTextCounter, 0);
  EXPECT_EQ(session.serverTextAccepted + session.serverTextRejected, 0);

  // After a new list every named entity is current; a drop keeps them all.
  feed(0x07, test::entityListBody({{502, 2, 22, 15, 30, 0, 2, 0, "Guard"}, {504, 1, 24, 15, 12, 0, 2, 0, "Bat"}}));
  feed(test::kServerTextOpcode, test::staleEntityDropBody());
  EXPECT_EQ(session.entities.size(), 3u);
  EXPECT_EQ(session.serverTextStaleDrops, 2);
}

PaperText paper(std::uint8_t mode, std::uint8_t slot, std::uint8_t columns, std::uint8_t rows, std::string text) {
  return {mode, slot, columns, rows, std::move(text)};
}

TEST_P(StatusFramesTest, PapersAreStoredWhenTheirTextFits) {
  struct Case {
    const char* label;
    std::uint8_t opcode;
    Bytes body;
    PaperText expected;
  };
  // As long as a frame under a derived key can carry.
  const std::string long_(kMaxFrameBody - 3 - 6, 'p');
  const Case cases[] = {
      {"editable", test::kEditablePaperOpcode, test::editablePaperBody(paper(9, 12, 40, 20, "Dear Alda,\nhello.")),
       paper(2, 12, 40, 20, "Dear Alda,\nhello.")},
      {"editable in slot 51", test::kEditablePaperOpcode, test::editablePaperBody(paper(0, 51, 1, 1, "")),
       paper(2, 51, 1, 1, "")},
      {"read-only", test::kReadOnlyPaperOpcode, test::readOnlyPaperBody(paper(0, 33, 60, 30, "Notice")),
       paper(1, 0, 60, 30, "Notice")},
      {"read-only, longest text", test::kReadOnlyPaperOpcode, test::readOnlyPaperBody(paper(0, 0, 2, 3, long_)),
       paper(1, 0, 2, 3, long_)},
  };
  int counter = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    feed(c.opcode, c.body);
    EXPECT_EQ(session.paperCounter, ++counter);
    EXPECT_EQ(dump(session.paper), dump(c.expected));
  }
}

TEST_P(StatusFramesTest, AMalformedOrCutPaperChangesNothing) {
  feed(test::kReadOnlyPaperOpcode, test::readOnlyPaperBody(paper(0, 0, 5, 5, "old")));
  Bytes overstated = test::editablePaperBody(paper(0, 3, 5, 5, "abc"));
  overstated[5] = 4;  // the text's length, one more than the body holds
  const std::vector<std::pair<std::uint8_t, Bytes>> malformed = {
      {test::kEditablePaperOpcode, test::editablePaperBody(paper(0, 52, 5, 5, "slot 52"))},
      {test::kEditablePaperOpcode, test::editablePaperBody(paper(0, 255, 5, 5, "slot 255"))},
      {test::kEditablePaperOpcode, overstated},
      {test::kReadOnlyPaperOpcode, [&] {
         Bytes b = overstated;
         b[0] = 0;
         return b;
       }()},
  };
  for (const auto& [opcode, body] : malformed) expectUnchangedBy(opcode, body, dumpOwnState);
  expectCutsChangeNothing(test::kEditablePaperOpcode, test::editablePaperBody(paper(0, 3, 5, 5, "abc")), 0,
                          dumpOwnState);
  expectCutsChangeNothing(test::kReadOnlyPaperOpcode, test::readOnlyPaperBody(paper(0, 0, 5, 5, "abc")), 0,
                          dumpOwnState);
}

INSTANTIATE_TEST_SUITE_P(Keys, StatusFramesTest, ::testing::Bool(), keyedFramesName);

}  // namespace
}  // namespace tavrin::net
