// The local player's steps: the tests that forbid a step, the path search
// over the current map, and the decision of the next step.
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/walking.h"

namespace tavrin::core {

// Takes pixel coordinates. With no map loaded every point is walkable. Negative pixels are
// rejected before dividing, because integer division truncates toward zero and -10 / kTileSize
// would give cell 0.
bool Application::isWalkableAt(int px, int py) const {
  if (!mapData->mapFile) return true;
  if (px < 0 || py < 0) return false;
  const int x = px / kTileSize;
  const int y = py / kTileSize;
  if (!cellInside(*mapData->mapFile, x, y)) return false;
  return mapData->mapFile->at(x, y).walkable;
}

bool Application::isTileOccupied(int x, int y) const {
  if (!session) return false;
  // An entity blocks its cell unless it is of kind 3 or in state 5.
  for (const auto& [id, entity] : session->entities) {
    if (entity.tileX == x && entity.tileY == y && entity.kind != 3 && entity.state != 5) return true;
  }
  return false;
}

bool Application::isEdgeBlocked(int fromX, int fromY, int toX, int toY, int direction) const {
  return edgeBlocked(mapData->mapFile.get(), objectTable.get(), fromX, fromY, toX, toY, direction);
}

std::vector<std::uint8_t> Application::findPath(int fromX, int fromY, int toX, int toY) const {
  if (!mapData->mapFile) return {};
  PathQuery query;
  query.map = mapData->mapFile.get();
  query.objects = objectTable.get();
  query.ignoreBlocking = session && session->ignoreBlocking;
  // The occupancy grid is built only when blocking applies and the target lies inside the map; it
  // uses the same row-major layout as the map cells. An empty path means no route was found or no
  // map is loaded.
  if (!query.ignoreBlocking && session && cellInside(*mapData->mapFile, toX, toY)) {
    query.occupied.assign(static_cast<std::size_t>(mapData->mapFile->width) * static_cast<std::size_t>(mapData->mapFile->height), 0);
    for (const auto& [id, entity] : session->entities) {
      if (entity.kind == 3 || entity.state == 5 || !cellInside(*mapData->mapFile, entity.tileX, entity.tileY)) continue;
      query.occupied[static_cast<std::size_t>(entity.tileY) * static_cast<std::size_t>(mapData->mapFile->width) +
                     static_cast<std::size_t>(entity.tileX)] = 1;
    }
  }
  return findGridPath(query, fromX, fromY, toX, toY);
}

bool Application::tryStepPlayer(int dx, int dy, bool ignoreBlocking) {
  // Steps are refused until the position and tile are known and stepBlockTimer has run out.
  if (!session || !session->positionKnown || !movement->playerTileKnown || movement->stepBlockTimer > 0.0) return false;
  // With no map loaded, every cell counts as inside.
  const auto insideMap = [this](int x, int y) { return !mapData->mapFile || cellInside(*mapData->mapFile, x, y); };
  const auto blocked = [&](int toX, int toY, int direction) {
    if (ignoreBlocking) return false;
    // The target cell's centre pixel is tested, then occupancy, then the edge between the two
    // cells.
    return !isWalkableAt(toX * kTileSize + kTileSize / 2, toY * kTileSize + kTileSize / 2) ||
           isTileOccupied(toX, toY) || isEdgeBlocked(movement->playerTileX, movement->playerTileY, toX, toY, direction);
  };

  int direction = 0;
  int targetX = 0;
  int targetY = 0;
  if (dx != 0 || dy != 0) {
    // Arrow keys cancel a clicked path; a new direction turns first.
    movement->walkPath.clear();
    // Vertical input wins over horizontal, so no diagonal step is taken: dx = 1 with dy = -1
    // becomes a step up.
    if (dy != 0) dx = 0;
    direction = directionOfArrowStep(dx, dy);
    // A press in a new direction only sends a turn and starts turnWait; the step happens on a
    // later call, once the facing matches and turnWait is no longer positive.
    if (direction != movement->facing) {
      session->turn(static_cast<std::uint8_t>(direction));
      movement->facing = direction;
      movement->turnWait = kTurnWaitSeconds;
      return false;
    }
    if (movement->turnWait > 0.0) return false;
    targetX = movement->playerTileX + (dx > 0 ? 1 : dx < 0 ? -1 : 0);
    targetY = movement->playerTileY + (dy > 0 ? 1 : dy < 0 ? -1 : 0);
    if (!insideMap(targetX, targetY)) return false;
    if (blocked(targetX, targetY, direction)) return false;
  } else {
    if (movement->walkPath.empty()) return false;
    // The low two bits of each path entry give its direction.
    direction = movement->walkPath.front() & 3;
    targetX = movement->playerTileX + directionDx(direction);
    targetY = movement->playerTileY + directionDy(direction);
    if (!insideMap(targetX, targetY) || blocked(targetX, targetY, direction)) {
      // Something stands in the way: plan again from here, or give up and
      // mark the target.
      const bool targetInside = insideMap(movement->pathTargetX, movement->pathTargetY);
      // A successful replan replaces the path, and the step waits for the next call. If replanning
      // fails, the target is marked unreachable for kUnreachableSeconds, and in both failure cases
      // the path is dropped.
      if (targetInside) {
        std::vector<std::uint8_t> again = findPath(movement->playerTileX, movement->playerTileY, movement->pathTargetX, movement->pathTargetY);
        if (!again.empty()) {
          movement->walkPath = std::move(again);
          return false;
        }
        movement->unreachableX = movement->pathTargetX;
        movement->unreachableY = movement->pathTargetY;
        movement->unreachableTimer = kUnreachableSeconds;
      }
      movement->walkPath.clear();
      return false;
    }
    // The step is taken off the path. On a path a turn is sent without waiting on turnWait.
    movement->walkPath.erase(movement->walkPath.begin());
    if (direction != movement->facing) session->turn(static_cast<std::uint8_t>(direction));
    movement->facing = direction;
  }

  // The edge strip is requested with both the old and the new tile, before the position is
  // updated.
  requestMapEdgeStrip(static_cast<std::uint8_t>(direction), movement->playerTileX, movement->playerTileY, targetX, targetY);
  movement->playerTileX = targetX;
  movement->playerTileY = targetY;
  // The step moves from the current pixel position to the centre of the target cell.
  movement->stepFromX = static_cast<int>(movement->playerPixelX);
  movement->stepFromY = static_cast<int>(movement->playerPixelY);
  movement->stepToX = targetX * kTileSize + kTileSize / 2;
  movement->stepToY = targetY * kTileSize + kTileSize / 2;
  movement->playerMoving = true;
  return true;
}

// Skips id 0 and entities in state 2. The first shown, motion-placed entity of a kind other than 3
// on the cell wins; otherwise the own id is returned when the player stands there. Only then, and
// only if includeGroundItems is set, is the first shown kind 3 entity returned.
int Application::entityAtTile(int x, int y, bool includeGroundItems) const {
  if (!session || x < 0 || y < 0) return 0;
  int groundItem = 0;
  for (const auto& [id, entity] : session->entities) {
    if (id == 0 || entity.state == 2 || entity.tileX != x || entity.tileY != y) continue;
    if (entity.kind == 3) {
      if (groundItem == 0 && entity.shown) groundItem = static_cast<int>(id);
      continue;
    }
    if (entity.shown && entity.motionPlaced) return static_cast<int>(id);
  }
  if (movement->playerTileKnown && movement->playerTileX == x && movement->playerTileY == y && ownEntityId() != 0) return ownEntityId();
  return includeGroundItems ? groundItem : 0;
}

}  // namespace tavrin::core
