// Writer of packed asset files for tests and demo data: index records, CRC,
// optional zlib compression with our own encoder, and the scrambling.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::test {

// One entry as it goes into the file. `stored` holds the bytes as stored
// (already compressed when the flag says so), before scrambling. The
// optional fields are computed by build() unless set, so a test can write a
// damaged record on purpose.
struct PackRecord {
  std::string name;
  std::vector<std::uint8_t> stored;
  std::uint32_t unpackedSize = 0;
  std::uint8_t flags = 0;
  std::optional<std::uint32_t> offset;
  std::optional<std::uint32_t> storedSize;
  std::optional<std::uint32_t> crc;
};

class PackWriter {
 public:
  // Adds an entry of `bytes`, stored as a zlib stream when `compress`.
  PackRecord& add(const std::string& name, const std::vector<std::uint8_t>& bytes, bool compress = false);
  PackRecord& add(const std::string& name, const std::string& bytes, bool compress = false);
  // Adds a record as given.
  PackRecord& addRaw(PackRecord record);

  std::vector<PackRecord>& records() { return records_; }

  // The file image: "TVP1", the count, the index records, then each
  // record's stored bytes in record order; every byte scrambled by its
  // position.
  std::vector<std::uint8_t> build() const;
  // build() written to `path`; throws std::runtime_error when it cannot.
  void write(const std::filesystem::path& path) const;

 private:
  std::vector<PackRecord> records_;
};

// The unscrambled form of a file image (scrambling is its own inverse).
std::vector<std::uint8_t> unscramblePack(std::vector<std::uint8_t> image);

}  // namespace tavrin::test
