// Map cache files: every map the client has seen, kept under `maps` as
// "TV%06u.tvm" (the map id as an unsigned 16-bit number), so that entering a
// known map shows it at once.
//
// File layout:
//   0  4 bytes  magic "TVM1" (payload stored as is) or "TVM2" (payload is a
//               zlib stream)
//   4  u32      version: 0 when written from the client's own map, the
//               server's value (big-endian) for a server transfer; ignored
//               when reading
//   8  rest     payload, every byte XORed with config::kFileMaskByte
// The unmasked (and, for "TVM2", inflated) payload is the map byte form of
// MapFile.
//
// Nothing here throws: a missing, short, foreign, damaged or hostile file
// reads as "no cache", and write failures are reported only through the
// results.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/assets/map_file.h"

namespace tavrin {

// Folder of the cache files, relative to the working folder.
inline constexpr const char* kMapCacheFolder = "maps";

// folder + "/TV" + the id in six zero-padded digits + ".tvm".
std::string mapCacheFilePath(const std::string& folder, std::uint16_t mapId);

// Size of the map byte form of a width x height map: 4 + 6 * width * height.
// Exact for every width and height a map can declare (0..65535).
std::uint64_t mapByteSize(std::uint32_t width, std::uint32_t height);

// The map bytes held by the cache file of `mapId`, for a map the server
// says is width x height cells. Empty when the file is absent, shorter than
// 8 bytes, unreadable or of another magic, when the size is outside
// 1..65535, or when a "TVM2" payload does not inflate to at most the size of
// such a map (mapByteSize(width, height)). A "TVM1" payload is returned up
// to that size; bytes after the map are never read. The caller still checks
// that the bytes hold a map of the expected size (see parseCachedMap).
std::vector<std::uint8_t> readMapCacheFile(const std::string& folder, int mapId, int width,
                                           int height);

// Writes `bytes` (a map in its byte form) as the cache file of `mapId`:
// "TVM2" with the zlib form when that is strictly shorter, else "TVM1" with
// the bytes as they are, version 0. Creates the folder first. The file is
// written beside the old one and renamed over it, so a failed or
// interrupted write leaves the old file whole. Returns false on failure.
bool writeMapCacheFile(const std::string& folder, std::uint16_t mapId,
                       std::span<const std::uint8_t> bytes);

// The map held by `bytes` when they are the byte form of a width x height
// map (bytes after the last cell are ignored); nullopt otherwise. Serves
// cache files and map data received from the server alike.
std::optional<MapFile> parseCachedMap(std::span<const std::uint8_t> bytes, int width, int height);

// The map change's cache lookup: the cached map of `mapId` when its file
// holds a usable width x height map, else nullopt (the caller then starts
// from an empty map of that size).
std::optional<MapFile> loadMapCache(const std::string& folder, int mapId, int width, int height);

// Writes the current map back to its cache file when there is a map and a
// map id of 0 or more, then clears `mapChanged`. Returns whether a file was
// written.
bool saveMapCache(const std::string& folder, const MapFile* map, int currentMapId,
                  bool& mapChanged);

// The autosave step of the game update: while connected with a map loaded
// and changed, `timer` grows by dt; at 15 s or more the map is saved
// (saveMapCache) and the timer returns to 0. Returns whether it saved.
bool updateMapAutosave(const std::string& folder, const MapFile* map, int currentMapId,
                       bool& mapChanged, double& timer, double dt, bool connected);

// A finished map file transfer from the server.
struct MapTransfer {
  std::uint16_t mapId = 0;
  bool unchanged = false;     // the server had nothing newer (or no file)
  std::uint32_t value = 0;    // the server's version value
  std::span<const std::uint8_t> data;  // the map file as received
};

struct MapTransferStoreResult {
  bool written = false;
  std::string statusText;  // for the network status line
};

// Stores a map file sent by the server as "TVM1" with the server's version
// value, unchecked, and tells the outcome in a status text. Nothing is
// written for an "unchanged" transfer. The data is only read, so the
// caller may also load it into the current map (parseCachedMap).
MapTransferStoreResult storeMapTransfer(const std::string& folder, const MapTransfer& transfer);

}  // namespace tavrin
