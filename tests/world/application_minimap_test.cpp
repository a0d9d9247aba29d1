// The minimap picture of a started client: sizes per mode, prepared
// pictures, the size limit; and the block request queue.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_image.h"
#include "client/world/minimap_state.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

// Both tests here run on map id 12 from loadMap, the id that writePicture's TV000012.png file name
// matches, so a prepared picture is only picked up for that map.
class MinimapTest : public test::StartedAppTest {
 protected:
  // Only replaces the held map and its scene; the minimap picture is not rebuilt here, so each
  // test calls rebuildMinimap itself after loading.
  void loadMap(int width, int height, int ground) {
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(width, height));
    for (auto& c : app->mapData->mapFile->cells) c.ground = ground;
    app->buildMapScene();
    app->mapData->currentMapId = 12;
  }
  // A PNG of w x h pixels in one colour at minimaps/TV000012.png.
  void writePicture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The directory is relative to the working directory, the same place the minimap code is
    // checked to create it.
    std::filesystem::create_directories("minimaps");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, "minimaps/TV000012.png"), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
  // RGB of one pixel of the uploaded minimap texture (the canvas keeps no
  // alpha).
  std::uint32_t minimapPixel(int x, int y) {
    clearCanvas();
    // Blending is switched off so the texture's RGB lands on the canvas unmixed: a colour-mode
    // pixel of alpha 220 would otherwise be blended with the cleared canvas. The blend mode is set
    // back afterwards so later draws behave as the client expects.
    SDL_SetTextureBlendMode(app->minimap->minimapTexture->get(), SDL_BLENDMODE_NONE);
    app->renderer->draw(*app->minimap->minimapTexture, 0, 0);
    SDL_SetTextureBlendMode(app->minimap->minimapTexture->get(), SDL_BLENDMODE_BLEND);
    return canvasRgb(x, y);
  }
  // Drops the top byte so an rgba() value compares with canvasRgb, which has no alpha.
  static std::uint32_t rgb(Color c) { return c & 0xFFFFFFu; }
};

// Tile rendering at 8 pixels per cell: 65 x 10 cells give 520 x 80. The 64 x 64 map comes out at
// 1024 wide with a scaled cell size of 16, since 64 x 16 = 1024.
TEST_F(MinimapTest, TileRenderSizesFollowTheMap) {
  loadMap(65, 10, 1);
  app->minimap->minimapMode = kMinimapModePicture;
  app->rebuildMinimap();
  ASSERT_NE(app->minimap->minimapTexture, nullptr);
  EXPECT_EQ(app->minimap->minimapImageWidth, 520);
  EXPECT_EQ(app->minimap->minimapImageHeight, 80);
  EXPECT_EQ(app->minimap->minimapTexture->width(), 520);
  EXPECT_EQ(app->minimap->minimapCellPixels, 8);
  EXPECT_EQ(app->minimap->minimapMapWidth, 65);
  EXPECT_EQ(app->minimap->minimapMapId, 12);
  EXPECT_FALSE(app->minimap->minimapDirty);
  EXPECT_TRUE(std::filesystem::is_directory("minimaps"));
  // Ground tile 1 is colour 10 of the ground palette: (10, 245, 11).
  EXPECT_EQ(minimapPixel(4, 4), 0x0BF50Au);

  loadMap(64, 64, 1);
  app->rebuildMinimap();
  EXPECT_EQ(app->minimap->minimapImageWidth, 1024);
  EXPECT_EQ(app->minimap->minimapScaledCellSize, 16);
}

// Cell (3, 0) is zeroed and draws as black in both modes. Cell (4, 0) draws at 45% of the ground
// colour in colour mode and as the dark grey in walkability mode.
TEST_F(MinimapTest, ColourAndWalkabilityModesAreOnePixelPerCell) {
  loadMap(20, 7, 2);
  app->mapData->mapFile->setCell(3, 0, 0, 0, 0);
  app->mapData->mapFile->setCell(4, 0, 2, 1, 0);
  app->minimap->minimapMode = kMinimapModeColours;
  app->rebuildMinimap();
  EXPECT_EQ(app->minimap->minimapImageWidth, 20);
  EXPECT_EQ(app->minimap->minimapImageHeight, 7);
  EXPECT_EQ(app->minimap->minimapCellPixels, 1);
  EXPECT_EQ(minimapPixel(0, 0), rgb(rgba(20, 235, 21, 220)));
  EXPECT_EQ(minimapPixel(3, 0), 0u);
  EXPECT_EQ(minimapPixel(4, 0), rgb(rgba(20 * 45 / 100, 235 * 45 / 100, 21 * 45 / 100, 220)));
  app->minimap->minimapMode = kMinimapModeWalkability;
  app->rebuildMinimap();
  EXPECT_EQ(minimapPixel(0, 0), rgb(rgba(150, 150, 160, 190)));
  EXPECT_EQ(minimapPixel(3, 0), 0u);
  EXPECT_EQ(minimapPixel(4, 0), rgb(rgba(40, 40, 48, 200)));
}

