// The dispatcher's frame loop and its world and entity opcodes, fed from
// hand-built frames without a network.
#include <gtest/gtest.h>

#include "client/net/game_session.h"
#include "client/net/map_limits.h"
#include "client/net/packet_cipher.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::net {
namespace {

using test::clientBoundFrame;
using test::WorldEntity;
using test::WorldPlayer;

class DispatchTest : public ::testing::Test {
 protected:
  // Appends a frame as the server would send it and dispatches.
  void feed(std::uint8_t opcode, const Bytes& body) {
    const std::string* table = session.keyTable ? &*session.keyTable : nullptr;
    feedBytes(clientBoundFrame(table, opcode, body, sequence++));
  }
  void feedBytes(const Bytes& bytes) {
    session.receiveBuffer.insert(session.receiveBuffer.end(), bytes.begin(), bytes.end());
    session.dispatchPackets();
  }
  // The own player at (20, 15) on map 7, entities listed around it.
  void enterWorld() {
    feed(0x05, test::ownIdBody(4242));
    feed(0x15, test::mapInfoBody(7, 60, 40, "Meadow", 3));
    feed(0x04, test::positionBody(20, 15));
  }

  GameSession session;
  std::uint8_t sequence = 0;
};

TEST_F(DispatchTest, FrameLoopKeepsAnIncompleteTailAndDropsAStreamOutOfStep) {
  const Bytes position = clientBoundFrame(nullptr, 0x04, test::positionBody(3, 4));
  // Two whole frames and the first two bytes of a third.
  Bytes stream = position;
  stream.insert(stream.end(), position.begin(), position.end());
  stream.insert(stream.end(), position.begin(), position.begin() + 2);
  feedBytes(stream);
  EXPECT_EQ(session.positionCounter, 2);
  EXPECT_EQ(session.receiveBuffer, Bytes(position.begin(), position.begin() + 2));

  // The rest of the third frame completes it.
  feedBytes(Bytes(position.begin() + 2, position.end()));
  EXPECT_EQ(session.positionCounter, 3);
  EXPECT_TRUE(session.receiveBuffer.empty());

  // A frame cut in its body stays whole in the buffer.
  feedBytes(Bytes(position.begin(), position.end() - 1));
  EXPECT_EQ(session.receiveBuffer.size(), position.size() - 1);
  EXPECT_EQ(session.positionCounter, 3);
  session.receiveBuffer.clear();

  // 0xAA 00 00 is an empty frame of opcode 0, consumed.
  feedBytes({0xAA, 0x00, 0x00});
  EXPECT_TRUE(session.receiveBuffer.empty());

  // A byte other than 0xAA where a frame should start loses everything.
  Bytes bad{0x55};
  bad.insert(bad.end(), position.begin(), position.end());
  feedBytes(bad);
  EXPECT_TRUE(session.receiveBuffer.empty());
  EXPECT_EQ(session.positionCounter, 3);
}

TEST_F(DispatchTest, OwnIdPositionMapInfoAndReadiness) {
  enterWorld();
  EXPECT_TRUE(session.ownIdKnown);
  EXPECT_EQ(session.ownEntityId, 4242u);
  EXPECT_TRUE(session.positionKnown);
  EXPECT_EQ(session.playerX, 20);
  EXPECT_EQ(session.playerY, 15);
  EXPECT_TRUE(session.viewCentreKnown);
  EXPECT_EQ(session.viewCentreX, 20);
  EXPECT_TRUE(session.mapInfoValid);
  EXPECT_EQ(session.mapId, 7);
  EXPECT_EQ(session.mapWidth, 60);
  EXPECT_EQ(session.mapHeight, 40);
  EXPECT_EQ(session.mapName, "Meadow");
  EXPECT_EQ(session.mapLight, 3);
  EXPECT_EQ(session.mapChangeCounter, 1);
  EXPECT_TRUE(session.namesWanted);

  feed(0x1E, {});
  EXPECT_TRUE(session.readyFlag);
  // Without a map session the ready notice of 0x49 cannot go out.
  feed(0x49, {});
  EXPECT_FALSE(session.readyNoticeSent);

  // A map info too short for its name keeps the old name and light but still
  // changes the map.
  Bytes shortInfo = test::mapInfoBody(8, 10, 10, "Far Away Place", 1);
  shortInfo.resize(9 + 6);
  feed(0x15, shortInfo);
  EXPECT_EQ(session.mapId, 8);
  EXPECT_EQ(session.mapName, "Meadow");
  EXPECT_EQ(session.mapChangeCounter, 2);
  EXPECT_FALSE(session.viewCentreKnown);
}

TEST_F(DispatchTest, ShortFramesChangeNothing) {
  struct Case {
    std::uint8_t opcode;
    std::size_t bodySize;  // below the handler's minimum
  };
  // Bodies well short of each handler's minimum; the exact bounds, under
  // both keys, are in world_frame_lengths_test.cpp.
  const Case cases[] = {{0x04, 0}, {0x05, 0}, {0x15, 5},  {0x06, 3}, {0x0C, 5},
                        {0x13, 6}, {0x33, 40}, {0x8C, 0}, {0x67, 1}, {0xF1, 12}};
  for (const Case& c : cases) {
    GameSession fresh;
    const Bytes frame = clientBoundFrame(nullptr, c.opcode, Bytes(c.bodySize, 0x01));
    fresh.receiveBuffer = frame;
    fresh.dispatchPackets();
    EXPECT_FALSE(fresh.positionKnown || fresh.ownIdKnown) << int(c.opcode);
    EXPECT_EQ(fresh.mapChangeCounter, 0) << int(c.opcode);
    EXPECT_TRUE(fresh.mapRegions.empty()) << int(c.opcode);
    EXPECT_EQ(fresh.entityListGeneration, 0) << int(c.opcode);
    EXPECT_TRUE(fresh.hitNotices.empty()) << int(c.opcode);
    EXPECT_TRUE(fresh.entities.empty()) << int(c.opcode);
    EXPECT_FALSE(fresh.ownLookChanged) << int(c.opcode);
    EXPECT_EQ(fresh.cutsceneCounter + fresh.timerCounter + fresh.shakeCounter, 0) << int(c.opcode);
    EXPECT_FALSE(fresh.mapTransferReady) << int(c.opcode);
    EXPECT_TRUE(fresh.receiveBuffer.empty()) << int(c.opcode);
  }
}

TEST_F(DispatchTest, EntityListKindsSpritesAndViewRange) {
  enterWorld();
  std::vector<WorldEntity> list = {
      {501, 1, 22, 15, 12, 3, 1, 3, ""},   // monster with 3 extra records (27 bytes)
      {502, 2, 18, 13, 40, 0, 6, 0, ""},   // NPC, direction keeps its low 2 bits
      {503, 3, 21, 17, 7, 1, 0, 0, ""},    // ground item
      {504, 1, 42, 35, 9, 0, 2, 0, ""},    // exactly 22 columns and 20 rows away: in view
      {505, 1, 43, 15, 9, 0, 2, 0, ""},    // 23 columns away: out of view
      {4242, 1, 20, 15, 9, 0, 2, 0, ""},   // the own id is skipped
  };
  feed(0x07, test::entityListBody(list));
  EXPECT_EQ(session.entityListGeneration, 1);
  ASSERT_EQ(session.entities.size(), 4u);
  const SessionEntity& monster = session.entities.at(501);
  EXPECT_EQ(monster.kind, 1);
  EXPECT_EQ(monster.sprite, 12);
  EXPECT_EQ(monster.spriteDye, 3);
  EXPECT_EQ(monster.direction, 1);
  EXPECT_EQ(monster.walkSpeed, 80);
  EXPECT_TRUE(monster.shown);
  EXPECT_EQ(monster.listGeneration, 1);
  EXPECT_EQ(session.entities.at(502).kind, 2);
  EXPECT_EQ(session.entities.at(502).direction, 2);
  EXPECT_EQ(session.entities.at(503).kind, 3);
  EXPECT_EQ(session.entities.at(503).sprite, 7);
  EXPECT_EQ(session.entities.count(504), 1u);
  EXPECT_EQ(session.entities.count(505), 0u);

  // An empty list still counts.
  feed(0x07, test::entityListBody({}));
  EXPECT_EQ(session.entityListGeneration, 2);
}

// A list whose later record is cut short by the frame's end keeps the
// records before the cut: the entities listed, the names given. A names
// answer counts as answered whatever it held. The cut record's bytes with
// the trailer after them would make it whole: the trailer must not.
TEST_F(DispatchTest, AListCutShortKeepsTheRecordsBeforeTheCut) {
  struct Case {
    const char* name;
    std::uint8_t opcode;
    std::size_t whole;    // records before the cut one
    bool cutInExtras;     // 0x07: the cut record is a monster whose extra records run past the frame
  };
  const Case cases[] = {
      {"entities, cut in the first", 0x07, 0, false},   {"entities, cut in the second", 0x07, 1, false},
      {"entities, cut in the third", 0x07, 2, false},   {"entities, third's extras cut", 0x07, 2, true},
      {"names, cut in the first", 0x8A, 0, false},      {"names, cut in the second", 0x8A, 1, false},
      {"names, cut in the third", 0x8A, 2, false},
  };
  const std::uint32_t ids[] = {501, 502, 503};
  enterWorld();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.entities.clear();
    session.entityNames.clear();
    const int generation = session.entityListGeneration;
    session.namesReceived = false;
    session.namesWanted = true;
    session.namesGivenUp = true;
    session.namesRequestCount = 3;
    Bytes body;
    std::size_t cutAt = 0;
    if (c.opcode == 0x07) {
      std::vector<WorldEntity> list;
      for (std::size_t k = 0; k < 3; ++k) {
        const int extras = (c.cutInExtras && k == c.whole) ? 2 : 0;
        list.push_back({ids[k], 1, 21, 14 + static_cast<int>(k), 5, 0, 2, extras, ""});
      }
      body = test::entityListBody(list);
      // 12 bytes of the cut record (15 with the trailer), or its fixed part
      // and 5 of its 8 extra bytes.
      cutAt = 2 + 15 * c.whole + (c.cutInExtras ? 15 + 5 : 12);
    } else {
      body = test::namesBody({{ids[0], "Rat"}, {ids[1], "Bat"}, {ids[2], "Cat"}});
      cutAt = 2 + 8 * c.whole + 6;  // id, length and one letter of 3 (8 with the trailer)
    }
    body.resize(cutAt);
    feed(c.opcode, body);
    for (std::size_t k = 0; k < 3; ++k) {
      const bool kept = k < c.whole;
      if (c.opcode == 0x07) {
        EXPECT_EQ(session.entities.count(ids[k]), kept ? 1u : 0u) << "record " << k;
      } else {
        EXPECT_EQ(session.entityNames.count(ids[k]), kept ? 1u : 0u) << "record " << k;
      }
    }
    if (c.opcode == 0x07) {
      EXPECT_EQ(session.entityListGeneration, generation + 1);
      const auto first = session.entities.find(ids[0]);
      if (first != session.entities.end()) EXPECT_EQ(first->second.listGeneration, generation + 1);
    } else {
      const auto first = session.entityNames.find(ids[0]);
      if (first != session.entityNames.end()) EXPECT_EQ(first->second, "Rat");
      EXPECT_TRUE(session.namesReceived);
      EXPECT_FALSE(session.namesWanted);
      EXPECT_FALSE(session.namesGivenUp);
      EXPECT_EQ(session.namesRequestCount, 0);
    }
  }
}

