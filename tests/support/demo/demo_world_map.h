// The demo's world map: the picture of the lake country in wm.dat (the
// lake and its village, forests, hills, the coast with the harbour and the
// road between them), and the destination symbols WMSYMBOL.epf with their
// palette SORVAT.PAL for the interface archive bint2.dat. Drawn by code.
#pragma once

#include <vector>

#include "tests/support/legacy/dat_writer.h"

namespace tavrin::test::demo {

// The picture's key in the world map record and the points of its places.
inline constexpr const char* kDemoWorldMapName = "lake";
inline constexpr int kDemoWorldMapWidth = 720;
inline constexpr int kDemoWorldMapHeight = 480;
inline constexpr int kDemoVillageX = 230;
inline constexpr int kDemoVillageY = 270;
inline constexpr int kDemoHarbourX = 560;
inline constexpr int kDemoHarbourY = 170;

// "lake.epf" and "lake.pal".
std::vector<DatFileEntry> demoWorldMapEntries();
// "WMSYMBOL.epf" (frame 0 the normal symbol, frame 1 the highlighted one)
// and "SORVAT.PAL".
std::vector<DatFileEntry> demoWorldMapSymbolEntries();

}  // namespace tavrin::test::demo
