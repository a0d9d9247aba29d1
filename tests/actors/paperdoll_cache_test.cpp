// The character sprite cache of a started client: key texts and what they
// share, colour-cycle phases from the cycle clock, looks that compose to
// nothing, failed uploads, and the per-frame trim that never drops a
// texture drawn in the current frame. Images are read back from the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/actors/paperdoll_state.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "tests/actors/character_parts_fixture.h"
#include "tests/actors/paperdoll_print.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

using test::CharacterDataSpec;
using test::PartKindSpec;
using test::PartSheetSpec;
using test::PartSpec;

constexpr std::uint64_t kMiB = 1024 * 1024;

// A body 3 x 5 standing on the feet (palette index 20 of ramp 1), and hair
// one pixel above its head in index 48, whose palette cycles 48..51.
CharacterDataSpec cacheData() {
  CharacterDataSpec spec;
  PartSpec part;
  part.animations.assign(8, {0});
  PartSheetSpec body;
  body.frames.push_back(test::solidPartFrame(-1, -5, 3, 5, 20));
  spec.kinds.push_back(test::partKindSpec("Body", {part}, {body}, 1));
  PartSheetSpec hair;
  hair.frames.push_back(test::solidPartFrame(0, -6, 1, 1, 48));
  PartKindSpec hairKind = test::partKindSpec("Hair", {part}, {hair}, 2);
  hairKind.palettes[0].cycles.push_back({48, 51});
  spec.kinds.push_back(hairKind);
  return spec;
}

PaperdollParts plainLook() {
  PaperdollParts p;
  p.body = 0;
  return p;
}

PaperdollParts cyclingLook() {
  PaperdollParts p = plainLook();
  p.hair = 0;
  return p;
}

class SpriteCacheTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    test::writeCharacterData(data.path(), cacheData());
    app->paperdolls->characterParts = std::make_unique<CharacterParts>(data.path());
  }

  // Standing, facing `facing`, no action.
  ActorSprite* request(const PaperdollParts& look, int facing = 2) {
    return app->compositeForAppearance(look, facing, 0, 0, -1, -1, -1);
  }

  std::set<std::string> spriteKeys() const {
    std::set<std::string> keys;
    for (const auto& [key, sprite] : app->paperdolls->characterSprites) keys.insert(key);
    return keys;
  }

  std::set<std::string> textureNames() const {
    std::vector<TextureSizeEntry> entries;
    app->textures->listUnmatched({}, entries);
    std::set<std::string> names;
    for (const TextureSizeEntry& e : entries) names.insert(e.name);
    return names;
  }

  // The sprite drawn as the world pass does: shadow, then image, each with
  // its anchor on the feet point (x, y).
  void draw(const ActorSprite& s, int x, int y) {
    if (s.shadow) app->renderer->draw(*s.shadow, x - s.shadowAnchorX, y - s.shadowAnchorY);
    app->renderer->draw(*s.texture, x - s.anchorX, y - s.anchorY);
  }

  test::legacy::ScratchFolder data;
};

TEST_F(SpriteCacheTest, TheKeyTextNamesEveryFieldButTheBodyCode) {
  PaperdollParts p;
  p.body = 1, p.coat = 2, p.hair = 3, p.face = 4, p.helmet = 5, p.mantle = 6, p.weaponCode = 7, p.shield = 8;
  p.shoes = 9, p.hairDye = 17, p.faceDye = 18, p.skinTone = 19, p.coatDye = 20, p.weaponDye = 21;
  p.shieldDye = 22, p.helmetDye = 23, p.mantleDye = 24, p.bodyDye = 25, p.faceDec = 26, p.faceDecDye = 27;
  p.faceDec2 = 28, p.faceDec2Dye = 29, p.hairDec = 30, p.hairDecDye = 31, p.neck = 32, p.neckDye = 33;
  p.shoesDye = 34, p.bodyCode = 99;
  app->compositeForAppearance(p, 10, 11, 12, 13, 14, 15);
  const std::string key = "1_2_3_4_5_6_7_8_9_d10_b11_a12.13.14.15_c17.18.19.20_e21.22.23.24_m25_f26.27_x28.29.30.31.32.33.34";
  EXPECT_EQ(app->paperdolls->characterCycles.count(key), 1u);
  EXPECT_EQ(spriteKeys(), std::set<std::string>{key});

  // A negative weapon animation is the animation.
  app->compositeForAppearance(p, 10, 11, 12, -1, 14, 15);
  EXPECT_EQ(app->paperdolls->characterCycles.count("1_2_3_4_5_6_7_8_9_d10_b11_a12.12.14.15_c17.18.19.20_e21.22.23.24_m25_f26.27_x28.29.30.31.32.33.34"),
            1u);
}

