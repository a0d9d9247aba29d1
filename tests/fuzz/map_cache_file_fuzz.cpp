// The map cache file, read as the map change does for a map the server
// says is width x height. The input is the size (u16 BE width and height,
// as the server would send them) followed by the cache file's bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/assets/zlib_codec.h"
#include "client/world/map_cache_file.h"
#include "config/build_settings.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/world/map_cache_fixtures.h"

namespace tavrin::fuzz {

namespace {

// Every run writes and reads the same cache file under this id, so each input replaces the one
// before.
constexpr int kMapId = 321;

}  // namespace

int fuzzMapCacheFile(const std::uint8_t* data, std::size_t size) {
  // Fewer than four bytes cannot hold the size header, so such inputs test nothing.
  if (size < 4) return 0;
  // Big-endian: bytes 0x00 0x06 give width 6. Each side ranges over 0..65535.
  const int width = data[0] << 8 | data[1];
  const int height = data[2] << 8 | data[3];
  const std::string folder = fuzzScratchFolder();
  // The path built on an empty folder has one leading character before the file name; substr(1)
  // drops it, so the name is relative to the scratch folder that writeFuzzInput writes into.
  writeFuzzInput(data + 4, size - 4, mapCacheFilePath("", kMapId).substr(1));

  const std::vector<std::uint8_t> bytes = readMapCacheFile(folder, kMapId, width, height);
  // However large the file claims its map is, the bytes read are bounded by the size the server
  // sent.
  fuzzCheck(bytes.size() <= mapByteSize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)),
            "the cache gave more bytes than the map can hold");
  const std::optional<MapFile> map = loadMapCache(folder, kMapId, width, height);
  // Loading straight from the folder and parsing the bytes read must reach the same verdict on
  // every input.
  fuzzCheck(map.has_value() == parseCachedMap(bytes, width, height).has_value(),
            "loading and parsing the read bytes disagree");
  if (map) {
    // A loaded map takes its size from the request, not from the file.
    fuzzCheck(map->width == width && map->height == height, "the cached map has another size");
    fuzzCheck(map->cells.size() == std::size_t(width) * std::size_t(height), "the cached map lacks cells");
    std::uint64_t sum = 0;
    // The sum is handed to fuzzConsume so the reads of every cell count as used.
    for (const MapCell& cell : map->cells) sum += static_cast<std::uint64_t>(cell.ground + cell.object);
    fuzzConsume(sum);
  }
  return 0;
}

FuzzSeeds mapCacheFileSeeds() {
  // Prefixes a cache file with the same u16 big-endian width and height the fuzz input starts
  // with.
  const auto seed = [](std::uint16_t width, std::uint16_t height, const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> out;
    test::legacy::appendU16BE(out, width);
    test::legacy::appendU16BE(out, height);
    out.insert(out.end(), file.begin(), file.end());
    return out;
  };
  const std::uint8_t mask = config::kFileMaskByte;
  const std::vector<std::uint8_t> map = test::makeMapBytes(6, 4, 11);
  const std::vector<std::uint8_t> noisy = test::makeMapBytes(5, 5, 12, true);
  std::vector<std::uint8_t> ours;
  deflateZlib(map.data(), map.size(), ours);
  // The last seed pairs the 6 x 4 file with a 4 x 6 request: the cell count matches but the sides
  // are swapped.
  return {
      seed(6, 4, test::makeMapCacheFile("TVM1", 0, map, mask)),
      seed(6, 4, test::makeMapCacheFile("TVM2", 0x01020304, test::zlibStored(map), mask)),
      seed(6, 4, test::makeMapCacheFile("TVM2", 0, ours, mask)),
      seed(5, 5, test::makeMapCacheFile("TVM1", 7, noisy, mask)),
      seed(4, 6, test::makeMapCacheFile("TVM1", 0, map, mask)),
  };
}

}  // namespace tavrin::fuzz
