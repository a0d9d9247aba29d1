// The map scene of a started client over fixture tile archives: cells get
// their ground textures, objects their slices, bad tiles leave empty cells,
// and server regions stream into the scene a few rows per frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/net/game_session.h"
#include "client/world/camera.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

using test::kBadGroundTile;
using test::kGroundColourIndex;

// Colour k of rampPalette(seed): (k, 255 - k, k ^ seed).
Color rampColour(int k, int seed, std::uint8_t alpha) {
  return rgba(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), static_cast<std::uint8_t>(k ^ seed),
              alpha);
}

class SceneTest : public test::StartedAppTest {
 protected:
  // A width x height map of ground 5 with the given cells changed.
  void loadMap(int width, int height) {
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(width, height));
    for (auto& cell : app->mapData->mapFile->cells) cell.ground = 5;
  }
  Texture* cell(int x, int y) { return app->mapScene->cellTextures.at(static_cast<std::size_t>(y) * app->mapData->mapFile->width + x); }
  const std::vector<ObjectSlice>& slices(int x, int y) {
    return app->mapScene->objectSlices.at(static_cast<std::size_t>(y) * app->mapData->mapFile->width + x);
  }
  void queueRegion(int x, int y, int w, int h, std::vector<int> cells) {
    app->session->mapRegions.push_back(net::MapRegionUpdate{x, y, w, h, std::move(cells)});
  }
  // Connected as far as the map change looks; requests fail quietly (no key
  // table), so nothing goes out.
  void enterMap(int id, int width, int height) {
    app->session->connected = true;
    app->session->mapInfoValid = true;
    app->session->mapId = id;
    app->session->mapWidth = width;
    app->session->mapHeight = height;
  }
};

TEST_F(SceneTest, BuildGivesEveryCellItsGroundTextureOncePerTile) {
  loadMap(6, 3);
  app->mapData->mapFile->setCell(0, 0, 1, 0, 0);
  app->mapData->mapFile->setCell(1, 0, 2, 0, 0);
  app->mapData->mapFile->setCell(2, 0, 4, 0, 0);              // no pixels
  app->mapData->mapFile->setCell(3, 0, kBadGroundTile, 0, 0);  // past the palette table
  app->mapData->mapFile->setCell(4, 0, 99, 0, 0);             // no such frame
  app->mapData->mapFile->setCell(5, 0, 1, 0, 0);
  ASSERT_NO_THROW(app->buildMapScene());

  ASSERT_EQ(app->mapScene->cellTextures.size(), 18u);
  ASSERT_NE(cell(0, 0), nullptr);
  EXPECT_EQ(cell(0, 0), cell(5, 0));  // one texture per tile number
  EXPECT_EQ(cell(0, 0)->width(), 48);
  EXPECT_NE(cell(1, 0), nullptr);
  EXPECT_NE(cell(1, 0), cell(0, 0));
  EXPECT_EQ(cell(2, 0), nullptr);
  EXPECT_EQ(cell(3, 0), nullptr);
  EXPECT_EQ(cell(4, 0), nullptr);
  EXPECT_NE(cell(0, 1), nullptr);
  // Bad tiles are recorded as having no picture and are not decoded again.
  ASSERT_EQ(app->mapScene->groundTileTextures.count(kBadGroundTile), 1u);
  EXPECT_EQ(app->mapScene->groundTileTextures[kBadGroundTile], nullptr);
  EXPECT_EQ(app->mapScene->groundTileTextures[99], nullptr);

  EXPECT_EQ(app->mapScene->groundTileColours.at(1), rampColour(kGroundColourIndex[1], 1, 220));
  EXPECT_EQ(app->mapScene->groundTileColours.count(4), 0u);
  ASSERT_EQ(app->mapScene->groundThumbnails.count(1), 1u);
  EXPECT_EQ(app->mapScene->groundThumbnails[1].width, 16);
  EXPECT_EQ(app->mapScene->groundThumbnails[1].height, 16);
  EXPECT_EQ(app->mapScene->thumbnailBytes, 3u * 16 * 16 * 4);  // tiles 1, 2 and 5
  EXPECT_TRUE(app->minimap->minimapDirty);

  ASSERT_NE(app->mapScene->playerMarkerTexture, nullptr);
  EXPECT_EQ(app->mapScene->playerMarkerTexture->width(), 24);
  EXPECT_EQ(app->camera->worldWidth(), 6 * 48);
  EXPECT_EQ(app->camera->worldHeight(), 3 * 48);
  EXPECT_EQ(app->movement->playerPixelX, 24.0);
  EXPECT_EQ(app->movement->playerPixelY, 24.0);
}

