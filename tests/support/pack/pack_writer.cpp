/*
 * Collects pack records and lays them out as a pack image. The image is the "TVP1" magic and a
 * record count, an index of records, and then the stored bytes, with the whole image scrambled as
 * the last step. add() fills a record from plain bytes, deflated when asked, while addRaw() takes
 * a record as given. build() derives any offset, stored size or CRC left unset.
 */
#include "tests/support/pack/pack_writer.h"

#include "client/assets/asset_pack.h"
#include "client/assets/crc32.h"
#include "client/assets/zlib_codec.h"
#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {

PackRecord& PackWriter::add(const std::string& name, const std::vector<std::uint8_t>& bytes, bool compress) {
  PackRecord record;
  record.name = name;
  // The unpacked size is measured before compression.
  record.unpackedSize = static_cast<std::uint32_t>(bytes.size());
  if (compress) {
    deflateZlib(bytes.data(), bytes.size(), record.stored);
    // Compressed records carry the compressed flag; uncompressed ones keep flags 0.
    record.flags = kPackFlagCompressed;
  } else {
    record.stored = bytes;
  }
  return addRaw(std::move(record));
}

PackRecord& PackWriter::add(const std::string& name, const std::string& bytes, bool compress) {
  return add(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), compress);
}

PackRecord& PackWriter::addRaw(PackRecord record) {
  records_.push_back(std::move(record));
  // The returned reference lets a test alter the record, but only until the next add, since
  // push_back may reallocate.
  return records_.back();
}

std::vector<std::uint8_t> PackWriter::build() const {
  // The index ends after the 8 header bytes plus, per record, 19 fixed bytes (u16 name length,
  // four u32 fields, one flag byte) and the name. For example, one record named "a" ends at 28.
  std::uint64_t indexEnd = 8;
  for (const PackRecord& r : records_) indexEnd += 19 + r.name.size();

  std::vector<std::uint8_t> image = {'T', 'V', 'P', '1'};
  image.reserve(static_cast<std::size_t>(indexEnd));
  legacy::appendU32LE(image, static_cast<std::uint32_t>(records_.size()));
  std::uint64_t dataOffset = indexEnd;
  for (const PackRecord& r : records_) {
    legacy::appendU16LE(image, static_cast<std::uint16_t>(r.name.size()));
    image.insert(image.end(), r.name.begin(), r.name.end());
    // By default the offset is where the record's bytes land. dataOffset advances by each stored
    // size whether or not an override is set, so an override does not shift later records.
    legacy::appendU32LE(image, r.offset.value_or(static_cast<std::uint32_t>(dataOffset)));
    legacy::appendU32LE(image, r.storedSize.value_or(static_cast<std::uint32_t>(r.stored.size())));
    legacy::appendU32LE(image, r.unpackedSize);
    // The default CRC is taken over the stored bytes, after any compression and before scrambling.
    legacy::appendU32LE(image, r.crc.value_or(crc32(r.stored.data(), r.stored.size())));
    image.push_back(r.flags);
    dataOffset += r.stored.size();
  }
  for (const PackRecord& r : records_) image.insert(image.end(), r.stored.begin(), r.stored.end());
  // Scrambles the whole image in place from position 0, the magic and index included.
  scramblePackBytes(image.data(), image.size(), 0);
  return image;
}

void PackWriter::write(const std::filesystem::path& path) const { legacy::writeBytesToFile(path.string(), build()); }

std::vector<std::uint8_t> unscramblePack(std::vector<std::uint8_t> image) {
  // The image is taken by value, so the caller's vector is left as it was.
  scramblePackBytes(image.data(), image.size(), 0);
  return image;
}

}  // namespace tavrin::test
