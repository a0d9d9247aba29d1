/*
 * Reads and writes the metadata cache file. loadMetaCache pulls the whole file into memory, walks
 * the index of names and big-endian sizes, and then slices the blobs that follow in index order.
 * saveMetaCache builds the same layout in one buffer, writes it to a temporary file and renames
 * that over the target. storeMetaCacheEntry only changes the list in memory, so a caller stores
 * entries and then saves. The crc field is neither read nor written here.
 */
#include "client/net/meta_cache.h"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

namespace tavrin::net {

namespace {

// There is no bounds check here; callers make sure four bytes exist from `at`. Example: the bytes
// 01 02 00 00 give 0x0201 = 513.
std::uint32_t readU32Le(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

// The same value as readU32Le, most significant byte first: the bytes 00 00 02 01 give 513.
std::uint32_t readU32Be(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

void writeU32Le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void writeU32Be(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

// SDL allocates the base path and it must be released with SDL_free once it is copied. SDL's base
// path ends in a separator, so the name is appended directly.
std::string metaCachePath() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return "Meta.dat";
  std::string path = std::string(base) + "Meta.dat";
  SDL_free(base);
  return path;
}

bool loadMetaCache(MetaCache& cache, const std::string& path) {
  cache.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  // Eight header bytes are needed before the count and the index size can be read.
  if (file.size() < 8) return false;
  const std::uint32_t count = readU32Le(file, 0);
  const std::uint32_t indexSize = readU32Le(file, 4);
  // The subtraction cannot wrap because the size is at least 8. The cap on count also bounds the
  // reserve below.
  if (indexSize > file.size() - 8 || count > kMaxMetaCacheEntries) return false;

  struct IndexEntry {
    std::string name;
    std::uint32_t size;
  };
  std::vector<IndexEntry> index;
  index.reserve(count);
  const std::size_t indexEnd = 8 + std::size_t{indexSize};
  std::size_t at = 8;
  for (std::uint32_t k = 0; k < count; ++k) {
    if (indexEnd - at < 2) return false;
    // The name length is a little-endian u16 counted in 16-bit units, not in bytes.
    const std::size_t units = std::size_t{file[at]} | (std::size_t{file[at + 1]} << 8);
    at += 2;
    // Both tests divide and subtract instead of adding, so nothing overflows. The name needs
    // 2*units bytes, and the size with its reserved bytes needs 8 more. Example: units 3 with 12
    // bytes left gives 12/2 = 6 >= 3, but 12 - 6 = 6 < 8, so the file is rejected.
    if ((indexEnd - at) / 2 < units || indexEnd - at - 2 * units < 8) return false;
    IndexEntry entry;
    entry.name.reserve(units);
    for (std::size_t u = 0; u < units; ++u, at += 2) {
      // Any unit with a nonzero high byte rejects the whole file, so each name is exactly one byte
      // per unit.
      if (file[at + 1] != 0) return false;
      entry.name.push_back(static_cast<char>(file[at]));
    }
    // The big-endian size is read, then the size and the 4 reserved bytes are skipped. The
    // reserved bytes are not checked.
    entry.size = readU32Be(file, at);
    at += 8;
    index.push_back(std::move(entry));
  }
  // The index must be used up exactly; spare bytes inside it reject the file.
  if (at != indexEnd) return false;

  std::size_t blobAt = indexEnd;
  for (IndexEntry& entry : index) {
    // This cannot wrap, because blobAt only grows by sizes already checked against the bytes left.
    if (entry.size > file.size() - blobAt) return false;  // the blobs taken so far stay
    MetaCacheEntry taken;
    taken.name = std::move(entry.name);
    taken.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(blobAt),
                       file.begin() + static_cast<std::ptrdiff_t>(blobAt + entry.size));
    blobAt += entry.size;
    cache.push_back(std::move(taken));
  }
  // Bytes after the last blob reject the file and, unlike an overrun, also empty the cache.
  if (blobAt != file.size()) {
    cache.clear();
    return false;
  }
  return true;
}

bool saveMetaCache(const MetaCache& cache, const std::string& path) {
  // The count is capped at the same limit the loader enforces, so a file saved here loads back.
  if (cache.size() > kMaxMetaCacheEntries) return false;
  std::vector<std::uint8_t> index;
  std::size_t blobTotal = 0;
  for (const MetaCacheEntry& entry : cache) {
    // The name length must fit the u16 field and the blob size must fit the u32 field.
    if (entry.name.size() > 0xFFFF || entry.bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
      return false;
    }
    // This mirrors the loader: the name length is little-endian, then each character becomes one
    // unit with a zero high byte.
    index.push_back(static_cast<std::uint8_t>(entry.name.size() & 0xFF));
    index.push_back(static_cast<std::uint8_t>(entry.name.size() >> 8));
    for (const char c : entry.name) {
      index.push_back(static_cast<std::uint8_t>(c));
      index.push_back(0);
    }
    writeU32Be(index, static_cast<std::uint32_t>(entry.bytes.size()));
    index.insert(index.end(), 4, 0);
    blobTotal += entry.bytes.size();
  }
  // The index size goes into a u32 header field.
  if (index.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  std::vector<std::uint8_t> file;
  file.reserve(8 + index.size() + blobTotal);
  writeU32Le(file, static_cast<std::uint32_t>(cache.size()));
  writeU32Le(file, static_cast<std::uint32_t>(index.size()));
  file.insert(file.end(), index.begin(), index.end());
  for (const MetaCacheEntry& entry : cache) file.insert(file.end(), entry.bytes.begin(), entry.bytes.end());

  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // close() flushes the stream, so checking the stream after it also catches write errors that
    // write() alone may not report.
    out.close();
    if (!out) return false;
  }
  // rename() replaces the old file in one step.
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The bytes are copied into the cache, but nothing reaches the file until saveMetaCache runs.
// Later duplicates of a name are left untouched.
void storeMetaCacheEntry(MetaCache& cache, const std::string& name,
                         const std::vector<std::uint8_t>& bytes, std::uint32_t crc) {
  for (MetaCacheEntry& entry : cache) {
    if (entry.name == name) {
      entry.bytes = bytes;
      entry.crc = crc;
      return;
    }
  }
  cache.push_back({name, bytes, crc});
}

}  // namespace tavrin::net