TEST_F(SceneTest, StartPositionIsTheFirstWalkableCellElseTheMiddle) {
  loadMap(4, 3);
  for (auto& c : app->mapData->mapFile->cells) c.walkable = false, c.passability = 1;
  app->mapData->mapFile->setCell(2, 1, 5, 0, 0);
  app->buildMapScene();
  EXPECT_EQ(app->movement->playerPixelX, 2 * 48 + 24);
  EXPECT_EQ(app->movement->playerPixelY, 1 * 48 + 24);

  app->mapData->mapFile->setCell(2, 1, 5, 1, 0);
  app->buildMapScene();
  EXPECT_EQ(app->movement->playerPixelX, 4 * 24);
  EXPECT_EQ(app->movement->playerPixelY, 3 * 24);
}

TEST_F(SceneTest, ObjectsGiveSlicesToTheCellsTheyCover) {
  loadMap(5, 16);
  app->mapData->mapFile->setCell(0, 15, 5, 1, 3);  // 14 tiles tall
  app->mapData->mapFile->setCell(1, 5, 5, 1, 2);   // base tile 2 (offset top 10), tile 3 above
  app->mapData->mapFile->setCell(2, 5, 5, 1, 4);   // its only tile cannot be decoded
  app->mapData->mapFile->setCell(3, 5, 5, 1, 5);   // tiles 7, none, 8
  app->mapData->mapFile->setCell(4, 5, 5, 1, 77);  // not in the object table
  ASSERT_NO_THROW(app->buildMapScene());

  // Only the 12 lowest tiles of the tall object are drawn: rows 4..15.
  for (int row = 0; row < 16; ++row) {
    const auto& list = slices(0, row);
    if (row < 4) {
      EXPECT_TRUE(list.empty()) << row;
      continue;
    }
    ASSERT_EQ(list.size(), 1u) << row;
    EXPECT_EQ(list[0].baseRow, 15);
    // Row 15 holds the base tile 4, row 4 the twelfth tile, 15.
    EXPECT_EQ(list[0].texture, app->mapScene->objectTileTextures.at(4 + (15 - row)).texture);
  }
  ASSERT_EQ(slices(1, 5).size(), 1u);
  EXPECT_EQ(slices(1, 5)[0].offsetY, 10);
  EXPECT_EQ(slices(1, 5)[0].texture->height(), 38);
  ASSERT_EQ(slices(1, 4).size(), 1u);
  EXPECT_EQ(slices(1, 4)[0].offsetY, 0);
  EXPECT_EQ(slices(1, 4)[0].baseRow, 5);
  EXPECT_TRUE(slices(1, 3).empty());
  EXPECT_TRUE(slices(2, 5).empty());
  EXPECT_EQ(app->mapScene->objectTileTextures.at(25).texture, nullptr);
  EXPECT_EQ(slices(3, 5).size(), 1u);
  EXPECT_TRUE(slices(3, 4).empty());
  EXPECT_EQ(slices(3, 3).size(), 1u);
  EXPECT_TRUE(slices(4, 5).empty());

  const Texture* tile1 = app->mapScene->objectTileTextures.at(4).texture;
  EXPECT_EQ(app->mapScene->objectTileColours.at(tile1), rampColour(104, 2, 220));
  EXPECT_EQ(app->mapScene->objectThumbnails.at(tile1).width, 16);
}

TEST_F(SceneTest, RegionsStreamFourRowsPerFrameAndRebuildSlicesAbove) {
  loadMap(6, 30);
  app->buildMapScene();
  Texture* tile5 = cell(0, 0);

  // Ground 1 over rows 20..25 of columns 2..3, and the tall object at (2, 25).
  std::vector<int> cells;
  for (int y = 20; y < 26; ++y) {
    for (int x = 2; x < 4; ++x) {
      const bool tall = x == 2 && y == 25;
      cells.insert(cells.end(), {1, tall ? 1 : 0, tall ? 3 : 0});
    }
  }
  queueRegion(2, 20, 2, 6, cells);
  app->mapData->refreshPending = true;
  app->applyMapRegions();
  EXPECT_TRUE(app->session->mapRegions.empty());
  EXPECT_TRUE(app->mapData->mapChanged);
  EXPECT_FALSE(app->mapData->refreshPending);
  ASSERT_EQ(app->mapScene->sceneQueue.size(), 1u);
  EXPECT_EQ(app->mapScene->sceneQueue.front().x0, 2);
  EXPECT_EQ(app->mapScene->sceneQueue.front().x1, 4);
  EXPECT_EQ(app->mapScene->sceneQueue.front().nextRow, 20);
  EXPECT_EQ(app->mapScene->sceneQueue.front().endRow, 26);

  app->streamSceneQueue();  // rows 20..23; slices of rows 9..23
  EXPECT_NE(cell(2, 23), tile5);
  EXPECT_EQ(cell(2, 24), tile5);
  EXPECT_EQ(app->mapScene->sceneQueue.front().nextRow, 24);
  app->streamSceneQueue();  // rows 24..25; slices of rows 13..25
  EXPECT_TRUE(app->mapScene->sceneQueue.empty());
  EXPECT_NE(cell(2, 25), tile5);
  EXPECT_EQ(cell(1, 25), tile5);
  // The tall object reaches rows 14..25 of column 2.
  EXPECT_TRUE(slices(2, 13).empty());
  for (int row = 14; row <= 25; ++row) EXPECT_EQ(slices(2, row).size(), 1u) << row;
}

