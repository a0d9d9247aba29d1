// Pictures stretched once in memory and drawn in pieces by their alpha.
#include "client/render/picture_pieces.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/render/renderer.h"
#include "client/render/rgba_scale.h"
#include "client/render/window.h"

namespace tavrin {
namespace {

// A picture whose pixel (x, y) is `pixel(x, y)` (as r | g << 8 | b << 16 | a << 24).
RgbaImage picture(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
  RgbaImage image{std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4), w, h};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = pixel(x, y);
      std::memcpy(&image.pixels[(static_cast<std::size_t>(y) * w + x) * 4], &v, 4);
    }
  }
  return image;
}

std::uint32_t at(const RgbaImage& image, int x, int y) {
  std::uint32_t v = 0;
  std::memcpy(&v, &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4], 4);
  return v;
}

// A source pixel that names its place: x in red, y in green, opaque.
std::uint32_t place(int x, int y) {
  return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 8 | 0xff000000u;
}

constexpr std::uint32_t kUntouched = 0x00abcdefu;

struct ScaleCase {
  const char* what;
  int sourceW, sourceH;
  SDL_Rect from;
  int targetW, targetH;
  SDL_Rect to;
  // The source place each target pixel shows, or kUntouched.
  std::function<std::uint32_t(int, int)> expected;
};

TEST(ScaleRgbaNearest, EachTargetPixelTakesTheSourcePixelUnderItsCentre) {
  const ScaleCase cases[] = {
      {"the same size", 3, 2, {0, 0, 3, 2}, 3, 2, {0, 0, 3, 2}, [](int x, int y) { return place(x, y); }},
      {"twice as large", 2, 2, {0, 0, 2, 2}, 4, 4, {0, 0, 4, 4}, [](int x, int y) { return place(x / 2, y / 2); }},
      {"half as wide: the centre of each pair, right of the middle",
       4, 1, {0, 0, 4, 1}, 2, 1, {0, 0, 2, 1}, [](int x, int) { return place(2 * x + 1, 0); }},
      {"a part of the source into a part of the target", 6, 6, {2, 3, 2, 2}, 5, 5, {1, 1, 2, 2},
       [](int x, int y) {
         return x >= 1 && x < 3 && y >= 1 && y < 3 ? place(x + 1, y + 2) : kUntouched;
       }},
      {"a target rectangle past the target's edges keeps the scale and writes what lies inside",
       4, 4, {0, 0, 4, 4}, 3, 3, {-1, -1, 8, 8}, [](int x, int y) { return place((x + 1) / 2, (y + 1) / 2); }},
      {"source columns and rows outside the source are not drawn", 2, 2, {-2, 0, 4, 2}, 4, 2, {0, 0, 4, 2},
       [](int x, int y) { return x < 2 ? kUntouched : place(x - 2, y); }},
      {"an empty source rectangle copies nothing", 2, 2, {0, 0, 0, 2}, 2, 2, {0, 0, 2, 2},
       [](int, int) { return kUntouched; }},
      {"an empty target rectangle copies nothing", 2, 2, {0, 0, 2, 2}, 2, 2, {0, 0, 2, 0},
       [](int, int) { return kUntouched; }},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbaImage source = picture(c.sourceW, c.sourceH, place);
    RgbaImage target = picture(c.targetW, c.targetH, [](int, int) { return kUntouched; });
    scaleRgbaNearest(source, c.from, target, c.to);
    for (int y = 0; y < c.targetH; ++y) {
      for (int x = 0; x < c.targetW; ++x) EXPECT_EQ(at(target, x, y), c.expected(x, y)) << x << "," << y;
    }
  }
}

