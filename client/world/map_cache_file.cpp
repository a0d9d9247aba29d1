/*
 * Reads and writes the masked map cache files and decides when the current map is written back. On
 * reading, readMapCacheFile checks the header and the size limits before it allocates, unmasks the
 * bytes and inflates them if needed; parseCachedMap then checks the declared size and parses the
 * map, and loadMapCache chains the two. On writing, the map is serialized and deflated, and the
 * shorter form goes through writeReplacing. updateMapAutosave throttles saveMapCache with a timer
 * owned by the caller, and storeMapTransfer writes server data raw, together with the server's
 * version.
 */
#include "client/world/map_cache_file.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "client/assets/legacy_bytes.h"
#include "client/assets/zlib_codec.h"
#include "config/build_settings.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Four magic bytes followed by a four-byte version.
constexpr std::size_t kHeaderSize = 8;
constexpr char kMagicRaw[4] = {'T', 'V', 'M', '1'};
constexpr char kMagicZlib[4] = {'T', 'V', 'M', '2'};
// The map side is capped at the 16-bit maximum.
constexpr int kMaxMapSide = 65535;
constexpr double kAutosaveSeconds = 15.0;

// The largest "TVM2" payload accepted for a map of `mapBytes` bytes. Every
// encoder worth the name stays far below twice the raw size (the client's
// own writer keeps only forms shorter than the raw bytes); anything bigger
// is refused before it is read into memory.
std::uint64_t maxCompressedPayload(std::uint64_t mapBytes) { return 2 * mapBytes + 1024; }

// XOR with a fixed byte undoes itself, so this same step both masks and unmasks.
void unmask(std::vector<std::uint8_t>& bytes) {
  for (auto& b : bytes) b = static_cast<std::uint8_t>(b ^ config::kFileMaskByte);
}

// Writes `header` and then `payload` XORed with the mask to `path`, through
// a temporary file beside it that is renamed over the old one once it is
// complete on disk.
bool writeReplacing(const std::string& path, const std::array<std::uint8_t, kHeaderSize>& header,
                    std::span<const std::uint8_t> payload) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;

  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
  std::array<std::uint8_t, 64 * 1024> chunk;
  // The payload is masked in 64 KiB pieces rather than copied whole, and the loop stops at the
  // first short write.
  for (std::size_t pos = 0; ok && pos < payload.size(); pos += chunk.size()) {
    const std::size_t n = std::min(chunk.size(), payload.size() - pos);
    for (std::size_t i = 0; i < n; ++i) {
      chunk[i] = static_cast<std::uint8_t>(payload[pos + i] ^ config::kFileMaskByte);
    }
    ok = std::fwrite(chunk.data(), 1, n, f) == n;
  }
  // Flushing and fsync come before the rename, so the new name never points at a partly written
  // file.
  ok = ok && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
  // fclose is called first so that it runs even when `ok` is already false.
  ok = (std::fclose(f) == 0) && ok;

  std::error_code ec;
  if (ok) {
    fs::rename(tmp, path, ec);
    ok = !ec;
  }
  // On any failure only the temporary file is removed, and the old cache file is left as it was.
  if (!ok) fs::remove(tmp, ec);
  return ok;
}

// The version is stored big-endian: 0x01020304 becomes the bytes 01 02 03 04.
std::array<std::uint8_t, kHeaderSize> makeHeader(const char (&magic)[4], std::uint32_t version) {
  return {static_cast<std::uint8_t>(magic[0]),
          static_cast<std::uint8_t>(magic[1]),
          static_cast<std::uint8_t>(magic[2]),
          static_cast<std::uint8_t>(magic[3]),
          static_cast<std::uint8_t>(version >> 24),
          static_cast<std::uint8_t>(version >> 16),
          static_cast<std::uint8_t>(version >> 8),
          static_cast<std::uint8_t>(version)};
}

bool validSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= kMaxMapSide && height <= kMaxMapSide;
}

}  // namespace

std::string mapCacheFilePath(const std::string& folder, std::uint16_t mapId) {
  char name[32];
  // 65535 is the largest id and needs six digits, so id 42 gives "TV000042.tvm".
  std::snprintf(name, sizeof name, "TV%06u.tvm", static_cast<unsigned>(mapId));
  return folder + "/" + name;
}

