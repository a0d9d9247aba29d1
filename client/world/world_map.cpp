/*
 * Geometry and ordering helpers for the world map window: where the picture lands on screen, how
 * far it scrolls, which destination a point hits, the order the arrow keys step through and how
 * long a walk lasts. Placement always goes through worldMapCentring and worldMapScreenPoint, so
 * scrolling and hit testing read the same centring and scroll fields of WorldMapState. The reading
 * order is rebuilt from the given points on every step, so nothing is kept between calls.
 */
#include "client/world/world_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavrin::core {

std::vector<int> sortReadingOrder(const std::vector<ReadingPoint>& points, int tolerance) {
  std::vector<ReadingPoint> byY = points;
  // Rows must be contiguous runs for the split below; the stable sort keeps points of equal y in
  // their given order.
  std::stable_sort(byY.begin(), byY.end(), [](const ReadingPoint& a, const ReadingPoint& b) { return a.y < b.y; });
  std::vector<int> order;
  order.reserve(byY.size());
  std::size_t start = 0;
  while (start < byY.size()) {
    // 64-bit sums: positions come from the server and may be extreme.
    const long long rowTop = byY[start].y;
    std::size_t end = start + 1;
    while (end < byY.size() && static_cast<long long>(byY[end].y) - rowTop <= tolerance) ++end;
    std::stable_sort(byY.begin() + static_cast<std::ptrdiff_t>(start), byY.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const ReadingPoint& a, const ReadingPoint& b) { return a.x < b.x; });
    for (std::size_t i = start; i < end; ++i) order.push_back(byY[i].index);
    start = end;
  }
  return order;
}

int stepInReadingOrder(const std::vector<ReadingPoint>& points, int tolerance, int current, int step) {
  const std::vector<int> order = sortReadingOrder(points, tolerance);
  if (order.empty()) return -1;
  const auto found = std::find(order.begin(), order.end(), current);
  if (found == order.end()) return order.front();
  const long long n = static_cast<long long>(order.size());
  const long long k = found - order.begin();
  // The second modulo makes negative steps wrap: n = 4, k = 0, step = -1 gives -1 % 4 = -1, then
  // 3, the last entry.
  const long long next = ((k + step) % n + n) % n;
  return order[static_cast<std::size_t>(next)];
}

bool sameWorldMap(const net::WorldMapInfo& a, const net::WorldMapInfo& b) {
  // Destinations compare pairwise by list position, so the same destinations in another order
  // count as a different map.
  if (a.name != b.name || a.value != b.value || a.destinations.size() != b.destinations.size()) return false;
  for (std::size_t i = 0; i < a.destinations.size(); ++i) {
    const net::WorldMapDestination& p = a.destinations[i];
    const net::WorldMapDestination& q = b.destinations[i];
    if (p.x != q.x || p.y != q.y || p.name != q.name || p.mapId != q.mapId || p.targetX != q.targetX ||
        p.targetY != q.targetY) {
      return false;
    }
  }
  return true;
}

SDL_Point worldMapCentring(const WorldMapState& map) {
  // Example: an 800-wide picture in the 1048-wide view starts (1048 - 800) / 2 = 124 pixels in; a
  // wider one starts at 0.
  if (map.artWidth <= 0 || map.artHeight <= 0) return {kWorldMapView.w / 2, kWorldMapView.h / 2};
  return {map.artWidth < kWorldMapView.w ? (kWorldMapView.w - map.artWidth) / 2 : 0,
          map.artHeight < kWorldMapView.h ? (kWorldMapView.h - map.artHeight) / 2 : 0};
}

SDL_Point worldMapScreenPoint(const WorldMapState& map, int px, int py) {
  const SDL_Point c = worldMapCentring(map);
  return {kWorldMapView.x + c.x - map.scrollX + px, kWorldMapView.y + c.y - map.scrollY + py};
}

bool insideWorldMapView(int x, int y) {
  return x >= kWorldMapView.x && x < kWorldMapView.x + kWorldMapView.w && y >= kWorldMapView.y &&
         y < kWorldMapView.y + kWorldMapView.h;
}

void clampWorldMapScroll(WorldMapState& map) {
  const int maxX = std::max(0, map.artWidth - kWorldMapView.w);
  const int maxY = std::max(0, map.artHeight - kWorldMapView.h);
  map.scrollX = std::clamp(map.scrollX, 0, maxX);
  map.scrollY = std::clamp(map.scrollY, 0, maxY);
}

void scrollWorldMapTo(WorldMapState& map, int px, int py) {
  // Destination positions are the server's u16 values; the sums stay in int.
  const SDL_Point c = worldMapCentring(map);
  const SDL_Point s = worldMapScreenPoint(map, px, py);
  // Thresholds are screen coordinates 96 pixels inside the view (10 + 96, 1058 - 96, 7 + 96, 676 -
  // 96); each new scroll puts the point exactly on its threshold, e.g. scrollX = px + c.x - 96
  // makes s.x = 10 + 96 = 106.
  if (s.x < 106) {
    map.scrollX = px + c.x - 96;
  } else if (s.x > 962) {
    map.scrollX = px + c.x - 952;
  }
  if (s.y < 103) {
    map.scrollY = py + c.y - 96;
  } else if (s.y > 580) {
    map.scrollY = py + c.y - 573;
  }
  clampWorldMapScroll(map);
}

int pickWorldMapMarker(const WorldMapState& map, int x, int y, int symbolWidth, int symbolHeight) {
  if (!map.open || map.art == nullptr || !insideWorldMapView(x, y) || map.info.destinations.empty()) return -1;
  int best = -1;
  long long bestDistance = std::numeric_limits<long long>::max();
  const bool symbol = symbolWidth > 0 && symbolHeight > 0;
  for (std::size_t i = 0; i < map.info.destinations.size(); ++i) {
    const net::WorldMapDestination& d = map.info.destinations[i];
    const SDL_Point s = worldMapScreenPoint(map, d.x, d.y);
    const int w = symbol ? symbolWidth : 14;
    const int h = symbol ? symbolHeight : 14;
    const int left = symbol ? s.x + map.symbolAnchorX - symbolWidth / 2 : s.x - 7;
    const int top = symbol ? s.y + map.symbolAnchorY - symbolHeight / 2 : s.y - 7;
    // Distances are taken from the box centre, left + w / 2, which is s plus the symbol anchor
    // with a symbol, or s itself for the 14 by 14 box.
    const long long dx = static_cast<long long>(x) - w / 2 - left;
    const long long dy = static_cast<long long>(y) - h / 2 - top;
    const long long distance = dx * dx + dy * dy;
    // 196 is 14 squared; the strict < keeps the earlier destination on a tie.
    if (distance <= 196 && distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

double worldMapTravelSeconds(int x0, int y0, int x1, int y1) {
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  // Example: 416 pixels take 416 / 208 = 2.0 s; 30 pixels would take 0.14 s and are raised to
  // 0.25.
  return std::clamp(std::sqrt(dx * dx + dy * dy) / 208.0, 0.25, 2.75);
}

}  // namespace tavrin::core