TEST(ScaleRgbaNearest, APictureShorterThanItsSizeIsNeitherReadNorWritten) {
  RgbaImage shortSource = picture(4, 4, place);
  shortSource.pixels.resize(4 * 4 * 4 - 1);
  RgbaImage target = picture(4, 4, [](int, int) { return kUntouched; });
  scaleRgbaNearest(shortSource, SDL_Rect{0, 0, 4, 4}, target, SDL_Rect{0, 0, 4, 4});
  EXPECT_EQ(at(target, 3, 3), kUntouched);

  const RgbaImage source = picture(4, 4, place);
  RgbaImage shortTarget = picture(4, 4, [](int, int) { return kUntouched; });
  shortTarget.pixels.resize(4 * 4 * 4 - 1);
  scaleRgbaNearest(source, SDL_Rect{0, 0, 4, 4}, shortTarget, SDL_Rect{0, 0, 4, 4});
  EXPECT_EQ(at(shortTarget, 0, 0), kUntouched);
}

// Every pixel that is not clear lies in exactly one piece, of its own kind;
// no clear pixel lies in any.
void expectCoveredOnce(const RgbaImage& image, const PicturePieces& pieces) {
  std::vector<int> opaque(static_cast<std::size_t>(image.width) * image.height, 0);
  std::vector<int> translucent(opaque.size(), 0);
  for (const auto& [rects, counts] :
       {std::pair{&pieces.opaque, &opaque}, std::pair{&pieces.translucent, &translucent}}) {
    for (const SDL_Rect& r : *rects) {
      ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= image.width && r.y + r.h <= image.height)
          << r.x << "," << r.y << " " << r.w << "x" << r.h;
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) ++(*counts)[static_cast<std::size_t>(y) * image.width + x];
      }
    }
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t alpha = at(image, x, y) >> 24;
      const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
      EXPECT_EQ(opaque[i], alpha == 255 ? 1 : 0) << x << "," << y;
      EXPECT_EQ(translucent[i], alpha > 0 && alpha < 255 ? 1 : 0) << x << "," << y;
    }
  }
}

struct SplitCase {
  const char* what;
  int w, h;
  std::function<std::uint32_t(int, int)> pixel;
};

TEST(SplitByAlpha, CoversEveryPixelThatIsNotClearOnceWithPiecesOfItsKind) {
  std::uint32_t seed = 12345;
  const SplitCase cases[] = {
      {"all clear", 7, 5, [](int, int) { return 0x00ffffffu; }},
      {"all opaque", 7, 5, [](int, int) { return 0xff102030u; }},
      {"a frame round a hole", 12, 9,
       [](int x, int y) { return x >= 2 && x < 9 && y >= 3 && y < 7 ? 0u : 0xff406080u; }},
      {"a translucent rim inside an opaque frame", 10, 10,
       [](int x, int y) {
         const bool outer = x < 2 || x >= 8 || y < 2 || y >= 8;
         const bool rim = !outer && (x == 2 || x == 7 || y == 2 || y == 7);
         return outer ? 0xff000000u : rim ? 0x80000000u : 0u;
       }},
      {"steps: runs that move from row to row", 9, 9,
       [](int x, int y) { return x >= y && x < y + 3 ? 0xff00ff00u : 0u; }},
      {"noise", 23, 17,
       [&seed](int, int) {
         seed = seed * 1103515245u + 12345u;
         const std::uint32_t kind = (seed >> 16) % 3;
         return kind == 0 ? 0u : kind == 1 ? 0xff0000ffu : 0x400000ffu;
       }},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RgbaImage image = picture(c.w, c.h, c.pixel);
    const PicturePieces pieces = splitByAlpha(image);
    expectCoveredOnce(image, pieces);
  }
}