// An 8 x 8 map with a 64 x 64 picture scales evenly at 8 pixels per cell, so the picture's single
// colour shows in place of the tiles.
TEST_F(MinimapTest, PreparedPictureOfMatchingSizeIsUsed) {
  loadMap(8, 8, 1);
  writePicture(64, 64, 9, 99, 199);
  app->minimap->minimapMode = kMinimapModePicture;
  app->rebuildMinimap();
  EXPECT_EQ(app->minimap->minimapImageWidth, 64);
  EXPECT_EQ(app->minimap->minimapCellPixels, 8);
  EXPECT_EQ(minimapPixel(10, 10), rgb(rgba(9, 99, 199, 255)));

  // A picture that is not the map scaled evenly is ignored for the tiles.
  writePicture(64, 32, 9, 99, 199);
  // At 64 x 32 the picture is not the map scaled evenly, so it is skipped and the tiles are drawn
  // at 16 pixels per cell.
  app->rebuildMinimap();
  EXPECT_EQ(app->minimap->minimapImageWidth, 128);  // 8 cells at 16 pixels
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(app->loadMinimapPicture(12, 8, 8, px, w, h));
  // A negative map id is refused as well.
  EXPECT_FALSE(app->loadMinimapPicture(-1, 8, 8, px, w, h));
  // Not a PNG at all.
  test::writeFileBytes("minimaps/TV000012.png", "not a picture");
  EXPECT_FALSE(app->loadMinimapPicture(12, 8, 8, px, w, h));
}

// A map 1025 cells wide is over the size limit and gets no texture, and with no map held at all
// there is no texture either.
TEST_F(MinimapTest, OversizedMapsGetNoPicture) {
  app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(1025, 10));
  app->rebuildMinimap();
  EXPECT_EQ(app->minimap->minimapTexture, nullptr);
  app->mapData->mapFile.reset();
  app->rebuildMinimap();
  EXPECT_EQ(app->minimap->minimapTexture, nullptr);
}

class MapRequestTest : public test::StartedAppTest {
 protected:
  // Marks the session connected, with valid map info for map 3 of the given size, which is what
  // the request functions check before sending.
  void enterMap(int width, int height) {
    app->session->connected = true;
    app->session->mapInfoValid = true;
    app->session->mapId = 3;
    app->session->mapWidth = width;
    app->session->mapHeight = height;
  }
};

// Sixteen blocks are sent at once and 84 queued, 100 in all; the centre is half of each size, 190
// / 2 = 95 and 170 / 2 = 85. Each sendQueuedMapBlocks call sends two, and once the session drops
// the whole queue is emptied.
TEST_F(MapRequestTest, WholeMapSendsSixteenAndQueuesTheRestTwoPerFrame) {
  enterMap(190, 170);
  app->requestWholeMap();
  EXPECT_EQ(app->mapData->mapRequestQueue.size(), 84u);
  EXPECT_TRUE(app->mapData->mapRequested);
  EXPECT_EQ(app->mapData->mapRequestCentreX, 95);
  EXPECT_EQ(app->mapData->mapRequestCentreY, 85);
  app->sendQueuedMapBlocks();
  EXPECT_EQ(app->mapData->mapRequestQueue.size(), 82u);
  app->session->connected = false;
  app->sendQueuedMapBlocks();
  EXPECT_TRUE(app->mapData->mapRequestQueue.empty());
}

TEST_F(MapRequestTest, LargeMapsAndOfflineSessionsFallBack) {
  enterMap(300, 300);
  app->mapData->mapRequestQueue.push_back(MapBlockRequest{1, 1, 1, 1});
  app->session->positionKnown = true;
  app->session->playerX = 5;
  app->session->playerY = 250;
  // The queue keeps only the entry pushed beforehand, so nothing is queued for a map this large,
  // and the request centres on the player's known position (5, 250).
  app->requestWholeMap();  // 288 blocks: only the window
  EXPECT_EQ(app->mapData->mapRequestQueue.size(), 1u);
  EXPECT_EQ(app->mapData->mapRequestCentreX, 5);
  EXPECT_EQ(app->mapData->mapRequestCentreY, 250);

  app->mapData->mapRequested = false;
  app->session->connected = false;
  // Without a connection nothing is requested and mapRequested stays false.
  app->requestMapAroundPlayer();
  EXPECT_FALSE(app->mapData->mapRequested);
}

TEST_F(MapRequestTest, StepChecksumCoversTheExposedStripOfTheHeldMap) {
  app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(100, 100));
  app->mapData->mapFile->setCell(62, 50, 7, 0, 0);
  // The region spans columns 62 to 63 and rows 42 to 58, so it holds the changed cell (62, 50) and
  // the checksum cannot be 0.
  EXPECT_EQ(app->checksumMapRegion(62, 42, 2, 17), checksumRegion(*app->mapData->mapFile, 62, 42, 2, 17));
  EXPECT_NE(app->checksumMapRegion(62, 42, 2, 17), 0);
  EXPECT_FALSE(app->requestMapEdgeStrip(1, 50, 50, 51, 50));  // not connected: nothing sent
  app->mapData->mapFile.reset();
  EXPECT_EQ(app->checksumMapRegion(0, 0, 5, 5), 0);
}

}  // namespace
}  // namespace tavrin::core
