// Effect instances and combat feedback in a started client: the update step
// turning the server's hit, effect and death queues into instances,
// numbers, bursts, health bars and death animations; the instance rules
// (one per effect and entity, the 128 cap, the white flash, map changes,
// dropped events); the frames and marks read back from the canvas.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/actors/actors_state.h"
#include "client/net/game_session.h"
#include "client/render/texture_cache.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"
#include "tests/support/client/log_capture.h"
#include "tests/support/legacy/effect_writer.h"
#include "tests/support/legacy/monster_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMonsterSprite = 1;

int centre(int tile) { return tile * 48 + 24; }

// 8 x 8 blocks around the anchor in palette index `index`.
test::EpfFrameSpec block(std::uint8_t index) {
  return test::epfFrame(-4, -4, 8, 8, std::vector<std::uint8_t>(64, index));
}

test::EffectListSpec showing(std::uint32_t frame, float transparency = 0.0f, std::uint32_t delay = 100) {
  test::EffectListSpec list;
  list.frames.push_back({frame, delay, transparency});
  return list;
}

// Server effect numbers: 1 an opaque front frame (index 10), 2 a back frame
// at half alpha (index 11), 3 no frames at all, 4 a front frame at alpha 0,
// 5 a frame beyond the sheet (id 450: sheets 0..2 are missing).
test::EffectDataSpec effectData() {
  test::EffectDataSpec spec;
  spec.palettes = {test::rampPalette(1)};
  spec.effects = {{showing(0), {}, std::nullopt},
                  {{}, showing(1, 0.5f), std::nullopt},
                  {},
                  {showing(0, 1.0f), {}, std::nullopt},
                  {showing(450), {}, std::nullopt}};
  spec.sheets = {{block(10), block(11)}};
  return spec;
}

// Colour k of ramp palette 1: (k, 255 - k, k ^ 1).
std::uint32_t rampRgb(int k) { return std::uint32_t(k) | (std::uint32_t(255 - k) << 8) | (std::uint32_t(k ^ 1) << 16); }

class EffectsCombatTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    if (HasFatalFailure()) return;
    app->screenState = kScreenInGame;
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
    app->camera->setWorldSize(40 * 48, 30 * 48);
    app->camera->setPosition(0, 0);
    app->minimap->minimapOpen = false;
    app->options[kOptionSpellAnimation] = true;
    app->options[kOptionShowDamage] = true;
    app->movement->playerPixelX = centre(39);  // the marker out of the way
    app->movement->playerPixelY = centre(29);
    app->buildMapScene();
    std::filesystem::create_directories("assets/data");
    test::writeEffectData("assets/data", effectData());
  }

  static net::EffectEvent atTile(int effectId, int x, int y, int repeat = 1) {
    net::EffectEvent e;
    e.effectId = effectId;
    e.atTile = true;
    e.tileX = x;
    e.tileY = y;
    e.repeatCount = repeat;
    return e;
  }
  static net::EffectEvent onEntity(int effectId, std::uint32_t id) {
    net::EffectEvent e;
    e.effectId = effectId;
    e.entityId = id;
    return e;
  }

  net::SessionEntity& addEntity(std::uint32_t id, int kind, int x, int y) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.tileX = x;
    e.tileY = y;
    return e;
  }

  void drawFrame() {
    clearCanvas();
    app->renderGame();
  }
};

