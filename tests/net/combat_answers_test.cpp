// The test map server's answers to the player's attacks, without a
// connection: which monster is struck, the hit frames with their critical
// rhythm and health left, the hit spark, the death, and the fallen monster
// standing up again after a while.
#include <gtest/gtest.h>

#include <vector>

#include "client/net/packet_frame.h"
#include "tests/support/testserver/combat_answers.h"

namespace tavrin::test {
namespace {

struct Frame {
  std::uint8_t opcode = 0;
  Bytes body;
  bool operator==(const Frame&) const = default;
};

std::vector<Frame> frames(const std::vector<ServerFrame>& answer) {
  std::vector<Frame> out;
  for (const ServerFrame& f : answer) out.push_back({f.opcode, f.body});
  return out;
}

WorldEntity at(std::uint32_t id, int kind, int x, int y) {
  WorldEntity e;
  e.id = id;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

TEST(CombatAnswersTest, TheMonsterAheadOrElseBesideIsStruck) {
  // The player stands on (10, 10).
  struct Case {
    const char* what;
    std::vector<WorldEntity> world;
    int facing;
    std::uint32_t struck;  // 0: no answer
  };
  const Case cases[] = {
      {"ahead, facing down", {at(7, 1, 11, 10), at(8, 1, 10, 11)}, 2, 8},
      {"ahead, facing left", {at(7, 1, 11, 10), at(8, 1, 9, 10)}, 3, 8},
      {"beside when none ahead", {at(7, 1, 12, 10), at(8, 1, 10, 9)}, 1, 8},
      {"an NPC or an item ahead is no monster", {at(7, 2, 10, 11), at(8, 3, 10, 11)}, 2, 0},
      {"diagonal is not beside", {at(7, 1, 11, 11)}, 2, 0},
      {"nothing near", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatState state;
    const std::vector<Frame> answer = frames(answerAttack(c.world, state, 10, 10, c.facing));
    if (c.struck == 0) {
      EXPECT_TRUE(answer.empty());
      EXPECT_EQ(state.hits, 0);
      continue;
    }
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0], (Frame{kHitOpcode, hitBody(c.struck, false, 70, kPlainHitDamage)}));
    EXPECT_EQ(answer[1], (Frame{kEffectOpcode, entityEffectBody(c.struck, kHitSparkServerEffect)}));
  }
}

TEST(CombatAnswersTest, EveryThirdHitIsCriticalAndTheLastOneKills) {
  const std::vector<WorldEntity> world{at(7, 1, 10, 11)};
  CombatState state;
  const auto hit = [&] { return frames(answerAttack(world, state, 10, 10, 2)); };
  EXPECT_EQ(hit()[0], (Frame{kHitOpcode, hitBody(7, false, 70, 30)}));
  EXPECT_EQ(hit()[0], (Frame{kHitOpcode, hitBody(7, false, 40, 30)}));
  // The death alone: the monster does not stand up in the same answer.
  const std::vector<Frame> last = hit();
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0], (Frame{kHitOpcode, hitBody(7, true, 0, 45)}));
  Bytes id;
  net::appendU32(id, 7);
  EXPECT_EQ(last[2], (Frame{kDeathOpcode, id}));
  ASSERT_EQ(state.fallen.size(), 1u);
  EXPECT_EQ(state.fallen[0].monster.id, 7u);
  // The hit body: id, 0xFF for a critical, the percent, the damage.
  EXPECT_EQ(hitBody(0x01020304, true, 130, 5), (Bytes{1, 2, 3, 4, 0xFF, 100, 0, 0, 0, 5}));
}

TEST(CombatAnswersTest, AFallenMonsterLiesDeadAWhileThenStandsWhereItFellOnceTheCellIsFree) {
  const std::vector<WorldEntity> world{at(7, 1, 10, 11)};
  CombatState state;
  for (int i = 0; i < 3; ++i) answerAttack(world, state, 10, 10, 2);
  ASSERT_EQ(state.fallen.size(), 1u);
  bool taken = false;
  const auto free = [&](int x, int y) { return !(taken && x == 10 && y == 11); };
  // Still down just before its time, and while someone stands on its cell.
  EXPECT_TRUE(monstersStandingUp(state, kMonsterLiesDeadSeconds - 0.5, free).empty());
  taken = true;
  EXPECT_TRUE(monstersStandingUp(state, 1.0, free).empty());
  EXPECT_TRUE(monstersStandingUp(state, 10.0, free).empty());
  taken = false;
  const std::vector<WorldEntity> up = monstersStandingUp(state, 0.1, free);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].id, 7u);
  EXPECT_EQ(up[0].x, 10);
  EXPECT_EQ(up[0].y, 11);
  EXPECT_TRUE(state.fallen.empty());
  // Back at full health.
  EXPECT_EQ(frames(answerAttack(world, state, 10, 10, 2))[0], (Frame{kHitOpcode, hitBody(7, false, 70, 30)}));
}

}  // namespace
}  // namespace tavrin::test
