/*
 * Lays out a .dat archive in one pass: the record table comes first, with each entry's absolute
 * data offset, then every entry's bytes in the same order.
 */
#include "tests/support/legacy/dat_writer.h"

#include <algorithm>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {

std::vector<std::uint8_t> makeDatArchive(const std::vector<DatFileEntry>& entries, const DatWriteOptions& options) {
  const std::size_t records = entries.size() + (options.endRecord ? 1 : 0);
  // Data starts right after the count and all records: with entries of 10 and 5 bytes plus the end
  // record, records is 3, the offsets are 55 and 65, and the end record holds 70, the file size.
  std::size_t offset = 4 + 17 * records;
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, static_cast<std::uint32_t>(entries.size() + 1));
  for (const DatFileEntry& e : entries) {
    legacy::appendU32LE(out, static_cast<std::uint32_t>(offset));
    std::vector<std::uint8_t> name(13, 0);
    // Names are cut to 13 bytes and padded with NULs, so a 13-byte name has no terminating NUL.
    std::copy_n(e.name.begin(), std::min<std::size_t>(e.name.size(), 13), name.begin());
    legacy::appendBytes(out, name);
    offset += e.data.size();
  }
  if (options.endRecord) {
    legacy::appendU32LE(out, static_cast<std::uint32_t>(offset));
    legacy::appendFill(out, 13, 0);
  }
  for (const DatFileEntry& e : entries) legacy::appendBytes(out, e.data);
  return out;
}

void writeDatArchiveFile(const std::string& path, const std::vector<DatFileEntry>& entries,
                         const DatWriteOptions& options) {
  legacy::writeBytesToFile(path, makeDatArchive(entries, options));
}

}  // namespace tavrin::test
