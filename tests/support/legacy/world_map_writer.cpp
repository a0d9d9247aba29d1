/*
 * Turns a world map picture into its two archive entries, a one-frame EPF sprite and its palette
 * file. It also builds a test picture that is filled with a single index.
 */
#include "tests/support/legacy/world_map_writer.h"

namespace tavrin::test {

std::vector<DatFileEntry> worldMapEntries(const WorldMapPicture& picture) {
  return {
      {picture.name + ".epf", makeEpfSprite({epfFrame(0, 0, picture.width, picture.height, picture.indices)})},
      {picture.name + ".pal", makePaletteFile(picture.palette)},
  };
}

WorldMapPicture plainWorldMapPicture(const std::string& name, int width, int height, std::uint8_t index,
                                     std::uint8_t seed) {
  WorldMapPicture picture;
  picture.name = name;
  picture.width = width;
  picture.height = height;
  // Every one of the width*height pixels gets the same index, and the sizes are widened before
  // multiplying. For example, 640x480 gives 307200 entries.
  picture.indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), index);
  picture.palette = rampPalette(seed);
  return picture;
}

}  // namespace tavrin::test
