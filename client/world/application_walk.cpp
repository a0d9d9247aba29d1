// The local player's steps: the tests that forbid a step, the path search
// over the current map, and the decision of the next step.
#include "client/shell/application.h"
#include "client/world/map_scene.h"
#include "client/world/walking.h"

namespace tavrin::core {

bool Application::isWalkableAt(int px, int py) const {
  if (!mapFile) return true;
  if (px < 0 || py < 0) return false;
  const int x = px / kTileSize;
  const int y = py / kTileSize;
  if (!cellInside(*mapFile, x, y)) return false;
  return mapFile->at(x, y).walkable;
}

bool Application::isTileOccupied(int x, int y) const {
  if (!session) return false;
  for (const auto& [id, entity] : session->entities) {
    if (entity.tileX == x && entity.tileY == y && entity.kind != 3 && entity.state != 5) return true;
  }
  return false;
}

bool Application::isEdgeBlocked(int fromX, int fromY, int toX, int toY, int direction) const {
  return edgeBlocked(mapFile.get(), objectTable.get(), fromX, fromY, toX, toY, direction);
}

std::vector<std::uint8_t> Application::findPath(int fromX, int fromY, int toX, int toY) const {
  if (!mapFile) return {};
  PathQuery query;
  query.map = mapFile.get();
  query.objects = objectTable.get();
  query.ignoreBlocking = session && session->ignoreBlocking;
  if (!query.ignoreBlocking && session && cellInside(*mapFile, toX, toY)) {
    query.occupied.assign(static_cast<std::size_t>(mapFile->width) * static_cast<std::size_t>(mapFile->height), 0);
    for (const auto& [id, entity] : session->entities) {
      if (entity.kind == 3 || entity.state == 5 || !cellInside(*mapFile, entity.tileX, entity.tileY)) continue;
      query.occupied[static_cast<std::size_t>(entity.tileY) * static_cast<std::size_t>(mapFile->width) +
                     static_cast<std::size_t>(entity.tileX)] = 1;
    }
  }
  return findGridPath(query, fromX, fromY, toX, toY);
}

bool Application::tryStepPlayer(int dx, int dy, bool ignoreBlocking) {
  if (!session || !session->positionKnown || !playerTileKnown || stepBlockTimer > 0.0) return false;
  const auto insideMap = [this](int x, int y) { return !mapFile || cellInside(*mapFile, x, y); };
  const auto blocked = [&](int toX, int toY, int direction) {
    if (ignoreBlocking) return false;
    return !isWalkableAt(toX * kTileSize + kTileSize / 2, toY * kTileSize + kTileSize / 2) ||
           isTileOccupied(toX, toY) || isEdgeBlocked(playerTileX, playerTileY, toX, toY, direction);
  };

  int direction = 0;
  int targetX = 0;
  int targetY = 0;
  if (dx != 0 || dy != 0) {
    // Arrow keys cancel a clicked path; a new direction turns first.
    walkPath.clear();
    if (dy != 0) dx = 0;
    direction = directionOfArrowStep(dx, dy);
    if (direction != facing) {
      session->turn(static_cast<std::uint8_t>(direction));
      facing = direction;
      turnWait = kTurnWaitSeconds;
      return false;
    }
    if (turnWait > 0.0) return false;
    targetX = playerTileX + (dx > 0 ? 1 : dx < 0 ? -1 : 0);
    targetY = playerTileY + (dy > 0 ? 1 : dy < 0 ? -1 : 0);
    if (!insideMap(targetX, targetY)) return false;
    if (blocked(targetX, targetY, direction)) return false;
  } else {
    if (walkPath.empty()) return false;
    direction = walkPath.front() & 3;
    targetX = playerTileX + directionDx(direction);
    targetY = playerTileY + directionDy(direction);
    if (!insideMap(targetX, targetY) || blocked(targetX, targetY, direction)) {
      // Something stands in the way: plan again from here, or give up and
      // mark the target.
      const bool targetInside = insideMap(pathTargetX, pathTargetY);
      if (targetInside) {
        std::vector<std::uint8_t> again = findPath(playerTileX, playerTileY, pathTargetX, pathTargetY);
        if (!again.empty()) {
          walkPath = std::move(again);
          return false;
        }
        unreachableX = pathTargetX;
        unreachableY = pathTargetY;
        unreachableTimer = kUnreachableSeconds;
      }
      walkPath.clear();
      return false;
    }
    walkPath.erase(walkPath.begin());
    if (direction != facing) session->turn(static_cast<std::uint8_t>(direction));
    facing = direction;
  }

  requestMapEdgeStrip(static_cast<std::uint8_t>(direction), playerTileX, playerTileY, targetX, targetY);
  playerTileX = targetX;
  playerTileY = targetY;
  stepFromX = static_cast<int>(playerPixelX);
  stepFromY = static_cast<int>(playerPixelY);
  stepToX = targetX * kTileSize + kTileSize / 2;
  stepToY = targetY * kTileSize + kTileSize / 2;
  playerMoving = true;
  return true;
}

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
  if (playerTileKnown && playerTileX == x && playerTileY == y && ownEntityId() != 0) return ownEntityId();
  return includeGroundItems ? groundItem : 0;
}

}  // namespace tavrin::core
