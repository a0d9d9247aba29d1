// Pictures stretched once in memory and drawn in pieces by their alpha.
#include "client/render/picture_pieces.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/render/renderer.h"
#include "client/render/rgba_scale.h"
#include "client/render/window.h"
#include "tests/render/sdl_fixture.h"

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

TEST(ScaleRgbaLinear, ReadsNothingOutsideTheSourceRectangleAndWritesOnlyInsideTheTarget) {
  // An opaque 2 x 2 square inside a picture of another colour: stretched
  // up, its edge pixels take none of the colour around it.
  const RgbaImage source =
      picture(6, 6, [](int x, int y) { return x >= 2 && x < 4 && y >= 2 && y < 4 ? 0xff204080u : 0xffffffffu; });
  RgbaImage target = picture(8, 8, [](int, int) { return kUntouched; });
  scaleRgbaLinear(source, SDL_Rect{2, 2, 2, 2}, target, SDL_Rect{-2, 1, 8, 5});
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(at(target, x, y), x < 6 && y >= 1 && y < 6 ? 0xff204080u : kUntouched) << x << "," << y;
    }
  }
  // A source rectangle reaching past the picture copies nothing.
  RgbaImage untouched = picture(4, 4, [](int, int) { return kUntouched; });
  scaleRgbaLinear(source, SDL_Rect{4, 4, 3, 2}, untouched, SDL_Rect{0, 0, 4, 4});
  scaleRgbaLinear(source, SDL_Rect{-1, 0, 3, 2}, untouched, SDL_Rect{0, 0, 4, 4});
  EXPECT_EQ(at(untouched, 1, 1), kUntouched);
}

TEST(ScaleFilterInForce, ReadsTheRenderScaleQualityAsSdlDoes) {
  const std::pair<const char*, ScaleFilter> cases[] = {
      {nullptr, ScaleFilter::Nearest},  {"0", ScaleFilter::Nearest},     {"nearest", ScaleFilter::Nearest},
      {"Nearest", ScaleFilter::Nearest}, {"1", ScaleFilter::Linear},     {"linear", ScaleFilter::Linear},
      {"2", ScaleFilter::Linear},        {"best", ScaleFilter::Linear},
  };
  for (const auto& [hint, filter] : cases) {
    SCOPED_TRACE(hint ? hint : "unset");
    if (hint) {
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, hint);
    } else {
      SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    }
    EXPECT_EQ(scaleFilterInForce(), filter);
  }
  SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

// What SDL's software renderer draws when it stretches a picture itself
// (the texture copied without blending onto a target of the same format),
// against the same stretch made in memory.
class ScaleLikeTheRenderer : public test::SoftwareRenderFixture {
 protected:
  // The frame picture's size, with what stretching gets wrong first:
  // one-pixel lines across and down, a clear hole, translucent pixels and
  // neighbours that all differ.
  static RgbaImage framePicture() {
    return picture(1024, 768, [](int x, int y) -> std::uint32_t {
      if (x >= 100 && x < 400 && y >= 90 && y < 300) return 0u;
      if (x % 11 == 0) return 0xfff0f0f0u;
      if (y % 16 == 5) return 0xff101010u;
      std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
      h ^= h >> 15;
      h *= 0x2C1B3C6Du;
      h ^= h >> 12;
      const std::uint32_t alpha = x >= 500 && x < 700 ? 1 + (h >> 24) % 254 : 255;
      return (h & 0x00ffffffu) | alpha << 24;
    });
  }

  // `source`'s `from` rectangle stretched by SDL onto `to` of a w x h
  // target that starts clear.
  RgbaImage sdlStretch(const RgbaImage& source, const SDL_Rect& from, int w, int h, const SDL_Rect& to) {
    SDL_Renderer* r = renderer_->get();
    SDL_Texture* texture =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, source.width, source.height);
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    EXPECT_TRUE(texture && target) << SDL_GetError();
    RgbaImage out{std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4), w, h};
    if (texture && target) {
      SDL_UpdateTexture(texture, nullptr, source.pixels.data(), source.width * 4);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
      SDL_SetRenderTarget(r, target);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
      SDL_RenderClear(r);
      EXPECT_EQ(SDL_RenderCopy(r, texture, &from, &to), 0) << SDL_GetError();
      EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, out.pixels.data(), w * 4), 0);
      SDL_SetRenderTarget(r, nullptr);
    }
    if (target) SDL_DestroyTexture(target);
    if (texture) SDL_DestroyTexture(texture);
    return out;
  }
};

