/*
 * Serialises a map grid as big-endian u16 width and height, then three big-endian u16 fields per
 * cell, substituting a zeroed cell for every index past the end of `cells`.
 */
#include "tests/support/legacy/map_writer.h"

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {

std::vector<std::uint8_t> makeMapGrid(std::uint16_t width, std::uint16_t height,
                                      const std::vector<MapCellSpec>& cells) {
  std::vector<std::uint8_t> out;
  legacy::appendU16BE(out, width);
  legacy::appendU16BE(out, height);
  // The product is taken in size_t, so even 65535 x 65535 does not overflow; width 3 and height 2
  // give 6 cells, 36 bytes after the 4-byte header.
  const std::size_t count = std::size_t{width} * height;
  for (std::size_t i = 0; i < count; ++i) {
    const MapCellSpec c = i < cells.size() ? cells[i] : MapCellSpec{};
    legacy::appendU16BE(out, c.ground);
    legacy::appendU16BE(out, c.passability);
    legacy::appendU16BE(out, c.object);
  }
  return out;
}

}  // namespace tavrin::test
