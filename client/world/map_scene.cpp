/*
 * Pixel and cell arithmetic behind the map scene. The box filter in sampleBoxRGBA is the core:
 * downscaleRGBA chooses the source rows for each destination row and calls it once per pixel, and
 * makeTileThumbnail runs downscaleRGBA at a third of the tile size. applyMapRegion writes server
 * cells into the map and reports the changed box as a SceneRowRange, which takeSceneRows later
 * hands out a few rows per call, so rebuilding is spread over calls. The other functions work out
 * start positions, object tile lookups and the visible cell range, and share no state.
 */
#include "client/world/map_scene.h"

#include <algorithm>

namespace tavrin {

Color sampleBoxRGBA(const std::vector<std::uint8_t>& source, int sourceWidth, int dx, int destinationWidth,
                    int rowBegin, int rowEnd) {
  if (sourceWidth <= 0 || destinationWidth <= 0 || dx < 0) return 0;
  const std::int64_t sw = sourceWidth;
  // The column span keeps at least one column, which matters when upscaling, and stops at the
  // source width: sw 48, dw 16, dx 3 gives columns 9..11; sw 4, dw 16, dx 5 gives column 1 alone.
  std::int64_t c0 = sw * dx / destinationWidth;
  std::int64_t c1 = std::max(c0 + 1, sw * (dx + 1) / destinationWidth);
  c1 = std::min(c1, sw);
  const std::int64_t pixelsInSource = static_cast<std::int64_t>(source.size() / 4);
  std::uint64_t sumR = 0, sumG = 0, sumB = 0, sumA = 0, count = 0;
  // Rows below 0 are skipped by the loop start, and pixels past the end of the buffer are skipped
  // by the index check.
  for (std::int64_t row = std::max(rowBegin, 0); row < rowEnd; ++row) {
    for (std::int64_t col = c0; col < c1; ++col) {
      const std::int64_t index = row * sw + col;
      if (index >= pixelsInSource) continue;
      const std::uint8_t* p = source.data() + index * 4;
      // Colour is weighted by alpha and divided by the total alpha, so transparent pixels add no
      // colour: an opaque red pixel beside a transparent white one gives pure red at alpha 127.
      sumR += std::uint64_t{p[0]} * p[3];
      sumG += std::uint64_t{p[1]} * p[3];
      sumB += std::uint64_t{p[2]} * p[3];
      sumA += p[3];
      ++count;
    }
  }
  if (count == 0 || sumA == 0) return 0;
  return rgba(static_cast<std::uint8_t>(sumR / sumA), static_cast<std::uint8_t>(sumG / sumA),
              static_cast<std::uint8_t>(sumB / sumA), static_cast<std::uint8_t>(sumA / count));
}

void downscaleRGBA(const std::vector<std::uint8_t>& source, int sourceWidth, int sourceHeight,
                   std::vector<std::uint8_t>& destination, int destinationWidth, int destinationHeight) {
  destination.assign(static_cast<std::size_t>(std::max(destinationWidth, 0)) *
                         static_cast<std::size_t>(std::max(destinationHeight, 0)) * 4,
                     0);
  if (sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0) return;
  if (source.size() / 4 < static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(sourceHeight)) return;
  const std::int64_t sh = sourceHeight;
  for (int i = 0; i < destinationHeight; ++i) {
    // Rows follow the same span rule as the columns: sh 48, dh 16, i 2 gives rows 6..8.
    const std::int64_t r0 = sh * i / destinationHeight;
    const std::int64_t r1 = std::min(std::max(r0 + 1, sh * (i + 1) / destinationHeight), sh);
    std::uint8_t* out = destination.data() + static_cast<std::size_t>(i) * destinationWidth * 4;
    for (int j = 0; j < destinationWidth; ++j) {
      const Color c = sampleBoxRGBA(source, sourceWidth, j, destinationWidth, static_cast<int>(r0),
                                    static_cast<int>(r1));
      out[j * 4 + 0] = colorR(c);
      out[j * 4 + 1] = colorG(c);
      out[j * 4 + 2] = colorB(c);
      out[j * 4 + 3] = colorA(c);
    }
  }
}

bool averageOpaqueColour(const std::vector<std::uint8_t>& pixels, int minimumCount, Color& colour) {
  if (pixels.size() < 4) return false;
  std::uint64_t r = 0, g = 0, b = 0, count = 0;
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    if (pixels[i + 3] < 128) continue;
    r += pixels[i];
    g += pixels[i + 1];
    b += pixels[i + 2];
    ++count;
  }
  // count must be strictly greater than minimumCount, and a negative minimum acts as 0.
  if (count == 0 || count <= static_cast<std::uint64_t>(std::max(minimumCount, 0))) return false;
  colour = rgba(static_cast<std::uint8_t>(r / count), static_cast<std::uint8_t>(g / count),
                static_cast<std::uint8_t>(b / count), kTileColourAlpha);
  return true;
}

bool makeTileThumbnail(const std::vector<std::uint8_t>& pixels, int width, int height, TileThumbnail& thumbnail) {
  if (width <= 0 || height <= 0) return false;
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
  thumbnail.width = std::max(1, width / 3);
  thumbnail.height = std::max(1, height / 3);
  downscaleRGBA(pixels, width, height, thumbnail.pixels, thumbnail.width, thumbnail.height);
  return true;
}

