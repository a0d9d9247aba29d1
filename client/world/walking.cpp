/*
 * Grid walking rules and their display helpers, with no state shared between calls. A step is
 * allowed by the cell's walkable flag, an optional occupancy grid, and wall bits on the objects of
 * the cell left and the cell entered. findGridPath applies those rules in a capped breadth-first
 * search and returns step directions. chooseHeldArrow turns key masks into a step, and
 * pathDotLayout, unreachableMarkerDot and pathDotPixels produce what the path display draws.
 */
#include "client/world/walking.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/world/map_scene.h"

namespace tavrin {
namespace {

// Per direction: the wall bit of the cell left and of the cell entered.
constexpr std::uint8_t kLeaveBit[4] = {1u << 1, 1u << 3, 1u << 0, 1u << 2};
// Each direction's enter bit is the leave bit of the opposite direction. Moving up leaves through
// the top side (bit 1) and enters the next cell through its bottom side (bit 0).
constexpr std::uint8_t kEnterBit[4] = {1u << 0, 1u << 2, 1u << 1, 1u << 3};

// Arrow table of the held-arrow choice: up, down, left, right.
constexpr int kArrowDx[4] = {0, 0, -1, 1};
// This table numbers arrows 1 down and 2 left, unlike the directions, to match the masks used by
// chooseHeldArrow.
constexpr int kArrowDy[4] = {-1, 1, 0, 0};

// Row-major index in size_t, so y * width cannot overflow int. cellWalkable does no bounds check,
// and each caller tests cellInside first.
std::size_t cellIndex(const MapFile& map, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width) + static_cast<std::size_t>(x);
}

bool cellWalkable(const MapFile& map, int x, int y) { return map.cells[cellIndex(map, x, y)].walkable; }

}  // namespace

int directionDx(int direction) { return direction == 1 ? 1 : direction == 3 ? -1 : 0; }

int directionDy(int direction) { return direction == 2 ? 1 : direction == 0 ? -1 : 0; }

int directionOfArrowStep(int dx, int dy) {
  if (dy != 0) return dy < 0 ? 0 : 2;
  if (dx != 0) return dx > 0 ? 1 : 3;
  return -1;
}

// The index test also covers a cells vector shorter than width * height.
bool cellInside(const MapFile& map, int x, int y) {
  return x >= 0 && y >= 0 && x < map.width && y < map.height &&
         cellIndex(map, x, y) < map.cells.size();
}

std::uint8_t objectEdgeFlags(const ObjectTable& objects, int object) {
  // Object 0 and negative numbers carry no walls.
  if (object <= 0 || static_cast<std::size_t>(object) >= objects.flags.size()) return 0;
  return objects.flags[static_cast<std::size_t>(object)];
}

bool edgeBlocked(const MapFile* map, const ObjectTable* objects, int fromX, int fromY, int toX, int toY,
                 int direction) {
  if (!map || !objects || direction < 0 || direction > 3) return false;
  if (cellInside(*map, fromX, fromY)) {
    const int object = map->cells[cellIndex(*map, fromX, fromY)].object;
    if (object > 0 && (objectEdgeFlags(*objects, object) & kLeaveBit[direction]) != 0) return true;
  }
  if (cellInside(*map, toX, toY)) {
    const int object = map->cells[cellIndex(*map, toX, toY)].object;
    if (object > 0 && (objectEdgeFlags(*objects, object) & kEnterBit[direction]) != 0) return true;
  }
  return false;
}