TEST_F(DispatchTest, StepsTurnsActionsRemovalsAndDeaths) {
  enterWorld();
  feed(0x07, test::entityListBody({{501, 1, 22, 15, 12, 3, 1, 0, ""}}));

  feed(0x0C, test::entityStepBody(501, 22, 15, 3));
  SessionEntity& rat = session.entities.at(501);
  EXPECT_EQ(rat.fromTileX, 22);
  EXPECT_EQ(rat.tileX, 21);
  EXPECT_EQ(rat.tileY, 15);
  EXPECT_EQ(rat.direction, 3);
  EXPECT_EQ(rat.moveCount, 1);

  Bytes turn = test::ownIdBody(501);
  turn.push_back(0x06);  // low two bits: 2
  feed(0x11, turn);
  EXPECT_EQ(session.entities.at(501).direction, 2);

  Bytes action = test::ownIdBody(501);
  action.insert(action.end(), {4, 0, 0});  // action 4, speed 0 -> 27
  feed(0x1A, action);
  EXPECT_EQ(session.entities.at(501).action, 4);
  EXPECT_DOUBLE_EQ(session.entities.at(501).actionSeconds, 27 / 60.0);

  // The own id: an action and a server-imposed turn.
  Bytes ownAction = test::ownIdBody(4242);
  ownAction.insert(ownAction.end(), {1, 0, 30});
  feed(0x1A, ownAction);
  EXPECT_EQ(session.ownAction, 1);
  EXPECT_EQ(session.ownActionSpeed, 30);
  EXPECT_EQ(session.ownActionCounter, 1);
  Bytes ownTurn = test::ownIdBody(4242);
  ownTurn.push_back(1);
  feed(0x11, ownTurn);
  EXPECT_TRUE(session.pendingDirectionSet);
  EXPECT_EQ(session.pendingDirection, 1);
  // With two own turns pending the echo takes one and imposes nothing.
  session.pendingDirectionSet = false;
  session.pendingTurnCount = 2;
  session.pendingTurnTimeout = 2.0;
  ownTurn.back() = 3;
  feed(0x11, ownTurn);
  EXPECT_EQ(session.ownAppearance.direction, 3);
  EXPECT_EQ(session.pendingTurnCount, 1);
  EXPECT_FALSE(session.pendingDirectionSet);
  EXPECT_DOUBLE_EQ(session.pendingTurnTimeout, 2.0);

  // A death queues the death animation and remembers where it was.
  feed(0x5F, test::entityRemovalBody(501));
  EXPECT_EQ(session.entities.count(501), 0u);
  ASSERT_EQ(session.deathEvents.size(), 1u);
  EXPECT_EQ(session.deathEvents[0].sprite, 12);
  EXPECT_EQ(session.deathEvents[0].tileX, 21);
  ASSERT_EQ(session.removedEntities.size(), 1u);
  EXPECT_EQ(session.removedEntities[0].id, 501u);

  // An effect on the removed entity plays where it was removed.
  Bytes effect = test::ownIdBody(501);
  effect.insert(effect.end(), {0x00, 0x09, 0xFF, 0xFE});
  feed(0x29, effect);
  ASSERT_EQ(session.effectEvents.size(), 1u);
  EXPECT_TRUE(session.effectEvents[0].fallbackKnown);
  EXPECT_EQ(session.effectEvents[0].fallbackX, 21);
  EXPECT_EQ(session.effectEvents[0].repeatCount, -2);

  // Only the last 32 removals are kept.
  for (std::uint32_t id = 1000; id < 1040; ++id) {
    feed(0x07, test::entityListBody({{id, 1, 20, 16, 1, 0, 0, 0, ""}}));
    feed(0x0E, test::entityRemovalBody(id));
  }
  EXPECT_EQ(session.removedEntities.size(), 32u);
  EXPECT_EQ(session.removedEntities.front().id, 1008u);
}