std::vector<std::uint8_t> playerMarkerPixels() {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(kPlayerMarkerSize) * kPlayerMarkerSize * 4);
  for (int y = 0; y < kPlayerMarkerSize; ++y) {
    for (int x = 0; x < kPlayerMarkerSize; ++x) {
      const bool ring = x == 0 || y == 0 || x == kPlayerMarkerSize - 1 || y == kPlayerMarkerSize - 1;
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * kPlayerMarkerSize + x) * 4;
      p[0] = ring ? 255 : 220;
      p[1] = ring ? 255 : 40;
      p[2] = ring ? 255 : 40;
      p[3] = 255;
    }
  }
  return px;
}

void mapStartPosition(const MapFile& map, double& x, double& y) {
  if (map.height >= 1 && map.width >= 1) {
    // The scan is bounded by the length of the cell vector as well as the declared size. For width
    // 10 with the first walkable index at 23, that is column 3, row 2, so the start is (168, 120).
    const std::size_t count = std::min(map.cells.size(), static_cast<std::size_t>(map.width) * map.height);
    for (std::size_t i = 0; i < count; ++i) {
      if (!map.cells[i].walkable) continue;
      x = static_cast<double>(static_cast<int>(i % map.width) * kTileSize + kTileSize / 2);
      y = static_cast<double>(static_cast<int>(i / map.width) * kTileSize + kTileSize / 2);
      return;
    }
  }
  x = static_cast<double>(map.width) * (kTileSize / 2);
  y = static_cast<double>(map.height) * (kTileSize / 2);
}

int objectTileAt(const ObjectTable& table, int object, int layer) {
  if (object <= 0 || layer < 0 || static_cast<std::size_t>(object) >= table.tiles.size()) return 0;
  const std::vector<int>& tiles = table.tiles[static_cast<std::size_t>(object)];
  if (static_cast<std::size_t>(layer) >= tiles.size()) return 0;
  // Layers count from the end of the list: with three tiles, layer 0 is the last entry.
  return tiles[tiles.size() - 1 - static_cast<std::size_t>(layer)];
}

bool applyMapRegion(MapFile& map, const net::MapRegionUpdate& region, SceneRowRange& changed) {
  if (region.width < 1 || region.height < 1) return false;
  const std::uint64_t cellCount = static_cast<std::uint64_t>(region.width) * static_cast<std::uint64_t>(region.height);
  if (region.cells.size() / 3 < cellCount) return false;
  bool any = false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int row = 0; row < region.height; ++row) {
    // Coordinates are 64-bit so region.y + row cannot overflow, and cells outside the map are
    // skipped one by one.
    const std::int64_t y = static_cast<std::int64_t>(region.y) + row;
    if (y < 0 || y >= map.height) continue;
    for (int col = 0; col < region.width; ++col) {
      const std::int64_t x = static_cast<std::int64_t>(region.x) + col;
      if (x < 0 || x >= map.width) continue;
      const std::size_t k = (static_cast<std::size_t>(row) * static_cast<std::size_t>(region.width) + col) * 3;
      const int ground = region.cells[k];
      const int passability = region.cells[k + 1];
      const int object = region.cells[k + 2];
      const MapCell& cell = map.at(static_cast<int>(x), static_cast<int>(y));
      // Unchanged cells are not counted, so a region that matches the map returns false and leaves
      // `changed` as it was.
      if (cell.ground == ground && cell.passability == passability && cell.object == object) continue;
      map.setCell(static_cast<int>(x), static_cast<int>(y), ground, passability, object);
      if (!any) {
        x0 = x1 = static_cast<int>(x);
        y0 = y1 = static_cast<int>(y);
        any = true;
      } else {
        x0 = std::min(x0, static_cast<int>(x));
        x1 = std::max(x1, static_cast<int>(x));
        y0 = std::min(y0, static_cast<int>(y));
        y1 = std::max(y1, static_cast<int>(y));
      }
    }
  }
  // The inclusive bounds become half-open: changes at (4, 7) and (2, 9) give x0 2, x1 5, nextRow
  // 7, endRow 10.
  if (any) changed = SceneRowRange{x0, x1 + 1, y0, y1 + 1};
  return any;
}

std::vector<SDL_Rect> takeSceneRows(std::deque<SceneRowRange>& queue, int maxRows) {
  std::vector<SDL_Rect> out;
  int left = maxRows;
  while (left > 0 && !queue.empty()) {
    SceneRowRange& front = queue.front();
    // A range that is only partly taken stays at the front with nextRow moved on. With maxRows 4
    // over ranges of rows 5..7 and 0..5, three rows come from the first, which is popped, then one
    // from the second, which is left at nextRow 1.
    const int rows = std::min(front.endRow - front.nextRow, left);
    if (rows > 0) {
      out.push_back(SDL_Rect{front.x0, front.nextRow, front.x1 - front.x0, rows});
      front.nextRow += rows;
      left -= rows;
    }
    // Empty or inverted ranges give no rectangle and are popped here, so the loop cannot stall on
    // them.
    if (front.nextRow >= front.endRow) queue.pop_front();
  }
  return out;
}

bool visibleCellRange(int viewX, int viewY, int viewWidth, int viewHeight, int width, int height, int& x0,
                      int& y0, int& x1, int& y1) {
  // The far edge is divided, so a cell that is only partly seen still counts: viewX 100 with
  // viewWidth 200 gives columns 2..6 before the clamp.
  x0 = std::max(0, viewX / kTileSize);
  y0 = std::max(0, viewY / kTileSize);
  x1 = std::min((viewX + viewWidth) / kTileSize, width - 1);
  y1 = std::min((viewY + viewHeight) / kTileSize, height - 1);
  return x0 <= x1 && y0 <= y1;
}

}  // namespace tavrin
