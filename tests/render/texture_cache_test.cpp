#include "client/render/texture_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "client/assets/asset_pack.h"
#include "tests/render/sdl_fixture.h"
#include "tests/support/pack/pack_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no exception)";
}

class TextureCacheTest : public test::SoftwareRenderFixture {
 protected:
  // PNG bytes of a 3x2 picture in one opaque colour.
  Bytes png(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    const std::string file = (dir_ / "tmp.png").string();
    EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
    const std::string bytes = test::readFileBytes(file);
    std::filesystem::remove(file);
    return Bytes(bytes.begin(), bytes.end());
  }
  void writeDisk(const std::string& relative, const Bytes& bytes) {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    test::writeFileBytes(dir_ / relative, std::string(bytes.begin(), bytes.end()));
  }

  test::TempDir dir_;
};

TEST_F(TextureCacheTest, CreateUploadsRgbaAndKeepsAnExistingName) {
  TextureCache cache(renderer_.get());
  Bytes px = test::solidRgba(4, 3, 10, 20, 30);
  // One distinct pixel at (1, 2) shows the row order and pitch.
  px[(2 * 4 + 1) * 4 + 0] = 200;
  Texture& t = cache.create("maptile:1", 4, 3, px);
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.height(), 3);
  EXPECT_EQ(pixelOf(t, 0, 0), 0xFF1E140Au);
  EXPECT_EQ(pixelOf(t, 1, 2), 0xFF1E14C8u);
  EXPECT_EQ(cache.totalBytes(), 48u);

  // The same name gives the old texture: old size, old pixels.
  Texture& again = cache.create("maptile:1", 2, 2, test::solidRgba(2, 2, 255, 255, 255));
  EXPECT_EQ(&again, &t);
  EXPECT_EQ(again.width(), 4);
  EXPECT_EQ(pixelOf(again, 0, 0), 0xFF1E140Au);
}