TEST_F(SceneTest, RegionThatChangesNothingQueuesNothing) {
  loadMap(4, 4);
  app->buildMapScene();
  queueRegion(0, 0, 2, 1, {5, 0, 0, 5, 0, 0});
  queueRegion(1, 1, 0, 5, {});                 // no area
  queueRegion(1, 1, 2, 2, {1, 0, 0});          // fewer cells than it claims
  queueRegion(3, 3, 2, 2, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});  // mostly outside
  app->applyMapRegions();
  ASSERT_EQ(app->mapScene->sceneQueue.size(), 1u);
  EXPECT_EQ(app->mapScene->sceneQueue.front().x0, 3);
  EXPECT_EQ(app->mapScene->sceneQueue.front().nextRow, 3);
  EXPECT_EQ(app->mapScene->sceneQueue.front().endRow, 4);
  EXPECT_EQ(app->mapData->mapFile->at(3, 3).ground, 1);

  app->mapData->mapChanged = false;
  app->mapScene->sceneQueue.clear();
  queueRegion(0, 0, 1, 1, {5, 0, 0});
  app->applyMapRegions();
  EXPECT_TRUE(app->mapScene->sceneQueue.empty());
  EXPECT_FALSE(app->mapData->mapChanged);
}

TEST_F(SceneTest, MapChangeBuildsAnEmptyMapAndAsksForAllOfIt) {
  enterMap(7, 30, 20);
  app->session->entities[5] = net::SessionEntity{};
  app->updateMapChange();
  ASSERT_TRUE(app->mapData->mapFile);
  EXPECT_EQ(app->mapData->currentMapId, 7);
  EXPECT_EQ(app->mapData->mapFile->width, 30);
  EXPECT_EQ(app->mapScene->cellTextures.size(), 600u);
  EXPECT_TRUE(app->session->entities.empty());
  EXPECT_TRUE(app->mapData->refreshWanted);  // the refresh could not be sent
  EXPECT_TRUE(app->mapData->mapRequested);
  EXPECT_EQ(app->mapData->mapRequestCentreX, 15);
  EXPECT_EQ(app->mapData->mapRequestCentreY, 10);
  EXPECT_TRUE(app->mapData->mapRequestQueue.empty());  // 4 blocks, all sent at once
  EXPECT_GE(app->mapScene->sceneBuildMs, 0.0);
}

TEST_F(SceneTest, MapChangeUsesAMatchingCacheFileAndSavesTheOldMap) {
  MapFile cached = MapFile::createEmpty(12, 9);
  cached.setCell(3, 4, 2, 0, 1);
  ASSERT_TRUE(writeMapCacheFile(kMapCacheFolder, 8, cached.serialize()));

  loadMap(5, 5);
  app->buildMapScene();
  app->mapData->currentMapId = 3;
  app->mapData->mapChanged = true;
  enterMap(8, 12, 9);
  app->session->positionKnown = true;
  app->session->playerX = 4;
  app->session->playerY = 2;
  app->updateMapChange();
  EXPECT_EQ(app->mapData->currentMapId, 8);
  EXPECT_FALSE(app->mapData->mapChanged);
  EXPECT_EQ(app->mapData->mapFile->at(3, 4).ground, 2);
  EXPECT_NE(app->mapScene->cellTextures[4 * 12 + 3], nullptr);
  EXPECT_EQ(app->mapData->mapRequestCentreX, 4);  // the window around the player
  EXPECT_EQ(app->mapData->mapRequestCentreY, 2);
  ASSERT_TRUE(std::filesystem::exists("maps/TV000003.tvm"));
  const auto old = loadMapCache(kMapCacheFolder, 3, 5, 5);
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(old->at(0, 0).ground, 5);
}