TEST_F(SpriteCacheTest, RequestsThatDifferOnlyInBodyCodeOrAnImplicitWeaponAnimationShareOneEntry) {
  PaperdollParts look = plainLook();
  look.bodyCode = 0;
  ActorSprite* first = request(look);
  ASSERT_NE(first, nullptr);
  look.bodyCode = 1;
  EXPECT_EQ(request(look), first);
  EXPECT_EQ(app->compositeForAppearance(look, 2, 0, 0, 0, -1, -1), first);  // weapon animation = animation
  EXPECT_EQ(app->paperdolls->characterSprites.size(), 1u);

  EXPECT_NE(request(look, 1), first);  // another facing is another image
  EXPECT_EQ(app->paperdolls->characterSprites.size(), 2u);
}

TEST_F(SpriteCacheTest, TheCachedImageStandsOnTheFeetWithItsShadow) {
  app->frameNumber = 41;
  ActorSprite* s = request(plainLook());
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->texture, nullptr);
  ASSERT_NE(s->shadow, nullptr);
  const ComposedSprite composed = app->paperdolls->characterParts->compose(plainLook(), 2, 0, 0, 0, -1, -1, 0);
  EXPECT_EQ(s->texture->width(), 3);
  EXPECT_EQ(s->texture->height(), 5);
  EXPECT_EQ(s->shadow->width(), composed.frame.shadowWidth);
  EXPECT_EQ(s->shadow->height(), composed.frame.shadowHeight);
  EXPECT_EQ(s->bytes, std::uint64_t(3 * 5 * 4 + composed.frame.shadowWidth * composed.frame.shadowHeight * 4));
  EXPECT_EQ(s->lastUse, 41u);
  const std::string key = *spriteKeys().begin();
  EXPECT_TRUE(textureNames().count("chartex_" + key));
  EXPECT_TRUE(textureNames().count("charshadow_" + key));

  // On a grey ground, feet at (100, 200).
  SDL_SetRenderDrawColor(app->renderer->get(), 200, 200, 200, 255);
  SDL_RenderClear(app->renderer->get());
  draw(*s, 100, 200);
  const std::uint32_t ground = canvasRgb(300, 300);
  const std::uint32_t bodyRgb = 20 | (235u << 8) | (21u << 16);
  EXPECT_EQ(canvasRgb(99, 195), bodyRgb);   // top-left of the body
  EXPECT_EQ(canvasRgb(101, 199), bodyRgb);  // bottom-right, on the row above the feet point
  EXPECT_EQ(canvasRgb(100, 194), ground);
  EXPECT_EQ(canvasRgb(102, 199), ground);
  // The shadow starts on the feet row below the body and leans right.
  EXPECT_NE(canvasRgb(100, 200), ground);
  EXPECT_NE(canvasRgb(104, 203), ground);
  EXPECT_EQ(canvasRgb(99, 200), ground);
  EXPECT_EQ(canvasRgb(100, 204), ground);
}

