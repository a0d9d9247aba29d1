/*
 * Paints the whole-map pictures into RGBA byte vectors. buildMinimapCellImage writes one pixel per
 * cell. buildMinimapTileImage paints each cell's ground thumbnail or colour, then, in a second
 * full pass, the object slices, so objects cover the ground, and objects drawn later in row-major
 * order cover earlier ones. Thumbnails are rescaled through scaledThumbnail into caches owned by
 * the caller, which the tile build empties whenever the cell size changes, and blitRGBA composites
 * them. minimapPictureDivisor and minimapPicturePath serve prepared pictures.
 */
#include "client/world/minimap_image.h"

#include <algorithm>
#include <cstdio>

namespace tavrin {
namespace {

constexpr Color kUnknownGroundColour = rgba(150, 150, 160, 190);
constexpr Color kWalkableColour = rgba(150, 150, 160, 190);
constexpr Color kBlockedColour = rgba(40, 40, 48, 200);

// There is no bounds check here; the callers in this file keep index below the canvas pixel count.
void putPixel(std::vector<std::uint8_t>& canvas, std::size_t index, Color c) {
  std::uint8_t* p = canvas.data() + index * 4;
  p[0] = colorR(c);
  p[1] = colorG(c);
  p[2] = colorB(c);
  p[3] = colorA(c);
}

// Fills the part of (x, y, w, h) inside the canvas with `c`, overwriting.
void fillRect(std::vector<std::uint8_t>& canvas, int canvasWidth, int canvasHeight, int x, int y, int w, int h,
              Color c) {
  // x + w is summed in 64 bits so a large w cannot overflow, and a rectangle wholly outside the
  // canvas leaves the loops empty.
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + w, canvasWidth));
  const int y1 = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + h, canvasHeight));
  for (int row = y0; row < y1; ++row) {
    for (int col = x0; col < x1; ++col) {
      putPixel(canvas, static_cast<std::size_t>(row) * canvasWidth + col, c);
    }
  }
}

// The w x h version of `thumbnail`, made once per size and kept in `cache`.
template <class Key>
const TileThumbnail& scaledThumbnail(std::unordered_map<Key, TileThumbnail>& cache, const Key& key,
                                     const TileThumbnail& thumbnail, int w, int h) {
  // operator[] inserts an empty entry for a new key, and its empty pixel vector forces the first
  // build; later calls at the same size reuse it.
  TileThumbnail& scaled = cache[key];
  if (scaled.width != w || scaled.height != h || scaled.pixels.empty()) {
    scaled.width = w;
    scaled.height = h;
    downscaleRGBA(thumbnail.pixels, thumbnail.width, thumbnail.height, scaled.pixels, w, h);
  }
  return scaled;
}

}  // namespace

std::string minimapPicturePath(const std::string& folder, int mapId) {
  char name[32];
  // %06u pads to six digits: map 42 in folder minimaps gives minimaps/TV000042.png.
  std::snprintf(name, sizeof name, "TV%06u.png", static_cast<unsigned>(mapId));
  return folder + "/" + name;
}

int minimapCellSize(int width, int height) {
  // The larger side picks the size: 100 x 40 cells gives 8.
  const int larger = std::max(width, height);
  if (larger <= 64) return 16;
  if (larger <= 128) return 8;
  if (larger <= 256) return 4;
  if (larger <= 512) return 2;
  return 1;
}

int minimapPictureDivisor(int pictureWidth, int pictureHeight, int width, int height) {
  if (pictureWidth < 1 || pictureHeight < 1 || width < 1 || height < 1) return 0;
  if (pictureWidth % width != 0 || pictureHeight % height != 0) return 0;
  const int k = pictureWidth / width;
  if (pictureHeight / height != k) return 0;
  // Divisors are tried from 1 upward, so the first fit keeps the largest picture. For a 200 x 100
  // map with a 4000 x 2000 picture, k is 20; i 1 leaves 4000, which is too wide, and i 2 gives
  // 2000 x 1000, so the result is 2.
  for (int i = 1; i <= k; ++i) {
    if (k % i != 0) continue;
    if (pictureWidth / i <= kMinimapMaxPictureSide && pictureHeight / i <= kMinimapMaxPictureSide) return i;
  }
  return 0;
}

