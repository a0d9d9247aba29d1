// Walking on the map grid, without the Application: directions, the tests
// that forbid a step (walkability, walls on the edges of map objects), the
// breadth-first path search, the held-arrow choice, the step duration, and
// the layout and pictures of the path dots.
//
// Directions are ints 0..3: 0 up (y - 1), 1 right (x + 1), 2 down (y + 1),
// 3 left (x - 1). Paths are vectors of direction bytes, first step first.
#pragma once

#include <cstdint>
#include <vector>

#include "client/assets/map_file.h"
#include "client/assets/tile_tables.h"

namespace tavrin {

// The search gives up after expanding this many cells, and refuses paths
// longer than this many steps.
inline constexpr int kPathMaxExpansions = 1600;
inline constexpr int kPathMaxSteps = 200;

// After a turn made by the arrow keys, no arrow step for this long.
inline constexpr double kTurnWaitSeconds = 0.13;
// No step at all for this long after a map change.
inline constexpr double kMapChangeStepBlock = 0.3;
// The unreachable-target marker shows this long.
inline constexpr double kUnreachableSeconds = 0.9;
// One cell of walking while not connected.
inline constexpr double kOfflineStepSeconds = 0.2;

// Cell offsets of a direction (0 for a direction outside 0..3).
int directionDx(int direction);
int directionDy(int direction);

// The walking direction of an arrow step (dx, dy): a vertical part wins
// (0 up, 2 down), else 1 right or 3 left; -1 for (0, 0).
int directionOfArrowStep(int dx, int dy);

// True when (x, y) is a cell of the map.
bool cellInside(const MapFile& map, int x, int y);

// The wall flags of a map object: bit 0 bottom side, bit 1 top side, bit 2
// left side, bit 3 right side of the object's cell. 0 for object 0 or a
// number beyond the table.
std::uint8_t objectEdgeFlags(const ObjectTable& objects, int object);

// Whether a wall stops the step from (fromX, fromY) to (toX, toY) in
// `direction`: the wall on the side the step leaves or on the side it
// enters. False without a map or table, or for a direction above 3; a cell
// counts only when it lies inside the map and holds an object above 0.
bool edgeBlocked(const MapFile* map, const ObjectTable* objects, int fromX, int fromY, int toX, int toY,
                 int direction);

// What the path search needs to know about the map.
struct PathQuery {
  const MapFile* map = nullptr;
  const ObjectTable* objects = nullptr;  // optional: no walls without it
  // One byte per cell (row-major, width x height): non-zero where an entity
  // stands. Empty: nothing is occupied.
  std::vector<std::uint8_t> occupied;
  bool ignoreBlocking = false;
};

// The shortest path in steps from one cell to another (ties broken by the
// search order up, right, down, left), empty when there is none: no map,
// the same cell, a target outside the map, an unwalkable or occupied target
// (unless blocking is ignored), more than kPathMaxExpansions cells
// expanded, or more than kPathMaxSteps steps. The start cell never counts
// as occupied.
std::vector<std::uint8_t> findGridPath(const PathQuery& query, int fromX, int fromY, int toX, int toY);

// Which arrow the player walks by, from the arrows held now and in the
// previous frame. Arrow numbering of this choice: 0 up, 1 down, 2 left,
// 3 right; the masks carry bit i for arrow i.
struct HeldArrowChoice {
  int arrow = -1;  // -1: none
  int dx = 0;
  int dy = 0;
};
// Starting from the previous arrow, every arrow pressed since the previous
// frame (held now, not in `previousMask`) in turn becomes the candidate, so
// the highest newly pressed one wins; the candidate is walked while it is
// held. A released arrow stops walking even when another stays held.
HeldArrowChoice chooseHeldArrow(int previousArrow, std::uint8_t previousMask, std::uint8_t heldMask);

// One dot of the path display, in view coordinates.
struct PathDot {
  int x = 0;
  int y = 0;
  int size = 0;  // drawn size (square)
  int alpha = 0;
};
// The dots of `path` walked from cell (startX, startY): one per step, the
// last one big, each pulsing with `pathClock`. (originX, originY) is the
// view position of world pixel (0, 0): shake minus camera. Dots whose alpha
// is 1 or less are left out.
std::vector<PathDot> pathDotLayout(int startX, int startY, const std::vector<std::uint8_t>& path,
                                   double pathClock, int originX, int originY);
// The unreachable marker on cell (x, y); alpha 0 when it is not drawn.
PathDot unreachableMarkerDot(int x, int y, double timer, int originX, int originY);

// The 16 x 16 RGBA picture of a dot: green, or red for the marker.
std::vector<std::uint8_t> pathDotPixels(bool red);

}  // namespace tavrin
