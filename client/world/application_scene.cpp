// The map scene: ground textures and object slices per cell, built whole at
// a map change and kept current by streaming the rows the server changes.

#include <chrono>
#include <exception>
#include <string>

#include "client/assets/tile_set.h"
#include "client/net/game_session.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_cache_file.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "platform/memory_probe.h"

namespace tavrin::core {
namespace {

// Seconds between rescans of missing visible tiles. kRescanInterval applies while the gap changes
// or has repeated fewer than kRescanFastRepeats times; after that kRescanSlowInterval applies.
constexpr double kRescanInterval = 0.4;
constexpr double kRescanSlowInterval = 4.0;
constexpr int kRescanFastRepeats = 4;

// Keeps a thumbnail of a newly decoded tile under `key` while the thumbnail
// budget lasts.
template <class Thumbnails, class Key>
void addThumbnail(Application& app, Thumbnails& thumbnails, const Key& key, const std::vector<std::uint8_t>& pixels,
                  int width, int height) {
  // The budget is checked before adding, so the last thumbnail stored can carry the total past
  // kThumbnailBudget. Keys already present are skipped, and a new thumbnail marks the minimap for
  // redrawing.
  if (app.mapScene->thumbnailBytes >= kThumbnailBudget || thumbnails.find(key) != thumbnails.end()) return;
  TileThumbnail thumbnail;
  if (!makeTileThumbnail(pixels, width, height, thumbnail)) return;
  app.mapScene->thumbnailBytes += thumbnail.pixels.size();
  thumbnails.emplace(key, std::move(thumbnail));
  app.minimap->minimapDirty = true;
}

// The texture of ground tile `tile`, decoded once per run. A tile that
// cannot be decoded is recorded as having no picture (logged once), so its
// cells stay empty and the scene goes on.
Texture* groundTexture(Application& app, int tile) {
  // A null result is cached as well, so a tile that fails is decoded and logged only once.
  if (const auto it = app.mapScene->groundTileTextures.find(tile); it != app.mapScene->groundTileTextures.end()) return it->second;
  Texture* texture = nullptr;
  if (app.groundTiles && app.textures) {
    try {
      int width = 0, height = 0, left = 0, top = 0;
      const std::vector<std::uint8_t> pixels = app.groundTiles->decodeTile(tile, width, height, left, top);
      if (!pixels.empty()) {
        texture = &app.textures->create("maptile:" + std::to_string(tile), width, height, pixels);
        // The tile's colour is recorded for the minimap on its first successful decode.
        app.recordTileColour(tile, pixels);
        addThumbnail(app, app.mapScene->groundThumbnails, tile, pixels, width, height);
      }
    } catch (const std::exception& e) {
      texture = nullptr;
      SDL_Log("Milestone 315: ground tile %d cannot be drawn (%s) - cells with it stay empty", tile, e.what());
    }
  }
  app.mapScene->groundTileTextures[tile] = texture;
  return texture;
}

// Object tile `tile` with its frame offsets, decoded once per run; a tile
// that cannot be decoded is recorded without a texture (logged once).
const ObjectTileInfo& objectTile(Application& app, int tile) {
  // Cached like ground tiles; a failed tile is stored as an empty ObjectTileInfo, so later calls
  // return it without decoding again.
  if (const auto it = app.mapScene->objectTileTextures.find(tile); it != app.mapScene->objectTileTextures.end()) return it->second;
  ObjectTileInfo info;
  if (app.objectTiles && app.textures) {
    try {
      int width = 0, height = 0;
      const std::vector<std::uint8_t> pixels =
          app.objectTiles->decodeTile(tile, width, height, info.offsetX, info.offsetY);
      if (!pixels.empty()) {
        info.texture = &app.textures->create("mapobjectslice:" + std::to_string(tile), width, height, pixels);
      }
      // Each object texture's colour is averaged once, keyed by the texture pointer, and the
      // minimap is marked for redrawing when a colour is found.
      if (info.texture != nullptr && pixels.size() >= 4 &&
          app.mapScene->objectTileColours.find(info.texture) == app.mapScene->objectTileColours.end()) {
        Color colour = 0;
        if (averageOpaqueColour(pixels, 15, colour)) {
          app.mapScene->objectTileColours[info.texture] = colour;
          app.minimap->minimapDirty = true;
        }
      }
      if (info.texture != nullptr) addThumbnail(app, app.mapScene->objectThumbnails, info.texture, pixels, width, height);
    } catch (const std::exception& e) {
      info = ObjectTileInfo{};
      SDL_Log("Milestone 316: object tile %d cannot be drawn (%s) - objects using it lose that tile", tile, e.what());
    }
  }
  // emplace returns the stored entry, so the reference points into the cache and not to the local.
  return app.mapScene->objectTileTextures.emplace(tile, info).first->second;
}

// Row-major index y * width + x; the caller keeps (x, y) inside the map and cellTextures sized to
// width * height.
void buildGroundCell(Application& app, int x, int y) {
  const MapFile& map = *app.mapData->mapFile;
  const std::size_t index = static_cast<std::size_t>(y) * map.width + x;
  app.mapScene->cellTextures[index] = groundTexture(app, map.cells[index].ground);
}

// The slices over cell (x, y): the l-th tile (from the base) of the object
// standing l rows below, for l = 0..11.
void buildCellSlices(Application& app, int x, int y) {
  const MapFile& map = *app.mapData->mapFile;
  // Slices are rebuilt from scratch, so calling this again for a cell replaces the old list.
  std::vector<ObjectSlice>& slices = app.mapScene->objectSlices[static_cast<std::size_t>(y) * map.width + x];
  slices.clear();
  if (!app.objectTable) return;
  // Layer l takes tile l of the object standing at (x, y + l); for example, layer 3 reads the
  // object three rows below. Rows past the bottom edge end the loop, and a tile of 0 means that
  // object has nothing at that layer.
  for (int layer = 0; layer < kObjectReachRows; ++layer) {
    const int row = y + layer;
    if (row >= map.height) break;
    const int object = map.cells[static_cast<std::size_t>(row) * map.width + x].object;
    const int tile = objectTileAt(*app.objectTable, object, layer);
    if (tile == 0) continue;
    const ObjectTileInfo& info = objectTile(app, tile);
    // Each slice keeps the row of the object it belongs to, not the row of the cell it covers.
    if (info.texture != nullptr) slices.push_back(ObjectSlice{info.texture, info.offsetX, info.offsetY, row});
  }
}

// True only when the map file and both scene vectors all hold width * height entries, so streaming
// and rescanning never index a scene sized for another map.
bool sceneMatchesMap(const Application& app) {
  if (!app.mapData->mapFile) return false;
  const std::size_t count = static_cast<std::size_t>(app.mapData->mapFile->width) * app.mapData->mapFile->height;
  return app.mapData->mapFile->cells.size() == count && app.mapScene->cellTextures.size() == count && app.mapScene->objectSlices.size() == count;
}

}  // namespace

void Application::recordTileColour(int tile, const std::vector<std::uint8_t>& pixels) {
  // The first colour recorded for a tile is kept; pixel data under 4 bytes is ignored, and a
  // failed average records nothing.
  if (pixels.size() < 4 || mapScene->groundTileColours.find(tile) != mapScene->groundTileColours.end()) return;
  Color colour = 0;
  if (!averageOpaqueColour(pixels, 0, colour)) return;
  mapScene->groundTileColours[tile] = colour;
  minimap->minimapDirty = true;
}

void Application::buildMapScene() {
  // Queued stream rows refer to the previous scene, so they are dropped before the rebuild.
  mapScene->sceneQueue.clear();
  if (!mapData->mapFile) return;
  const int width = std::max(mapData->mapFile->width, 0);
  const int height = std::max(mapData->mapFile->height, 0);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // A size mismatch throws; updateMapChange catches it, and with cached data it falls back to an
  // empty map.
  if (mapData->mapFile->cells.size() != count) throw std::runtime_error("MapFile: cell count does not match the map size");
  mapScene->cellTextures.assign(count, nullptr);
  mapScene->objectSlices.assign(count, {});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) buildGroundCell(*this, x, y);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) buildCellSlices(*this, x, y);
  }
  if (camera) camera->setWorldSize(width * kTileSize, height * kTileSize);
  if (textures) {
    try {
      mapScene->playerMarkerTexture = &textures->create("player_marker", kPlayerMarkerSize, kPlayerMarkerSize,
                                              playerMarkerPixels());
    } catch (const std::exception&) {
      mapScene->playerMarkerTexture = nullptr;
    }
  }
  // After the build the player goes to the map's start position, the camera centres on it and
  // camera detachment is reset.
  mapStartPosition(*mapData->mapFile, movement->playerPixelX, movement->playerPixelY);
  if (camera) camera->centerOn(static_cast<int>(movement->playerPixelX), static_cast<int>(movement->playerPixelY));
  movement->cameraDetached = false;
  // A build frees the previous map's large vectors; hand them back.
  platform::releaseFreeHeap();
}

