// The current map, its cache file and the map data requests.
#pragma once

#include <deque>
#include <memory>

#include "client/assets/map_file.h"
#include "client/world/map_requests.h"

namespace tavrin::core {

struct MapDataState {
  std::unique_ptr<MapFile> mapFile;
  int currentMapId = -1;
  bool mapChanged = false;
  double mapAutosaveTimer = 0.0;
  std::deque<MapBlockRequest> mapRequestQueue;
  int mapRequestCentreX = 0;
  int mapRequestCentreY = 0;
  bool mapRequested = false;
  // A refresh request could not be sent at the last map change; the view is
  // dimmed while waiting for map data after a refresh.
  bool refreshWanted = false;
  bool refreshPending = false;
  double refreshTimeout = 0.0;
};

}  // namespace tavrin::core