TEST_F(DispatchTest, AppearAndLookForOthersAndTheOwnPlayer) {
  enterWorld();
  WorldPlayer other;
  other.id = 601;
  other.x = 24;
  other.y = 16;
  other.direction = 3;
  other.walkSpeed = 95;
  other.weapon = 0x0102;
  other.name = "Wanderer";
  feed(0x33, test::appearBody(other));
  ASSERT_EQ(session.entities.count(601), 1u);
  const SessionEntity& w = session.entities.at(601);
  EXPECT_EQ(w.kind, 0);
  EXPECT_EQ(w.name, "Wanderer");
  EXPECT_EQ(w.nameColour, 1);
  EXPECT_EQ(w.walkSpeed, 95);
  EXPECT_EQ(w.weapon, 0x0102);
  EXPECT_EQ(w.shield, -1);
  EXPECT_EQ(w.face, 3);
  EXPECT_EQ(w.direction, 3);
  EXPECT_EQ(w.tileX, 24);

  // The own appear packet sets the shown name and keeps the first own name.
  WorldPlayer own;
  own.id = 4242;
  own.name = "Hero";
  session.ownName.clear();
  feed(0x33, test::appearBody(own));
  EXPECT_EQ(session.ownName, "Hero");
  own.name = "Hero the Brave";
  feed(0x33, test::appearBody(own));
  EXPECT_EQ(session.ownName, "Hero");
  EXPECT_EQ(session.ownShownName, "Hero the Brave");
  EXPECT_TRUE(session.ownLookChanged);
  EXPECT_EQ(session.entities.count(4242), 0u);

  // A name with a byte outside printable ASCII is no name.
  WorldPlayer odd = other;
  odd.id = 602;
  odd.name = std::string("Ba\x01d", 4);
  feed(0x33, test::appearBody(odd));
  EXPECT_TRUE(session.entities.at(602).name.empty());

  // Look 0x1D in monster form, for a known entity.
  Bytes look = test::ownIdBody(601);
  look.insert(look.end(), {0, 0, 4, 0x80, 0x21, 5});  // bytes 9..14: state 4, sprite 0x8021, dye 5
  feed(0x1D, look);
  EXPECT_EQ(session.entities.at(601).kind, 1);
  EXPECT_EQ(session.entities.at(601).sprite, 0x21);
  EXPECT_EQ(session.entities.at(601).spriteDye, 5);
}