TEST_F(TextureCacheTest, OpaquePicturesAreCopiedWithoutBlendingAndStillFadeOnRequest) {
  TextureCache cache(renderer_.get());
  const auto modeOf = [](const Texture& t) {
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(t.get(), &mode);
    return mode;
  };
  Bytes opaque = test::solidRgba(4, 4, 200, 100, 50);
  Bytes translucent = opaque;
  translucent[(1 * 4 + 2) * 4 + 3] = 254;  // one pixel of sixteen
  EXPECT_EQ(modeOf(cache.create("opaque", 4, 4, opaque)), SDL_BLENDMODE_NONE);
  EXPECT_EQ(modeOf(cache.create("translucent", 4, 4, translucent)), SDL_BLENDMODE_BLEND);
  // A new upload of the same size decides again.
  EXPECT_EQ(modeOf(cache.updateFromRGBA("opaque", 4, 4, translucent)), SDL_BLENDMODE_BLEND);
  Texture& t = cache.updateFromRGBA("opaque", 4, 4, opaque);
  EXPECT_EQ(modeOf(t), SDL_BLENDMODE_NONE);

  // Over white: drawn as it is, then faded to half (blended for the draw
  // only), then turned (its corners stay white).
  SDL_Renderer* r = renderer_->get();
  const auto pixelAt = [&](int x, int y) {
    Uint8 px[4] = {};
    const SDL_Rect at{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0);
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  renderer_->fillRect(0, 0, 64, 64, 0xFFFFFFFFu);
  renderer_->draw(t, 0, 0);
  EXPECT_EQ(pixelAt(1, 1), (std::array<int, 3>{200, 100, 50}));
  renderer_->drawWithAlpha(t, 10, 0, 128);
  const std::array<int, 3> faded = pixelAt(11, 1);
  EXPECT_NEAR(faded[0], 227, 2);
  EXPECT_NEAR(faded[1], 177, 2);
  EXPECT_NEAR(faded[2], 152, 2);
  EXPECT_EQ(modeOf(t), SDL_BLENDMODE_NONE);
  Texture& big = cache.create("big", 16, 16, test::solidRgba(16, 16, 0, 0, 0));
  renderer_->drawRotated(big, 30, 30, 45.0, 8, 8, 255);
  EXPECT_EQ(pixelAt(30, 30), (std::array<int, 3>{255, 255, 255}));  // a corner outside the turned square
  EXPECT_EQ(pixelAt(38, 38), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(modeOf(big), SDL_BLENDMODE_NONE);
}

TEST_F(TextureCacheTest, CreateRefusesBadSizesBeforeSdlSeesThem) {
  TextureCache cache(renderer_.get());
  EXPECT_EQ(errorOf([&] { cache.create("a", 0, 4, {}); }), "create: bad size for 'a'");
  EXPECT_EQ(errorOf([&] { cache.create("a", 4, -1, Bytes(16)); }), "create: bad size for 'a'");
  EXPECT_EQ(errorOf([&] { cache.create("a", 4, 4, Bytes(63)); }), "create: pixel buffer size does not match 'a'");
  EXPECT_EQ(errorOf([&] { cache.create("a", 4, 4, Bytes(65)); }), "create: pixel buffer size does not match 'a'");
  // width x height x 4 is counted in 64 bits: no wrap to a small size.
  EXPECT_EQ(errorOf([&] { cache.create("a", 65536, 16384, Bytes(0)); }),
            "create: pixel buffer size does not match 'a'");
  EXPECT_EQ(cache.totalBytes(), 0u);
  EXPECT_FALSE(cache.remove("a"));
}

TEST_F(TextureCacheTest, UpdateInPlaceOrRecreate) {
  TextureCache cache(renderer_.get());
  Texture& first = cache.updateFromRGBA("minimap", 4, 4, test::solidRgba(4, 4, 255, 0, 0));
  SDL_Texture* sdlFirst = first.get();
  EXPECT_EQ(pixelOf(first, 3, 3), 0xFF0000FFu);

  // Same size: the same object and SDL texture, new pixels.
  Texture& same = cache.updateFromRGBA("minimap", 4, 4, test::solidRgba(4, 4, 0, 255, 0));
  EXPECT_EQ(&same, &first);
  EXPECT_EQ(same.get(), sdlFirst);
  EXPECT_EQ(pixelOf(same, 3, 3), 0xFF00FF00u);

  // New size: a new texture.
  Texture& resized = cache.updateFromRGBA("minimap", 8, 2, test::solidRgba(8, 2, 0, 0, 255));
  EXPECT_EQ(resized.width(), 8);
  EXPECT_EQ(resized.height(), 2);
  EXPECT_EQ(pixelOf(resized, 7, 1), 0xFFFF0000u);
  EXPECT_EQ(cache.totalBytes(), 64u);

  // The size check comes before the buffer check; failures keep the entry.
  EXPECT_EQ(errorOf([&] { cache.updateFromRGBA("minimap", 0, 2, Bytes(5)); }), "updateFromRGBA: bad size for 'minimap'");
  EXPECT_EQ(errorOf([&] { cache.updateFromRGBA("minimap", 8, 2, Bytes(5)); }),
            "updateFromRGBA: pixel buffer size does not match 'minimap'");
  EXPECT_EQ(cache.totalBytes(), 64u);
  EXPECT_TRUE(cache.remove("minimap"));
  EXPECT_FALSE(cache.remove("minimap"));
  EXPECT_EQ(cache.totalBytes(), 0u);
}

TEST_F(TextureCacheTest, LoadPrefersThePackAndFallsBackToDisk) {
  const test::ScopedChdir chdir(dir_.path());
  writeDisk("assets/ui/a.png", png(0, 0, 255));
  writeDisk("assets/ui/b.png", png(0, 255, 0));
  test::PackWriter w;
  w.add("ui/a.png", png(255, 0, 0), true);
  w.add("ui/b.png", std::string("not an image"));
  w.add("ui/c.png", Bytes{});
  w.write(dir_ / "pack.tvp");
  AssetPack pack;
  ASSERT_TRUE(pack.open("pack.tvp"));

  TextureCache cache(renderer_.get());
  // No pack attached yet: disk only.
  EXPECT_EQ(pixelOf(cache.load("assets/ui/a.png"), 0, 0), 0xFFFF0000u);
  EXPECT_TRUE(cache.remove("assets/ui/a.png"));

  cache.setAssetPack(&pack);
  Texture& a = cache.load("assets/ui/a.png");
  EXPECT_EQ(a.width(), 3);
  EXPECT_EQ(pixelOf(a, 0, 0), 0xFF0000FFu);               // from the pack
  EXPECT_EQ(pixelOf(cache.load("assets/ui/b.png"), 0, 0), 0xFF00FF00u);  // entry is not a picture

  // A cached name is not read again.
  std::filesystem::remove(dir_ / "assets/ui/b.png");
  EXPECT_EQ(&cache.load("assets/ui/a.png"), &a);
  EXPECT_NO_THROW(cache.load("assets/ui/b.png"));

  // An empty entry and no file on disk: the error names the path and SDL's text.
  const std::string error = errorOf([&] { cache.load("assets/ui/c.png"); });
  const std::string prefix = "Failed to load texture 'assets/ui/c.png': ";
  ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
  EXPECT_GT(error.size(), prefix.size());
  EXPECT_EQ(cache.totalBytes(), 2u * 3 * 2 * 4);
}

TEST_F(TextureCacheTest, BytesByPrefixAndUnmatched) {
  TextureCache cache(renderer_.get());
  cache.create("maptile:1", 2, 2, test::solidRgba(2, 2, 1, 1, 1));     // 16
  cache.create("maptile:2", 4, 1, test::solidRgba(4, 1, 1, 1, 1));     // 16
  cache.create("chartex_k", 3, 3, test::solidRgba(3, 3, 1, 1, 1));     // 36
  cache.create("charshadow_k", 1, 1, test::solidRgba(1, 1, 1, 1, 1));  // 4
  cache.create("assets/ui/x.png", 5, 1, test::solidRgba(5, 1, 1, 1, 1));  // 20
  EXPECT_EQ(cache.totalBytes(), 92u);

  std::vector<std::uint64_t> sums{99}, counts;
  std::uint64_t other = 99;
  // "char" comes first, so it takes both character prefixes.
  cache.bytesByPrefix({"maptile:", "char", "chartex_", "efxtex_"}, sums, other, &counts);
  EXPECT_EQ(sums, (std::vector<std::uint64_t>{32, 40, 0, 0}));
  EXPECT_EQ(counts, (std::vector<std::uint64_t>{2, 2, 0, 0}));
  EXPECT_EQ(other, 20u);
  cache.bytesByPrefix({}, sums, other);
  EXPECT_TRUE(sums.empty());
  EXPECT_EQ(other, 92u);

  std::vector<TextureSizeEntry> rest{{"stale", 1}};
  cache.listUnmatched({"maptile:", "char"}, rest);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].name, "assets/ui/x.png");
  EXPECT_EQ(rest[0].bytes, 20u);
  cache.listUnmatched({}, rest);
  EXPECT_EQ(rest.size(), 5u);
}

}  // namespace
}  // namespace tavrin
