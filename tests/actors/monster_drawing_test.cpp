// Monsters and NPCs drawn from the monster archives in a started client,
// read back from the canvas: the standing, walking and action frames on the
// foot point, their state alphas and ground shadow, the 48 x 48 rectangle of
// a monster the table does not know, monster-sprite effects sharing the
// frames' textures, and the squares that stand in when the archives are
// damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/world/movement_state.h"
#include "tests/actors/in_game_view_fixture.h"
#include "tests/actors/mob_fixture.h"
#include "tests/actors/player_art_fixture.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/legacy/dat_writer.h"

namespace tavrin::core {
namespace {

using test::MonsterDataSpec;
using test::MonsterFrameSpec;
using test::MonsterSpec;

constexpr int kMonster = 3;
constexpr std::uint32_t kMonsterSquareRgb = 0x3C3CC8;  // (200, 60, 60)
constexpr std::uint32_t kNpcSquareRgb = 0xC8B446;      // (70, 180, 200)

// Palette indices of the frames: standing per facing, walking two per
// facing, the attack three per facing, the one-off animation's two.
constexpr int standIndex(int facing) { return 20 + facing; }
constexpr int walkIndex(int facing, int frame) { return 30 + facing * 2 + frame; }
constexpr int attackIndex(int facing, int frame) { return 40 + facing * 3 + frame; }
constexpr int effectIndex(int frame) { return 60 + frame; }

// Colour k of rampPalette(1) as r | g << 8 | b << 16.
constexpr std::uint32_t indexRgb(int k) {
  return std::uint32_t(k) | (std::uint32_t(255 - k) << 8) | (std::uint32_t(k ^ 1) << 16);
}

// Monster 3 of the table (0..2 have no animations): 20 x 30 frames standing
// on the anchor (left -10, top -30), 16 x 16 ones for the one-off animation.
MonsterDataSpec monsterData() {
  test::MonsterSheetSpec sheet;
  MonsterSpec m;
  m.animations.resize(17);
  const auto add = [&](int animation, int index, std::uint16_t ms, bool small = false) {
    const auto offset = static_cast<std::uint16_t>(sheet.frames.size());
    sheet.frames.push_back(small ? test::solidFrame(-8, -8, 16, 16, static_cast<std::uint8_t>(index))
                                 : test::solidFrame(-10, -30, 20, 30, static_cast<std::uint8_t>(index)));
    m.animations[static_cast<std::size_t>(animation)].push_back(MonsterFrameSpec{offset, ms});
  };
  for (int k = 0; k < 2; ++k) add(0, effectIndex(k), 90, true);
  for (int f = 0; f < 4; ++f) {
    add(1 + f, standIndex(f), 0);
    for (int k = 0; k < 2; ++k) add(5 + f, walkIndex(f, k), 100);
    for (int k = 0; k < 3; ++k) add(13 + f, attackIndex(f, k), 100);
  }
  MonsterDataSpec spec;
  spec.monsters = {MonsterSpec{}, MonsterSpec{}, MonsterSpec{}, m};
  spec.palettes = {test::rampPalette(1)};
  spec.sheets = {sheet};
  return spec;
}

class MonsterDrawTest : public test::InGameViewTest {
 protected:
  void SetUp() override {
    InGameViewTest::SetUp();
    std::filesystem::create_directories("assets/data");
  }

  static void install(const MonsterDataSpec& spec) { test::writeMonsterData("assets/data", spec); }

  // A monster (kind 1) or NPC (kind 2) standing on cell (x, y), placed.
  net::SessionEntity& add(std::uint32_t id, int kind, int x, int y, int sprite, int facing = 2) {
    net::SessionEntity& e = standingEntity(id, kind, x, y, facing, sprite);
    e.idlePhase = 0.0;
    return e;
  }

  void drawFrame(std::uint8_t grey = 0) { drawGameFrame(grey); }