TEST_F(DispatchTest, EveryLookValueTheTestServerWritesArrivesInItsOwnField) {
  // Distinct values, so a value written at another field's offset shows.
  struct Field {
    const char* name;
    int WorldPlayer::*written;
    int SessionEntity::*entity;
    int OwnAppearance::*own;
    int value;
  };
  const Field fields[] = {
      {"gender", &WorldPlayer::gender, &SessionEntity::gender, &OwnAppearance::gender, 1},
      {"bodyCode", &WorldPlayer::bodyCode, &SessionEntity::bodyCode, &OwnAppearance::bodyCode, 10002},
      {"bodyDye", &WorldPlayer::bodyDye, &SessionEntity::bodyDye, &OwnAppearance::bodyDye, 11},
      {"face", &WorldPlayer::face, &SessionEntity::face, &OwnAppearance::face, 202},
      {"faceDye", &WorldPlayer::faceDye, &SessionEntity::faceDye, &OwnAppearance::faceDye, 12},
      {"hair", &WorldPlayer::hair, &SessionEntity::hair, &OwnAppearance::hair, 3},
      {"hairDye", &WorldPlayer::hairDye, &SessionEntity::hairDye, &OwnAppearance::hairDye, 13},
      {"skinTone", &WorldPlayer::skinTone, &SessionEntity::skinTone, &OwnAppearance::skinTone, 4},
      {"weapon", &WorldPlayer::weapon, &SessionEntity::weapon, &OwnAppearance::weapon, 20001},
      {"weaponDye", &WorldPlayer::weaponDye, &SessionEntity::weaponDye, &OwnAppearance::weaponDye, 14},
      {"shield", &WorldPlayer::shield, &SessionEntity::shield, &OwnAppearance::shield, 5},
      {"shieldDye", &WorldPlayer::shieldDye, &SessionEntity::shieldDye, &OwnAppearance::shieldDye, 15},
      {"helmet", &WorldPlayer::helmet, &SessionEntity::helmet, &OwnAppearance::helmet, 6},
      {"helmetDye", &WorldPlayer::helmetDye, &SessionEntity::helmetDye, &OwnAppearance::helmetDye, 16},
      {"faceDeco", &WorldPlayer::faceDeco, &SessionEntity::faceDeco, &OwnAppearance::faceDeco, 7},
      {"faceDecoDye", &WorldPlayer::faceDecoDye, &SessionEntity::faceDecoDye, &OwnAppearance::faceDecoDye, 17},
      {"faceDeco2", &WorldPlayer::faceDeco2, &SessionEntity::faceDeco2, &OwnAppearance::faceDeco2, 8},
      {"faceDeco2Dye", &WorldPlayer::faceDeco2Dye, &SessionEntity::faceDeco2Dye, &OwnAppearance::faceDeco2Dye, 18},
      {"hairDeco", &WorldPlayer::hairDeco, &SessionEntity::hairDeco, &OwnAppearance::hairDeco, 10009},
      {"hairDecoDye", &WorldPlayer::hairDecoDye, &SessionEntity::hairDecoDye, &OwnAppearance::hairDecoDye, 19},
      {"mantle", &WorldPlayer::mantle, &SessionEntity::mantle, &OwnAppearance::mantle, 9},
      {"mantleDye", &WorldPlayer::mantleDye, &SessionEntity::mantleDye, &OwnAppearance::mantleDye, 21},
      {"neck", &WorldPlayer::neck, &SessionEntity::neck, &OwnAppearance::neck, 10},
      {"neckDye", &WorldPlayer::neckDye, &SessionEntity::neckDye, &OwnAppearance::neckDye, 22},
      {"shoes", &WorldPlayer::shoes, &SessionEntity::shoes, &OwnAppearance::shoes, 2},
      {"shoesDye", &WorldPlayer::shoesDye, &SessionEntity::shoesDye, &OwnAppearance::shoesDye, 23},
  };
  enterWorld();
  WorldPlayer other;
  other.id = 601;
  other.x = 24;
  other.y = 16;
  other.name = "Wanderer";
  WorldPlayer own = other;
  own.id = 4242;
  own.name = "Hero";
  for (const Field& f : fields) {
    other.*f.written = f.value;
    own.*f.written = f.value;
  }
  feed(0x33, test::appearBody(other));
  feed(0x33, test::appearBody(own));
  ASSERT_EQ(session.entities.count(601), 1u);
  for (const Field& f : fields) {
    EXPECT_EQ(session.entities.at(601).*f.entity, f.value) << f.name;
    EXPECT_EQ(session.ownAppearance.*f.own, f.value) << f.name;
  }
  EXPECT_EQ(session.entities.at(601).name, "Wanderer") << "the look moved the name";

  // Left at their defaults, the worn parts and the weapon are none.
  WorldPlayer plain;
  plain.id = 602;
  plain.x = 23;
  plain.y = 16;
  feed(0x33, test::appearBody(plain));
  const SessionEntity& p = session.entities.at(602);
  for (const int part :
       {p.weapon, p.shield, p.helmet, p.faceDeco, p.faceDeco2, p.hairDeco, p.mantle, p.neck, p.shoes}) {
    EXPECT_EQ(part, -1);
  }
}