void blitRGBA(std::vector<std::uint8_t>& canvas, int canvasWidth, int canvasHeight, int x, int y, int w, int h,
              const std::vector<std::uint8_t>& source, int sourceWidth, int sourceHeight) {
  if (w <= 0 || h <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0) return;
  if (canvas.size() / 4 < static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight)) return;
  if (source.size() / 4 < static_cast<std::size_t>(sourceWidth) * static_cast<std::size_t>(sourceHeight)) return;
  // Equal sizes copy pixels directly. Otherwise each canvas pixel is a box sample over source rows
  // r0..r1-1 and the matching columns, the same spans downscaleRGBA uses.
  const bool sameSize = w == sourceWidth && h == sourceHeight;
  const std::int64_t sh = sourceHeight;
  for (int e = 0; e < h; ++e) {
    const std::int64_t row = static_cast<std::int64_t>(y) + e;
    if (row < 0 || row >= canvasHeight) continue;
    const std::int64_t r0 = sh * e / h;
    const std::int64_t r1 = std::min(std::max(r0 + 1, sh * (e + 1) / h), sh);
    for (int j = 0; j < w; ++j) {
      const std::int64_t col = static_cast<std::int64_t>(x) + j;
      if (col < 0 || col >= canvasWidth) continue;
      Color c;
      if (sameSize) {
        const std::uint8_t* s = source.data() + (static_cast<std::size_t>(e) * sourceWidth + j) * 4;
        c = rgba(s[0], s[1], s[2], s[3]);
      } else {
        c = sampleBoxRGBA(source, sourceWidth, j, w, static_cast<int>(r0), static_cast<int>(r1));
      }
      const unsigned a = colorA(c);
      if (a == 0) continue;
      std::uint8_t* p = canvas.data() + (static_cast<std::size_t>(row) * canvasWidth + col) * 4;
      if (a == 255 || p[3] == 0) {
        p[0] = colorR(c);
        p[1] = colorG(c);
        p[2] = colorB(c);
        p[3] = static_cast<std::uint8_t>(a);
        continue;
      }
      // This is a source-over blend: over an opaque black pixel, red at alpha 128 gives red 128
      // and alpha min(255, 128 + 127) = 255.
      p[0] = static_cast<std::uint8_t>((p[0] * (255 - a) + colorR(c) * a) / 255);
      p[1] = static_cast<std::uint8_t>((p[1] * (255 - a) + colorG(c) * a) / 255);
      p[2] = static_cast<std::uint8_t>((p[2] * (255 - a) + colorB(c) * a) / 255);
      p[3] = static_cast<std::uint8_t>(std::min(255u, a + p[3] * (255 - a) / 255));
    }
  }
}

std::vector<std::uint8_t> buildMinimapCellImage(const MapFile& map, int mode, const GroundColourMap& groundColours) {
  const std::size_t count = static_cast<std::size_t>(std::max(map.width, 0)) * std::max(map.height, 0);
  std::vector<std::uint8_t> out(count * 4, 0);
  for (std::size_t i = 0; i < count && i < map.cells.size(); ++i) {
    const MapCell& cell = map.cells[i];
    // Cells with neither ground nor object stay transparent, and so do pixels beyond the length of
    // map.cells.
    if (cell.ground == 0 && cell.object == 0) continue;
    Color c;
    if (mode == kMinimapModeColours) {
      const auto it = groundColours.find(cell.ground);
      c = it != groundColours.end() ? it->second : kUnknownGroundColour;
      if (!cell.walkable) {
        // Blocked cells keep their alpha but have each channel scaled to 45%: (200, 100, 50)
        // becomes (90, 45, 22).
        c = rgba(static_cast<std::uint8_t>(colorR(c) * 45 / 100), static_cast<std::uint8_t>(colorG(c) * 45 / 100),
                 static_cast<std::uint8_t>(colorB(c) * 45 / 100), colorA(c));
      }
    } else {
      // Every mode other than kMinimapModeColours, including the picture mode, takes this branch.
      c = cell.walkable ? kWalkableColour : kBlockedColour;
    }
    putPixel(out, i, c);
  }
  return out;
}