void Application::streamMapScene(int x, int y, int w, int h) {
  if (!sceneMatchesMap(*this)) return;
  const int width = mapData->mapFile->width;
  const int height = mapData->mapFile->height;
  const int x0 = std::max(0, x);
  const int y0 = std::max(0, y);
  // The rect is clipped to the map using 64-bit sums, so a large x + w cannot overflow: x = -2, w
  // = 5 on a 10-wide map gives columns 0 to 2.
  const int x1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + w, width));
  const int y1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + h, height));
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    for (int col = x0; col < x1; ++col) buildGroundCell(*this, col, row);
  }
  // Objects standing in the changed rows reach up to 11 rows above them.
  for (int row = std::max(0, y0 - (kObjectReachRows - 1)); row < y1; ++row) {
    for (int col = x0; col < x1; ++col) buildCellSlices(*this, col, row);
  }
}

// Runs when the session reports a map id different from the loaded one. The order is: save the old
// map's edits, load the cache or create an empty map, build the scene, record the new id, clear
// entities and queued regions, ask for a refresh, and then request either the area around the
// player (cache hit) or the whole map.
void Application::updateMapChange() {
  if (!session || !session->connected || !session->mapInfoValid) return;
  const int id = session->mapId;
  if (id == mapData->currentMapId) return;
  const int width = session->mapWidth;
  const int height = session->mapHeight;

  // dropMap frees the map and the scene but leaves currentMapId unchanged, so the check at the top
  // keeps running on later calls.
  const auto dropMap = [this] {
    if (mapData->mapChanged) saveMapCache(kMapCacheFolder, mapData->mapFile.get(), mapData->currentMapId, mapData->mapChanged);
    mapData->mapFile.reset();
    mapScene->cellTextures.clear();
    mapScene->objectSlices.clear();
  };
  if (width < 1 || height < 1) {
    dropMap();
    return;
  }
  if (!mapSizeAcceptable(width, height)) {
    // Refused before anything of that size is allocated.
    dropMap();
    networkStatusText = "Map render: failed to create mapId " + std::to_string(id) + ": map size " +
                        std::to_string(width) + "x" + std::to_string(height) + " is larger than the client accepts";
    return;
  }

  try {
    if (mapData->mapChanged) saveMapCache(kMapCacheFolder, mapData->mapFile.get(), mapData->currentMapId, mapData->mapChanged);
    const auto started = std::chrono::steady_clock::now();
    bool cacheUsed = false;
    // The cache is read for the new id and size; if building the scene from it throws, an empty
    // map is built instead.
    if (std::optional<MapFile> cached = loadMapCache(kMapCacheFolder, id, width, height)) {
      try {
        mapData->mapFile = std::make_unique<MapFile>(std::move(*cached));
        buildMapScene();
        cacheUsed = true;
      } catch (const std::exception&) {
        cacheUsed = false;
      }
    }
    if (!cacheUsed) {
      mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(width, height));
      buildMapScene();
    }
    // Build time in milliseconds, covering the cache load and the scene build.
    mapScene->sceneBuildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

    mapData->currentMapId = id;
    mapData->mapChanged = false;
    session->entities.clear();
    // Regions still queued were decoded before the change and cannot be told
    // apart from the old map's; the requests below fetch the new map anyway.
    session->mapRegions.clear();
    // refreshWanted records that requestRefresh returned false.
    mapData->refreshWanted = !session->requestRefresh();
    if (cacheUsed) {
      requestMapAroundPlayer();
    } else {
      requestWholeMap();
    }
  } catch (const std::exception& e) {
    // currentMapId is still the old id here, so the change is attempted again on the next call.
    networkStatusText = "Map render: failed to create mapId " + std::to_string(id) + ": " + e.what();
  }
}