std::uint64_t mapByteSize(std::uint32_t width, std::uint32_t height) {
  // Four header bytes and six bytes per cell: 100 x 50 gives 30004. Even 65535 x 65535 fits in 64
  // bits.
  return 4 + 6 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

std::vector<std::uint8_t> readMapCacheFile(const std::string& folder, int mapId, int width,
                                           int height) {
  if (!validSize(width, height)) return {};
  const std::uint64_t mapBytes =
      mapByteSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));

  const std::string path = mapCacheFilePath(folder, static_cast<std::uint16_t>(mapId));
  // Opening at the end makes tellg report the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff end = in.tellg();
  if (end < static_cast<std::streamoff>(kHeaderSize)) return {};
  const std::uint64_t payloadSize = static_cast<std::uint64_t>(end) - kHeaderSize;

  char header[kHeaderSize];
  in.seekg(0, std::ios::beg);
  if (!in.read(header, kHeaderSize)) return {};
  bool compressed = false;
  if (std::memcmp(header, kMagicZlib, 4) == 0) {
    compressed = true;
  } else if (std::memcmp(header, kMagicRaw, 4) != 0) {
    return {};
  }

  // Decide how much to read before allocating anything.
  std::uint64_t toRead = payloadSize;
  if (compressed) {
    if (payloadSize > maxCompressedPayload(mapBytes)) return {};
  } else {
    // A raw payload is read at most up to the map size, so trailing bytes are skipped. A shorter
    // file gives a short buffer, which parseCachedMap rejects.
    toRead = std::min(payloadSize, mapBytes);
  }
  // This keeps the cast to size_t from truncating where size_t is narrower than 64 bits.
  if (toRead > SIZE_MAX / 2) return {};

  std::vector<std::uint8_t> payload;
  try {
    payload.resize(static_cast<std::size_t>(toRead));
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (!payload.empty() &&
      !in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(toRead))) {
    return {};
  }
  unmask(payload);
  if (!compressed) return payload;

  std::vector<std::uint8_t> map;
  try {
    // An allocation failure while inflating reads as "no cache", like any other failure.
    if (!inflateZlib(payload.data(), payload.size(), map, static_cast<std::size_t>(mapBytes))) {
      return {};
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
  return map;
}

bool writeMapCacheFile(const std::string& folder, std::uint16_t mapId,
                       std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the file is opened

  std::vector<std::uint8_t> packed;
  deflateZlib(bytes.data(), bytes.size(), packed);
  const std::string path = mapCacheFilePath(folder, mapId);
  // Compression must save at least one byte; on a tie the raw form is written.
  if (packed.size() < bytes.size()) {
    return writeReplacing(path, makeHeader(kMagicZlib, 0), packed);
  }
  return writeReplacing(path, makeHeader(kMagicRaw, 0), bytes);
}

std::optional<MapFile> parseCachedMap(std::span<const std::uint8_t> bytes, int width, int height) {
  // Fewer than four bytes cannot even hold the width and height fields.
  if (!validSize(width, height) || bytes.size() < 4) return std::nullopt;
  const int w = legacy::u16be(bytes.data());
  const int h = legacy::u16be(bytes.data() + 2);
  // The size given by the first four bytes has to match the one the server announced.
  if (w != width || h != height) return std::nullopt;
  if (bytes.size() < mapByteSize(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h))) {
    return std::nullopt;
  }
  try {
    MapFile map;
    // Parse errors are thrown and turned into nullopt below; the name is only a label.
    map.parse(bytes, "<in-memory buffer>");
    return map;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<MapFile> loadMapCache(const std::string& folder, int mapId, int width, int height) {
  const std::vector<std::uint8_t> bytes = readMapCacheFile(folder, mapId, width, height);
  return parseCachedMap(bytes, width, height);
}

bool saveMapCache(const std::string& folder, const MapFile* map, int currentMapId,
                  bool& mapChanged) {
  bool written = false;
  // An id of -1 means there is no current map.
  if (map != nullptr && currentMapId >= 0) {
    const std::vector<std::uint8_t> bytes = map->serialize();
    written = writeMapCacheFile(folder, static_cast<std::uint16_t>(currentMapId), bytes);
  }
  // The flag is cleared even when nothing was written, so the autosave does not try again until
  // the next change sets it.
  mapChanged = false;
  return written;
}

bool updateMapAutosave(const std::string& folder, const MapFile* map, int currentMapId,
                       bool& mapChanged, double& timer, double dt, bool connected) {
  // While any of these conditions fails, the timer is left as it is rather than reset.
  if (!connected || map == nullptr || !mapChanged) return false;
  timer += dt;
  // At dt = 1/60 this is reached after about 900 updates.
  if (timer < kAutosaveSeconds) return false;
  saveMapCache(folder, map, currentMapId, mapChanged);
  // The timer restarts and true is returned whether or not the write succeeded.
  timer = 0.0;
  return true;
}

MapTransferStoreResult storeMapTransfer(const std::string& folder, const MapTransfer& transfer) {
  const std::string id = std::to_string(transfer.mapId);
  MapTransferStoreResult result;
  // For an unchanged transfer, a nonzero value means the cache is current and zero means the
  // server has no file.
  if (transfer.unchanged) {
    if (transfer.value != 0) {
      result.statusText = "Map cache: mapId " + id + " already up to date";
    } else {
      result.statusText = "Map cache: mapId " + id +
                          " NOT FOUND server-side (no registered map file - check the Maps "
                          "table/file for this MapId)";
    }
    return result;
  }

  const std::string path = mapCacheFilePath(folder, transfer.mapId);
  std::error_code folderError;
  fs::create_directories(folder, folderError);
  // The server's data is written as it arrives, raw and undeflated, with its version in the
  // header.
  if (writeReplacing(path, makeHeader(kMagicRaw, transfer.value), transfer.data)) {
    result.written = true;
    result.statusText = "Map cache: updated mapId " + id + " (" +
                        std::to_string(transfer.data.size()) + " bytes)";
  } else if (folderError) {
    result.statusText = "Map cache: received data but failed to write " + path +
                        " (couldn't create maps/ folder: " + folderError.message() + ")";
  } else {
    result.statusText = "Map cache: received data but failed to write " + path +
                        " (folder exists, but write itself failed - permissions?)";
  }
  return result;
}

}  // namespace tavrin
