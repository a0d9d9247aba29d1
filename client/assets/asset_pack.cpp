/*
 * Reads the packed asset file. open walks the header and index records through a growing
 * read-ahead buffer, unscrambling as it goes, and keeps a name-to-entry map. For each request,
 * read opens the file again, seeks to the entry's offset, unscrambles, checks the CRC and inflates
 * when flagged. The key depends on file position, so every unscramble must be given the bytes'
 * absolute offset.
 */
#include "client/assets/asset_pack.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "client/assets/crc32.h"
#include "client/assets/legacy_bytes.h"
#include "client/assets/zlib_codec.h"
#include "config/build_settings.h"

namespace tavrin {
namespace {

constexpr std::uint64_t kMinReadAhead = 65536;
constexpr std::size_t kHeaderSize = 8;
// Around the name: a u16 length before it, then four u32 fields and one flag byte after it.
constexpr std::size_t kRecordFixedSize = 19;  // plus the name

}  // namespace

std::uint8_t packScrambleKey(std::uint64_t position) {
  // Computed in unsigned 64-bit arithmetic, cut to the low 8 bits, then XORed with a second
  // constant, so the key depends only on the position.
  const auto linear = static_cast<std::uint8_t>(config::kPackScrambleAddend -
                                                position * config::kPackScrambleMultiplier);
  return static_cast<std::uint8_t>(linear ^ config::kPackScrambleXor);
}

void scramblePackBytes(std::uint8_t* data, std::size_t size, std::uint64_t position) {
  for (std::size_t i = 0; i < size; ++i) data[i] ^= packScrambleKey(position + i);
}

std::string AssetPack::normalizeName(const std::string& name) {
  std::string result = name;
  std::replace(result.begin(), result.end(), '\\', '/');
  constexpr std::string_view kFolder = "assets/";
  if (result.compare(0, kFolder.size(), kFolder) == 0) result.erase(0, kFolder.size());
  return result;
}

bool AssetPack::ensureBuffered(ReaderState& state, std::uint64_t count) {
  const std::uint64_t have = state.buffer.size();
  if (have >= count) return true;
  if (state.fileSize < count) return false;
  // Grows to at least count, at least double what is held and at least 64 KiB, but never past the
  // file. With 8 bytes held and 10 wanted, the target is 65536, or the file size if that is
  // smaller.
  const std::uint64_t target = std::min(state.fileSize, std::max({count, have * 2, kMinReadAhead}));
  state.buffer.resize(static_cast<std::size_t>(target));
  const std::uint64_t want = target - have;
  state.stream.read(reinterpret_cast<char*>(state.buffer.data() + have), static_cast<std::streamsize>(want));
  if (static_cast<std::uint64_t>(state.stream.gcount()) != want) {
    // A short read is rolled back, so the buffer only ever holds bytes that were fully read and
    // unscrambled.
    state.buffer.resize(static_cast<std::size_t>(have));
    return false;
  }
  // The buffer starts at file offset 0, so its old length is also the absolute position of the new
  // bytes.
  scramblePackBytes(state.buffer.data() + have, static_cast<std::size_t>(want), have);
  return true;
}

bool AssetPack::open(const std::string& path) {
  // Cleared first, so every early return below leaves the pack closed and empty.
  open_ = false;
  index_.clear();
  path_.clear();
  fileSize_ = 0;

  ReaderState state;
  // Opened at the end so that tellg gives the file size; the seek back to 0 comes before any read.
  state.stream.open(path, std::ios::binary | std::ios::ate);
  if (!state.stream) return false;
  const std::streamoff end = state.stream.tellg();
  if (end < static_cast<std::streamoff>(kHeaderSize)) return false;
  state.fileSize = static_cast<std::uint64_t>(end);
  state.stream.seekg(0);
  if (!state.stream) return false;

  if (!ensureBuffered(state, kHeaderSize)) return false;
  if (std::memcmp(state.buffer.data(), "TVP1", 4) != 0) return false;
  const std::uint32_t count = legacy::u32le(state.buffer.data() + 4);

  std::unordered_map<std::string, PackEntry, Fnv1aHash> index;
  std::uint64_t q = kHeaderSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!ensureBuffered(state, q + 2)) return false;
    const std::uint16_t nameLength = legacy::u16le(state.buffer.data() + q);
    if (nameLength == 0) return false;
    if (!ensureBuffered(state, q + nameLength + kRecordFixedSize)) return false;
    const std::uint8_t* record = state.buffer.data() + q;
    std::string name(reinterpret_cast<const char*>(record + 2), nameLength);
    const std::uint8_t* fields = record + 2 + nameLength;
    PackEntry entry;
    entry.offset = legacy::u32le(fields);
    entry.storedSize = legacy::u32le(fields + 4);
    entry.unpackedSize = legacy::u32le(fields + 8);
    entry.crc = legacy::u32le(fields + 12);
    entry.flags = fields[16];
    if (entry.unpackedSize > kPackMaxUnpackedSize) return false;
    // Summed in 64 bits, so a large offset plus size cannot wrap past the check.
    if (static_cast<std::uint64_t>(entry.offset) + entry.storedSize > state.fileSize) return false;
    index.try_emplace(std::move(name), entry);  // the first record of a name wins
    q += nameLength + kRecordFixedSize;
  }

  index_ = std::move(index);
  path_ = path;
  fileSize_ = state.fileSize;
  open_ = true;
  return true;
}

