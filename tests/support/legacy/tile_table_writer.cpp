/*
 * Builds the byte images of the palette table and the object table. Each is a u32 little-endian
 * count followed by its records, written with the byte builder's little-endian appenders.
 */
#include "tests/support/legacy/tile_table_writer.h"

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {

std::vector<std::uint8_t> makePaletteTable(const std::vector<std::uint16_t>& values) {
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, static_cast<std::uint32_t>(values.size()));
  for (std::uint16_t v : values) legacy::appendU16LE(out, v);
  return out;
}

std::vector<std::uint8_t> makeObjectTable(const std::vector<ObjectRecordSpec>& objects) {
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, static_cast<std::uint32_t>(objects.size()));
  for (std::size_t j = 0; j < objects.size(); ++j) {
    const ObjectRecordSpec& o = objects[j];
    // The tile count goes in as a single byte, the low 8 bits of the vector's size.
    out.push_back(static_cast<std::uint8_t>(o.tiles.size()));
    if (j == 0) {
      // Object 0 keeps only the low byte of its first tile. An empty tile list still writes one 0
      // byte, so its record is {0, 0, trailer}.
      out.push_back(o.tiles.empty() ? 0 : static_cast<std::uint8_t>(o.tiles[0] & 0xFF));
    } else {
      for (std::uint16_t t : o.tiles) legacy::appendU16LE(out, t);
    }
    // Every record, object 0 included, closes with its 6 trailer bytes.
    out.insert(out.end(), o.trailer.begin(), o.trailer.end());
  }
  return out;
}

}  // namespace tavrin::test