TEST_F(DispatchTest, AnEntityNamedTheOwnIdLaterStopsBeingAnEntity) {
  // The server lists another player, then says that id is the player's own
  // (a second own id frame): the player is not kept as an entity too.
  enterWorld();
  WorldPlayer other;
  other.id = 601;
  other.x = 22;
  other.y = 15;
  other.name = "Wanderer";
  feed(0x33, test::appearBody(other));
  feed(0x07, test::entityListBody({{501, 1, 21, 15, 12, 0, 2, 0, "Rat"}}));
  ASSERT_EQ(session.entities.count(601), 1u);

  feed(0x05, test::ownIdBody(601));
  EXPECT_EQ(session.ownEntityId, 601u);
  EXPECT_EQ(session.entities.count(601), 0u);
  EXPECT_EQ(session.entities.count(501), 1u);
  // Its later frames are the own player's, as for any own id.
  feed(0x0C, test::entityStepBody(601, 22, 15, 1));
  feed(0x33, test::appearBody(other));
  EXPECT_EQ(session.entities.count(601), 0u);
}

TEST_F(DispatchTest, NamesHitsSoundsTimersShakeAndCutscenes) {
  enterWorld();
  feed(0x07, test::entityListBody({{501, 1, 22, 15, 12, 3, 1, 0, ""}, {502, 2, 18, 13, 40, 0, 2, 0, ""}}));
  EXPECT_TRUE(session.namesWanted);
  feed(0x8A, test::namesBody({{501, "Rat"}, {502, ""}, {777, "Ghost"}}));
  EXPECT_EQ(session.entities.at(501).name, "Rat");
  EXPECT_TRUE(session.entities.at(502).name.empty());
  EXPECT_EQ(session.entityNames.at(777), "Ghost");
  EXPECT_TRUE(session.namesReceived);
  EXPECT_FALSE(session.namesWanted);

  Bytes hit = test::ownIdBody(501);
  hit.insert(hit.end(), {0xFF, 150, 0, 0, 0, 42});
  feed(0x13, hit);
  Bytes zeroHit = test::ownIdBody(501);
  zeroHit.insert(zeroHit.end(), {0, 50, 0, 0, 0, 0});
  feed(0x13, zeroHit);
  ASSERT_EQ(session.hitNotices.size(), 1u);
  EXPECT_TRUE(session.hitNotices[0].critical);
  EXPECT_EQ(session.hitNotices[0].hpPercent, 100);
  EXPECT_EQ(session.hitNotices[0].amount, 42u);
  EXPECT_TRUE(session.hitNotices[0].positionKnown);
  EXPECT_EQ(session.hitNotices[0].tileX, 22);

  feed(0x19, {1, 0, 0x00, 0x2A, 0, 0});  // music sub-type 1
  EXPECT_TRUE(session.musicChanged);
  EXPECT_EQ(session.musicId, 42);
  session.musicChanged = false;
  feed(0x19, test::musicBody(300));  // the test server's music request
  EXPECT_TRUE(session.musicChanged);
  EXPECT_EQ(session.musicId, 300);
  feed(0x19, {3, 0, 0x01, 0x98});  // sound 408
  feed(0x19, {3, 0, 0x00, 0x00});  // sound 0 dropped
  ASSERT_EQ(session.soundEvents.size(), 1u);
  EXPECT_EQ(session.soundEvents[0].soundId, 408);

  feed(0x67, {7, 0, 0, 0, 30});
  EXPECT_EQ(session.timerMode, 0);
  EXPECT_EQ(session.timerSeconds, 30u);
  EXPECT_EQ(session.timerCounter, 1);

  feed(0x8B, {9, 0x01, 0xF4});
  EXPECT_EQ(session.shakeAmplitude, 9);
  EXPECT_EQ(session.shakeMillis, 500);

  feed(0x8C, {3, 0, 0, 7, 0, 5});
  EXPECT_EQ(session.cutsceneCue.sceneId, 3);
  EXPECT_FALSE(session.cutsceneCue.skippable);
  EXPECT_EQ(session.cutsceneCue.dimPercent, 100);
  EXPECT_EQ(session.cutsceneCue.boxPercent, 10);

  feed(0x51, {0});
  EXPECT_TRUE(session.movementLocked);
  feed(0x51, {1});
  EXPECT_FALSE(session.movementLocked);
  EXPECT_EQ(session.movementLockCounter, 1);

  feed(0x8D, {2});
  EXPECT_EQ(session.diagnosticsLevel, 2);
}

