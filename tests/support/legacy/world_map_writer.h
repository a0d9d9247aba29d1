// Writes the world map archive: a picture "<name>.epf" (one frame) and its
// palette "<name>.pal" per world map, in one .dat archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test {

struct WorldMapPicture {
  std::string name;  // the entries are name + ".epf" and name + ".pal"
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // width * height palette indices, row-major
  PaletteSpec palette;
};

// The two entries of one picture.
std::vector<DatFileEntry> worldMapEntries(const WorldMapPicture& picture);
// A w x h picture of one palette index, with the ramp palette of `seed`.
WorldMapPicture plainWorldMapPicture(const std::string& name, int width, int height, std::uint8_t index,
                                     std::uint8_t seed = 3);

}  // namespace tavrin::test
