/*
 * Moves each session entity's drawn position toward the centre of its server tile. glideEntity
 * snaps on first sight, on jumps of more than two tiles or when more than six tiles behind, and
 * otherwise glides at a speed taken from walkStepSeconds. The motion fields record the last tile
 * seen, so glideEntity is called every frame with that frame's dt.
 */
#include "client/actors/entity_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tavrin {
namespace {

constexpr double kSnapDistance = 288.0;  // six tiles
constexpr int kSnapTiles = 2;
constexpr double kArrival = 0.5;

void putAt(net::SessionEntity& e, double x, double y) {
  e.drawX = x;
  e.drawY = y;
}

}  // namespace

double walkStepSeconds(int walkSpeed) {
  const double v = walkSpeed < 0 ? 80.0 : static_cast<double>(walkSpeed);
  // Example: a negative speed counts as 80, giving (80 × 3.7625 + 34.4) × 0.9333 / 1000 ≈ 0.313 s
  // per tile.
  const double s = (v * 3.7625 + 34.4) * 0.9333333333333333 / 1000.0;
  return std::clamp(s, 0.05, 1.2);
}

void advanceIdleClock(net::SessionEntity& e, double dt) {
  if (e.idlePhase == 0.0) e.idlePhase = static_cast<double>(e.id % 997u) * 0.37;
  e.idlePhase += dt;
}

void glideEntity(net::SessionEntity& e, double dt) {
  // kActorTile / 2 is the integer 24, so tile 3 has its centre at 168.
  const double tx = e.tileX * kActorTile + kActorTile / 2;
  const double ty = e.tileY * kActorTile + kActorTile / 2;

  if (!e.motionPlaced) {
    putAt(e, tx, ty);
    e.motionPlaced = true;
    e.motionTileX = e.tileX;
    e.motionTileY = e.tileY;
    e.motionMoveCount = e.moveCount;
    e.moving = false;
    e.walkTime = 0.0;
    return;
  }

  if (e.tileX != e.motionTileX || e.tileY != e.motionTileY) {
    const long jump = std::labs(static_cast<long>(e.tileX) - e.motionTileX) +
                      std::labs(static_cast<long>(e.tileY) - e.motionTileY);
    e.motionTileX = e.tileX;
    e.motionTileY = e.tileY;
    e.motionMoveCount = e.moveCount;
    if (jump > kSnapTiles) {
      putAt(e, tx, ty);
      e.moving = false;
      return;
    }
    e.moving = true;
  } else if (!e.moving) {
    putAt(e, tx, ty);
    return;
  }

  const double step = std::max(walkStepSeconds(e.walkSpeed), 0.05);
  // Example: at 0.313 s per step and dt 0.016 the entity moves about 2.45 px; at 96 px behind the
  // speed doubles.
  double speed = kActorTile / step * dt;
  const double dx = tx - e.drawX;
  const double dy = ty - e.drawY;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d > kActorTile) speed = d / kActorTile * speed;

  if (d > kSnapDistance) {
    e.walkTime += dt;
    e.moving = false;
    putAt(e, tx, ty);
  } else if (d <= speed || d < kArrival) {
    e.moving = false;
    e.walkTime += dt;
    putAt(e, tx, ty);
  } else {
    putAt(e, e.drawX + dx / d * speed, e.drawY + dy / d * speed);
    e.walkTime += dt;
  }
}

}  // namespace tavrin