TEST_F(DispatchTest, MapRegionsAndMapFileTransfers) {
  Bytes region{0};
  appendU16(region, 5);
  appendU16(region, 6);
  region.insert(region.end(), {2, 1});
  for (int i = 0; i < 2; ++i) {
    appendU16(region, static_cast<std::uint16_t>(100 + i));
    appendU16(region, 1);
    appendU16(region, static_cast<std::uint16_t>(200 + i));
  }
  feed(0x06, region);
  ASSERT_EQ(session.mapRegions.size(), 1u);
  EXPECT_EQ(session.mapRegions[0].cells, (std::vector<int>{100, 1, 200, 101, 1, 201}));
  region.resize(region.size() - 4);
  feed(0x06, region);
  EXPECT_EQ(session.mapRegions.size(), 1u);

  auto chunk = [](int id, std::uint32_t flag, int index, int count, const Bytes& data) {
    return test::mapTransferChunkBody(id, flag, 77, index, count, data);
  };
  // Chunks before chunk 0 are dropped; the transfer completes after chunk 0
  // and as many chunks as announced.
  feed(0xF1, chunk(9, 1, 1, 3, {1, 1}));
  feed(0xF1, chunk(9, 1, 0, 3, {0, 0}));
  feed(0xF1, chunk(8, 1, 1, 3, {8, 8}));  // another map: ignored
  feed(0xF1, chunk(9, 1, 1, 3, {1, 1}));
  EXPECT_FALSE(session.mapTransferReady);
  feed(0xF1, chunk(9, 1, 2, 3, {2}));
  ASSERT_TRUE(session.mapTransferReady);
  EXPECT_EQ(session.mapTransferMapId, 9);
  EXPECT_EQ(session.mapTransferValue, 77u);
  EXPECT_FALSE(session.mapTransferUnchanged);
  EXPECT_EQ(session.mapTransferData, (Bytes{0, 0, 1, 1, 2}));

  session.mapTransferReady = false;
  feed(0xF1, chunk(9, 0, 0, 0, {}));
  EXPECT_TRUE(session.mapTransferReady);
  EXPECT_TRUE(session.mapTransferUnchanged);
  EXPECT_TRUE(session.mapTransferData.empty());
}