TEST_F(SceneTest, MapChangeRefusesOversizedMapsBeforeAllocating) {
  loadMap(4, 4);
  app->buildMapScene();
  app->mapData->currentMapId = 2;
  enterMap(9, 2048, 1024);
  app->updateMapChange();
  EXPECT_EQ(app->mapData->mapFile, nullptr);
  EXPECT_TRUE(app->mapScene->cellTextures.empty());
  EXPECT_EQ(app->mapData->currentMapId, 2);
  EXPECT_EQ(app->networkStatusText,
            "Map render: failed to create mapId 9: map size 2048x1024 is larger than the client accepts");

  enterMap(9, 1024, 1024);  // the largest map a cache file can hold
  app->updateMapChange();
  EXPECT_EQ(app->mapData->currentMapId, 9);
  EXPECT_EQ(app->mapScene->cellTextures.size(), 1024u * 1024u);
}

TEST_F(SceneTest, MapWithoutSizeDropsTheOldMap) {
  loadMap(4, 4);
  app->buildMapScene();
  app->mapData->currentMapId = 2;
  enterMap(3, 0, 10);
  app->updateMapChange();
  EXPECT_EQ(app->mapData->mapFile, nullptr);
  EXPECT_TRUE(app->mapScene->objectSlices.empty());
  EXPECT_EQ(app->mapData->currentMapId, 2);
}

TEST_F(SceneTest, RegionsQueuedAcrossAMapChangeReachNeitherMap) {
  loadMap(6, 6);
  app->buildMapScene();
  app->mapData->currentMapId = 4;
  enterMap(5, 6, 6);  // the server moved us; regions of either map are queued
  queueRegion(0, 0, 1, 1, {1, 0, 0});

  // In update order: regions first, then the map change.
  app->applyMapRegions();
  EXPECT_EQ(app->mapData->mapFile->at(0, 0).ground, 5);
  EXPECT_FALSE(app->mapData->mapChanged);
  app->updateMapChange();
  EXPECT_EQ(app->mapData->currentMapId, 5);
  EXPECT_FALSE(std::filesystem::exists("maps/TV000004.tvm"));
  EXPECT_EQ(app->mapData->mapFile->at(0, 0).ground, 0);

  // The change also drops what the pump queued before it ran.
  app->mapData->currentMapId = 4;
  queueRegion(0, 0, 1, 1, {1, 0, 0});
  app->updateMapChange();
  app->applyMapRegions();
  EXPECT_EQ(app->mapData->mapFile->at(0, 0).ground, 0);
}

TEST_F(SceneTest, RescanAsksForVisibleMissingCellsFiveTimesThenSlowly) {
  enterMap(6, 40, 30);
  app->updateMapChange();
  ASSERT_TRUE(app->mapData->mapFile);
  // Every cell has ground 0, which has no picture: the whole view is missing.
  app->mapScene->missingTileTimer = 0.0;
  app->rescanMissingTiles(0.0);
  EXPECT_EQ(app->mapScene->missingTileRect.x, 0);
  EXPECT_EQ(app->mapScene->missingTileRect.y, 0);
  EXPECT_EQ(app->mapScene->missingTileRect.w, 1048 / 48);  // x1
  EXPECT_EQ(app->mapScene->missingTileRect.h, 669 / 48);   // y1
  EXPECT_EQ(app->mapScene->missingTileRepeats, 0);
  EXPECT_DOUBLE_EQ(app->mapScene->missingTileTimer, 0.4);

  app->rescanMissingTiles(0.3);  // not yet due
  EXPECT_EQ(app->mapScene->missingTileRepeats, 0);
  for (int repeat = 1; repeat <= 4; ++repeat) {
    app->rescanMissingTiles(0.4);
    EXPECT_EQ(app->mapScene->missingTileRepeats, repeat);
  }
  EXPECT_DOUBLE_EQ(app->mapScene->missingTileTimer, 4.0);

  // Once every visible cell has its picture the rescan calms down.
  for (auto& c : app->mapData->mapFile->cells) c.ground = 5;
  app->streamMapScene(0, 0, 40, 30);
  app->rescanMissingTiles(4.0);
  EXPECT_EQ(app->mapScene->missingTileRepeats, 0);
  EXPECT_EQ(app->mapScene->missingTileRect.x, -1);
  EXPECT_DOUBLE_EQ(app->mapScene->missingTileTimer, 0.4);
}

TEST_F(SceneTest, StreamingWithoutAMapEmptiesTheQueue) {
  app->mapScene->sceneQueue.push_back(SceneRowRange{0, 3, 0, 9});
  app->streamSceneQueue();
  EXPECT_TRUE(app->mapScene->sceneQueue.empty());
  app->streamMapScene(0, 0, 5, 5);  // nothing to do, nothing breaks
}

}  // namespace
}  // namespace tavrin::core
