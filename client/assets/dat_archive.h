// Legacy .dat archive: a table of named entries followed by their bytes.
//
// Layout (little-endian): u32 record count N (0 is invalid), then N records
// of 17 bytes {u32 absolute offset, 13-byte name up to the first NUL}.
// Records 0..N-2 name the entries; each entry runs to the next record's
// offset, the last one read to the end of the file. Record N-1 is never read.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/byte_span.h"
#include "platform/mapped_file.h"

namespace tavrin {

// Sums over all live archives of their mapped and heap-held bytes.
extern std::atomic<std::int64_t> datArchiveMappedBytes;
extern std::atomic<std::int64_t> datArchiveHeapBytes;

struct DatEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

// How an archive gets its bytes. `MapOrRead` maps the file and reads it
// whole only when mapping is impossible; `ReadWhole` always reads it whole.
enum class DatLoadMode { MapOrRead, ReadWhole };

class DatArchive {
 public:
  // Opens, maps (or reads) and parses the archive. Throws std::runtime_error
  // with a text beginning "DatArchive: ". When `path` does not exist, a file
  // whose name differs only in the case of A-Z is opened instead.
  explicit DatArchive(const std::string& path, DatLoadMode mode = DatLoadMode::MapOrRead);
  DatArchive(const DatArchive&) = delete;
  DatArchive& operator=(const DatArchive&) = delete;
  DatArchive(DatArchive&&) = delete;
  DatArchive& operator=(DatArchive&&) = delete;
  ~DatArchive();

  // Exact-case lookup; throws std::runtime_error for a missing name.
  ByteSpan entry(const std::string& name) const;
  bool contains(const std::string& name) const;
  // All entry names, in no defined order.
  std::vector<std::string> names() const;

  // Bytes held by the file mapping (the file size), else 0.
  std::uint64_t mappedBytes() const { return mappedBytes_; }
  // Bytes held by the whole-file buffer when mapping was not used, else 0.
  std::uint64_t heapBytes() const { return heapBytes_; }

 private:
  void readWholeFile(const std::string& openPath, const std::string& path);
  void parseTableOfContents(const std::string& path);
  void unmap();

  platform::MappedFile view_;
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* data_ = nullptr;
  std::uint64_t dataSize_ = 0;
  std::uint64_t mappedBytes_ = 0;
  std::uint64_t heapBytes_ = 0;
  std::unordered_map<std::string, DatEntry> index_;
};

}  // namespace tavrin
