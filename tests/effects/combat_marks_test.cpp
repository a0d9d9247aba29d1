// Combat marks without textures: the colours and texts of damage numbers,
// the dust generator's sequence from its seed and the puffs it makes, the
// puff cap and ageing, the target flash's fade.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "client/effects/combat_marks.h"

namespace tavrin {
namespace {

TEST(DamageNumberTest, ColourBurstAndText) {
  struct Case {
    int amount;
    bool critical;
    bool player;
    std::uint32_t colour;
    bool criticalBurst;
  };
  const Case cases[] = {
      {40, true, false, 0xff28d8ffu, true},    // critical on a monster: gold
      {40, true, true, 0xff3c46ffu, false},    // critical on a player: red, plain burst
      {12, false, true, 0xff3c46ffu, false},   // a player: red
      {12, false, false, 0xffffffffu, false},  // white
      {0, false, false, 0xffffffffu, false},   // 0 counts as damage
      {-25, false, true, 0xff5ae650u, false},  // healing: green
      {-25, true, false, 0xff5ae650u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const DamageLook look = damageLook(c.amount, c.critical, c.player);
    EXPECT_EQ(look.colour, c.colour);
    EXPECT_EQ(look.criticalBurst, c.criticalBurst);
  }
  EXPECT_EQ(damageText(-25), "25");
  EXPECT_EQ(damageText(40), "40");
  EXPECT_EQ(damageText(INT_MIN), "-2147483648");
}

TEST(DustTest, TheGeneratorRunsItsSequenceFromTheSeed) {
  std::uint32_t s = kDustRandomSeed;
  std::vector<std::uint32_t> drawn;
  for (int i = 0; i < 4; ++i) drawn.push_back(nextDustRandom(s));
  EXPECT_EQ(drawn, (std::vector<std::uint32_t>{0xe124b63au, 0x8b9a74abu, 0x64e1b3acu, 0x00174626u}));
  EXPECT_EQ(s, 0x00174626u);
}

TEST(DustTest, APuffFromTheFreshGeneratorBehindARiderWalkingUp) {
  std::vector<DustPuff> puffs;
  std::uint32_t s = kDustRandomSeed;
  spawnDustPuff(puffs, s, 100.0, 200.0, 0, 53);
  ASSERT_EQ(puffs.size(), 1u);
  const DustPuff& p = puffs[0];
  EXPECT_DOUBLE_EQ(p.x, 62.5);  // side -1 (third draw even), offset 37
  EXPECT_DOUBLE_EQ(p.y, 220.4);
  EXPECT_DOUBLE_EQ(p.vx, 0.0);
  EXPECT_NEAR(p.vy, 21.86, 1e-9);
  EXPECT_NEAR(p.life, 0.84, 1e-9);
  EXPECT_DOUBLE_EQ(p.startSize, 16.0);
  EXPECT_DOUBLE_EQ(p.endSize, 48.0);
  EXPECT_EQ(p.alpha, 209);
  EXPECT_EQ(s, 0x12751a71u);  // eight draws
}

TEST(DustTest, GroupFiftySixSpreadsAlongTheMountAndDrawsOnceMore) {
  std::vector<DustPuff> puffs;
  std::uint32_t s = kDustRandomSeed;
  spawnDustPuff(puffs, s, 100.0, 200.0, 1, 56);
  ASSERT_EQ(puffs.size(), 1u);
  const DustPuff& p = puffs[0];
  EXPECT_NEAR(p.x, 71.44, 1e-9);  // v = -0.476, 60 pixels sideways
  EXPECT_DOUBLE_EQ(p.y, 204.5);
  EXPECT_NEAR(p.vx, -10.98, 1e-9);
  EXPECT_NEAR(p.vy, -3.34, 1e-9);
  EXPECT_NEAR(p.life, 0.62, 1e-9);
  EXPECT_DOUBLE_EQ(p.startSize, 15.0);
  EXPECT_DOUBLE_EQ(p.endSize, 46.0);
}

TEST(DustTest, OtherGroupsMakeNothingAndTheNinetySeventhPuffIsNotMade) {
  std::vector<DustPuff> puffs;
  std::uint32_t s = kDustRandomSeed;
  for (int group : {0, 52, 57, -1}) spawnDustPuff(puffs, s, 0.0, 0.0, 2, group);
  EXPECT_TRUE(puffs.empty());
  EXPECT_EQ(s, kDustRandomSeed);  // nothing drawn
  for (int i = 0; i < 97; ++i) spawnDustPuff(puffs, s, 0.0, 0.0, 2, 54);
  EXPECT_EQ(puffs.size(), kMaxDustPuffs);
}

TEST(DustTest, ExpiredPuffsAreReplacedByTheLastAndTheLivingMove) {
  std::vector<DustPuff> puffs(3);
  puffs[0].life = 0.1;                                  // expires
  puffs[1].life = 1.0, puffs[1].vx = 10.0;              // lives
  puffs[2].life = 0.05, puffs[2].vy = 5.0;              // expires after moving into slot 0
  ageDustPuffs(puffs, 0.1);
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_DOUBLE_EQ(puffs[0].x, 1.0);
  EXPECT_DOUBLE_EQ(puffs[0].age, 0.1);
}

TEST(TargetFlashTest, OpaqueUntilAThirdOfASecondThenFading) {
  for (const auto& [t, a] : {std::pair{0.0, 255}, {0.31, 255}, {0.32, 255}, {0.365, 191}, {0.5, 0}, {0.7, 0}}) {
    EXPECT_EQ(targetFlashAlpha(t), a) << t;
  }
}

}  // namespace
}  // namespace tavrin