TEST_F(EffectsCombatTest, TheUpdateStepPlaysTheServersHitsEffectsAndDeaths) {
  test::MonsterDataSpec monsters;
  test::MonsterSheetSpec sheet;
  for (std::uint8_t k = 0; k < 3; ++k) sheet.frames.push_back(block(static_cast<std::uint8_t>(20 + k)));
  test::MonsterSpec dying;
  dying.animations = {{{0, 90}, {1, 90}, {2, 90}}};
  monsters.monsters = {test::MonsterSpec{}, dying};
  monsters.palettes = {test::rampPalette(1)};
  monsters.sheets = {sheet};
  test::writeMonsterData("assets/data", monsters);
  app->ensureMobRenderer();
  ASSERT_NE(app->actors->mobRenderer, nullptr);

  net::GameSession& s = *app->session;
  s.effectEvents.push_back(atTile(1, 3, 4));
  net::HitNotice hit;
  hit.entityId = 900;  // not known: shown at its tile
  hit.amount = 30;
  hit.tileX = 6;
  hit.tileY = 7;
  hit.positionKnown = true;
  hit.hpPercent = 40;
  s.hitNotices.push_back(hit);
  s.deathEvents.push_back(net::DeathEvent{kMonsterSprite, 0, 2, 8, 9});
  s.deathEvents.push_back(net::DeathEvent{0, 0, 2, 1, 1});  // a sprite without frames

  app->update(kFrame);
  EXPECT_TRUE(s.effectEvents.empty());
  EXPECT_TRUE(s.hitNotices.empty());
  EXPECT_TRUE(s.deathEvents.empty());

  ASSERT_EQ(app->worldEffects->effectInstances.size(), 1u);
  EXPECT_EQ(app->worldEffects->effectInstances[0].effectId, 0);
  EXPECT_EQ(app->worldEffects->effectInstances[0].x, centre(3));
  EXPECT_EQ(app->worldEffects->effectInstances[0].y, centre(4));
  ASSERT_EQ(app->combat->floatingTexts.size(), 1u);
  EXPECT_EQ(app->combat->floatingTexts[0].x, centre(6));
  EXPECT_EQ(app->combat->floatingTexts[0].ownerEntityId, 900);
  ASSERT_EQ(app->combat->hitBursts.size(), 1u);
  EXPECT_FALSE(app->combat->hitBursts[0].critical);
  // A new bar starts full and falls towards the hit's percent.
  ASSERT_TRUE(app->actors->healthBars.count(900));
  EXPECT_EQ(app->actors->healthBars[900].targetPercent, 40);
  EXPECT_NEAR(app->actors->healthBars[900].shownPercent, 100.0 - 190.0 * kFrame, 1e-9);
  ASSERT_EQ(app->actors->mobEffects.size(), 1u);
  EXPECT_EQ(app->actors->mobEffects[0].x, centre(8));

  // The death animation of three 90 ms frames is gone after 270 ms; the
  // number after 0.85 s, the burst after 0.34 s, the bar after 3.6 s.
  for (int i = 0; i < 16; ++i) app->update(kFrame);  // 0.283 s
  EXPECT_TRUE(app->actors->mobEffects.empty());
  EXPECT_EQ(app->combat->hitBursts.size(), 1u);
  for (int i = 0; i < 4; ++i) app->update(kFrame);  // 0.35 s
  EXPECT_TRUE(app->combat->hitBursts.empty());
  EXPECT_EQ(app->actors->healthBars[900].shownPercent, 40.0);
  for (int i = 0; i < 31; ++i) app->update(kFrame);  // 0.867 s
  EXPECT_TRUE(app->combat->floatingTexts.empty());
  for (int i = 0; i < 170; ++i) app->update(kFrame);
  EXPECT_FALSE(app->actors->healthBars.count(900));
}

