// The HUD frame picture on the canvas, with the scale quality the client
// runs with (render.scale): what the renderer draws stretching the picture
// itself, nearest or bilinear, though the frame is stretched only once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "client/hud/hud_state.h"
#include "client/render/renderer.h"
#include "client/render/rgba_scale.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/client/frame_picture.h"

namespace tavrin::core {
namespace {

constexpr Uint8 kBackdrop[3] = {255, 0, 255};

struct Quality {
  const char* setting;
  ScaleFilter filter;
  // SDL's bilinear on a machine without SSE2 or NEON rounds its vertical
  // step down first and may come out one unit lower than ours.
  int tolerance;
};

void PrintTo(const Quality& q, std::ostream* os) { *os << q.setting; }

class HudFrameStretch : public ::testing::TestWithParam<Quality> {
 protected:
  HudFrameStretch() : harness(0, nullptr, std::string("render.scale=") + GetParam().setting + "\n") {}

  // The canvas after `draw` over the backdrop, as r, g, b bytes.
  std::vector<std::uint8_t> canvasAfter(const std::function<void()>& draw) {
    SDL_Renderer* r = harness.app().renderer->get();
    SDL_SetRenderDrawColor(r, kBackdrop[0], kBackdrop[1], kBackdrop[2], 255);
    SDL_RenderClear(r);
    draw();
    std::vector<std::uint8_t> rgba(std::size_t{kCanvasWidth} * kCanvasHeight * 4);
    EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kCanvasWidth * 4), 0);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
  }

  // The largest difference of a channel between two canvases, and where.
  static std::string worstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                     int& worst) {
    worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      const int d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
      if (d > worst) {
        worst = d;
        at = i / 3;
      }
    }
    return std::to_string(at % kCanvasWidth) + "," + std::to_string(at / kCanvasWidth);
  }

  test::AppHarness harness;
};

TEST_P(HudFrameStretch, TheFrameIsWhatTheRenderersOwnStretchOfThePictureDraws) {
  // The game view's hole, one-pixel lines across and down that a nearest
  // stretch drops or keeps and a bilinear one blends, and neighbours that
  // all differ.
  const RgbaImage picture = test::writeFramePicture("assets/data", [](int x, int y) {
    if (x >= 8 && x < 809 && y >= 8 && y < 722) return -1;
    if (x % 11 == 0) return 250;
    if (y % 16 == 5) return 3;
    return 5 + (x * 7 + y * 13 + x * y % 5) % 240;
  });
  Application& app = harness.start();
  ASSERT_EQ(scaleFilterInForce(), GetParam().filter);

  // Before: the picture's two parts stretched by the renderer in every frame.
  SDL_Renderer* r = app.renderer->get();
  SDL_Texture* texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, picture.width,
                                           picture.height);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const std::vector<std::uint8_t> expected = canvasAfter([&] {
    const SDL_Rect leftFrom{0, 0, 809, 768}, leftTo{0, 0, 1048, 720};
    const SDL_Rect rightFrom{809, 0, 215, 768}, rightTo{1048, 0, 232, 720};
    SDL_RenderCopy(r, texture, &leftFrom, &leftTo);
    SDL_RenderCopy(r, texture, &rightFrom, &rightTo);
  });
  SDL_DestroyTexture(texture);

  const std::vector<std::uint8_t> shown = canvasAfter([&] { app.renderHudFrame(); });
  ASSERT_NE(app.hud->hudFrameTexture, nullptr);
  int worst = 0;
  const std::string where = worstDifference(shown, expected, worst);
  EXPECT_LE(worst, GetParam().tolerance) << "at " << where;
}

INSTANTIATE_TEST_SUITE_P(Qualities, HudFrameStretch,
                         ::testing::Values(Quality{"nearest", ScaleFilter::Nearest, 0},
                                           Quality{"linear", ScaleFilter::Linear, 1}),
                         [](const ::testing::TestParamInfo<Quality>& info) {
                           return std::string(info.param.setting);
                         });

}  // namespace
}  // namespace tavrin::core
