// The item metadata cache file `Meta.dat` next to the executable: every
// metadata blob received, compressed as the server sent it.
//
// Layout:
//   u32 entry count N (little-endian, at most 4096), u32 index size S in
//   bytes (little-endian);
//   index, S bytes: per entry a u16 name length n (little-endian, in 16-bit
//   units), n little-endian 16-bit units (one per name byte, high byte
//   zero), the u32 blob size (big-endian) and 4 reserved zero bytes;
//   the N blobs back to back in index order; the file ends after the last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::net {

inline constexpr std::uint32_t kMaxMetaCacheEntries = 4096;

struct MetaCacheEntry {
  std::string name;
  std::vector<std::uint8_t> bytes;  // the blob compressed, as received
  std::uint32_t crc = 0;            // held in memory only, never written
};

using MetaCache = std::vector<MetaCacheEntry>;

// The base path of the program followed by "Meta.dat" (just "Meta.dat" when
// the base path is unknown).
std::string metaCachePath();

// Reads the file into `cache` (emptied first). False for a missing, short or
// malformed file; the cache is then empty, except when a blob runs past the
// end of the file, which keeps the blobs read before it.
bool loadMetaCache(MetaCache& cache, const std::string& path);

// Writes the cache to path + ".tmp" and renames it over `path`, so a failed
// write leaves the old file whole. False when an entry cannot be written
// (a name above 65535 bytes, a blob above 4 GiB, more than 4096 entries) or
// the write or rename fails.
bool saveMetaCache(const MetaCache& cache, const std::string& path);

// Replaces the bytes and crc of the first entry named `name`, or appends one.
void storeMetaCacheEntry(MetaCache& cache, const std::string& name,
                         const std::vector<std::uint8_t>& bytes, std::uint32_t crc);

}  // namespace tavrin::net