TEST_F(EffectsCombatTest, DamageNumbersFollowTheRulesOfTheirTarget) {
  net::GameSession& s = *app->session;
  s.ownIdKnown = true;
  s.ownEntityId = 5;
  addEntity(600, 1, 10, 10);  // a monster
  addEntity(601, 0, 12, 10);  // another player
  struct Case {
    const char* what;
    std::uint32_t id;
    int amount;
    bool critical;
    std::size_t bursts;
    bool criticalBurst;
  };
  const Case cases[] = {
      {"heal on the own player", 5, -25, false, 0, false},
      {"critical on a monster", 600, 40, true, 1, true},
      {"critical on another player", 601, 40, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->combat->floatingTexts.clear();
    app->combat->hitBursts.clear();
    net::HitNotice n;
    n.entityId = c.id;
    n.amount = static_cast<std::uint32_t>(c.amount);
    n.critical = c.critical;
    app->showDamageNumber(n);
    ASSERT_EQ(app->combat->floatingTexts.size(), 1u);
    EXPECT_EQ(app->combat->floatingTexts[0].life, 0.85);
    ASSERT_EQ(app->combat->hitBursts.size(), c.bursts);
    if (c.bursts) {
      EXPECT_EQ(app->combat->hitBursts[0].critical, c.criticalBurst);
    }
  }

  // Unknown and without a tile: nothing. Option 0 off: no number and no
  // burst, but the health bar still takes the hit.
  app->combat->floatingTexts.clear();
  app->combat->hitBursts.clear();
  net::HitNotice lost;
  lost.entityId = 777;
  lost.amount = 3;
  app->showDamageNumber(lost);
  EXPECT_TRUE(app->combat->floatingTexts.empty());
  app->options[kOptionShowDamage] = false;
  net::HitNotice hit;
  hit.entityId = 600;
  hit.amount = 9;
  hit.hpPercent = 70;
  s.hitNotices.push_back(hit);
  app->takeHitNotices();
  EXPECT_TRUE(app->combat->floatingTexts.empty());
  EXPECT_TRUE(app->combat->hitBursts.empty());
  EXPECT_EQ(app->actors->healthBars[600].targetPercent, 70);
}

TEST_F(EffectsCombatTest, InstanceRulesOnSpawn) {
  net::GameSession& s = *app->session;
  addEntity(300, 1, 5, 5);

  // Effect number 0 and numbers past the table: nothing.
  app->spawnEffect(atTile(0, 1, 1));
  app->spawnEffect(atTile(6, 1, 1));
  EXPECT_TRUE(app->worldEffects->effectInstances.empty());
  EXPECT_EQ(app->worldEffects->screenFlash, 0.0);
  // No frames at all: the white flash, no instance.
  app->spawnEffect(atTile(3, 1, 1));
  EXPECT_TRUE(app->worldEffects->effectInstances.empty());
  EXPECT_EQ(app->worldEffects->screenFlash, 0.12);

  // The same effect twice on one entity leaves the newer; on one tile both.
  app->spawnEffect(onEntity(1, 300));
  app->spawnEffect(onEntity(2, 300));
  app->worldEffects->effectInstances.front().elapsed = 1.0;  // marks the older
  app->spawnEffect(onEntity(1, 300));
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 2u);
  EXPECT_EQ(app->worldEffects->effectInstances[0].effectId, 1);
  EXPECT_EQ(app->worldEffects->effectInstances[1].effectId, 0);
  EXPECT_EQ(app->worldEffects->effectInstances[1].elapsed, 0.0);
  EXPECT_EQ(app->worldEffects->effectInstances[1].ownerEntityId, 300);
  app->spawnEffect(atTile(1, 2, 2));
  app->spawnEffect(atTile(1, 2, 2));
  EXPECT_EQ(app->worldEffects->effectInstances.size(), 4u);

  // An unknown entity: dropped, or at its fallback tile without an owner.
  app->worldEffects->effectInstances.clear();
  app->spawnEffect(onEntity(1, 999));
  EXPECT_TRUE(app->worldEffects->effectInstances.empty());
  net::EffectEvent fallback = onEntity(1, 999);
  fallback.fallbackKnown = true;
  fallback.fallbackX = 7;
  fallback.fallbackY = 8;
  app->spawnEffect(fallback);
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 1u);
  EXPECT_EQ(app->worldEffects->effectInstances[0].ownerEntityId, 0);
  EXPECT_EQ(app->worldEffects->effectInstances[0].y, centre(8));

  // The 129th removes the oldest.
  app->worldEffects->effectInstances.clear();
  for (int i = 0; i < 129; ++i) app->spawnEffect(atTile(1, i % 40, i / 40));
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 128u);
  EXPECT_EQ(app->worldEffects->effectInstances.front().x, centre(1));
  EXPECT_EQ(app->worldEffects->effectInstances.back().y, centre(3));

  // A map change removes all at once.
  ++s.mapChangeCounter;
  app->update(kFrame);
  EXPECT_TRUE(app->worldEffects->effectInstances.empty());

  // The option off: no instance, no flash.
  app->options[kOptionSpellAnimation] = false;
  app->worldEffects->screenFlash = 0.0;
  app->spawnEffect(atTile(1, 1, 1));
  app->spawnEffect(atTile(3, 1, 1));
  EXPECT_TRUE(app->worldEffects->effectInstances.empty());
  EXPECT_EQ(app->worldEffects->screenFlash, 0.0);
}

