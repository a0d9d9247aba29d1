// The new character screen over the demo installation: the figure beside
// the choices wears the hair colour and the face colour of the swatches
// picked, and a beard exactly on the faces the face strip draws with one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/render/renderer.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_data.h"

namespace tavrin::core {
namespace {

// Parts of the figure's head on the canvas, from its feet at
// (kNewCharacterPreviewX, kNewCharacterPreviewY) in the front view: the
// crown, which only the hair covers; the eyes and brows below the fringe and
// between the locks at the sides; the mouth and chin below them.
struct Area {
  int left, top, right, bottom;  // relative to the feet, right and bottom exclusive
};
constexpr Area kCrown{-11, -77, 13, -68};
constexpr Area kEyes{-6, -67, 7, -61};
constexpr Area kChin{-8, -60, 9, -50};

class DemoNewCharacterFigure : public ::testing::Test {
 protected:
  void SetUp() override {
    test::demo::installDemoData(harness.root());
    harness.start();
    app().screenState = kScreenLogin;
    app().loginScreens->titleSelection = 0;
    app().handleEvent(test::keyDownEvent(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(screen().open);
    ASSERT_TRUE(app().ensureCharacterParts());
    screen().facing = 2;
    screen().clock = 0.0;
  }
  Application& app() { return harness.app(); }
  NewCharacterState& screen() { return *app().newCharacterScreen; }

  void render() {
    app().renderer->clear();
    app().renderLoginScreens();
    pixels.assign(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight, 0);
    SDL_Rect all{0, 0, kCanvasWidth, kCanvasHeight};
    ASSERT_EQ(SDL_RenderReadPixels(app().renderer->get(), &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   kCanvasWidth * 4),
              0);
  }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * kCanvasWidth + static_cast<std::size_t>(x)] & 0xFFFFFFu;
  }
  // The colour a swatch shows, read from its middle.
  std::uint32_t swatchColour(const SDL_Rect& art) const {
    const SDL_Rect r = newCharacterCanvasRect(art.x, art.y, art.w, art.h);
    return at(r.x + r.w / 2, r.y + r.h / 2);
  }
  std::vector<std::uint32_t> area(const Area& a) const {
    std::vector<std::uint32_t> out;
    for (int y = kNewCharacterPreviewY + a.top; y < kNewCharacterPreviewY + a.bottom; ++y) {
      for (int x = kNewCharacterPreviewX + a.left; x < kNewCharacterPreviewX + a.right; ++x) out.push_back(at(x, y));
    }
    return out;
  }
  int count(const Area& a, std::uint32_t colour) const {
    int n = 0;
    for (std::uint32_t p : area(a)) n += p == colour ? 1 : 0;
    return n;
  }

  test::AppHarness harness;
  std::vector<std::uint32_t> pixels;
};

TEST_F(DemoNewCharacterFigure, TheHairAndTheFaceWearTheColoursOfTheSwatchesPicked) {
  for (int gender = 0; gender < 2; ++gender) {
    for (int k = 0; k < kNewCharacterSwatches; ++k) {
      SCOPED_TRACE(testing::Message() << "gender " << gender << ", swatch " << k);
      NewCharacterState& s = screen();
      s.gender = gender;
      s.hair = 0;
      s.face = 0;
      s.hairColour = k;
      s.faceColour = k;
      render();
      const std::uint32_t hair = swatchColour(newCharacterHairSwatchArt(k));
      const std::uint32_t face = swatchColour(newCharacterFaceSwatchArt(k));
      EXPECT_EQ(hair, face) << "both grids show the same colours";
      EXPECT_GE(count(kCrown, hair), 8) << std::hex << "hair colour " << hair;
      EXPECT_GE(count(kEyes, face), 3) << std::hex << "face colour " << face;
    }
  }
}

TEST_F(DemoNewCharacterFigure, TheBeardedFacesOfTheStripAndOnlyTheyWearABeardInTheFaceColour) {
  NewCharacterState& s = screen();
  s.faceColour = 13;
  s.face = 0;
  render();
  const std::vector<std::uint32_t> shaven = area(kChin);
  const std::uint32_t colour = swatchColour(newCharacterFaceSwatchArt(s.faceColour));
  ASSERT_EQ(count(kChin, colour), 0);
  const struct {
    int face;
    bool beard;
  } cases[] = {{1, false}, {2, false}, {5, false}, {8, false}, {9, false},
               {10, true}, {11, true}, {12, true}, {13, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "face " << c.face);
    s.face = c.face;
    render();
    const std::vector<std::uint32_t> chin = area(kChin);
    int changed = 0;
    for (std::size_t i = 0; i < chin.size(); ++i) changed += chin[i] != shaven[i] ? 1 : 0;
    if (c.beard) {
      EXPECT_GE(changed, 20);
      EXPECT_GE(count(kChin, colour), 8) << "the beard in the face colour";
    } else {
      EXPECT_LE(changed, 2);
      EXPECT_EQ(count(kChin, colour), 0);
    }
  }
}

}  // namespace
}  // namespace tavrin::core
