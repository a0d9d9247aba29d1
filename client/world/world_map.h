// The world map window's state and its plain rules: where the picture sits
// in the game view, its scroll, which destination lies under a point, the
// reading order the arrow keys step through, and how long a travel takes.
// The window itself (opening, input, drawing) is application_world_map.cpp.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "client/net/window_records.h"

namespace tavrin {
class Texture;
}

namespace tavrin::core {

// The picture is shown inside the game view.
inline constexpr SDL_Rect kWorldMapView{10, 7, 1048, 669};

struct WorldMapState {
  bool open = false;
  int seenCounter = 0;       // last GameSession::worldMapCounter taken over
  net::WorldMapInfo info;    // the session's world map as it was at opening
  std::string loadedName;    // name whose picture texture is loaded
  Texture* art = nullptr;    // "worldmap_" + name in the texture cache
  int artWidth = 0;          // the picture's size; 0 without a picture
  int artHeight = 0;
  std::array<Texture*, 2> symbols{};  // "worldmap_dot0" normal, "worldmap_dot1" highlighted
  int symbolAnchorX = 0;     // left and top of symbol frame 0
  int symbolAnchorY = 0;
  bool artFailed = false;    // not retried until reset
  int scrollX = 0;           // top-left of the part of the picture shown
  int scrollY = 0;
  int hover = -1;            // destination under the mouse
  int selection = -1;        // highlighted destination (keyboard and hover)
  bool pressed = false;      // left button held in the view
  bool dragging = false;     // the press became a drag
  int pressX = 0;
  int pressY = 0;
  int pressScrollX = 0;
  int pressScrollY = 0;
  int current = 0;           // the destination the player stands on
  int travelTarget = -1;     // destination being walked to
  double travelElapsed = 0.0;
  double travelDuration = 0.0;
  double animClock = 0.0;    // seconds since opening; drives the walking frames
  double markerX = 0.0;      // the character's position on the picture
  double markerY = 0.0;
};

// A press on the open picture, which becomes a drag once the pointer moves
// far enough, is held.
inline bool dragUnderWay(const WorldMapState& map) { return map.open && map.pressed; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(WorldMapState& map) { map.pressed = map.dragging = false; }

// A point of the reading order: a position and the index it stands for.
struct ReadingPoint {
  int x = 0;
  int y = 0;
  int index = 0;
};

// Rows from the top: a row starts at the highest point not yet placed and
// takes every following one (by y) at most `tolerance` lower; each row is
// read left to right. Ties keep the given order.
std::vector<int> sortReadingOrder(const std::vector<ReadingPoint>& points, int tolerance);
// The index `step` places after `current` in the reading order, wrapping
// around; the first one when `current` is not in it; -1 without points.
int stepInReadingOrder(const std::vector<ReadingPoint>& points, int tolerance, int current, int step);

// Two world map records show the same window: name, value and every
// destination's position, name, map id and target tile.
bool sameWorldMap(const net::WorldMapInfo& a, const net::WorldMapInfo& b);

// Where picture pixel (0, 0) sits relative to the view when nothing is
// scrolled: the picture is centred when it is smaller than the view.
SDL_Point worldMapCentring(const WorldMapState& map);
// Screen point of picture point (px, py) at the current scroll.
SDL_Point worldMapScreenPoint(const WorldMapState& map, int px, int py);
bool insideWorldMapView(int x, int y);
// Keeps the scroll within 0 .. picture size - view size.
void clampWorldMapScroll(WorldMapState& map);
// Scrolls just enough to keep picture point (px, py) 96 pixels inside every
// edge of the view, as far as the picture allows.
void scrollWorldMapTo(WorldMapState& map, int px, int py);
// The destination nearest to a screen point within 14 pixels of its symbol's
// centre (the first on a tie); -1 when closed, without a picture, outside
// the view or without destinations. `symbolWidth`, `symbolHeight`: symbol
// 0's size, 0 without one.
int pickWorldMapMarker(const WorldMapState& map, int x, int y, int symbolWidth, int symbolHeight);
// Seconds the character walks from (x0, y0) to (x1, y1): 208 pixels a
// second, within 0.25 .. 2.75.
double worldMapTravelSeconds(int x0, int y0, int x1, int y1);

}  // namespace tavrin::core