TEST_F(EffectsCombatTest, InstancesFollowTheirOwnerAndEndWithTheirLastPass) {
  net::SessionEntity& e = addEntity(300, 1, 5, 5);
  app->spawnEffect(onEntity(1, 300));  // one 100 ms frame, played once
  app->spawnEffect(atTile(1, 9, 9, 50));  // 20 passes
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 2u);
  e.tileX = 6;
  app->updateEffects(0.05);
  EXPECT_EQ(app->worldEffects->effectInstances[0].x, centre(6));
  // A long stall advances only 0.1 s.
  app->updateEffects(0.5);
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 1u);
  EXPECT_EQ(app->worldEffects->effectInstances[0].front.loopsLeft, 19);
  // The entity gone, an instance stays where it was last seen.
  app->spawnEffect(onEntity(1, 300));
  app->session->entities.erase(300);
  app->updateEffects(0.05);
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 2u);
  EXPECT_EQ(app->worldEffects->effectInstances[1].x, centre(6));
}

TEST_F(EffectsCombatTest, FramesAreDrawnWithTheirAlphaInTheirLayers) {
  app->spawnEffect(atTile(1, 3, 3));  // opaque, front
  app->spawnEffect(atTile(2, 6, 3));  // half alpha, back
  app->spawnEffect(atTile(4, 9, 3));  // alpha 0
  drawFrame();
  // The 8 x 8 block at (-4, -4) from the anchor, 4 pixels lower.
  EXPECT_EQ(viewRgb(centre(3) - 4, centre(3)), rampRgb(10));
  EXPECT_EQ(viewRgb(centre(3) + 3, centre(3) + 7), rampRgb(10));
  EXPECT_EQ(viewRgb(centre(3) + 4, centre(3) + 7), 0u);
  const std::uint32_t half = viewRgb(centre(6), centre(3) + 2);
  EXPECT_NEAR(double(half & 0xFF), 11 * 128 / 255.0, 1.5);
  EXPECT_NEAR(double((half >> 8) & 0xFF), 244 * 128 / 255.0, 1.5);
  EXPECT_EQ(viewRgb(centre(9), centre(3) + 2), 0u);
  ASSERT_TRUE(app->worldEffects->effectTextures.count(0));
  EXPECT_TRUE(app->worldEffects->effectTextures[0].loaded);
  EXPECT_EQ(app->worldEffects->effectTextures[0].bytes, 256u);
}

TEST_F(EffectsCombatTest, AFrameThatCannotBeUploadedCountsAsNotLoadedAndTheRenderGoesOn) {
  app->spawnEffect(atTile(1, 3, 3));
  ASSERT_EQ(app->worldEffects->effectInstances.size(), 1u);
  // A texture cache without a renderer refuses every upload.
  std::unique_ptr<TextureCache> working = std::move(app->textures);
  app->textures = std::make_unique<TextureCache>(nullptr);
  EXPECT_NO_THROW(app->renderEffectLayers(true));
  ASSERT_TRUE(app->worldEffects->effectTextures.count(0));
  EXPECT_FALSE(app->worldEffects->effectTextures[0].loaded);
  EXPECT_EQ(app->worldEffects->effectTextures[0].texture, nullptr);
  EXPECT_EQ(app->worldEffects->effectTextures[0].bytes, 0u);
  app->textures = std::move(working);
  // Recorded: not tried again while the entry exists; a cleared cache
  // allows a new attempt.
  drawFrame();
  EXPECT_EQ(viewRgb(centre(3), centre(3) + 2), 0u);
  app->clearEffectTextures();
  drawFrame();
  EXPECT_EQ(viewRgb(centre(3), centre(3) + 2), rampRgb(10));
}

TEST_F(EffectsCombatTest, MissingLegacyFramesAreReportedOnceAndDrawNothing) {
  test::LogCapture log;
  app->spawnEffect(atTile(5, 2, 2));
  app->spawnEffect(atTile(5, 2, 2));
  const std::vector<std::string> lines = log.startingWith("Milestone 411: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "Milestone 411: anim 5 - 1 dari 1 framenya tidak punya gambar. assets/data punya efx0..efx-1 (2 frame), "
            "tabelnya minta sampai 450. Salin efx0.dat..efx2.dat dari folder Data client asli.");
  EXPECT_TRUE(app->worldEffects->reportedEffects.count(4));
  drawFrame();  // the frame does not decode: recorded, not drawn
  ASSERT_TRUE(app->worldEffects->effectTextures.count(450));
  EXPECT_FALSE(app->worldEffects->effectTextures[450].loaded);
  EXPECT_EQ(viewRgb(centre(2), centre(2) + 2), 0u);
}