std::vector<std::uint8_t> findGridPath(const PathQuery& query, int fromX, int fromY, int toX, int toY) {
  const MapFile* map = query.map;
  if (!map || (fromX == toX && fromY == toY)) return {};
  if (!cellInside(*map, toX, toY) || !cellInside(*map, fromX, fromY)) return {};
  const bool ignore = query.ignoreBlocking;
  if (!ignore && !cellWalkable(*map, toX, toY)) return {};

  const std::size_t cells = static_cast<std::size_t>(map->width) * static_cast<std::size_t>(map->height);
  const std::size_t start = cellIndex(*map, fromX, fromY);
  const std::size_t target = cellIndex(*map, toX, toY);
  // The occupancy grid counts only when it covers the whole map.
  const bool useOccupied = !ignore && query.occupied.size() == cells;
  // The start cell is exempt, so the walker's own occupancy never blocks the search. With
  // ignoreBlocking set, the grid is never read.
  auto occupied = [&](std::size_t index) { return useOccupied && index != start && query.occupied[index] != 0; };
  if (occupied(target)) return {};

  // visited marks cells already queued. parent and reachedBy keep each cell's predecessor and the
  // direction used to reach it, so the path can be walked back.
  std::vector<std::uint8_t> visited(cells, 0);
  std::vector<std::int32_t> parent(cells, -1);
  std::vector<std::uint8_t> reachedBy(cells, 0);
  std::vector<std::int32_t> queue;
  // The queue is read by the index next and never popped. The reserve bounds early growth by the
  // expansion cap times four neighbours.
  queue.reserve(std::min<std::size_t>(cells, 4 * kPathMaxExpansions + 1));
  visited[start] = 1;
  queue.push_back(static_cast<std::int32_t>(start));

  bool found = false;
  std::size_t next = 0;
  int expanded = 0;
  // In breadth-first order, the first time the target is queued its path is shortest. Trying
  // directions 0..3 gives the tie-break order.
  while (!found) {
    // Each dequeue counts as one expansion. Reaching the cap or emptying the queue returns an
    // empty path.
    if (expanded >= kPathMaxExpansions || next >= queue.size()) return {};
    const std::int32_t current = queue[next++];
    ++expanded;
    const int cx = current % map->width;
    const int cy = current / map->width;
    for (int direction = 0; direction < 4 && !found; ++direction) {
      const int nx = cx + directionDx(direction);
      const int ny = cy + directionDy(direction);
      if (!cellInside(*map, nx, ny)) continue;
      const std::size_t n = cellIndex(*map, nx, ny);
      if (visited[n]) continue;
      if (!ignore && (!cellWalkable(*map, nx, ny) || occupied(n) ||
                      edgeBlocked(map, query.objects, cx, cy, nx, ny, direction))) {
        continue;
      }
      visited[n] = 1;
      parent[n] = current;
      reachedBy[n] = static_cast<std::uint8_t>(direction);
      queue.push_back(static_cast<std::int32_t>(n));
      if (n == target) found = true;
    }
  }

  std::vector<std::uint8_t> path;
  // Follows parents back from the target, collecting directions in reverse. A path longer than
  // kPathMaxSteps is rejected rather than cut short.
  for (std::size_t at = target; at != start; at = static_cast<std::size_t>(parent[at])) {
    if (path.size() >= static_cast<std::size_t>(kPathMaxSteps)) return {};
    path.push_back(reachedBy[at]);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Example: previous arrow 0 with mask 0b0001, and now 0b1001 held. Right (3) is newly pressed, so
// it becomes the candidate and gives dx 1. When two arrows are newly pressed together, the later
// one in the scan wins.
HeldArrowChoice chooseHeldArrow(int previousArrow, std::uint8_t previousMask, std::uint8_t heldMask) {
  int candidate = previousArrow;
  for (int arrow = 0; arrow < 4; ++arrow) {
    const bool heldNow = (heldMask >> arrow) & 1u;
    const bool heldBefore = (previousMask >> arrow) & 1u;
    if (heldNow && !heldBefore) candidate = arrow;
  }
  HeldArrowChoice choice;
  if (candidate >= 0 && candidate < 4 && ((heldMask >> candidate) & 1u)) {
    choice.arrow = candidate;
    choice.dx = kArrowDx[candidate];
    choice.dy = kArrowDy[candidate];
  }
  return choice;
}

std::vector<PathDot> pathDotLayout(int startX, int startY, const std::vector<std::uint8_t>& path,
                                   double pathClock, int originX, int originY) {
  std::vector<PathDot> dots;
  dots.reserve(path.size());
  int x = startX;
  int y = startY;
  for (std::size_t i = 0; i < path.size(); ++i) {
    x += directionDx(path[i]);
    y += directionDy(path[i]);
    // The phase runs at 0.9 cycles per unit of pathClock and shifts 0.75 radians per dot, so the
    // pulse travels along the path. Alpha moves between 0.8 and 1.0 of base.
    const double pulse = std::sin(pathClock * 0.9 * 2.0 * std::numbers::pi - static_cast<double>(i) * 0.75);
    const bool last = i + 1 == path.size();
    const int size = last ? 15 : 11;
    const int half = last ? 7 : 5;
    const double base = last ? 255.0 : 215.0;
    // Example: a middle dot at pulse -1 gets round(215*0.8) = 172, and the last dot at pulse 1
    // gets 255.
    const int alpha = static_cast<int>(std::min(std::lround(base * (0.9 + 0.1 * pulse)), 255L));
    if (alpha <= 1) continue;
    // Centres the dot on its cell: the cell corner plus half a tile, minus half the dot.
    dots.push_back(PathDot{x * kTileSize + originX + kTileSize / 2 - half,
                           y * kTileSize + originY + kTileSize / 2 - half, size, alpha});
  }
  return dots;
}

PathDot unreachableMarkerDot(int x, int y, double timer, int originX, int originY) {
  // The 1.5 factor makes alpha reach full at two thirds of kUnreachableSeconds. Example: timer 0.3
  // gives 0.5 and then alpha 128.
  const double a = std::min(std::clamp(timer / kUnreachableSeconds, 0.0, 1.0) * 1.5, 1.0);
  const int alpha = static_cast<int>(std::lround(a * 255.0));
  PathDot dot{x * kTileSize + originX + 16, y * kTileSize + originY + 16, 17, alpha};
  if (alpha <= 1) dot.alpha = 0;
  return dot;
}

std::vector<std::uint8_t> pathDotPixels(bool red) {
  struct Rgb {
    std::uint8_t r, g, b;
  };
  const Rgb inner = red ? Rgb{255, 120, 110} : Rgb{150, 255, 150};
  const Rgb rim = red ? Rgb{120, 22, 24} : Rgb{26, 110, 44};
  std::vector<std::uint8_t> pixels(16 * 16 * 4, 0);
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      // Distance from the centre (7.5, 7.5), scaled so that 1.0 is 7.5 pixels away. Pixels at or
      // beyond it stay transparent zeros.
      const double r = std::sqrt((i - 7.5) * (i - 7.5) + (j - 7.5) * (j - 7.5)) / 7.5;
      if (r >= 1.0) continue;
      // Inner colour inside 0.56 and rim colour outside it. Alpha is full up to 0.8, then falls
      // linearly to 0 at 1.0; for example, r 0.9 gives 0.5, which becomes 128.
      const Rgb& c = r < 0.56 ? inner : rim;
      const double a = std::clamp(r <= 0.8 ? 1.0 : (1.0 - r) / 0.2, 0.0, 1.0);
      // Four RGBA bytes per pixel, at row j and column i.
      std::uint8_t* p = &pixels[static_cast<std::size_t>(j * 16 + i) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = static_cast<std::uint8_t>(std::lround(255.0 * a));
    }
  }
  return pixels;
}

}  // namespace tavrin