// Writes each queued region into the map; each region that applies queues its changed rows for
// streaming and marks the map as edited for the cache. The queue is always emptied and
// refreshPending cleared, even when nothing was written.
void Application::applyMapRegions() {
  if (!session) return;
  std::vector<net::MapRegionUpdate>& regions = session->mapRegions;
  if (regions.empty()) return;
  // While the session is already in another map than the one loaded, the
  // queued regions may belong to either: none of them is written, so they
  // reach neither the new map nor the old map's cache file.
  const bool changePending = session->mapInfoValid && session->mapId != mapData->currentMapId;
  if (mapData->mapFile && !changePending) {
    for (const net::MapRegionUpdate& region : regions) {
      SceneRowRange changed;
      if (applyMapRegion(*mapData->mapFile, region, changed)) {
        mapScene->sceneQueue.push_back(changed);
        mapData->mapChanged = true;
      }
    }
  }
  regions.clear();
  mapData->refreshPending = false;
}

void Application::streamSceneQueue() {
  if (!mapData->mapFile) {
    mapScene->sceneQueue.clear();
    return;
  }
  // At most kStreamRowsPerFrame rows are taken per call, spreading rebuilds over several frames.
  for (const SDL_Rect& rows : takeSceneRows(mapScene->sceneQueue, kStreamRowsPerFrame)) {
    streamMapScene(rows.x, rows.y, rows.w, rows.h);
  }
}