bool AssetPack::read(const std::string& name, std::vector<std::uint8_t>& out) const {
  out.clear();
  if (!open_) return false;
  const auto it = index_.find(normalizeName(name));
  if (it == index_.end()) return false;
  const PackEntry& entry = it->second;
  const bool compressed = entry.flags & kPackFlagCompressed;
  // An uncompressed entry must give the same stored and unpacked size, or it is refused before any
  // read.
  if (!compressed && entry.unpackedSize != entry.storedSize) return false;

  std::ifstream stream(path_, std::ios::binary);
  if (!stream) return false;
  stream.seekg(static_cast<std::streamoff>(entry.offset));
  if (!stream) return false;

  std::vector<std::uint8_t> temporary;
  // Compressed bytes go to a scratch buffer for inflating, while plain bytes are read straight
  // into out.
  std::vector<std::uint8_t>& stored = compressed ? temporary : out;
  stored.resize(entry.storedSize);
  if (entry.storedSize > 0) {
    stream.read(reinterpret_cast<char*>(stored.data()), static_cast<std::streamsize>(entry.storedSize));
    if (static_cast<std::uint64_t>(stream.gcount()) != entry.storedSize) {
      out.clear();
      return false;
    }
  }
  // Unscrambled from entry.offset, the bytes' absolute position, which matches the keys open used
  // for the index.
  scramblePackBytes(stored.data(), stored.size(), entry.offset);
  if (crc32(stored.data(), stored.size()) != entry.crc) {
    out.clear();
    return false;
  }
  if (!compressed) return true;

  // Inflating without error is not enough: the output must also have exactly unpackedSize bytes.
  if (!inflateZlib(temporary.data(), temporary.size(), out, entry.unpackedSize) ||
      out.size() != entry.unpackedSize) {
    out.clear();
    return false;
  }
  return true;
}

std::vector<std::string> AssetPack::list(const std::string& prefix) const {
  std::vector<std::string> names;
  if (!open_) return names;
  const std::string normalized = normalizeName(prefix);
  for (const auto& [name, entry] : index_) {
    if (name.compare(0, normalized.size(), normalized) == 0) names.push_back(name);
  }
  // Sorted because the hash map's order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

std::uint64_t AssetPack::estimateMemory() const {
  std::uint64_t bytes = path_.capacity();
  for (const auto& [name, entry] : index_) {
    // Each index node counts a fixed 68 bytes, and a name's own buffer is added only when its
    // capacity is 32 or more.
    bytes += 68;
    if (name.capacity() >= 32) bytes += name.capacity() + 1;
  }
  bytes += 8 * static_cast<std::uint64_t>(index_.bucket_count());
  return bytes;
}

}  // namespace tavrin
