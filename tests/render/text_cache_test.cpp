// The text texture cache's bounds and its least-recently-drawn eviction,
// and the fonts' remembered measurements and their bold and outlined twins.
#include "client/render/text_cache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/render/font.h"
#include "tests/render/font_fixture.h"
#include "tests/render/sdl_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

class TextCacheTest : public test::SoftwareRenderFixture {
 protected:
  // A texture of w x h pixels (w x h x 4 bytes in the cache).
  Texture texture(int w, int h) {
    return Texture(SDL_CreateTexture(renderer_->get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h),
                   renderer_->textureRegistry());
  }
  // The view of `text`; it lives as long as the text (a literal, or a
  // temporary until the end of the call it is passed to).
  static TextCache::KeyView key(std::string_view text, Color colour = 0xffffffffu) {
    return TextCache::KeyView{1, colour, TextQuality::Blended, text};
  }
  static std::size_t entryBytes(const std::string& text, int w, int h) {
    return static_cast<std::size_t>(w) * h * 4 + text.size() + sizeof(TextCache::Key);
  }
};

TEST_F(TextCacheTest, EntriesAreFoundByEveryPartOfTheirKey) {
  TextCache cache;
  cache.insert(key("abc"), texture(4, 2));
  ASSERT_NE(cache.find(key("abc")), nullptr);
  EXPECT_EQ(cache.find(key("abc"))->texture->width(), 4);
  const TextCache::KeyView others[] = {
      key("abd"),
      key("abc", 0xff0000ffu),
      {2, 0xffffffffu, TextQuality::Blended, "abc"},
      {1, 0xffffffffu, TextQuality::Solid, "abc"},
  };
  for (const TextCache::KeyView& other : others) EXPECT_EQ(cache.find(other), nullptr) << other.text;
  // A text that failed to render is remembered as such.
  cache.insert(key("bad"), std::nullopt);
  ASSERT_NE(cache.find(key("bad")), nullptr);
  EXPECT_FALSE(cache.find(key("bad"))->texture);
  EXPECT_EQ(cache.entryCount(), 2u);
  EXPECT_EQ(cache.totalBytes(), entryBytes("abc", 4, 2) + entryBytes("bad", 0, 0));
}

TEST_F(TextCacheTest, TheEndOfAFrameLetsTheLeastRecentlyDrawnGoWhileABoundIsExceeded) {
  // Room for four 8x8 texts.
  TextCache cache(TextCacheLimits{4 * entryBytes("t0", 8, 8), 100});
  const int live = Texture::liveCount();
  for (int i = 0; i < 4; ++i) {
    cache.insert(key("t" + std::to_string(i)), texture(8, 8));
    cache.endFrame();
  }
  cache.endFrame();
  EXPECT_EQ(cache.entryCount(), 4u);  // within both bounds: nothing goes

  // t0 and t2 drawn again; t4 new: one over the bound.
  cache.find(key("t0"));
  cache.endFrame();
  cache.find(key("t2"));
  cache.insert(key("t4"), texture(8, 8));
  cache.endFrame();
  // Down to three quarters: t1 and t3, the least recently drawn, are gone.
  EXPECT_EQ(cache.entryCount(), 3u);
  for (const char* gone : {"t1", "t3"}) EXPECT_EQ(cache.find(key(gone)), nullptr) << gone;
  for (const char* kept : {"t0", "t2", "t4"}) EXPECT_NE(cache.find(key(kept)), nullptr) << kept;
  EXPECT_EQ(cache.totalBytes(), 3 * entryBytes("t0", 8, 8));
  // Their textures go after the frame is presented.
  EXPECT_EQ(Texture::liveCount(), live + 3);
  EXPECT_EQ(renderer_->textureRegistry().releasedCount(), 2u);
  renderer_->present();
  EXPECT_EQ(renderer_->textureRegistry().releasedCount(), 0u);
}

TEST_F(TextCacheTest, TextsDrawnInTheEndingFrameStayEvenBeyondTheBounds) {
  TextCache cache(TextCacheLimits{1 << 20, 4});
  for (int i = 0; i < 10; ++i) cache.insert(key("t" + std::to_string(i)), texture(2, 2));
  cache.endFrame();
  EXPECT_EQ(cache.entryCount(), 10u);
  // The next frame draws two of them: the others go, down to three.
  cache.find(key("t3"));
  cache.find(key("t7"));
  cache.endFrame();
  EXPECT_EQ(cache.entryCount(), 3u);
  EXPECT_NE(cache.find(key("t3")), nullptr);
  EXPECT_NE(cache.find(key("t7")), nullptr);
}