int buildMinimapTileImage(const MapFile& map, const std::vector<std::vector<ObjectSlice>>& slices,
                          const GroundColourMap& groundColours, const GroundThumbnailMap& groundThumbnails,
                          const ObjectColourMap& objectColours, const ObjectThumbnailMap& objectThumbnails,
                          GroundThumbnailMap& groundScaled, ObjectThumbnailMap& objectScaled, int& scaledCellSize,
                          std::vector<std::uint8_t>& pixels) {
  const int width = map.width;
  const int height = map.height;
  // Empty or oversized maps return 0 before pixels is touched, so the caller's old buffer is left
  // as it was.
  if (width < 1 || height < 1 || width > kMinimapMaxCells || height > kMinimapMaxCells) return 0;
  const std::size_t cellCount = static_cast<std::size_t>(width) * height;
  if (map.cells.size() < cellCount) return 0;
  const int n = minimapCellSize(width, height);
  const int imageWidth = width * n;
  const int imageHeight = height * n;
  pixels.assign(static_cast<std::size_t>(imageWidth) * imageHeight * 4, 0);
  // Cached rescales are sized for the previous cell size, so they are dropped when the size
  // changes.
  if (n != scaledCellSize) {
    groundScaled.clear();
    objectScaled.clear();
    scaledCellSize = n;
  }

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const MapCell& cell = map.cells[static_cast<std::size_t>(y) * width + x];
      if (cell.ground == 0 && cell.object == 0) continue;
      // The ground uses the thumbnail first, then the tile colour, then the unknown colour.
      if (const auto it = groundThumbnails.find(cell.ground); it != groundThumbnails.end()) {
        const TileThumbnail& scaled = scaledThumbnail(groundScaled, cell.ground, it->second, n, n);
        blitRGBA(pixels, imageWidth, imageHeight, x * n, y * n, n, n, scaled.pixels, n, n);
      } else {
        const auto colour = groundColours.find(cell.ground);
        fillRect(pixels, imageWidth, imageHeight, x * n, y * n, n, n,
                 colour != groundColours.end() ? colour->second : kUnknownGroundColour);
      }
    }
  }

  // When there is no slice list for every cell, the ground-only image is returned with its cell
  // size.
  if (slices.size() < cellCount) return n;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (const ObjectSlice& slice : slices[static_cast<std::size_t>(y) * width + x]) {
        if (slice.texture == nullptr) continue;
        // Offsets and texture sizes scale from 48 world pixels down to n: with n 4, offsetX -24
        // moves the slice 2 pixels left, and a 48 x 96 texture becomes 4 x 8, never less than 1 x
        // 1.
        const int px = x * n + n * slice.offsetX / kTileSize;
        const int py = y * n + n * slice.offsetY / kTileSize;
        const int sw = std::max(1, n * slice.texture->width() / kTileSize);
        const int sh = std::max(1, n * slice.texture->height() / kTileSize);
        const Texture* key = slice.texture;
        // Slices with neither a thumbnail nor a colour are not drawn.
        if (const auto it = objectThumbnails.find(key); it != objectThumbnails.end()) {
          const TileThumbnail& scaled = scaledThumbnail(objectScaled, key, it->second, sw, sh);
          blitRGBA(pixels, imageWidth, imageHeight, px, py, sw, sh, scaled.pixels, sw, sh);
        } else if (const auto colour = objectColours.find(key); colour != objectColours.end()) {
          fillRect(pixels, imageWidth, imageHeight, px, py, sw, sh, colour->second);
        }
      }
    }
  }
  return n;
}

}  // namespace tavrin
