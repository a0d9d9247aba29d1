// Which blocks of map cells the client asks the map server for, and the
// 16-bit checksum of the cells it already holds in a rectangle.
//
// Blocks are at most kMapBlockMaxWidth x kMapBlockMaxHeight cells. Three
// kinds of request are built here: a window around the player, the whole
// map ordered by distance from the player, and after each step the
// two-cell strip the step brings into view.
#pragma once

#include <cstdint>
#include <vector>

#include "client/assets/map_file.h"
#include "client/net/map_limits.h"

namespace tavrin {

inline constexpr int kMapBlockMaxWidth = 19;
inline constexpr int kMapBlockMaxHeight = 17;
// The whole-map request sends this many blocks at once and queues the rest.
inline constexpr std::size_t kWholeMapBurst = 16;
// Above this many blocks the whole-map request falls back to the window.
inline constexpr std::size_t kWholeMapMaxBlocks = 160;
// Queued blocks sent per frame.
inline constexpr int kQueuedBlocksPerFrame = 2;
// The player may drift this many cells from the last request centre before
// the window is asked for again (the next cell triggers it).
inline constexpr int kMapRequestDrift = 5;

// The largest map the client builds, in cells: what the largest map file it
// accepts or keeps can hold.
inline constexpr std::uint64_t kMaxMapCells = (net::kMaxMapFileBytes - 4) / 6;
// True when a width x height map from the server may be built: both above 0
// and width * height within kMaxMapCells.
bool mapSizeAcceptable(int width, int height);

// One request of GameSession::requestMapBlock: top-left cell and size.
struct MapBlockRequest {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const MapBlockRequest&) const = default;
};

// 16-bit values fed through the CRC-16 table of the polynomial 0x1021 (most
// significant bit first), each whole value XORed in after the table step:
// crc = ((crc << 8) ^ T[crc >> 8] ^ v) & 0xFFFF from crc = 0. 0 for no
// values or a count that is not a multiple of 3.
std::uint16_t crc16Region(const std::vector<std::uint16_t>& values);
// Entry `index` of that table.
std::uint16_t crc16TableEntry(std::uint8_t index);

// The checksum of cells x..x+w-1, y..y+h-1 of `map`: per cell its ground,
// passability and object cut to 16 bits, row by row; cells outside the map
// are left out.
std::uint16_t checksumRegion(const MapFile& map, int x, int y, int w, int h);

// Size in cells of the window asked for around the player: the view's
// cells plus 20 columns and 18 rows (48 x 34 without a view).
void requestWindowSize(bool hasView, int viewWidth, int viewHeight, int& cols, int& rows);

// The blocks of the window of cols x rows cells around (cx, cy), kept
// inside a width x height map: rows of blocks top to bottom, blocks left to
// right.
std::vector<MapBlockRequest> windowBlocks(int cx, int cy, int width, int height, int cols, int rows);

// Every block of a width x height map, nearest to (cx, cy) first (by the
// squared distance of the block's middle cell).
std::vector<MapBlockRequest> wholeMapBlocks(int width, int height, int cx, int cy);

// Number of blocks covering a width x height map.
std::uint64_t wholeMapBlockCount(int width, int height);

// The strip exposed by a step in `direction` (0 up, 1 right, 2 down,
// 3 left; anything else: the whole window) onto (toX, toY), clipped to the
// map when its size is known (mapWidth/mapHeight above 0); the single cell
// under the player when nothing remains.
MapBlockRequest edgeStripRegion(int direction, int toX, int toY, bool hasView, int viewWidth, int viewHeight,
                                bool mapKnown, int mapWidth, int mapHeight);

// The cells x0..x1, y0..y1 (inclusive) cut into blocks, rows of blocks top
// to bottom, left to right.
std::vector<MapBlockRequest> splitIntoBlocks(int x0, int y0, int x1, int y1);

}  // namespace tavrin