TEST_F(DispatchTest, MapFileTransferPastTheMapSizeLimitIsDropped) {
  const Bytes big(60000, 0x11);
  auto chunk = [&](int index, int count) { return test::mapTransferChunkBody(4, 1, 5, index, count, big); };
  const int needed = static_cast<int>(kMaxMapFileBytes / big.size()) + 1;  // one chunk too many
  for (int i = 0; i < needed; ++i) feed(0xF1, chunk(i, needed));
  EXPECT_FALSE(session.mapTransferReady);
  EXPECT_TRUE(session.mapTransferBuffer.empty());
  // A transfer that fits still completes afterwards.
  feed(0xF1, chunk(0, 2));
  feed(0xF1, chunk(1, 2));
  ASSERT_TRUE(session.mapTransferReady);
  EXPECT_EQ(session.mapTransferData.size(), 2 * big.size());
}

TEST_F(DispatchTest, ItemMetadataListsAndBlobs) {
  feed(0x6F, test::metadataListBody({{"weapons", 0x11223344u}, {"armour", 5u}}));
  ASSERT_EQ(session.metadataListCounter, 1);
  ASSERT_EQ(session.metadataList.size(), 2u);
  EXPECT_EQ(session.metadataList[0].name, "weapons");
  EXPECT_EQ(session.metadataList[0].crc, 0x11223344u);

  // An empty name, a cut record or more than 32 names: the list is ignored.
  feed(0x6F, test::metadataListBody({{"a", 1u}, {"", 2u}}));
  Bytes cut = test::metadataListBody({{"a", 1u}});
  cut.resize(cut.size() - 4);
  feed(0x6F, cut);
  std::vector<std::pair<std::string, std::uint32_t>> many;
  for (int i = 0; i < 33; ++i) many.emplace_back("n" + std::to_string(i), 1u);
  feed(0x6F, test::metadataListBody(many));
  EXPECT_EQ(session.metadataListCounter, 1);

  feed(0x6F, test::metadataBlobBody("weapons", 9u, {1, 2, 3}));
  Bytes longBlob = test::metadataBlobBody("armour", 9u, Bytes(10, 1));
  longBlob.resize(longBlob.size() - 4);  // declares 10 data bytes; 6 and the trailer are there
  feed(0x6F, longBlob);
  ASSERT_EQ(session.metadataBlobs.size(), 1u);
  EXPECT_EQ(session.metadataBlobs[0].data, (Bytes{1, 2, 3}));

  for (int i = 0; i < 40; ++i) feed(0x6F, test::metadataBlobBody("b" + std::to_string(i), 1u, {9}));
  EXPECT_EQ(session.metadataBlobs.size(), GameSession::kMaxPendingBlobs);
  EXPECT_EQ(session.takeMetadataBlobs().size(), GameSession::kMaxPendingBlobs);
  EXPECT_TRUE(session.metadataBlobs.empty());
}

TEST_F(DispatchTest, DerivedKeyFramesDecodeWithTheSessionKeyTable) {
  session.keyTable = buildKeyTable("Tester");
  // Salts of every kind of value, including ones whose block index meets the
  // sequence byte.
  for (std::uint16_t d : {std::uint16_t{0}, std::uint16_t{0x7AEC}, std::uint16_t{0xFFFF}}) {
    session.receiveBuffer.clear();
    const Bytes frame = clientBoundFrame(&*session.keyTable, 0x04, test::positionBody(31, 9),
                                         static_cast<std::uint8_t>(d & 0xFF),
                                         static_cast<std::uint8_t>(d >> 3), d);
    feedBytes(frame);
    EXPECT_EQ(session.playerX, 31);
    EXPECT_EQ(session.playerY, 9);
  }
  feed(0x05, test::ownIdBody(1));  // else the first appear packet is taken as the own
  WorldPlayer other;
  other.id = 700;
  other.x = 30;
  other.y = 9;
  other.name = "Salted";
  feed(0x33, test::appearBody(other));  // the derived layout: L = n + 63
  EXPECT_EQ(session.entities.at(700).name, "Salted");
}