TEST_F(TextCacheTest, ChangingTextsDoNotGrowTheCacheBeyondItsBounds) {
  TextCache cache(TextCacheLimits{std::size_t{1} << 30, 64});
  std::size_t most = 0;
  for (int frame = 0; frame < 1000; ++frame) {
    cache.insert(key("counter " + std::to_string(frame)), texture(3, 1));
    if (!cache.find(key("steady label"))) cache.insert(key("steady label"), texture(5, 1));
    cache.endFrame();
    most = std::max(most, cache.entryCount());
  }
  EXPECT_LE(most, 64u);
  EXPECT_NE(cache.find(key("steady label")), nullptr);
  EXPECT_NE(cache.find(key("counter 999")), nullptr);
}

class FontTest : public test::FontFixture {};

TEST_F(FontTest, AMeasuredTextIsNotMeasuredAgain) {
  resource::Font* f = font(16);
  const std::uint64_t before = resource::Font::measurementCount();
  resource::TextSize size;
  ASSERT_TRUE(f->measure("Lake Guild", size));
  EXPECT_EQ(size.w, width(f, "Lake Guild"));
  EXPECT_EQ(size.h, TTF_FontHeight(f->get()));
  EXPECT_EQ(f->width("Lake Guild"), size.w);
  EXPECT_EQ(f->width(""), 0);
  EXPECT_EQ(resource::Font::measurementCount(), before + 1);
  // Another font of the same face and size measures for itself.
  resource::Font* g = font(16);
  EXPECT_EQ(g->width("Lake Guild"), size.w);
  EXPECT_EQ(resource::Font::measurementCount(), before + 2);
}

TEST_F(FontTest, RememberedMeasurementsAreBoundedAndKeepTheRecentOnes) {
  resource::Font* f = font(12);
  f->width("first");
  for (int i = 0; i < 20000; ++i) f->width("text " + std::to_string(i));
  const std::uint64_t before = resource::Font::measurementCount();
  f->width("text 19999");
  EXPECT_EQ(resource::Font::measurementCount(), before);
  f->width("first");
  EXPECT_EQ(resource::Font::measurementCount(), before + 1);
}

TEST_F(FontTest, BoldAndOutlinedFormsAreTwinsThatLeaveTheFontAlone) {
  resource::Font* f = font(16);
  const int plain = f->width("Village Guard");
  const resource::Font& bold = f->bold();
  EXPECT_NE(&bold, f);
  EXPECT_EQ(&f->bold(), &bold);
  EXPECT_EQ(&bold.bold(), &bold);
  EXPECT_EQ(TTF_GetFontStyle(bold.get()), TTF_STYLE_BOLD);
  const resource::Font& outlined = f->variant(TTF_STYLE_NORMAL, 1);
  EXPECT_EQ(TTF_GetFontOutline(outlined.get()), 1);
  EXPECT_EQ(outlined.width("Village Guard"), plain + 2);
  EXPECT_EQ(&f->variant(TTF_STYLE_NORMAL, 0), f);
  // The font itself never switched.
  EXPECT_EQ(TTF_GetFontStyle(f->get()), TTF_STYLE_NORMAL);
  EXPECT_EQ(TTF_GetFontOutline(f->get()), 0);
  EXPECT_EQ(f->width("Village Guard"), plain);
  EXPECT_NE(bold.serial(), f->serial());
  EXPECT_NE(outlined.serial(), bold.serial());
}

TEST_F(FontTest, ATwinThatCannotBeOpenedIsTheFontItselfAndIsNotTriedAgain) {
  // A copy of the face that goes away after the font was opened.
  const test::TempDir dir;
  const std::filesystem::path copy = dir.path() / "face.ttf";
  std::filesystem::copy_file(test::kDejaVuSans, copy, std::filesystem::copy_options::overwrite_existing);
  fonts_.push_back(std::make_unique<resource::Font>(copy.string(), 16));
  resource::Font* f = fonts_.back().get();
  std::filesystem::remove(copy);
  EXPECT_EQ(&f->bold(), f);
  // Even once the file is back, the failed twin is not opened again.
  std::filesystem::copy_file(test::kDejaVuSans, copy, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(&f->bold(), f);
  EXPECT_NE(&f->variant(TTF_STYLE_NORMAL, 1), f);
}

}  // namespace
}  // namespace tavrin
