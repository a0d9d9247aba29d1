// The darkness layer and the light hole, read back from a white game view.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "client/assets/asset_pack.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/world/camera.h"
#include "client/world/lighting_state.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "tests/support/pack/pack_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

class DarknessRender : public test::StartedAppTest {
 protected:
  // A light weapon (look 12) on a dark map, the player's rectangle at
  // (500, 300, 40, 60) in the view: with no flicker (clock 0) the hole is
  // 560x300 at (240, 186), centred on (520, 336).
  void SetUp() override {
    StartedAppTest::SetUp();
    writeLightItems("weapon 12\n");
    app->session->mapInfoValid = true;
    app->session->mapLight = 100;
    app->session->ownAppearance.weapon = 12;
    app->lighting->darkness = 128.0;
    app->lighting->lightClock = 0.0;
    app->mapScene->selfRect = SDL_Rect{500, 300, 40, 60};
    app->mapScene->selfRectValid = true;
  }
  void writeLightItems(const std::string& text) {
    std::filesystem::create_directories(dir.path() / "assets");
    std::ofstream(dir.path() / "assets" / "light_items.txt", std::ios::binary) << text;
  }
  // Whites the canvas, then draws the darkness inside the game view.
  void drawDarkness() {
    SDL_SetRenderDrawColor(app->renderer->get(), 255, 255, 255, 255);
    SDL_RenderClear(app->renderer->get());
    SDL_RenderSetViewport(app->renderer->get(), &kGameView);
    app->renderDarkness();
    SDL_RenderSetViewport(app->renderer->get(), nullptr);
  }
  // Red channel of a view pixel: 255 is untouched white, 0 fully dark.
  int viewRed(int x, int y) { return static_cast<int>(canvasRgb(kGameView.x + x, kGameView.y + y) & 0xFF); }
  static int shaded(int alpha) { return 255 - alpha; }
};

TEST_F(DarknessRender, AlphaFollowsTheDarknessLevel) {
  app->session->ownAppearance.weapon = -1;  // no light: the whole view is shaded evenly
  const std::pair<double, int> cases[] = {{0.4, 0}, {-3.0, 0}, {0.6, 1}, {128.0, 128}, {254.6, 255}, {300.0, 255}};
  for (const auto& [level, alpha] : cases) {
    SCOPED_TRACE(level);
    app->lighting->darkness = level;
    drawDarkness();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{520, 336}, std::pair{1047, 668}}) {
      EXPECT_NEAR(viewRed(x, y), shaded(alpha), 1) << x << "," << y;
    }
    EXPECT_EQ(canvasRgb(5, 3), 0xFFFFFFu);        // outside the game view
    EXPECT_EQ(canvasRgb(1100, 700), 0xFFFFFFu);   // the interface side is never darkened
  }
}

TEST_F(DarknessRender, HoleAroundThePlayerFromTheLightFile) {
  drawDarkness();
  EXPECT_EQ(viewRed(520, 336), 255);            // the hole's middle is clear
  EXPECT_EQ(viewRed(520, 336 - 40), 255);       // so is the middle disc around it
  EXPECT_NEAR(viewRed(100, 100), shaded(128), 1);   // left of and above the hole
  EXPECT_NEAR(viewRed(1000, 600), shaded(128), 1);  // right of and below it
  EXPECT_NEAR(viewRed(242, 188), shaded(128), 2);   // the picture's corner is opaque
  // Partway out the gradient lies between clear and full darkness, and
  // darker the further out.
  const int nearer = viewRed(520 + 140, 336);
  const int farther = viewRed(520 + 230, 336);
  EXPECT_LT(nearer, 255);
  EXPECT_GT(farther, shaded(128) + 1);
  EXPECT_GT(nearer, farther);
  // The gradient is centred on (520, 336): the player's middle, and the
  // feet line raised by 24.
  EXPECT_NEAR(viewRed(520 - 200, 336), viewRed(520 + 200, 336), 6);  // (texel rounding of the scaled picture)
  EXPECT_NEAR(viewRed(520, 336 - 110), viewRed(520, 336 + 110), 6);
  EXPECT_NE(viewRed(520, 336 - 110), viewRed(520, 336 - 60));
  EXPECT_EQ(app->lighting->lightWeapons, std::vector<int>{12});
}

TEST_F(DarknessRender, HoleFlickersWithTheLightClock) {
  // At clock 0.25 the flicker factor is about 1.034: the hole is 579x310,
  // so a point partway out of its middle lies deeper inside the gradient
  // and is lighter than with the steady 560x300 hole.
  const double f = 1.0 + 0.035 * (0.4 * std::sin(11.3 * 0.25) + 0.6 * std::sin(6.1 * 0.25));
  ASSERT_GT(std::lround(560 * f), 570);
  drawDarkness();
  const int steady = viewRed(520 + 200, 336);
  app->lighting->lightClock = 0.25;
  drawDarkness();
  EXPECT_EQ(viewRed(520, 336), 255);
  EXPECT_GT(viewRed(520 + 200, 336), steady + 2);
}

