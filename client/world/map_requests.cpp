/*
 * Plans which map rectangles to ask the server for and checksums map regions. windowBlocks covers
 * a window around the player, wholeMapBlocks covers the whole map nearest-first, edgeStripRegion
 * gives the two-cell strip newly exposed by a move, and splitIntoBlocks tiles any inclusive
 * rectangle. Each of the three block planners cuts its area into pieces no larger than
 * kMapBlockMaxWidth x kMapBlockMaxHeight, trimming the pieces at the right and bottom edges.
 * checksumRegion feeds the cells' ground, passability and object values into a CRC-16 built from a
 * table computed at compile time.
 */
#include "client/world/map_requests.h"

#include <algorithm>
#include <array>

namespace tavrin {
namespace {

// The table uses polynomial 0x1021, most significant bit first: each entry is index i shifted into
// the high byte and run through eight shift-and-XOR steps.
constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    table[static_cast<std::size_t>(i)] = crc;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = makeCrc16Table();

}  // namespace

bool mapSizeAcceptable(int width, int height) {
  if (width < 1 || height < 1) return false;
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxMapCells;
}

std::uint16_t crc16TableEntry(std::uint8_t index) { return kCrc16Table[index]; }

std::uint16_t crc16Region(const std::vector<std::uint16_t>& values) {
  // Empty input, or input that is not whole triples, gives 0, so 0 can also mean "no cells".
  if (values.empty() || values.size() % 3 != 0) return 0;
  std::uint32_t crc = 0;
  for (const std::uint16_t v : values) {
    // Each 16-bit value is XORed in whole after the table step on the high byte, and the mask
    // keeps 16 bits; from crc 0 the first value v gives v.
    crc = ((crc << 8) ^ kCrc16Table[crc >> 8] ^ v) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(crc);
}

std::uint16_t checksumRegion(const MapFile& map, int x, int y, int w, int h) {
  std::vector<std::uint16_t> values;
  for (int i = 0; i < h; ++i) {
    // Rows are computed in 64 bits so that y + i cannot overflow. Rows above the map are skipped,
    // and the first row below it ends the loop.
    const std::int64_t row = static_cast<std::int64_t>(y) + i;
    if (row >= map.height) break;
    if (row < 0) continue;
    for (int j = 0; j < w; ++j) {
      const std::int64_t col = static_cast<std::int64_t>(x) + j;
      if (col >= map.width) break;
      if (col < 0) continue;
      // Each cell contributes its three values in this order, so two regions with the same values
      // in another order give different sums.
      const MapCell& cell = map.at(static_cast<int>(col), static_cast<int>(row));
      values.push_back(static_cast<std::uint16_t>(cell.ground));
      values.push_back(static_cast<std::uint16_t>(cell.passability));
      values.push_back(static_cast<std::uint16_t>(cell.object));
    }
  }
  return crc16Region(values);
}

void requestWindowSize(bool hasView, int viewWidth, int viewHeight, int& cols, int& rows) {
  if (!hasView) {
    cols = 48;
    rows = 34;
    return;
  }
  // A 1280 x 720 view gives 26 + 20 = 46 columns and 15 + 18 = 33 rows.
  cols = viewWidth / 48 + 20;
  rows = viewHeight / 48 + 18;
}

std::vector<MapBlockRequest> windowBlocks(int cx, int cy, int width, int height, int cols, int rows) {
  std::vector<MapBlockRequest> out;
  if (width < 1 || height < 1 || cols < 1 || rows < 1) return out;
  // The window is centred on cx and pushed back inside the map. With cols 46 and width 200, cx 5
  // gives x0 = 0 and cx 195 gives 172, which is moved to 154; a map narrower than the window
  // starts at 0 and is clipped.
  int x0 = std::max(cx - cols / 2, 0);
  if (static_cast<std::int64_t>(x0) + cols > width) x0 = std::max(width - cols, 0);
  int y0 = std::max(cy - rows / 2, 0);
  if (static_cast<std::int64_t>(y0) + rows > height) y0 = std::max(height - rows, 0);
  const int xEnd = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x0) + cols, width));
  const int yEnd = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y0) + rows, height));
  for (int y = y0; y < yEnd; y += kMapBlockMaxHeight) {
    const int h = std::min(yEnd - y, kMapBlockMaxHeight);
    for (int x = x0; x < xEnd; x += kMapBlockMaxWidth) {
      out.push_back(MapBlockRequest{x, y, std::min(xEnd - x, kMapBlockMaxWidth), h});
    }
  }
  return out;
}