// The appear packet's two name layouts, chosen by the length field alone:
// once it picks one, that layout's colour byte counts whatever the name is.
// Either layout's name may run to the frame's end, never into a derived
// key's salt: the current layout takes its name whole or not at all, the
// older one takes the bytes before the salt.
TEST_F(DispatchTest, BothAppearLayoutsReadTheirNameUpToTheSalt) {
  struct Case {
    const char* name;
    bool older;           // the older layout: colour at 56, length at 57, name from 58
    bool keyed;
    bool trailer;         // the 3 bytes after the body are sent
    std::string sent;     // the name the length byte counts
    int extra;            // bytes after the name, or name bytes left out when negative
    const char* expected;
    int colour;
  };
  const Case cases[] = {
      {"current, plain: L = n + 60", false, false, true, "Wanderer", 0, "Wanderer", 5},
      {"current, plain, 3 bytes after the name: L = n + 63", false, false, true, "Wanderer", 3, "Wanderer", 5},
      {"current, key table: L = n + 63", false, true, true, "Wanderer", 0, "Wanderer", 5},
      {"current, key table, 3 bytes after the name: L = n + 66", false, true, true, "Wanderer", 3, "Wanderer", 5},
      {"current, key table, salt right after the name: L = n + 60", false, true, false, "Wanderer", 0, "Wanderer",
       5},
      {"current, key table, salt right after a name not printable: L = n + 60", false, true, false,
       std::string("B\x01", 2), 0, "", 5},
      {"older, plain: L = n + 58", true, false, true, "Wanderer", 0, "Wanderer", 5},
      {"older, plain, name to the frame's end: L = n + 55", true, false, false, "Wanderer", 0, "Wanderer", 5},
      {"older, key table, salt right after the name: L = n + 58", true, true, false, "Wanderer", 0, "Wanderer", 5},
      {"older, key table, name into the salt: L = n + 55", true, true, false, "Wanderer", -3, "Wande", 5},
      {"older, key table, whole name where the salt is: L = n + 55", true, true, false, "Ada", -3, "", 5},
  };
  enterWorld();
  std::uint32_t id = 620;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.keyed) {
      session.keyTable = buildKeyTable("Tester");
    } else {
      session.keyTable.reset();
    }
    WorldPlayer other;
    other.id = ++id;
    other.x = 22;
    other.y = 15;
    other.nameColour = 5;
    other.name = c.sent;
    Bytes body = c.older ? test::olderAppearBody(other) : test::appearBody(other);
    body.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(body.size()) + c.extra), 0);
    const std::string* table = session.keyTable ? &*session.keyTable : nullptr;
    feedBytes(c.trailer ? clientBoundFrame(table, 0x33, body, sequence++)
                        : test::clientBoundFrameWithoutTrailer(table, 0x33, body, sequence++));
    ASSERT_EQ(session.entities.count(other.id), 1u);
    EXPECT_EQ(session.entities.at(other.id).name, c.expected);
    EXPECT_EQ(session.entities.at(other.id).nameColour, c.colour);
    EXPECT_EQ(session.entities.at(other.id).shoes, -1) << "the look before the name is the current layout's";
  }
}

// A layout chosen by length, an optional value and a blob's data are
// measured on the body: the trailer (three zero bytes, and three salt bytes
// under a derived key) never makes a short form look long or completes a
// field.
TEST_F(DispatchTest, TheTrailerNeverChoosesALayoutOrCompletesAField) {
  for (const bool derived : {false, true}) {
    SCOPED_TRACE(derived ? "derived key" : "plain");
    if (derived) session.keyTable = buildKeyTable("Tester");
    session.effectEvents.clear();
    session.soundEvents.clear();
    session.metadataBlobs.clear();

    // An entity effect: 13 bytes of body, the tile form needs 17.
    Bytes effect = test::ownIdBody(501);
    effect.insert(effect.end(), {0x00, 0x09, 0x00, 0x02});
    feed(0x29, effect);
    ASSERT_EQ(session.effectEvents.size(), 1u);
    EXPECT_FALSE(session.effectEvents[0].atTile);
    EXPECT_EQ(session.effectEvents[0].entityId, 501u);

    // A sound whose body ends one byte into the extra value.
    feed(0x19, {3, 0, 0x01, 0x98, 0, 0, 0, 0x55});
    ASSERT_EQ(session.soundEvents.size(), 1u);
    EXPECT_EQ(session.soundEvents[0].soundId, 408);
    EXPECT_EQ(session.soundEvents[0].extra, 0u);

    // A blob that declares three data bytes more than the body holds.
    Bytes blob = test::metadataBlobBody("weapons", 9u, {1, 2, 3, 4, 5, 6});
    blob.resize(blob.size() - 3);
    feed(0x6F, blob);
    EXPECT_TRUE(session.metadataBlobs.empty());
  }
}

}  // namespace
}  // namespace tavrin::net
