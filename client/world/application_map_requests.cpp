// Asking the map server for map cells: the window around the player, the
// whole map nearest-first, the strip a step exposes, and the queue of
// blocks sent two per frame.
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"

namespace tavrin::core {
namespace {

// Map requests are sent only while the session is connected and has announced a map of positive
// width and height; both request methods return silently otherwise, leaving the request centre and
// mapRequested untouched.
bool mapRequestsPossible(const net::GameSession* session) {
  return session != nullptr && session->connected && session->mapInfoValid && session->mapWidth > 0 &&
         session->mapHeight > 0;
}

// Narrows the block to the request's field widths (16-bit position, 8-bit size) and passes on the
// session's result, which every caller here ignores.
bool sendBlock(net::GameSession& session, const MapBlockRequest& block) {
  return session.requestMapBlock(static_cast<std::uint16_t>(block.x), static_cast<std::uint16_t>(block.y),
                                 static_cast<std::uint8_t>(block.w), static_cast<std::uint8_t>(block.h));
}

// Uses the player's cell when the server has given it, else the middle of the map, for example
// (150, 100) on a 300 by 200 map.
void requestCentre(const net::GameSession& session, int& cx, int& cy) {
  if (session.positionKnown) {
    cx = session.playerX;
    cy = session.playerY;
  } else {
    cx = session.mapWidth / 2;
    cy = session.mapHeight / 2;
  }
}

}  // namespace

void Application::requestMapAroundPlayer() {
  if (!mapRequestsPossible(session.get())) return;
  int cx = 0, cy = 0;
  requestCentre(*session, cx, cy);
  int cols = 0, rows = 0;
  // Without a camera, zero view sizes are passed and the camera flag is false, so the window size
  // comes from requestWindowSize alone.
  requestWindowSize(camera != nullptr, camera ? camera->viewWidth() : 0, camera ? camera->viewHeight() : 0, cols,
                    rows);
  for (const MapBlockRequest& block : windowBlocks(cx, cy, session->mapWidth, session->mapHeight, cols, rows)) {
    sendBlock(*session, block);
  }
  mapData->mapRequestCentreX = cx;
  mapData->mapRequestCentreY = cy;
  mapData->mapRequested = true;
}

void Application::requestWholeMap() {
  if (!mapRequestsPossible(session.get())) return;
  // A map cut into more blocks than kWholeMapMaxBlocks is not requested whole; only the window
  // around the player is asked for.
  if (wholeMapBlockCount(session->mapWidth, session->mapHeight) > kWholeMapMaxBlocks) {
    requestMapAroundPlayer();
    return;
  }
  int cx = 0, cy = 0;
  requestCentre(*session, cx, cy);
  const std::vector<MapBlockRequest> blocks = wholeMapBlocks(session->mapWidth, session->mapHeight, cx, cy);
  // Emptied first, so blocks left over from an earlier whole-map request are not sent after this
  // one's.
  mapData->mapRequestQueue.clear();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The first kWholeMapBurst blocks go out at once; the rest wait in the queue for
    // sendQueuedMapBlocks, which sends kQueuedBlocksPerFrame per call.
    if (i < kWholeMapBurst) {
      sendBlock(*session, blocks[i]);
    } else {
      mapData->mapRequestQueue.push_back(blocks[i]);
    }
  }
  mapData->mapRequestCentreX = cx;
  mapData->mapRequestCentreY = cy;
  mapData->mapRequested = true;
}

// The step itself carries the strip to refresh: the region is worked out around the destination
// cell, while the origin cell is what walk receives; false without a session.
bool Application::requestMapEdgeStrip(std::uint8_t direction, int fromX, int fromY, int toX, int toY) {
  if (!session) return false;
  const MapBlockRequest strip =
      edgeStripRegion(direction, toX, toY, camera != nullptr, camera ? camera->viewWidth() : 0,
                      camera ? camera->viewHeight() : 0, session->mapInfoValid, session->mapWidth, session->mapHeight);
  // Checksum of the client's own copy of the strip's cells, or zero when no map file is loaded.
  const std::uint16_t checksum = checksumMapRegion(strip.x, strip.y, strip.w, strip.h);
  return session->walk(direction, static_cast<std::uint16_t>(fromX), static_cast<std::uint16_t>(fromY),
                       static_cast<std::uint16_t>(strip.x), static_cast<std::uint16_t>(strip.y),
                       static_cast<std::uint8_t>(strip.w), static_cast<std::uint8_t>(strip.h), checksum);
}

std::uint16_t Application::checksumMapRegion(int x, int y, int w, int h) const {
  if (!mapData->mapFile) return 0;
  return checksumRegion(*mapData->mapFile, x, y, w, h);
}

void Application::sendQueuedMapBlocks() {
  if (mapData->mapRequestQueue.empty()) return;
  // A dropped connection discards the queue rather than keeping it for a later session.
  if (!session || !session->connected) {
    mapData->mapRequestQueue.clear();
    return;
  }
  for (int i = 0; i < kQueuedBlocksPerFrame && !mapData->mapRequestQueue.empty(); ++i) {
    // Taken from the front, so blocks go out in the order requestWholeMap queued them.
    const MapBlockRequest block = mapData->mapRequestQueue.front();
    mapData->mapRequestQueue.pop_front();
    sendBlock(*session, block);
  }
}

}  // namespace tavrin::core