std::uint64_t wholeMapBlockCount(int width, int height) {
  if (width < 1 || height < 1) return 0;
  // Rounding-up division, so a partial block at the edge still counts.
  const std::uint64_t across = (static_cast<std::uint64_t>(width) + kMapBlockMaxWidth - 1) / kMapBlockMaxWidth;
  const std::uint64_t down = (static_cast<std::uint64_t>(height) + kMapBlockMaxHeight - 1) / kMapBlockMaxHeight;
  return across * down;
}

std::vector<MapBlockRequest> wholeMapBlocks(int width, int height, int cx, int cy) {
  struct Keyed {
    std::int64_t key;
    MapBlockRequest block;
  };
  std::vector<Keyed> keyed;
  if (width < 1 || height < 1) return {};
  keyed.reserve(static_cast<std::size_t>(wholeMapBlockCount(width, height)));
  for (int y = 0; y < height; y += kMapBlockMaxHeight) {
    const int h = std::min(height - y, kMapBlockMaxHeight);
    for (int x = 0; x < width; x += kMapBlockMaxWidth) {
      const int w = std::min(width - x, kMapBlockMaxWidth);
      // The key is the squared distance from the block's centre to (cx, cy). stable_sort keeps
      // row-major order among blocks at equal distance.
      const std::int64_t dy = static_cast<std::int64_t>(y) + h / 2 - cy;
      const std::int64_t dx = static_cast<std::int64_t>(x) + w / 2 - cx;
      keyed.push_back(Keyed{dy * dy + dx * dx, MapBlockRequest{x, y, w, h}});
    }
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<MapBlockRequest> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(k.block);
  return out;
}

MapBlockRequest edgeStripRegion(int direction, int toX, int toY, bool hasView, int viewWidth, int viewHeight,
                                bool mapKnown, int mapWidth, int mapHeight) {
  int cols = hasView ? viewWidth / 48 + 4 : 19;
  int rows = hasView ? viewHeight / 48 + 4 : 17;
  // The clamps hold the strip between 19 x 17 and 39 x 35 cells, whatever the view size.
  cols = std::clamp(cols, 19, 39);
  rows = std::clamp(rows, 17, 35);
  std::int64_t left = static_cast<std::int64_t>(toX) - cols / 2;
  std::int64_t top = static_cast<std::int64_t>(toY) - rows / 2;
  std::int64_t width = cols;
  std::int64_t height = rows;
  // Direction 0 keeps the top two rows, 1 the right two columns, 2 the bottom two rows and 3 the
  // left two columns; any other value keeps the whole area.
  switch (direction) {
    case 0:
      height = 2;
      break;
    case 1:
      left += cols - 2;
      width = 2;
      break;
    case 2:
      top += rows - 2;
      height = 2;
      break;
    case 3:
      width = 2;
      break;
    default:
      break;
  }
  // Clipping at 0 shrinks the extent by the amount that was cut off, so the far edge does not
  // move.
  if (left < 0) {
    width += left;
    left = 0;
  }
  if (top < 0) {
    height += top;
    top = 0;
  }
  // The right and bottom edges are clipped only when the map size is known and positive.
  if (mapKnown) {
    if (mapWidth > 0 && left + width > mapWidth) width = mapWidth - left;
    if (mapHeight > 0 && top + height > mapHeight) height = mapHeight - top;
  }
  // If nothing is left after clipping, a single cell at the target, clamped to 0, is requested
  // instead.
  if (width < 1 || height < 1) return MapBlockRequest{std::max(toX, 0), std::max(toY, 0), 1, 1};
  return MapBlockRequest{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                         static_cast<int>(height)};
}

std::vector<MapBlockRequest> splitIntoBlocks(int x0, int y0, int x1, int y1) {
  std::vector<MapBlockRequest> out;
  // The bounds are inclusive, so x1 < x0 or y1 < y0 gives no blocks. The 64-bit counters keep the
  // step from overflowing near INT_MAX.
  for (std::int64_t y = y0; y <= y1; y += kMapBlockMaxHeight) {
    const int h = static_cast<int>(std::min<std::int64_t>(y1 - y + 1, kMapBlockMaxHeight));
    for (std::int64_t x = x0; x <= x1; x += kMapBlockMaxWidth) {
      const int w = static_cast<int>(std::min<std::int64_t>(x1 - x + 1, kMapBlockMaxWidth));
      out.push_back(MapBlockRequest{static_cast<int>(x), static_cast<int>(y), w, h});
    }
  }
  return out;
}

}  // namespace tavrin
