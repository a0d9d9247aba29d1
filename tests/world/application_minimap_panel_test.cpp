// The minimap panel and the full map of a started client, drawn headless
// and read back: background per opacity, the dots, the buttons and the
// clicks of both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_image.h"
#include "client/world/minimap_panel.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "tests/support/client/frame_picture.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

class MinimapPanelTest : public test::StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    app->session = std::make_unique<net::GameSession>();
    app->uiClock = 0.0;
  }
  // A w x h map with map id 12, its minimap picture one pixel per cell,
  // and the player standing on cell (px, py).
  void loadMap(int w, int h, int px, int py) {
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(w, h));
    for (auto& c : app->mapData->mapFile->cells) c.ground = 1;
    app->buildMapScene();
    app->mapData->currentMapId = 12;
    app->minimap->minimapMode = kMinimapModeColours;
    app->rebuildMinimap();
    app->movement->playerPixelX = px * 48 + 24;
    app->movement->playerPixelY = py * 48 + 24;
  }
  void addEntity(std::uint32_t id, int kind, int x, int y, const std::string& name) {
    net::SessionEntity& e = app->session->entities[id];
    e.id = id;
    e.kind = kind;
    e.tileX = x;
    e.tileY = y;
    e.name = name;
  }
  static SDL_Event press(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static int centreX(const SDL_Rect& r) { return r.x + r.w / 2; }
  static int centreY(const SDL_Rect& r) { return r.y + r.h / 2; }
  bool click(const SDL_Rect& r) { return app->handleFullMapAndMinimapMouse(press(centreX(r), centreY(r))); }
  static bool near(std::uint32_t rgb, int r, int g, int b, int tolerance = 2) {
    return std::abs(static_cast<int>(rgb & 0xFF) - r) <= tolerance &&
           std::abs(static_cast<int>((rgb >> 8) & 0xFF) - g) <= tolerance &&
           std::abs(static_cast<int>((rgb >> 16) & 0xFF) - b) <= tolerance;
  }
};

TEST_F(MinimapPanelTest, PanelBackgroundAlphaFollowsTheOpacityStep) {
  app->session.reset();  // only the plate and buttons
  const int expected[] = {255 - 128, 255 - 96, 255 - 64, 255 - 32};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    app->minimap->minimapOpacity = step;
    SDL_SetRenderDrawColor(app->renderer->get(), 255, 255, 255, 255);
    SDL_RenderClear(app->renderer->get());
    app->renderMinimap();
    const int v = expected[step];
    EXPECT_TRUE(near(canvasRgb(22, 120), v, v, v)) << std::hex << canvasRgb(22, 120);
    EXPECT_EQ(canvasRgb(19, 120), 0xFFFFFFu);  // just left of the panel
  }
  app->minimap->minimapOpen = false;
  app->renderMinimap();
  EXPECT_EQ(app->minimap->minimapPanelRect.w, 0);
  EXPECT_EQ(app->minimap->minimapToggleRect.w, 32);
  EXPECT_EQ(app->minimap->minimapFullButton.x, 50);  // the last open render's
}