  static double centre(int tile) { return tile * 48 + 24; }
};

TEST_F(MonsterDrawTest, MonstersAndNpcsStandWalkAndActInTheirArchiveFrames) {
  install(monsterData());
  net::SessionEntity& rat = add(501, 1, 8, 8, kMonster);
  add(0xC0000001u, 2, 12, 8, kMonster, 1);
  drawFrame();
  ASSERT_NE(app->actors->mobRenderer, nullptr);
  const int x = centre(8);
  const int y = centre(8);
  // Standing facing 2; the frame's 20 x 30 block stands 4 pixels below the
  // foot point.
  EXPECT_EQ(viewRgb(x, y - 10), indexRgb(standIndex(2)));
  EXPECT_EQ(viewRgb(x - 10, y - 26), indexRgb(standIndex(2)));
  EXPECT_EQ(viewRgb(x + 9, y + 3), indexRgb(standIndex(2)));
  EXPECT_EQ(viewRgb(x + 10, y + 3), 0u);
  EXPECT_EQ(viewRgb(x, y + 4), 0u);
  EXPECT_EQ(viewRgb(centre(12), y - 10), indexRgb(standIndex(1)));  // the NPC, facing 1

  // Its pick rectangle is the frame's, its label anchor the frame's top.
  bool found = false;
  for (const PickRect& r : app->actors->actorPickRects) {
    if (r.entityId != 501) continue;
    found = true;
    EXPECT_EQ(r.x, x - 10 + kGameView.x);
    EXPECT_EQ(r.y, y - 26 + kGameView.y);
    EXPECT_EQ(r.w, 20);
    EXPECT_EQ(r.h, 30);
  }
  EXPECT_TRUE(found);
  ASSERT_FALSE(app->actors->labelAnchors.empty());
  EXPECT_EQ(app->actors->labelAnchors.front().y, y - 26);
  EXPECT_TRUE(app->actors->labelAnchors.front().settled);

  struct Case {
    const char* what;
    bool moving;
    double walkTime;
    int action;
    double timeLeft;
    double elapsed;
    int index;
    bool settled;
  };
  const Case cases[] = {
      {"walking, second frame", true, 0.15, 0, 0.0, 0.0, walkIndex(2, 1), true},
      {"walking, wrapped", true, 0.25, 0, 0.0, 0.0, walkIndex(2, 0), true},
      {"attacking, by its durations", false, 0.0, 1, 0.3, 0.15, attackIndex(2, 1), false},
      {"attacking past its length", false, 0.0, 1, 0.1, 0.35, attackIndex(2, 2), false},
      // An action the monster has no animation of plays its attack.
      {"action 3", false, 0.0, 3, 0.3, 0.0, attackIndex(2, 0), false},
      {"the one-off animation", false, 0.0, 5, 0.3, 0.1, effectIndex(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rat.moving = c.moving;
    rat.walkTime = c.walkTime;
    rat.action = c.action;
    rat.actionSeconds = c.timeLeft;
    rat.actionElapsed = c.elapsed;
    drawFrame();
    const bool small = c.action == 5;
    EXPECT_EQ(viewRgb(x, small ? y - 2 : y - 10), indexRgb(c.index));
    ASSERT_FALSE(app->actors->labelAnchors.empty());
    for (const LabelAnchor& a : app->actors->labelAnchors) {
      if (a.entityId == 501) {
        EXPECT_EQ(a.settled, c.settled);
      }
    }
  }
}

// The own character in a monster look walks in the monster's frames only
// during a step: a planned path waiting for its next step keeps the walking
// clock running, and the monster stands.
TEST_F(MonsterDrawTest, TheOwnMonsterLookWalksOnlyDuringAStep) {
  install(monsterData());
  test::writeCharacterData("assets/data", test::player_art::playerArtData());  // the own drawing needs the parts
  app->session->ownEntityId = 4242;
  app->session->ownIdKnown = true;
  app->session->ownAppearance.state = 4;
  app->session->ownAppearance.formSprite = kMonster;
  app->movement->playerPixelX = centre(8);
  app->movement->playerPixelY = centre(8);
  app->movement->facing = 2;
  app->movement->walkAnimClock = 0.15;
  app->movement->ownAnimClock = 0.0;
  for (const bool stepping : {false, true, false}) {
    app->movement->playerMoving = stepping;
    drawFrame();
    EXPECT_EQ(viewRgb(static_cast<int>(centre(8)), static_cast<int>(centre(8)) - 10),
              indexRgb(stepping ? walkIndex(2, 1) : standIndex(2)))
        << "stepping " << stepping;
  }
}

TEST_F(MonsterDrawTest, StatesFadeAndShadowsFallOnTheGround) {
  install(monsterData());
  net::SessionEntity& rat = add(501, 1, 8, 8, kMonster);
  const int x = centre(8);
  const int y = centre(8);
  const std::uint32_t opaque = indexRgb(standIndex(2));
  const auto faded = [&](int alpha) {
    std::uint32_t rgb = 0;
    for (int shift = 0; shift < 24; shift += 8) rgb |= ((((opaque >> shift) & 0xFF) * alpha + 127) / 255) << shift;
    return rgb;
  };
  for (const auto& [state, alpha] : {std::pair{5, 128}, std::pair{1, 110}}) {
    rat.state = state;
    drawFrame();
    const std::uint32_t got = viewRgb(x, y - 10);
    for (int shift = 0; shift < 24; shift += 8) {
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((faded(alpha) >> shift) & 0xFF), 1)
          << "state " << state;
    }
  }
  rat.state = 2;  // hidden: neither drawn nor clickable
  drawFrame();
  EXPECT_EQ(viewRgb(x, y - 10), 0u);
  EXPECT_TRUE(app->actors->actorPickRects.empty());

  // The shadow leans away from the frame on the ground by its feet.
  rat.state = 0;
  drawFrame(100);
  const std::uint32_t ground = viewRgb(x + 14, y + 8);
  EXPECT_EQ(ground, 0x646464u);
  app->options[kOptionShadow] = true;
  drawFrame(100);
  const std::uint32_t shaded = viewRgb(x + 14, y + 8);
  EXPECT_LT(shaded & 0xFF, 100u);
  EXPECT_GT(shaded & 0xFF, 40u);
}

TEST_F(MonsterDrawTest, AMonsterTheTableDoesNotKnowIsClickableThroughItsSquareAndTargetable) {
  install(monsterData());
  add(0x40000009u, 1, 8, 8, 9);
  drawFrame();
  ASSERT_NE(app->actors->mobRenderer, nullptr);
  EXPECT_EQ(viewRgb(centre(8), centre(8) - 10), 0u);
  EXPECT_TRUE(app->actors->actorPickRects.empty());
  ASSERT_EQ(app->actors->fallbackPickRects.size(), 1u);
  const PickRect r = app->actors->fallbackPickRects[0];
  EXPECT_EQ(r.entityId, 0x40000009u);
  // The 48 x 48 box whose bottom centre is the foot point, on the canvas.
  EXPECT_EQ(r.x, centre(8) - 24 + kGameView.x);
  EXPECT_EQ(r.y, centre(8) - 48 + kGameView.y);
  EXPECT_EQ(r.w, 48);
  EXPECT_EQ(r.h, 48);

  app->handleEvent(test::keyDownEvent(SDL_SCANCODE_TAB));
  EXPECT_TRUE(app->targeting->targetingOn);
  EXPECT_EQ(app->targeting->generalTarget, 0x40000009u);
  SDL_Rect at{};
  ASSERT_TRUE(app->targetScreenRect(0x40000009u, at));
  EXPECT_EQ(at.x, centre(8) - 24);
  EXPECT_EQ(at.y, centre(8) - 48);
}

TEST_F(MonsterDrawTest, MonsterSpriteEffectsShareTheFramesTextures) {
  install(monsterData());
  net::SessionEntity& rat = add(501, 1, 4, 4, kMonster);
  rat.action = 5;  // the one-off animation, frame 1
  rat.actionSeconds = 0.3;
  rat.actionElapsed = 0.1;
  app->actors->mobEffects = {MobEffect{kMonster, 0, 2, centre(8) + 0.4, centre(8), 1, 0.0},
                     MobEffect{kMonster, 0, 2, centre(12), centre(8), 5, 0.0}};  // past the end: the last frame
  drawFrame();
  EXPECT_EQ(viewRgb(centre(8) - 8, centre(8) - 4), indexRgb(effectIndex(1)));
  EXPECT_EQ(viewRgb(centre(8) + 7, centre(8) + 11), indexRgb(effectIndex(1)));
  EXPECT_EQ(viewRgb(centre(8) + 8, centre(8) + 11), 0u);
  EXPECT_EQ(viewRgb(centre(12), centre(8)), indexRgb(effectIndex(1)));
  EXPECT_EQ(viewRgb(centre(4), centre(4) - 2), indexRgb(effectIndex(1)));
  // One frame, one texture, whoever showed it; effects are not clickable.
  EXPECT_EQ(app->actors->actorTextureCache.size(), 1u);
  EXPECT_EQ(app->actors->actorTextureCache.count("3_0_1_0"), 1u);
  ASSERT_EQ(app->actors->actorPickRects.size(), 1u);
  EXPECT_EQ(app->actors->actorPickRects[0].entityId, 501u);
}

TEST_F(MonsterDrawTest, DamagedMonsterArchivesLeaveTheSquares) {
  const MonsterDataSpec good = monsterData();
  const std::vector<std::uint8_t> table = test::makeMonsterTable(good.monsters);
  const std::vector<std::uint8_t> garbage(64, 0xC3);
  // Squares stand in; or nothing is drawn and only the 48 x 48 rectangles
  // are left; or the records read are whole and the frames are drawn.
  enum class Outcome { Squares, Nothing, Drawn };
  struct Case {
    const char* name;
    std::function<void()> write;
    Outcome outcome;
  };
  const Case cases[] = {
      {"mon.dat is no archive", [&] { test::legacy::writeBytesToFile("assets/data/mon.dat", garbage); }, Outcome::Squares},
      {"no monster table",
       [&] {
         MonsterDataSpec s = good;
         s.writeTable = false;
         test::writeMonsterData("assets/data", s);
       },
       Outcome::Squares},
      {"damaged palettes",
       [&] {
         MonsterDataSpec s = good;
         s.paletteBytes = garbage;
         test::writeMonsterData("assets/data", s);
       },
       Outcome::Squares},
      {"no sheet archive",
       [&] {
         MonsterDataSpec s = good;
         s.sheets.clear();
         test::writeMonsterData("assets/data", s);
       },
       Outcome::Squares},
      {"sheet archive cut short",
       [&] {
         test::writeMonsterData("assets/data", good);
         std::vector<std::uint8_t> sheet = test::makeMonsterSheet(good.sheets[0], 0);
         sheet.resize(12);
         test::legacy::writeBytesToFile("assets/data/mon0.dat", sheet);
       },
       Outcome::Squares},
      {"sheet sprite damaged",
       [&] {
         test::writeMonsterData("assets/data", good);
         std::vector<std::uint8_t> sprite(40, 0xFF);
         sprite[0] = 26;  // the frame count the scan reads
         sprite[1] = 0;
         test::writeDatArchiveFile("assets/data/mon0.dat", {{"mon0.epf", sprite}});
       },
       Outcome::Squares},
      {"table cut inside the monster's record",
       [&] {
         MonsterDataSpec s = good;
         s.tableBytes = std::vector<std::uint8_t>(table.begin(),
                                                  table.begin() + static_cast<std::ptrdiff_t>(
                                                                      test::monsterRecordOffset(good.monsters, 3) + 8));
         test::writeMonsterData("assets/data", s);
       },
       Outcome::Nothing},
      {"table count beyond its records",
       [&] {
         MonsterDataSpec s = good;
         s.tableBytes = test::makeMonsterTable(good.monsters, {0xFFFFFFFFu});
         test::writeMonsterData("assets/data", s);
       },
       Outcome::Drawn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app->actors->mobRenderer.reset();
    app->actors->mobRendererFailed = false;
    app->actors->actorTextureCache.clear();
    std::filesystem::remove_all("assets/data");
    std::filesystem::create_directories("assets/data");
    c.write();
    app->session->entities.clear();
    add(501, 1, 8, 8, kMonster);
    add(0xC0000001u, 2, 12, 8, kMonster);
    for (int frame = 0; frame < 2; ++frame) {  // failed frames are tried again
      drawFrame();
      switch (c.outcome) {
        case Outcome::Squares:
          EXPECT_EQ(viewRgb(centre(8), centre(8) - 11), kMonsterSquareRgb);
          EXPECT_EQ(viewRgb(centre(12), centre(8) - 11), kNpcSquareRgb);
          EXPECT_EQ(app->actors->actorPickRects.size(), 2u);
          break;
        case Outcome::Nothing:
          EXPECT_EQ(viewRgb(centre(8), centre(8) - 11), 0u);
          EXPECT_EQ(app->actors->fallbackPickRects.size(), 2u);
          break;
        case Outcome::Drawn:
          EXPECT_EQ(viewRgb(centre(8), centre(8) - 11), indexRgb(standIndex(2)));
          EXPECT_EQ(app->actors->actorPickRects.size(), 2u);
          break;
      }
    }
    EXPECT_EQ(app->actors->actorTextureCache.empty(), c.outcome != Outcome::Drawn);
  }
}

}  // namespace
}  // namespace tavrin::core