// When the timer runs out, finds the bounding box of visible cells with no ground texture,
// requests it from the server in blocks and rebuilds it locally.
void Application::rescanMissingTiles(double dt) {
  if (!session || !session->connected || !session->mapInfoValid || !sceneMatchesMap(*this)) return;
  mapScene->missingTileTimer -= dt;
  if (mapScene->missingTileTimer > 0.0) return;

  const int width = mapData->mapFile->width;
  const int height = mapData->mapFile->height;
  // vx1 and vy1 start at -1 and visible is false without a camera, so the scan loop is skipped.
  int vx0 = 0, vy0 = 0, vx1 = -1, vy1 = -1;
  bool visible = camera && visibleCellRange(camera->x(), camera->y(), camera->viewWidth(), camera->viewHeight(),
                                            width, height, vx0, vy0, vx1, vy1);
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool any = false;
  for (int y = vy0; visible && y <= vy1; ++y) {
    for (int x = vx0; x <= vx1; ++x) {
      // A cell counts as missing whenever its texture is null, which also covers tiles that failed
      // to decode.
      if (mapScene->cellTextures[static_cast<std::size_t>(y) * width + x] != nullptr) continue;
      if (!any) {
        x0 = x1 = x;
        y0 = y1 = y;
        any = true;
      } else {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  if (!any) {
    mapScene->missingTileRect = SDL_Rect{-1, -1, -1, -1};
    mapScene->missingTileRepeats = 0;
    mapScene->missingTileTimer = kRescanInterval;
    return;
  }
  // found holds the two inclusive corners (x0, y0, x1, y1) in the x, y, w, h slots, not a width
  // and height. If the same box is found on five scans in a row, missingTileRepeats reaches 4 and
  // the timer switches to the slow interval.
  const SDL_Rect found{x0, y0, x1, y1};
  if (found.x == mapScene->missingTileRect.x && found.y == mapScene->missingTileRect.y && found.w == mapScene->missingTileRect.w &&
      found.h == mapScene->missingTileRect.h) {
    ++mapScene->missingTileRepeats;
  } else {
    mapScene->missingTileRect = found;
    mapScene->missingTileRepeats = 0;
  }
  for (const MapBlockRequest& block : splitIntoBlocks(x0, y0, x1, y1)) {
    session->requestMapBlock(static_cast<std::uint16_t>(block.x), static_cast<std::uint16_t>(block.y),
                             static_cast<std::uint8_t>(block.w), static_cast<std::uint8_t>(block.h));
  }
  // Inclusive corners become a size: x0 = 3, x1 = 7 gives 5 columns.
  streamMapScene(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  mapScene->missingTileTimer = mapScene->missingTileRepeats < kRescanFastRepeats ? kRescanInterval : kRescanSlowInterval;
}

}  // namespace tavrin::core
