// The pictures of the whole map shown by the minimap panel and the full
// map: a render from tile thumbnails (or a prepared picture), one colour per
// cell, or a walkable/blocked plan. RGBA bytes, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/assets/map_file.h"
#include "client/world/map_scene.h"

namespace tavrin {

// Minimap modes (settings key "minimap.mode").
inline constexpr int kMinimapModePicture = 0;
inline constexpr int kMinimapModeColours = 1;
inline constexpr int kMinimapModeWalkability = 2;
// Maps larger than this many cells in either direction get no minimap.
inline constexpr int kMinimapMaxCells = 1024;
// Prepared pictures are reduced until neither side passes this.
inline constexpr int kMinimapMaxPictureSide = 2048;
// Prepared pictures declaring a larger side are not decoded at all.
inline constexpr int kMinimapMaxPictureDecodeSide = 4 * kMinimapMaxPictureSide;
// Folder of the prepared pictures, relative to the working folder.
inline constexpr const char* kMinimapFolder = "minimaps";

// folder + "/TV" + the map id (unsigned, at least six digits) + ".png".
std::string minimapPicturePath(const std::string& folder, int mapId);

// Pixels per cell of the tile render: 16 when both sides are at most 64
// cells, 8 up to 128, 4 up to 256, 2 up to 512, else 1.
int minimapCellSize(int width, int height);

// The divisor that brings a prepared picture of pictureWidth x
// pictureHeight for a width x height map within 2048 pixels per side: the
// picture must be the map scaled by one whole factor k both ways; the
// answer is the smallest divisor of k that fits. 0 when the picture does
// not match the map or no divisor fits.
int minimapPictureDivisor(int pictureWidth, int pictureHeight, int width, int height);

// Alpha-blended copy of a sourceWidth x sourceHeight picture into the
// rectangle (x, y, w, h) of a canvas, box-filtered when the sizes differ,
// clipped to the canvas. Transparent source pixels change nothing; opaque
// ones, or any over a transparent canvas pixel, replace it.
void blitRGBA(std::vector<std::uint8_t>& canvas, int canvasWidth, int canvasHeight, int x, int y, int w, int h,
              const std::vector<std::uint8_t>& source, int sourceWidth, int sourceHeight);

// One pixel per cell: transparent for cells with ground 0 and object 0;
// mode 1 the ground tile's colour (grey-blue when it has none), darkened to
// 45% on blocked cells; mode 2 grey-blue walkable, dark blocked.
std::vector<std::uint8_t> buildMinimapCellImage(const MapFile& map, int mode, const GroundColourMap& groundColours);

// The map painted at minimapCellSize pixels per cell from the tile
// thumbnails (or colours) of its ground and then of its object slices.
// `slices` holds width * height lists (row-major); the rescaled thumbnails
// are cached in groundScaled / objectScaled for `scaledCellSize`, emptied
// when the cell size changes. Returns the cell size, 0 when nothing was
// built.
int buildMinimapTileImage(const MapFile& map, const std::vector<std::vector<ObjectSlice>>& slices,
                          const GroundColourMap& groundColours, const GroundThumbnailMap& groundThumbnails,
                          const ObjectColourMap& objectColours, const ObjectThumbnailMap& objectThumbnails,
                          GroundThumbnailMap& groundScaled, ObjectThumbnailMap& objectScaled, int& scaledCellSize,
                          std::vector<std::uint8_t>& pixels);

}  // namespace tavrin