TEST_F(EffectsCombatTest, HitBurstDustAndTargetFlashOnTheCanvas) {
  // A burst a quarter through: the square at alpha 127, dots of 7 at
  // radius 22.5 (dot 0 to the right of the centre).
  app->combat->hitBursts.push_back(HitBurst{0, 240.0, 240.0, 0.34 * 0.25, 0.34, false});
  app->combat->hitBursts.push_back(HitBurst{0, 480.0, 240.0, 0.34 * 0.25, 0.34, true});
  drawFrame();
  EXPECT_EQ(viewRgb(240, 240 - 22), 0x7F7F7Fu);
  // Dot 0 covers (260..266, 215..221); its neighbours overlap its top rows.
  EXPECT_EQ(viewRgb(240 + 23, 240 - 20), 0xBFBFBFu);  // int(0.75 * 255) = 191
  EXPECT_EQ(viewRgb(240 + 27, 240 - 20), 0u);
  const std::uint32_t gold = viewRgb(480 + 23, 240 - 24);
  EXPECT_NEAR(double(gold & 0xFF), 191.0, 1.5);
  EXPECT_NEAR(double((gold >> 8) & 0xFF), 216 * 191 / 255.0, 1.5);
  EXPECT_NEAR(double((gold >> 16) & 0xFF), 40 * 191 / 255.0, 1.5);

  // A dust puff a quarter through its life: at full alpha, 24 pixels wide
  // (16 growing to 48), soft towards its rim.
  DustPuff puff;
  puff.x = 240.0;
  puff.y = 400.0;
  puff.life = 1.0;
  puff.age = 0.25;
  puff.startSize = 16.0;
  puff.endSize = 48.0;
  puff.alpha = 209;
  app->combat->dustPuffs = {puff};
  drawFrame();
  const std::uint32_t dust = viewRgb(240, 400);
  EXPECT_NEAR(double(dust & 0xFF), 233 * (232 / 255.0) * (209 / 255.0), 12.0);
  EXPECT_GT(dust & 0xFF, (dust >> 16) & 0xFF);  // warm: more red than blue
  EXPECT_EQ(viewRgb(240 + 13, 400), 0u);
  EXPECT_EQ(viewRgb(240, 400 - 13), 0u);
  app->combat->dustPuffs.clear();

  // The click flash: set by the click, gone at 0.5 s.
  app->combat->targetFlashId = 42;
  app->combat->targetFlashTime = 0.0;
  for (int i = 0; i < 29; ++i) app->update(kFrame);
  EXPECT_EQ(app->combat->targetFlashId, 42u);
  app->update(kFrame);
  app->update(kFrame);
  EXPECT_EQ(app->combat->targetFlashId, 0u);
}

TEST_F(EffectsCombatTest, DustRisesUnderDustyMountsWhileMovingOrOnTheRestlessOne) {
  net::GameSession& s = *app->session;
  s.connected = true;
  s.ownAppearance.state = 3;  // mounted
  const auto puffsOver = [&](int group, bool moving) {
    app->combat->dustPuffs.clear();
    app->combat->dustTick = 0;
    app->combat->dustEmitTimer = 0.0;
    s.ownAppearance.formSprite = group * 32 + 1;
    app->movement->playerMoving = moving;
    for (int i = 0; i < 12; ++i) app->updateDustPuffs(0.045);  // shorter than any puff's life
    return app->combat->dustPuffs.size();
  };
  EXPECT_EQ(puffsOver(56, false), 6u);  // every 0.09 s
  EXPECT_EQ(puffsOver(56, true), 12u);
  EXPECT_EQ(puffsOver(55, false), 0u);
  EXPECT_EQ(puffsOver(53, true), 12u);
  EXPECT_EQ(puffsOver(57, true), 0u);

  // Another rider standing on the restless mount, the player on foot.
  s.ownAppearance.state = 0;
  net::SessionEntity& rider = addEntity(601, 0, 5, 5);
  rider.state = 3;
  rider.sprite = 56 * 32 + 1;
  EXPECT_EQ(puffsOver(56, false), 6u);
  rider.moving = true;
  rider.sprite = 54 * 32 + 1;
  EXPECT_EQ(puffsOver(54, false), 12u);
}

}  // namespace
}  // namespace tavrin::core
