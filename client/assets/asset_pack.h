// Reader of the packed asset file: one scrambled file holding named entries
// of the client's own art, sounds, scripts and text data, each checked by a
// CRC-32 and optionally stored as a zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/fnv1a.h"

namespace tavrin {

// Where the client looks for its packed asset file.
inline constexpr const char* kAssetPackPath = "assets/tavrin.tvp";

// Largest unpacked size of one entry (64 MiB).
inline constexpr std::uint32_t kPackMaxUnpackedSize = 0x4000000;

// Entry flag: the stored bytes are a zlib stream.
inline constexpr std::uint8_t kPackFlagCompressed = 0x01;

// Key byte XORed over the byte at absolute file position `position`.
std::uint8_t packScrambleKey(std::uint64_t position);

// XORs the key bytes over `size` bytes that sit at `position` in the file.
// Scrambling and unscrambling are the same operation.
void scramblePackBytes(std::uint8_t* data, std::size_t size, std::uint64_t position);

struct PackEntry {
  std::uint32_t offset = 0;        // absolute file offset of the stored bytes
  std::uint32_t storedSize = 0;
  std::uint32_t unpackedSize = 0;
  std::uint32_t crc = 0;           // CRC-32 of the unscrambled stored bytes
  std::uint8_t flags = 0;          // bit 0: zlib stream
};

class AssetPack {
 public:
  // Read-ahead state of open(): a growing buffer of unscrambled bytes from
  // the start of the file.
  struct ReaderState {
    std::ifstream stream;
    std::uint64_t fileSize = 0;
    std::vector<std::uint8_t> buffer;
  };

  AssetPack() = default;

  // Reads the index of `path`. Any fault (no file, bad magic, a bad record)
  // leaves the pack closed and empty, whatever was open before.
  bool open(const std::string& path);

  // The named entry's bytes, unscrambled, checked and unpacked. False (and
  // `out` empty) when the pack is closed, the entry is absent or damaged.
  bool read(const std::string& name, std::vector<std::uint8_t>& out) const;

  // Stored names beginning with the normalised prefix, in byte order.
  std::vector<std::string> list(const std::string& prefix) const;

  // '\' becomes '/', then one leading "assets/" is removed.
  static std::string normalizeName(const std::string& name);

  // Bytes held by the reader (path, index nodes and names, buckets).
  std::uint64_t estimateMemory() const;

  // Makes sure `state.buffer` holds the first `count` bytes of the file.
  static bool ensureBuffered(ReaderState& state, std::uint64_t count);

  bool isOpen() const { return open_; }
  std::size_t entryCount() const { return index_.size(); }
  const std::string& path() const { return path_; }
  std::uint64_t fileSize() const { return fileSize_; }

 private:
  std::string path_;
  std::uint64_t fileSize_ = 0;
  std::unordered_map<std::string, PackEntry, Fnv1aHash> index_;
  bool open_ = false;
};

}  // namespace tavrin
