// Records and pixel arithmetic of the map scene: what the world pass draws
// per cell (a ground texture and the object tile slices that cover it), the
// per-tile average colours and thumbnails the minimap is made of, the
// region updates from the server and the rows queued for rebuilding.
//
// Everything here is plain data and plain functions; the scene itself is
// kept by the Application (see application.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "client/assets/map_file.h"
#include "client/assets/tile_tables.h"
#include "client/net/session_records.h"
#include "client/render/color.h"
#include "client/render/texture.h"

namespace tavrin {

// A map cell is kTileSize world pixels on a side; its centre is at
// cell * kTileSize + kTileSize / 2.
inline constexpr int kTileSize = 48;
// An object is a column of tiles standing on one cell; at most this many of
// its lowest tiles are drawn (its own cell and 11 above).
inline constexpr int kObjectReachRows = 12;
// Pixel bytes all tile thumbnails together may hold: 6 MiB.
inline constexpr std::uint64_t kThumbnailBudget = 0x600000;
// Rows the scene rebuilds per frame from its queue.
inline constexpr int kStreamRowsPerFrame = 4;
// Alpha of the tile colours the minimap paints with.
inline constexpr std::uint8_t kTileColourAlpha = 220;

// One object tile drawn over a cell: its texture at the cell's top-left
// pixel plus (offsetX, offsetY); baseRow is the map row the object stands
// on (a negative value means the cell's own row).
struct ObjectSlice {
  Texture* texture = nullptr;
  int offsetX = 0;
  int offsetY = 0;
  int baseRow = -1;
};

// A decoded object tile: its texture (null when it has no pixels) and its
// frame's left and top.
struct ObjectTileInfo {
  Texture* texture = nullptr;
  int offsetX = 0;
  int offsetY = 0;
};

// A small RGBA picture of a tile for the minimap.
struct TileThumbnail {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The scene's caches by tile: ground tiles by number, object tiles by
// their texture.
using GroundColourMap = std::unordered_map<int, Color>;
using ObjectColourMap = std::unordered_map<const Texture*, Color>;
using GroundThumbnailMap = std::unordered_map<int, TileThumbnail>;
using ObjectThumbnailMap = std::unordered_map<const Texture*, TileThumbnail>;

// Cells x0..x1-1 of rows nextRow..endRow-1 still to be rebuilt.
struct SceneRowRange {
  int x0 = 0;
  int x1 = 0;
  int nextRow = 0;
  int endRow = 0;
};

// One destination pixel of a box filter over RGBA `source` (sourceWidth
// pixels per row): the source columns sw*dx/dw .. max(that + 1,
// sw*(dx+1)/dw) (at most sw) of rows rowBegin..rowEnd-1, averaged with
// alpha weights; alpha is the plain mean. 0 for an empty box, zero total
// alpha or a box outside the source.
Color sampleBoxRGBA(const std::vector<std::uint8_t>& source, int sourceWidth, int dx, int destinationWidth,
                    int rowBegin, int rowEnd);

// Box-filter resize of a sourceWidth x sourceHeight RGBA picture into
// `destination` (resized to dw * dh * 4 bytes). A source shorter than its
// declared size, or a size below 1, gives an all-zero destination.
void downscaleRGBA(const std::vector<std::uint8_t>& source, int sourceWidth, int sourceHeight,
                   std::vector<std::uint8_t>& destination, int destinationWidth, int destinationHeight);

// Average red, green and blue of the pixels whose alpha is 128 or more,
// with alpha kTileColourAlpha. True only when more than `minimumCount`
// such pixels exist; `colour` is left alone otherwise.
bool averageOpaqueColour(const std::vector<std::uint8_t>& pixels, int minimumCount, Color& colour);

// The thumbnail of a width x height tile: a third of its size (at least 1
// pixel each way). False when the tile has no area or its pixel buffer is
// not exactly width * height * 4 bytes.
bool makeTileThumbnail(const std::vector<std::uint8_t>& pixels, int width, int height, TileThumbnail& thumbnail);

// The player marker: 24 x 24 pixels, an opaque white outer ring around
// red (220, 40, 40).
inline constexpr int kPlayerMarkerSize = 24;
std::vector<std::uint8_t> playerMarkerPixels();

// Where the player starts on a freshly built map, in world pixels: the
// centre of the first walkable cell in row-major order, else the middle of
// the map (width * 24, height * 24).
void mapStartPosition(const MapFile& map, double& x, double& y);

// Tile number `layer` (0 = the object's own cell, upward from there) of
// object `object`; 0 when the object is 0 or unknown, or has no such tile.
int objectTileAt(const ObjectTable& table, int object, int layer);

// Writes a region from the server into the map: every cell inside the map
// whose three values differ is set. True when any cell changed; `changed`
// then holds the bounding box of the changed cells as a row range. A region
// without area or whose cell list is shorter than width * height triples
// changes nothing.
bool applyMapRegion(MapFile& map, const net::MapRegionUpdate& region, SceneRowRange& changed);

// Takes up to `maxRows` rows in all from the front of the queue, in order:
// each rectangle is {x0, firstRow, x1 - x0, rows}. Ranges are popped once
// done.
std::vector<SDL_Rect> takeSceneRows(std::deque<SceneRowRange>& queue, int maxRows);

// The cells of a width x height map seen through a view at world pixel
// (viewX, viewY) of viewWidth x viewHeight: columns max(0, viewX / 48) ..
// min((viewX + viewWidth) / 48, width - 1), rows likewise. False when the
// range is empty.
bool visibleCellRange(int viewX, int viewY, int viewWidth, int viewHeight, int width, int height, int& x0,
                      int& y0, int& x1, int& y1);

}  // namespace tavrin