TEST_F(DarknessRender, HoleNearTheLeftEdgeRunsOutOfTheView) {
  app->mapScene->selfRect = SDL_Rect{0, 300, 40, 60};  // hole at x -260..300
  drawDarkness();
  EXPECT_EQ(viewRed(20, 336), 255);              // centre of the hole, drawn unclamped
  EXPECT_NEAR(viewRed(0, 100), shaded(128), 1);  // the fill above still covers the edge
  EXPECT_NEAR(viewRed(600, 336), shaded(128), 1);
  EXPECT_EQ(canvasRgb(kGameView.x - 1, kGameView.y + 336), 0xFFFFFFu);  // nothing beyond the view
  EXPECT_EQ(canvasRgb(kGameView.x - 5, kGameView.y + 100), 0xFFFFFFu);
}

TEST_F(DarknessRender, WhatTurnsTheHoleOff) {
  struct Case {
    const char* name;
    std::function<void(Application&)> change;
    bool hole;
  };
  const Case cases[] = {
      {"light weapon", [](Application&) {}, true},
      {"light shield instead", [](Application& a) {
         a.session->ownAppearance.weapon = 3;
         a.session->ownAppearance.shield = 9;
         a.lighting->lightShields = {9};
       }, true},
      {"no light item worn", [](Application& a) { a.session->ownAppearance.weapon = 13; }, false},
      {"map information not valid", [](Application& a) { a.session->mapInfoValid = false; }, false},
      {"map light gives no darkness", [](Application& a) { a.session->mapLight = 0; }, false},
      {"player not drawn", [](Application& a) { a.mapScene->selfRectValid = false; }, false},
      {"no session", [](Application& a) { a.session.reset(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh application for each case
    SetUp();
    c.change(*app);
    drawDarkness();
    EXPECT_NEAR(viewRed(100, 100), shaded(128), 1);
    EXPECT_NEAR(viewRed(520, 336), c.hole ? 255 : shaded(128), 1);
  }
}

TEST_F(DarknessRender, NoDarknessDrawsNothingEvenWithALight) {
  app->session->mapLight = 0;
  app->lighting->darkness = 0.0;
  drawDarkness();
  EXPECT_EQ(viewRed(100, 100), 255);
  EXPECT_EQ(viewRed(520, 336), 255);
  // Nothing was drawn, so nothing was made or read yet either.
  EXPECT_FALSE(app->lighting->lightItemsLoaded);
  EXPECT_FALSE(app->lighting->lightTextureTried);
}

TEST_F(DarknessRender, LightFileIsReadOnceAndAMissingOneLightsNothing) {
  drawDarkness();
  ASSERT_EQ(viewRed(520, 336), 255);
  writeLightItems("reset\n");
  drawDarkness();
  EXPECT_EQ(viewRed(520, 336), 255);  // the file is not read again

  TearDown();
  SetUp();
  std::filesystem::remove(dir.path() / "assets" / "light_items.txt");
  drawDarkness();
  EXPECT_TRUE(app->lighting->lightItemsLoaded);
  EXPECT_TRUE(app->lighting->lightWeapons.empty());
  EXPECT_NEAR(viewRed(520, 336), shaded(128), 1);
}

TEST_F(DarknessRender, PackedLightFileComesBeforeTheAssetsFolder) {
  struct Case {
    const char* name;
    std::string packed;  // empty: the pack holds no such entry
    bool addEmpty;       // the pack holds it with no bytes
    int weapon;          // the weapon look worn beside shield look 5
    bool hole;
  };
  const Case cases[] = {
      {"the packed file wins", "reset\n", false, 12, false},
      {"the packed file lights the shield", "shield 5\n", false, 3, true},
      {"an empty packed file falls back to the folder", "", true, 12, true},
      {"no packed file falls back to the folder", "", false, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();  // the folder's file lights weapon 12, which the player wears
    app->session->ownAppearance.shield = 5;
    app->session->ownAppearance.weapon = c.weapon;
    test::PackWriter pack;
    pack.add("other.txt", std::string("weapon 3\n"));
    if (!c.packed.empty() || c.addEmpty) pack.add("light_items.txt", c.packed);
    const std::filesystem::path path = dir.path() / "light.tvp";
    pack.write(path);
    ASSERT_TRUE(app->assets->open(path.string()));
    drawDarkness();
    EXPECT_NEAR(viewRed(520, 336), c.hole ? 255 : shaded(128), 1);
  }
}

TEST_F(DarknessRender, FrameRenderShadesTheWorldPass) {
  // The local player's marker (220, 40, 40) on an empty map, darkened by
  // the layer drawn after the world pass.
  app->screenState = kScreenInGame;
  app->minimap->minimapOpen = false;
  app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
  app->buildMapScene();
  app->camera->setPosition(0, 0);
  app->movement->playerPixelX = 5 * 48 + 24;
  app->movement->playerPixelY = 5 * 48 + 24;
  app->session->ownAppearance.weapon = -1;
  const int markerX = kGameView.x + 5 * 48 + 24;
  const int markerY = kGameView.y + 5 * 48 + 24;
  app->lighting->darkness = 0.0;
  clearCanvas();
  app->renderGame();
  ASSERT_EQ(canvasRgb(markerX, markerY) & 0xFF, 220u);
  app->lighting->darkness = 128.0;
  clearCanvas();
  app->renderGame();
  EXPECT_NEAR(static_cast<int>(canvasRgb(markerX, markerY) & 0xFF), 220 * 127 / 255, 2);
}

}  // namespace
}  // namespace tavrin::core
