// Writes legacy .dat archives: u32 LE record count N, N records of 17 bytes
// {u32 LE absolute offset, 13-byte NUL-padded name}, then the entries' bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::test {

struct DatFileEntry {
  std::string name;  // at most 13 bytes are stored
  std::vector<std::uint8_t> data;
};

struct DatWriteOptions {
  // Write the closing record (offset = end of file, empty name) that real
  // archives carry; the reader never looks at it.
  bool endRecord = true;
};

std::vector<std::uint8_t> makeDatArchive(const std::vector<DatFileEntry>& entries, const DatWriteOptions& options = {});
void writeDatArchiveFile(const std::string& path, const std::vector<DatFileEntry>& entries,
                         const DatWriteOptions& options = {});

// Byte offset of table record i (its u32 offset field) in a written archive.
inline std::size_t datRecordOffset(std::size_t i) { return 4 + 17 * i; }

}  // namespace tavrin::test