TEST_F(SpriteCacheTest, CyclingLooksKeepOneImagePerPhaseChosenByTheCycleClock) {
  ActorSprite* p0 = request(cyclingLook());
  ASSERT_NE(p0, nullptr);
  const std::string key = "0_-1_0_-1_-1_-1_-1_-1_-1_d2_b0_a0.0.-1.-1_c-1.-1.-1.-1_e-1.-1.-1.-1_m-1_f-1.-1_x-1.-1.-1.-1.-1.-1.-1";
  EXPECT_EQ(app->paperdolls->characterCycles.at(key), 4);
  EXPECT_EQ(spriteKeys(), std::set<std::string>{key + "_p0"});

  struct Case {
    double clock;
    int phase;
  };
  const Case cases[] = {
      {0.0, 0}, {0.29, 1}, {1.0, 3}, {1.0 + 4 / 3.5, 3}, {-2.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0}, {1e300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cycle clock " + std::to_string(c.clock));
    app->cycleClock = c.clock;
    ActorSprite* s = request(cyclingLook());
    ASSERT_NE(s, nullptr);
    const auto entry = app->paperdolls->characterSprites.find(key + "_p" + std::to_string(c.phase));
    ASSERT_NE(entry, app->paperdolls->characterSprites.end());
    EXPECT_EQ(s, &entry->second);
    if (c.phase == 0) {
      EXPECT_EQ(s, p0);
    }
  }

  // Each phase is the composition of that phase: the hair pixel of phase 3
  // is phase 3's colour, not phase 0's.
  app->cycleClock = 1.0;
  ActorSprite* p3 = request(cyclingLook());
  const SpriteFrame expected = app->paperdolls->characterParts->compose(cyclingLook(), 2, 0, 0, 0, -1, -1, 3).frame;
  const SpriteFrame first = app->paperdolls->characterParts->compose(cyclingLook(), 2, 0, 0, 0, -1, -1, 0).frame;
  ASSERT_TRUE(expected.valid);
  const std::size_t hairAt = static_cast<std::size_t>(expected.left) * 4;  // the hair: top row, above the feet
  const std::uint32_t phase3 = expected.pixels[hairAt] | (expected.pixels[hairAt + 1] << 8) |
                               (std::uint32_t(expected.pixels[hairAt + 2]) << 16);
  const std::uint32_t phase0 =
      first.pixels[hairAt] | (first.pixels[hairAt + 1] << 8) | (std::uint32_t(first.pixels[hairAt + 2]) << 16);
  ASSERT_NE(phase3, phase0);
  clearCanvas();
  draw(*p3, 100, 200);
  draw(*p0, 200, 200);
  EXPECT_EQ(canvasRgb(100, 194), phase3);
  EXPECT_EQ(canvasRgb(200, 194), phase0);
}

TEST_F(SpriteCacheTest, ALookThatDoesNotCycleHasNoPhaseSuffix) {
  app->cycleClock = 1.0;
  ASSERT_NE(request(plainLook()), nullptr);
  app->cycleClock = 2.5;
  ASSERT_NE(request(plainLook()), nullptr);
  const std::string key = "0_-1_-1_-1_-1_-1_-1_-1_-1_d2_b0_a0.0.-1.-1_c-1.-1.-1.-1_e-1.-1.-1.-1_m-1_f-1.-1_x-1.-1.-1.-1.-1.-1.-1";
  EXPECT_EQ(spriteKeys(), std::set<std::string>{key});
  EXPECT_EQ(app->paperdolls->characterCycles.at(key), 1);
}

TEST_F(SpriteCacheTest, ALookThatComposesToNothingIsRememberedAndNotComposedAgain) {
  PaperdollParts missing = plainLook();
  missing.body = 5;  // beyond the Body parts
  EXPECT_EQ(request(missing), nullptr);
  ASSERT_EQ(app->paperdolls->characterSprites.size(), 1u);
  const ActorSprite& entry = app->paperdolls->characterSprites.begin()->second;
  EXPECT_EQ(entry.texture, nullptr);
  EXPECT_EQ(entry.shadow, nullptr);
  EXPECT_EQ(entry.bytes, 0u);
  EXPECT_EQ(entry.lastUse, 0u);

  // A library in which the look composes: the remembered result stands.
  CharacterDataSpec more = cacheData();
  more.kinds[0].parts.resize(6, more.kinds[0].parts[0]);
  test::legacy::ScratchFolder other;
  test::writeCharacterData(other.path(), more);
  app->paperdolls->characterParts = std::make_unique<CharacterParts>(other.path());
  app->frameNumber = 9;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(request(missing), nullptr);
  EXPECT_TRUE(app->paperdolls->characterParts->kinds.empty()) << "a composition would have loaded the Body kind";
  ASSERT_TRUE(app->paperdolls->characterParts->compose(missing, 2, 0, 0, 0, -1, -1, 0).frame.valid);
  EXPECT_EQ(app->paperdolls->characterSprites.size(), 1u);
  EXPECT_EQ(textureNames().count("chartex_" + app->paperdolls->characterSprites.begin()->first), 0u);

  // And the trim leaves it alone: it holds nothing.
  app->frameNumber = 100;
  app->trimTextureCaches();
  EXPECT_EQ(app->paperdolls->characterSprites.size(), 1u);
}

TEST_F(SpriteCacheTest, AFailedUploadDrawsNothingForThatLookAndLeavesNoTexture) {
  ComposedSprite broken;
  broken.frame.valid = true;
  broken.frame.width = 4;
  broken.frame.height = 4;
  broken.frame.pixels.assign(4 * 4 * 4 - 1, 255);  // one byte short
  ComposedSprite brokenShadow;
  brokenShadow.frame.valid = true;
  brokenShadow.frame.width = brokenShadow.frame.height = 2;
  brokenShadow.frame.pixels.assign(2 * 2 * 4, 255);
  brokenShadow.frame.shadowWidth = brokenShadow.frame.shadowHeight = 3;
  brokenShadow.frame.shadowPixels.assign(3 * 3 * 4 + 4, 90);  // one pixel long

  for (const auto& [key, composed] : {std::pair{"image", broken}, std::pair{"shadow", brokenShadow}}) {
    SCOPED_TRACE(key);
    ActorSprite* s = nullptr;
    EXPECT_NO_THROW(s = app->cacheCharacterTexture(key, composed));
    EXPECT_EQ(s, nullptr);
    ASSERT_EQ(app->paperdolls->characterSprites.count(key), 1u);
    EXPECT_EQ(app->paperdolls->characterSprites.at(key).texture, nullptr);
    EXPECT_EQ(app->paperdolls->characterSprites.at(key).bytes, 0u);
    EXPECT_EQ(textureNames().count(std::string("chartex_") + key), 0u);
    EXPECT_EQ(textureNames().count(std::string("charshadow_") + key), 0u);
  }
  EXPECT_TRUE(app->paperdolls->characterUploadFailureLogged);
}

TEST_F(SpriteCacheTest, AnExistingEntryIsKept) {
  ActorSprite* s = request(plainLook());
  ASSERT_NE(s, nullptr);
  const std::string key = *spriteKeys().begin();
  const ComposedSprite other = app->paperdolls->characterParts->compose(cyclingLook(), 2, 0, 0, 0, -1, -1, 0);
  EXPECT_EQ(app->cacheCharacterTexture(key, other), s);
  EXPECT_EQ(s->texture->height(), 5);  // still the plain body
}

TEST_F(SpriteCacheTest, NothingWithoutTheLibraryOrTheTextureCache) {
  std::unique_ptr<TextureCache> cache = std::move(app->textures);
  EXPECT_EQ(request(plainLook()), nullptr);
  app->textures = std::move(cache);
  app->paperdolls->characterParts.reset();
  EXPECT_EQ(request(plainLook()), nullptr);
  EXPECT_TRUE(app->paperdolls->characterSprites.empty());
  EXPECT_TRUE(app->paperdolls->characterCycles.empty());
}

TEST_F(SpriteCacheTest, TheTrimEvictsTheOldestButNeverATextureOfTheCurrentFrame) {
  // Four images (facings 0-3), used in frames 1-4, each counted as 10 MiB.
  std::vector<std::string> keys;
  for (int facing = 0; facing < 4; ++facing) {
    app->frameNumber = static_cast<std::uint64_t>(facing + 1);
    ASSERT_NE(request(plainLook(), facing), nullptr);
  }
  std::map<std::uint64_t, std::string> byUse;
  for (auto& [key, sprite] : app->paperdolls->characterSprites) {
    sprite.bytes = 10 * kMiB;
    byUse[sprite.lastUse] = key;
  }
  ASSERT_EQ(byUse.size(), 4u);

  // Frame 4 draws facing 0 again: frames 2 and 3 go (40 -> 20 MiB).
  app->frameNumber = 4;
  ActorSprite* again = request(plainLook(), 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->lastUse, 4u);
  app->trimTextureCaches();
  EXPECT_EQ(spriteKeys(), (std::set<std::string>{byUse[1], byUse[4]}));
  for (std::uint64_t gone : {2u, 3u}) {
    EXPECT_EQ(textureNames().count("chartex_" + byUse[gone]), 0u);
    EXPECT_EQ(textureNames().count("charshadow_" + byUse[gone]), 0u);
  }
  EXPECT_EQ(textureNames().count("chartex_" + byUse[4]), 1u);

  // Both left are used in this frame: over budget, neither goes.
  app->paperdolls->characterSprites.at(byUse[1]).bytes = 30 * kMiB;
  app->trimTextureCaches();
  EXPECT_EQ(spriteKeys().size(), 2u);
  EXPECT_NE(again->texture, nullptr);
  EXPECT_EQ(again, &app->paperdolls->characterSprites.at(byUse[1]));

  // An evicted image is composed again on its next request; the look's
  // cycle count was kept.
  EXPECT_EQ(app->paperdolls->characterCycles.size(), 4u);
  app->frameNumber = 5;
  ActorSprite* back = request(plainLook(), 2);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back->texture, nullptr);
  EXPECT_EQ(textureNames().count("chartex_" + byUse[3]), 1u);
}

}  // namespace
}  // namespace tavrin::core