TEST_F(ScaleLikeTheRenderer, BothFiltersGiveWhatSdlsOwnStretchGives) {
  // SDL's bilinear weighs in 128ths and, with SSE2 or NEON, rounds down
  // once, as ours does; its plain C form rounds the vertical step down to
  // whole units first and may come out one lower. Nearest is exact.
  struct Filter {
    const char* quality;
    ScaleFilter filter;
    int tolerance;
  };
  const Filter filters[] = {{"0", ScaleFilter::Nearest, 0}, {"1", ScaleFilter::Linear, 1}};
  struct Stretch {
    const char* what;
    SDL_Rect from;
    SDL_Rect to;
  };
  const Stretch stretches[] = {
      {"the frame's left part onto the canvas", {0, 0, 809, 768}, {0, 0, 1048, 720}},
      {"the frame's right column", {809, 0, 215, 768}, {1048, 0, 232, 720}},
      {"the minimap icon onto its toggle", {8, 8, 25, 25}, {10, 7, 32, 23}},
      {"shrunk to a third", {0, 0, 300, 90}, {5, 5, 100, 30}},
      {"grown twice", {600, 50, 64, 48}, {100, 100, 128, 96}},
      {"a sliver made wide and short", {300, 600, 2, 40}, {20, 20, 9, 13}},
      {"one pixel made a block", {40, 40, 1, 1}, {0, 0, 7, 5}},
  };
  const RgbaImage source = framePicture();
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.quality);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, f.quality);
    ASSERT_EQ(scaleFilterInForce(), f.filter);
    for (const Stretch& st : stretches) {
      SCOPED_TRACE(st.what);
      const RgbaImage expected = sdlStretch(source, st.from, 1280, 720, st.to);
      RgbaImage ours{std::vector<std::uint8_t>(expected.pixels.size(), 0), 1280, 720};
      scaleRgba(source, st.from, ours, st.to, f.filter);
      int worst = 0;
      std::size_t worstAt = 0;
      for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
        const int d = std::abs(static_cast<int>(ours.pixels[i]) - static_cast<int>(expected.pixels[i]));
        if (d > worst) {
          worst = d;
          worstAt = i / 4;
        }
      }
      EXPECT_LE(worst, f.tolerance) << "at " << worstAt % 1280 << "," << worstAt / 1280;
    }
  }
  SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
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
    const std::vector<std::uint32_t> inPieces =
        frame([&] { renderer->drawPieces(texture, pieces, 3, 2, ScaleFilter::Nearest); });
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

TEST_F(DrawPieces, WithLinearSamplingAWholeNumberScaleMagnifiesEveryPixelAndLeavesNoSeamAtTheHole) {
  // A frame round a hole as a linear stretch leaves it: neighbours far
  // apart in colour, and at the hole a rim of translucent pixels whose
  // colour is darkened towards the clear pixels' black.
  const RgbaImage art = picture(16, 12, [](int x, int y) -> std::uint32_t {
    if (x >= 4 && x < 12 && y >= 3 && y < 9) return 0u;
    return static_cast<std::uint32_t>(x * 53 % 256) | static_cast<std::uint32_t>(y * 71 % 256) << 8 | 0xff900000u;
  });
  RgbaImage image = picture(22, 18, [](int, int) { return 0u; });
  scaleRgbaLinear(art, SDL_Rect{0, 0, 16, 12}, image, SDL_Rect{0, 0, 22, 18});
  const PicturePieces pieces = splitByAlpha(image);
  ASSERT_FALSE(pieces.translucent.empty());
  const Texture texture = upload(image);
  const Texture same = upload(image);
  for (const Texture* t : {&texture, &same}) ASSERT_EQ(SDL_SetTextureScaleMode(t->get(), SDL_ScaleModeLinear), 0);

  ASSERT_EQ(SDL_RenderSetScale(renderer->get(), 1.0f, 1.0f), 0);
  const std::vector<std::uint32_t> unscaled =
      frame([&] { renderer->drawPieces(texture, pieces, 3, 2, ScaleFilter::Linear); });
  // Each pixel of the canvas covers scale x scale pixels of the window in
  // its own colour: nothing at a piece's edge is sampled from beyond it.
  // (The software renderer blends a translucent piece it scales with other
  // arithmetic than one it copies: a unit or two apart.)
  for (const int scale : {2, 3}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(SDL_RenderSetScale(renderer->get(), static_cast<float>(scale), static_cast<float>(scale)), 0);
    const std::vector<std::uint32_t> shown =
        frame([&] { renderer->drawPieces(texture, pieces, 3, 2, ScaleFilter::Linear); });
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t a = shown[static_cast<std::size_t>(y) * kWidth + x];
        const std::uint32_t b = unscaled[static_cast<std::size_t>(y / scale) * kWidth + x / scale];
        for (const int shift : {0, 8, 16}) {
          const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
          worst = std::max(worst, std::abs(d));
        }
      }
    }
    EXPECT_LE(worst, 2);
  }
  // Scaled by a fraction it is the whole picture, filtered linearly, again.
  ASSERT_EQ(SDL_RenderSetScale(renderer->get(), 1.5f, 1.25f), 0);
  const std::vector<std::uint32_t> whole = frame([&] { renderer->draw(same, 3, 2); });
  const std::vector<std::uint32_t> inPieces =
      frame([&] { renderer->drawPieces(texture, pieces, 3, 2, ScaleFilter::Linear); });
  EXPECT_EQ(inPieces, whole);
}

}  // namespace
}  // namespace tavrin
