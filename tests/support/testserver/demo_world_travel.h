// The travel statements of the demo world file (listed in
// demo_world_file.h): the world map, its places and the signposts that
// offer it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

// A destination of the world map: a point on its picture and a map
// description (looked up in the folder of the world's own map
// description); the traveller arrives on that map's start cell.
struct DemoPlace {
  std::string name;
  int x = 0;
  int y = 0;
  std::string map;
};

// A clickable entity that offers the world map; on the world's own map
// unless `map` names a place's map description.
struct DemoSignpost {
  WorldEntity entity;
  std::string map;
};

struct DemoTravel {
  std::string worldMapName;  // the picture key; empty: no world map
  std::vector<DemoPlace> places;
  std::vector<DemoSignpost> signposts;
};

enum class TravelStatement { NotOne, Read, Failed };

// Reads the statement `words` (the first word names it) into `travel`;
// NotOne when it is no travel statement. `error` says why it failed.
TravelStatement readTravelStatement(const std::vector<std::string>& words, DemoTravel& travel, std::string& error);
// After the last line: places and signposts need the world map and the
// other way round; a signpost's map must be a place's.
bool finishTravel(const DemoTravel& travel, std::string& error);

}  // namespace tavrin::test
