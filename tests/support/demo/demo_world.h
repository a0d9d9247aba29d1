// The demo map: a meadow village with a cobbled square, four houses, dirt
// roads, a lake with a sandy shore, a forest edge along the top and left, a
// flower garden behind a fence and a walled ruin. Built cell by cell; the
// tiles and objects it uses are drawn into the banks as they are needed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/demo/demo_ground.h"
#include "tests/support/demo/tile_bank.h"
#include "tests/support/legacy/map_writer.h"

namespace tavrin::test::demo {

struct DemoWorld {
  int mapId = 7;
  std::string name = "Tavrin Meadow";
  int width = 60;
  int height = 45;
  int light = 0;
  int startX = 20;
  int startY = 15;
  std::vector<MapCellSpec> cells;                 // row-major
  std::vector<Ground> terrain;                    // row-major, what each cell is made of
  std::vector<std::optional<ObjectKey>> objects;  // row-major, what stands on it
  // Cells of the signposts: NPCs of the world file (tools/demo/world.txt)
  // wearing the signpost look, on bare cells closed to walking.
  std::vector<std::pair<int, int>> signposts;
};

// Passability value of a blocked cell.
inline constexpr std::uint16_t kBlocked = 1;

DemoWorld buildDemoWorld(TileBank& ground, ObjectBank& objects);
// The second map, where the world map's travel leads: a small harbour
// (map id 8), its tiles and objects drawn into the same banks.
DemoWorld buildHarbourWorld(TileBank& ground, ObjectBank& objects);

}  // namespace tavrin::test::demo
