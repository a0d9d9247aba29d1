// The minimap picture: the texture "minimap" of the whole current map,
// from a prepared picture, the tile thumbnails, the tile colours or the
// walkability of the cells.
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>

#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_image.h"
#include "client/world/minimap_state.h"

namespace tavrin::core {
namespace {

// Width and height from a PNG file's header; false when the file is not a
// PNG. Read before decoding, so that a picture whose declared size is of no
// use is never decoded.
bool pngSize(const std::string& path, int& width, int& height) {
  // The first 24 bytes suffice: an 8-byte signature, a 4-byte chunk length, the chunk type IHDR,
  // then width at offset 16 and height at offset 20, both big-endian.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char header[24] = {};
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A file shorter than 24 bytes, or one whose first chunk is not IHDR, is treated as not a PNG.
  if (got < sizeof header || std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) {
    return false;
  }
  const auto be32 = [&](int at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
           (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
  };
  const std::uint32_t w = be32(16);
  const std::uint32_t h = be32(20);
  // Zero sizes and values above the int range are refused, so the casts below always give positive
  // ints.
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Declared here so loadMinimapPicture can call the decoder defined further down.
bool decodeMinimapPicture(const std::string& path, int width, int height, std::vector<std::uint8_t>& pixels,
                          int& widthOut, int& heightOut);

}  // namespace

bool Application::loadMinimapPicture(int mapId, int width, int height, std::vector<std::uint8_t>& pixels,
                                     int& widthOut, int& heightOut) {
  if (mapId < 0 || width < 1 || height < 1) return false;
  // The folder is created at most once per run; the flag is set even when creation fails, and the
  // error is ignored.
  if (!minimap->minimapFolderCreated) {
    std::error_code ignored;
    std::filesystem::create_directories(kMinimapFolder, ignored);
    minimap->minimapFolderCreated = true;
  }
  const std::string path = minimapPicturePath(kMinimapFolder, mapId);
  std::error_code error;
  // The error-code overload keeps a missing or unreadable path from throwing; either gives false.
  if (!std::filesystem::is_regular_file(path, error)) return false;

  int declaredWidth = 0, declaredHeight = 0;
  if (!pngSize(path, declaredWidth, declaredHeight)) return false;
  // These checks use the header alone, so an oversized picture, or one that fits the map at no
  // divisor, is refused before IMG_Load allocates anything.
  if (declaredWidth > kMinimapMaxPictureDecodeSide || declaredHeight > kMinimapMaxPictureDecodeSide) return false;
  if (minimapPictureDivisor(declaredWidth, declaredHeight, width, height) == 0) return false;

  // Exceptions from decoding, such as a failed allocation of the pixel vectors, become false.
  try {
    return decodeMinimapPicture(path, width, height, pixels, widthOut, heightOut);
  } catch (const std::exception&) {
    return false;  // a picture too large to hold: the tile render stands in
  }
}

namespace {

// The prepared picture at `path` as RGBA, reduced to at most 2048 pixels
// per side; false when it cannot be decoded or does not fit the map.
bool decodeMinimapPicture(const std::string& path, int width, int height, std::vector<std::uint8_t>& pixels,
                          int& widthOut, int& heightOut) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return false;
  // The unique_ptr frees the converted surface on every return path below, and the loaded surface
  // is freed as soon as the conversion has been made.
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> converted(
      SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  SDL_FreeSurface(loaded);
  if (!converted) return false;

  const int pictureWidth = converted->w;
  const int pictureHeight = converted->h;
  // Recomputed from the decoded surface, whose size is what the copy and scaling below rely on.
  const int divisor = minimapPictureDivisor(pictureWidth, pictureHeight, width, height);
  if (divisor == 0) return false;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4);
  const bool mustLock = SDL_MUSTLOCK(converted.get());
  // Only surfaces that require it are locked; a failed lock gives false.
  if (mustLock && SDL_LockSurface(converted.get()) != 0) return false;
  const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
  // Copied row by row because the surface pitch can exceed width times four bytes; the vector
  // holds tightly packed rows.
  for (int row = 0; row < pictureHeight; ++row) {
    std::memcpy(picture.data() + static_cast<std::size_t>(row) * pictureWidth * 4,
                source + static_cast<std::size_t>(row) * converted->pitch, static_cast<std::size_t>(pictureWidth) * 4);
  }
  if (mustLock) SDL_UnlockSurface(converted.get());

  if (divisor == 1) {
    pixels = std::move(picture);
    widthOut = pictureWidth;
    heightOut = pictureHeight;
  } else {
    // Integer division: a 4096 by 2048 picture with divisor 2 becomes 2048 by 1024.
    widthOut = pictureWidth / divisor;
    heightOut = pictureHeight / divisor;
    downscaleRGBA(picture, pictureWidth, pictureHeight, pixels, widthOut, heightOut);
  }
  return true;
}

}  // namespace

int Application::buildMinimapImage(int width, int height, std::vector<std::uint8_t>& pixels) {
  // Returns the cell size in pixels, or 0 when no map is loaded or it differs in size from the one
  // asked for.
  if (!mapData->mapFile || mapData->mapFile->width != width || mapData->mapFile->height != height) return 0;
  return buildMinimapTileImage(*mapData->mapFile, mapScene->objectSlices, mapScene->groundTileColours, mapScene->groundThumbnails, mapScene->objectTileColours,
                               mapScene->objectThumbnails, minimap->minimapGroundScaled, minimap->minimapObjectScaled, minimap->minimapScaledCellSize,
                               pixels);
}

void Application::uploadMinimapTexture(const std::vector<std::uint8_t>& pixels, int imageWidth, int imageHeight,
                                       int width, int height) {
  // Non-positive sizes skip the upload, leaving the previous texture and minimapDirty as they
  // were.
  if (!textures || imageWidth <= 0 || imageHeight <= 0 || width <= 0 || height <= 0) return;
  try {
    // A failure sets minimapFailed, which rebuildMinimap checks first, so no rebuild is tried
    // again.
    minimap->minimapTexture = &textures->updateFromRGBA("minimap", imageWidth, imageHeight, pixels);
  } catch (const std::exception&) {
    minimap->minimapFailed = true;
    minimap->minimapTexture = nullptr;
    SDL_Log("Milestone 318: could not build the minimap texture - the panel will draw its markers over a plain "
            "backdrop");
    return;
  }
  minimap->minimapImageWidth = imageWidth;
  minimap->minimapImageHeight = imageHeight;
  minimap->minimapMapWidth = width;
  minimap->minimapMapHeight = height;
  // Image pixels per map cell, at least 1: a 2048-pixel image over 512 cells gives 4, and an image
  // narrower than the map gives 1.
  minimap->minimapCellPixels = std::max(1, imageWidth / width);
  minimap->minimapMapId = mapData->currentMapId;
  minimap->minimapDirty = false;
}

void Application::rebuildMinimap() {
  if (minimap->minimapFailed || !mapData->mapFile || !textures) return;
  const int width = mapData->mapFile->width;
  const int height = mapData->mapFile->height;
  // Maps larger than kMinimapMaxCells on either side get no new minimap.
  if (width < 1 || height < 1 || width > kMinimapMaxCells || height > kMinimapMaxCells) return;
  std::vector<std::uint8_t> pixels;
  // Picture mode tries the prepared picture first, then the tile render; if both fail it falls
  // through to the cell plan below.
  if (minimap->minimapMode == kMinimapModePicture) {
    int pictureWidth = 0, pictureHeight = 0;
    if (loadMinimapPicture(mapData->currentMapId, width, height, pixels, pictureWidth, pictureHeight)) {
      uploadMinimapTexture(pixels, pictureWidth, pictureHeight, width, height);
      return;
    }
    int cellSize = 0;
    try {
      cellSize = buildMinimapImage(width, height, pixels);
    } catch (const std::exception&) {
      cellSize = 0;  // falls back to the plan of the cells
    }
    if (cellSize > 0) {
      uploadMinimapTexture(pixels, width * cellSize, height * cellSize, width, height);
      return;
    }
  }
  // Every mode other than colours, including picture mode after both of its attempts fail, builds
  // the walkability plan.
  const int mode = minimap->minimapMode == kMinimapModeColours ? kMinimapModeColours : kMinimapModeWalkability;
  pixels = buildMinimapCellImage(*mapData->mapFile, mode, mapScene->groundTileColours);
  // One pixel per cell, so minimapCellPixels ends up 1.
  uploadMinimapTexture(pixels, width, height, width, height);
}

}  // namespace tavrin::core