TEST(SplitByAlpha, RowsWithTheSameRunMakeOnePiece) {
  // The frame round a hole: a band above, the two sides, a band below.
  const RgbaImage frame =
      picture(12, 9, [](int x, int y) { return x >= 2 && x < 9 && y >= 3 && y < 7 ? 0u : 0xff406080u; });
  const PicturePieces pieces = splitByAlpha(frame);
  ASSERT_EQ(pieces.opaque.size(), 4u);
  EXPECT_TRUE(pieces.translucent.empty());
  const SDL_Rect expected[] = {{0, 0, 12, 3}, {0, 3, 2, 4}, {9, 3, 3, 4}, {0, 7, 12, 2}};
  for (const SDL_Rect& e : expected) {
    bool found = false;
    for (const SDL_Rect& r : pieces.opaque) found = found || SDL_RectEquals(&r, &e);
    EXPECT_TRUE(found) << e.x << "," << e.y << " " << e.w << "x" << e.h;
  }

  EXPECT_EQ(splitByAlpha(picture(5, 4, [](int, int) { return 0xffffffffu; })).opaque.size(), 1u);
}

TEST(SplitByAlpha, APictureShorterThanItsSizeHasNoPieces) {
  RgbaImage image = picture(4, 4, [](int, int) { return 0xffffffffu; });
  image.pixels.pop_back();
  const PicturePieces pieces = splitByAlpha(image);
  EXPECT_TRUE(pieces.opaque.empty());
  EXPECT_TRUE(pieces.translucent.empty());
}

// A headless window with the software renderer, as the client draws.
class DrawPieces : public ::testing::Test {
 protected:
  // The picture stays inside the window at every scale, as the frame on
  // the canvas does.
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 64;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = std::make_unique<Window>("pieces", kWidth, kHeight);
    renderer = std::make_unique<Renderer>(*window, "software");
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
    SDL_Quit();
  }

  Texture upload(const RgbaImage& image) {
    SDL_Texture* t = SDL_CreateTexture(renderer->get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return Texture(t, renderer->textureRegistry());
  }

  // The whole window after a striped background and `draw`.
  std::vector<std::uint32_t> frame(const std::function<void()>& draw) {
    renderer->clear();
    for (int y = 0; y < kHeight; y += 2) renderer->fillRect(0, y, kWidth, 1, 0xff3070b0u);
    draw();
    std::vector<std::uint32_t> out(kWidth * kHeight);
    EXPECT_EQ(SDL_RenderReadPixels(renderer->get(), nullptr, SDL_PIXELFORMAT_ABGR8888, out.data(), kWidth * 4), 0);
    return out;
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(DrawPieces, ShowsWhatTheWholePictureBlendedShows) {
  // Opaque sides and bands, a half-transparent rim, a clear middle.
  const RgbaImage image = picture(30, 24, [](int x, int y) {
    const bool outer = x < 4 || x >= 26 || y < 3 || y >= 20;
    const bool rim = !outer && (x < 6 || x >= 24 || y < 5 || y >= 18);
    const std::uint32_t colour =
        static_cast<std::uint32_t>(x * 8) | static_cast<std::uint32_t>(y * 10) << 8 | 0x400000u;
    return outer ? colour | 0xff000000u : rim ? colour | 0x80000000u : 0u;
  });
  const Texture texture = upload(image);
  const PicturePieces pieces = splitByAlpha(image);
  ASSERT_FALSE(pieces.opaque.empty());
  ASSERT_FALSE(pieces.translucent.empty());

  struct Scale {
    const char* what;
    float x, y;
  };
  const Scale scales[] = {{"unscaled", 1.0f, 1.0f}, {"scaled by whole numbers", 2.0f, 1.0f},
                          {"scaled by a fraction", 1.5f, 1.25f}};
  for (const Scale& scale : scales) {
    SCOPED_TRACE(scale.what);
    ASSERT_EQ(SDL_RenderSetScale(renderer->get(), scale.x, scale.y), 0);
    const std::vector<std::uint32_t> whole = frame([&] { renderer->draw(texture, 3, 2); });
    const std::vector<std::uint32_t> inPieces = frame([&] { renderer->drawPieces(texture, pieces, 3, 2); });
    ASSERT_EQ(inPieces.size(), whole.size());
    int differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += inPieces[i] != whole[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The texture is left blending, as it was.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    ASSERT_EQ(SDL_GetTextureBlendMode(texture.get(), &mode), 0);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
  }
}

}  // namespace
}  // namespace tavrin
