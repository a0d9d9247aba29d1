#include "client/render/texture_trim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/texture_cache.h"
#include "tests/render/sdl_fixture.h"

namespace tavrin {
namespace {

using Ids = std::vector<std::uint64_t>;
constexpr std::uint64_t kMiB = 1024 * 1024;

TEST(LruEvictionList, Cases) {
  struct Case {
    const char* name;
    std::vector<EvictionCandidate> candidates;
    std::uint64_t currentFrame;
    std::uint64_t budget;
    Ids expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 5, 0, {}},
      {"exactly the budget", {{0, 10, 1}, {1, 20, 2}}, 5, 30, {}},
      {"one byte over: the oldest goes", {{0, 10, 3}, {1, 21, 1}}, 5, 30, {1}},
      {"oldest first until within", {{0, 10, 3}, {1, 10, 1}, {2, 10, 2}, {3, 10, 4}}, 9, 15, {1, 2, 0}},
      {"current frame is kept even alone over budget", {{0, 100, 7}, {1, 5, 2}}, 7, 50, {1}},
      {"zero bytes never chosen", {{0, 0, 0}, {1, 40, 3}, {2, 0, 1}}, 9, 10, {1}},
      {"equal stamps keep input order", {{4, 10, 2}, {2, 10, 2}, {9, 10, 2}}, 9, 15, {4, 2}},
      {"stamps compared unsigned", {{0, 10, ~std::uint64_t{0}}, {1, 10, 0}}, 5, 10, {1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lruEvictionList(c.candidates, c.currentFrame, c.budget), c.expected) << c.name;
  }
}

class TrimTest : public test::SoftwareRenderFixture {
 protected:
  void SetUp() override {
    test::SoftwareRenderFixture::SetUp();
    cache_ = std::make_unique<TextureCache>(renderer_.get());
  }
  void TearDown() override {
    cache_.reset();
    test::SoftwareRenderFixture::TearDown();
  }
  // A character frame whose recorded size is `bytes` (the real textures
  // are tiny: the trim counts the recorded sizes).
  void addCharacter(const std::string& key, std::uint64_t bytes, std::uint64_t stamp, bool shadow = true) {
    ActorSprite entry;
    entry.texture = &cache_->create(kCharacterTexturePrefix + key, 1, 1, test::solidRgba(1, 1, 1, 2, 3));
    if (shadow) {
      entry.shadow = &cache_->create(kCharacterShadowPrefix + key, 1, 1, test::solidRgba(1, 1, 0, 0, 0));
    }
    entry.bytes = bytes;
    entry.lastUse = stamp;
    characters_[key] = entry;
  }
  void addEffect(int id, std::uint64_t bytes, std::uint64_t stamp, bool loaded = true) {
    EffectFrameTexture entry;
    if (loaded) entry.texture = &cache_->create(kEffectTexturePrefix + std::to_string(id), 1, 1, test::solidRgba(1, 1, 9, 9, 9));
    entry.loaded = loaded;
    entry.bytes = bytes;
    entry.lastUsedFrame = stamp;
    effects_[id] = entry;
  }
  bool cached(const std::string& name) {
    // create() of an existing name hands back the old texture; of a new one
    // makes the 7x3 probe (no test texture has that size), removed again.
    Texture& t = cache_->create(name, 7, 3, test::solidRgba(7, 3, 0, 0, 0));
    if (t.width() == 7 && t.height() == 3) {
      cache_->remove(name);
      return false;
    }
    return true;
  }

  std::unique_ptr<TextureCache> cache_;
  CharacterTextureCache characters_;
  EffectTextureCache effects_;
};

TEST_F(TrimTest, CharacterFamilyKeepsExactlyTheBudget) {
  addCharacter("a", 8 * kMiB, 1);
  addCharacter("b", 8 * kMiB, 2);
  addCharacter("c", 8 * kMiB, 3);
  trimTextureCaches(cache_.get(), characters_, effects_, 10);
  EXPECT_EQ(characters_.size(), 3u);  // 24 MiB exactly: nothing goes

  addCharacter("d", 1, 4);
  trimTextureCaches(cache_.get(), characters_, effects_, 10);
  EXPECT_EQ(characters_.size(), 3u);
  EXPECT_FALSE(characters_.count("a"));
  EXPECT_FALSE(cached("chartex_a"));
  EXPECT_FALSE(cached("charshadow_a"));
  EXPECT_TRUE(cached("chartex_b"));
  EXPECT_TRUE(cached("charshadow_d"));
}

TEST_F(TrimTest, CurrentFrameAndFailedEntriesStay) {
  addCharacter("old", 4 * kMiB, 3);
  addCharacter("now1", 20 * kMiB, 7);
  addCharacter("now2", 20 * kMiB, 7);
  characters_["failed"] = ActorSprite{};  // a cached failure: no textures, 0 bytes
  trimTextureCaches(cache_.get(), characters_, effects_, 7);
  // Over budget with the current frame's entries alone: only "old" goes.
  EXPECT_EQ(characters_.size(), 3u);
  EXPECT_TRUE(characters_.count("now1") && characters_.count("now2") && characters_.count("failed"));
  EXPECT_FALSE(cached("chartex_old"));
  // A later frame frees them.
  trimTextureCaches(cache_.get(), characters_, effects_, 8);
  EXPECT_EQ(characters_.size(), 2u);
  EXPECT_TRUE(characters_.count("failed"));
}

TEST_F(TrimTest, EntryWithoutShadowRemovesOnlyItsFrame) {
  addCharacter("solo", 30 * kMiB, 1, /*shadow=*/false);
  // A texture of the shadow's name that the entry does not own stays.
  cache_->create("charshadow_solo", 1, 1, test::solidRgba(1, 1, 0, 0, 0));
  trimTextureCaches(cache_.get(), characters_, effects_, 5);
  EXPECT_TRUE(characters_.empty());
  EXPECT_FALSE(cached("chartex_solo"));
  EXPECT_TRUE(cached("charshadow_solo"));
}

TEST_F(TrimTest, EffectFamilyUsesSignedIds) {
  addEffect(-5, 16 * kMiB, 1);
  addEffect(12, 16 * kMiB, 2);
  addEffect(40, 0, 0, /*loaded=*/false);  // a failed decode
  // Other textures are never trimmed, whatever their size.
  cache_->create("maptile:7", 2, 2, test::solidRgba(2, 2, 1, 1, 1));
  trimTextureCaches(cache_.get(), characters_, effects_, 3);
  EXPECT_EQ(effects_.size(), 2u);
  EXPECT_FALSE(effects_.count(-5));
  EXPECT_FALSE(cached("efxtex_-5"));
  EXPECT_TRUE(cached("efxtex_12"));
  EXPECT_TRUE(cached("maptile:7"));
}

TEST_F(TrimTest, NoTextureCacheDoesNothing) {
  addCharacter("a", 64 * kMiB, 1);
  addEffect(1, 64 * kMiB, 1);
  trimTextureCaches(nullptr, characters_, effects_, 9);
  EXPECT_EQ(characters_.size(), 1u);
  EXPECT_EQ(effects_.size(), 1u);
}

}  // namespace
}  // namespace tavrin