TEST_F(MinimapPanelTest, TheToggleIsTheFramePicturesIconRegionCopiedOntoIt) {
  // A frame picture whose icon region (8, 8, 25 x 25) differs from pixel to
  // pixel, across and down, and from everything around it.
  const RgbaImage picture = test::writeFramePicture("assets/data", [](int x, int y) {
    if (x >= 8 && x < 33 && y >= 8 && y < 33) return 1 + ((x - 8) * 10 + (y - 8)) % 240;
    return 245 + (x + y) % 10;
  });
  // What the renderer draws copying that region onto the toggle.
  SDL_Renderer* r = app->renderer->get();
  SDL_Texture* texture =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4);
  const SDL_Rect art{8, 8, 25, 25};
  const SDL_Rect toggle = kMinimapToggleRect;
  clearCanvas();
  SDL_RenderCopy(r, texture, &art, &toggle);
  SDL_DestroyTexture(texture);
  std::vector<std::uint32_t> expected;
  for (int y = toggle.y; y < toggle.y + toggle.h; ++y) {
    for (int x = toggle.x; x < toggle.x + toggle.w; ++x) expected.push_back(canvasRgb(x, y));
  }

  app->renderHudFrame();
  ASSERT_NE(app->hud->hudFrameTexture, nullptr);
  clearCanvas();
  app->renderMinimap();
  int differing = 0;
  for (int y = toggle.y; y < toggle.y + toggle.h; ++y) {
    for (int x = toggle.x; x < toggle.x + toggle.w; ++x) {
      const std::uint32_t want = expected[static_cast<std::size_t>((y - toggle.y) * toggle.w + x - toggle.x)];
      differing += canvasRgb(x, y) != want ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(MinimapPanelTest, PlayerEntityAndRememberedNpcDotsLandOnTheirCells) {
  loadMap(10, 8, 5, 4);  // zoom 4 centres it: sx = -10, sy = -15
  app->minimap->minimapZoom = 4;
  app->minimap->minimapOpacity = 0;
  addEntity(7, 2, 1, 1, "Guard");
  addEntity(8, 1, 3, 6, "Rat");
  addEntity(9, 3, 7, 1, "Coin");
  app->minimap->knownNpcs[12][40] = {8, 6, "Elder"};
  clearCanvas();
  app->renderMinimap();
  // Cell (cx, cy) is centred at (24 + 10 + 14 cx + 7, 42 + 15 + 14 cy + 7).
  const auto at = [](int cx, int cy) { return SDL_Point{41 + 14 * cx, 64 + 14 * cy}; };
  const SDL_Point own = at(5, 4);
  EXPECT_EQ(canvasRgb(own.x + 3, own.y), 0x78F0FFu);
  EXPECT_NE(canvasRgb(own.x, own.y), 0x78F0FFu);  // the dark centre of a dot of 10
  const SDL_Point npc = at(1, 1);
  EXPECT_EQ(canvasRgb(npc.x + 3, npc.y), 0x5ADC3Cu);
  const SDL_Point rat = at(3, 6);
  EXPECT_EQ(canvasRgb(rat.x + 3, rat.y), 0x3C3CEBu);
  // Ground items get no marker; the picture shows there.
  const SDL_Point coin = at(7, 1);
  const std::uint32_t ground = canvasRgb(coin.x + 3, coin.y);
  EXPECT_NE(ground, 0xFF9650u);
  EXPECT_NE(ground, 0u);
  // The remembered NPC: a plain dot of 5 (drawn 6) in green of alpha 130.
  const SDL_Point elder = at(8, 6);
  const std::uint32_t remembered = canvasRgb(elder.x, elder.y);
  EXPECT_GT((remembered >> 8) & 0xFF, remembered & 0xFF);
  EXPECT_NE(remembered, ground);
}

TEST_F(MinimapPanelTest, MarkersCrossingTheMapAreaAreLeftOut) {
  loadMap(20, 15, 0, 0);
  app->movement->playerPixelX = 8 * 48;  // zoom 4: sx = 14 * 384 / 48 - 80 = 32, sy = 0
  app->minimap->minimapZoom = 4;
  app->minimap->minimapOpacity = 0;
  // Cell column c is centred at 24 - 32 + 14 c + 7; the halo is 13 wide.
  addEntity(1, 1, 12, 0, "");  // centre 167: inside
  addEntity(2, 1, 13, 0, "");  // centre 181: the halo ends at 188 > 184
  addEntity(3, 1, 2, 0, "");   // centre 27: the halo starts at 21 < 24
  clearCanvas();
  app->renderMinimap();
  EXPECT_EQ(canvasRgb(167 + 3, 49), 0x3C3CEBu);
  EXPECT_NE(canvasRgb(181, 49), 0x3C3CEBu);
  EXPECT_NE(canvasRgb(178, 49), 0x3C3CEBu);
  EXPECT_NE(canvasRgb(27, 49), 0x3C3CEBu);
  EXPECT_NE(canvasRgb(29, 49), 0x3C3CEBu);
}

TEST_F(MinimapPanelTest, PanelButtonsChangeTheirSettings) {
  app->renderMinimap();
  app->minimap->minimapZoom = 2;
  app->minimap->minimapOpacity = 1;
  app->minimap->minimapMode = 0;

  const int opacities[] = {2, 3, 0, 1};
  for (const int expected : opacities) {
    EXPECT_TRUE(click(app->minimap->minimapOpacityButton));
    EXPECT_EQ(app->minimap->minimapOpacity, expected);
  }
  const int modes[] = {1, 2, 0};
  for (const int expected : modes) {
    app->minimap->minimapDirty = false;
    app->minimap->minimapRebuildTimer = 0.0;
    EXPECT_TRUE(click(app->minimap->minimapModeButton));
    EXPECT_EQ(app->minimap->minimapMode, expected);
    EXPECT_TRUE(app->minimap->minimapDirty);
    EXPECT_DOUBLE_EQ(app->minimap->minimapRebuildTimer, 0.5);
  }
  const int zoomsIn[] = {3, 4, 4};  // at 4 the click is used and nothing changes
  for (const int expected : zoomsIn) {
    EXPECT_TRUE(click(app->minimap->minimapZoomInButton));
    EXPECT_EQ(app->minimap->minimapZoom, expected);
  }
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(click(app->minimap->minimapZoomOutButton));
  EXPECT_EQ(app->minimap->minimapZoom, 0);

  EXPECT_TRUE(click(app->minimap->minimapFullButton));
  EXPECT_TRUE(app->minimap->fullMapOpen);
  EXPECT_TRUE(click(app->minimap->minimapFullButton));
  EXPECT_FALSE(app->minimap->fullMapOpen);

  // The rest of the panel takes the click; outside it nothing does.
  EXPECT_TRUE(app->handleFullMapAndMinimapMouse(press(100, 120)));
  EXPECT_FALSE(app->handleFullMapAndMinimapMouse(press(400, 300)));
  // Only left presses count.
  EXPECT_FALSE(app->handleFullMapAndMinimapMouse(press(centreX(app->minimap->minimapOpacityButton), 30, SDL_BUTTON_RIGHT)));
  EXPECT_EQ(app->minimap->minimapOpacity, 1);
}

TEST_F(MinimapPanelTest, ClosedPanelOnlyAnswersItsToggle) {
  app->renderMinimap();  // button rectangles from an open render
  const SDL_Rect toggle = app->minimap->minimapToggleRect;
  EXPECT_FALSE(app->handleClosedMinimapMouse(press(centreX(toggle), centreY(toggle))));
  EXPECT_TRUE(click(toggle));
  EXPECT_FALSE(app->minimap->minimapOpen);
  app->renderMinimap();
  for (const SDL_Point at : {SDL_Point{60, 30} /* the full button's place */, SDL_Point{100, 120}}) {
    EXPECT_FALSE(app->handleFullMapAndMinimapMouse(press(at.x, at.y)));
    EXPECT_FALSE(app->handleClosedMinimapMouse(press(at.x, at.y)));
  }
  EXPECT_FALSE(app->minimap->fullMapOpen);
  // The closed panel's toggle is the frame's, asked after the HUD's windows.
  EXPECT_FALSE(click(toggle));
  EXPECT_FALSE(app->minimap->minimapOpen);
  EXPECT_TRUE(app->handleClosedMinimapMouse(press(centreX(toggle), centreY(toggle))));
  EXPECT_TRUE(app->minimap->minimapOpen);
}

TEST_F(MinimapPanelTest, FullMapConsumesClicksInsideAndClosesOnOk) {
  loadMap(10, 8, 5, 4);
  app->minimap->fullMapOpen = true;
  app->renderFullMap();
  EXPECT_TRUE(app->minimap->fullMapArtTried);
  EXPECT_EQ(app->minimap->fullMapPlateRect.x, 235);
  EXPECT_EQ(app->minimap->fullMapOkRect.x, 935);

  app->minimap->minimapOpen = true;
  app->renderMinimap();
  const int opacity = app->minimap->minimapOpacity;
  EXPECT_TRUE(app->handleFullMapAndMinimapMouse(press(600, 300)));
  EXPECT_TRUE(app->minimap->fullMapOpen);
  // Outside the plate the panel still answers.
  EXPECT_TRUE(click(app->minimap->minimapOpacityButton));
  EXPECT_NE(app->minimap->minimapOpacity, opacity);
  EXPECT_TRUE(app->minimap->fullMapOpen);

  EXPECT_TRUE(click(app->minimap->fullMapOkRect));
  EXPECT_FALSE(app->minimap->fullMapOpen);
  // Closed: the plate no longer takes clicks.
  EXPECT_FALSE(app->handleFullMapAndMinimapMouse(press(600, 300)));

  app->toggleFullMap();
  EXPECT_TRUE(app->minimap->fullMapOpen);
  app->closeFullMap();
  EXPECT_FALSE(app->minimap->fullMapOpen);
}

TEST_F(MinimapPanelTest, FullMapDrawsThePlayerAndPicksTheNearestHover) {
  loadMap(10, 8, 5, 4);
  // The picture is 717 x 574 at (281, 78); mapping {281, 78, 717, 10, 574, 8}.
  addEntity(7, 2, 2, 2, "Guard");
  app->minimap->knownNpcs[12][40] = {2, 2, "Elder"};  // same place, later: wins
  addEntity(8, 1, 8, 6, "Rat");
  app->minimap->fullMapOpen = true;
  app->mouseX = 100;
  app->mouseY = 100;  // outside the picture
  clearCanvas();
  app->renderFullMap();
  EXPECT_FALSE(app->minimap->fullMapHover);
  EXPECT_TRUE(app->minimap->fullMapHoverName.empty());
  EXPECT_EQ(canvasRgb(675 + 4, 400), 0x78F0FFu);  // dot 16, centre 6

  const SDL_Point guard = mapCellCentre(MapMapping{281, 78, 717, 10, 574, 8}, 2, 2);
  app->mouseX = guard.x + 3;
  app->mouseY = guard.y + 2;
  app->renderFullMap();
  EXPECT_TRUE(app->minimap->fullMapHover);
  EXPECT_EQ(app->minimap->fullMapHoverX, 2);
  EXPECT_EQ(app->minimap->fullMapHoverY, 2);
  EXPECT_EQ(app->minimap->fullMapHoverName, "Elder");
  EXPECT_EQ(app->minimap->fullMapHoverColour, 0xff5adc3cu);
  EXPECT_EQ(app->minimap->fullMapMouseX, guard.x + 3);

  // Far from every marker: a cell but no name.
  app->mouseX = 281 + 717 - 1;
  app->mouseY = 78;
  app->renderFullMap();
  EXPECT_TRUE(app->minimap->fullMapHover);
  EXPECT_EQ(app->minimap->fullMapHoverX, 9);
  EXPECT_EQ(app->minimap->fullMapHoverY, 0);
  EXPECT_TRUE(app->minimap->fullMapHoverName.empty());
}

TEST_F(MinimapPanelTest, FullMapWithoutPictureOrSessionStillDraws) {
  app->minimap->fullMapOpen = true;
  app->mouseX = 600;
  app->mouseY = 300;
  app->renderFullMap();
  EXPECT_FALSE(app->minimap->fullMapHover);
  app->session.reset();
  app->renderFullMap();
  app->renderMinimap();
  app->movement->cameraDetached = true;
  app->renderCameraHint();
  EXPECT_EQ(app->minimap->fullMapOkRect.w, 90);
}

}  // namespace
}  // namespace tavrin::core
