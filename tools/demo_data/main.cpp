// tavrin_demo_data: writes a demo installation - tile archives, palettes and
// tables, the character part data, effects, interface sounds, the demo
// map and the pixel font - into the folder given.
#include <cstdio>
#include <exception>
#include <string>

#include "tests/support/demo/demo_data.h"

// Exit codes are 2 for a usage error, 1 when writing the data throws a std::exception, and 0 after
// the summary is printed.
int main(int argc, char** argv) {
  // Exactly one non-empty argument is required. An empty folder name or a lone --help shows the
  // usage text and writes nothing.
  if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: tavrin_demo_data FOLDER\n"
                 "Writes the demo tile data, character parts, sounds and map into\n"
                 "FOLDER (a client installation folder): assets/data/tile.dat,\n"
                 "tile0.dat, tilec0.dat, char.dat with body0.dat and the other part\n"
                 "archives, efx.dat and efx0.dat, the image effects in assets/effects,\n"
                 "snd.dat, assets/audio/sfx_*.wav, demo/world/map.bin and\n"
                 "map.txt, and the pixel font assets/fonts/tavrin_pixel.ttf (copied\n"
                 "from Debian's fonts-routed-gothic package, which must be installed).\n");
    return 2;
  }
  try {
    const auto summary = tavrin::test::demo::writeDemoData(argv[1]);
    // Each file named in the summary goes to standard output on its own line, before the line with
    // the counts and the map size.
    for (const std::string& file : summary.files) std::printf("%s\n", file.c_str());
    std::printf("%d ground tiles, %d object tiles, %d objects, map %dx%d\n", summary.groundTiles, summary.objectTiles,
                summary.objects, summary.world.width, summary.world.height);
  } catch (const std::exception& e) {
    // A std::exception thrown by writeDemoData is reported here with the program name in front.
    std::fprintf(stderr, "tavrin_demo_data: %s\n", e.what());
    return 1;
  }
  return 0;
}
