// The minimap panel, its picture of the current map, the remembered NPCs and
// the full map window.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "client/render/color.h"
#include "client/render/texture.h"
#include "client/world/map_scene.h"

namespace tavrin::core {

// A remembered NPC's cell position and name.
struct KnownNpc {
  int x = 0;
  int y = 0;
  std::string name;
};

struct MinimapState {
  bool minimapOpen = true;
  // The defaults index the panel tables: zoom 2 is a 6-pixel cell, and opacity 1 is 75 percent.
  int minimapMode = 0;
  int minimapZoom = 2;
  int minimapOpacity = 1;
  bool minimapDirty = false;
  double minimapRebuildTimer = 0.0;
  // NPCs stored under two integer keys, so one entry can be replaced or erased without touching
  // the rest.
  std::unordered_map<int, std::unordered_map<int, KnownNpc>> knownNpcs;
  // A raw pointer that is null until a picture has been set.
  Texture* minimapTexture = nullptr;
  int minimapImageWidth = 0;
  int minimapImageHeight = 0;
  int minimapMapWidth = 0;
  int minimapMapHeight = 0;
  // Starts at 1 instead of 0.
  int minimapCellPixels = 1;
  // Starts at -1, with no map recorded.
  int minimapMapId = -1;
  bool minimapFailed = false;
  // Thumbnail caches, with minimapScaledCellSize recording a cell size beside them.
  GroundThumbnailMap minimapGroundScaled;
  ObjectThumbnailMap minimapObjectScaled;
  int minimapScaledCellSize = 0;
  bool minimapFolderCreated = false;
  // The rectangles start without area, and rectHit never matches such a rectangle, so they hit
  // nothing until they are filled in.
  SDL_Rect minimapToggleRect{0, 0, 0, 0};
  SDL_Rect minimapPanelRect{0, 0, 0, 0};
  SDL_Rect minimapFullButton{0, 0, 0, 0};
  SDL_Rect minimapOpacityButton{0, 0, 0, 0};
  SDL_Rect minimapModeButton{0, 0, 0, 0};
  SDL_Rect minimapZoomOutButton{0, 0, 0, 0};
  SDL_Rect minimapZoomInButton{0, 0, 0, 0};
  bool fullMapOpen = false;
  SDL_Rect fullMapPlateRect{0, 0, 0, 0};
  SDL_Rect fullMapOkRect{0, 0, 0, 0};
  // Raw pointers that start null, with fullMapArtTried as a flag beside them.
  Texture* fullMapBackTexture = nullptr;   // "fullmap_back"
  Texture* fullMapPlateTexture = nullptr;  // "fullmap_plate"
  bool fullMapArtTried = false;
  bool fullMapHover = false;  // the mouse was over the picture at the last draw
  // The hovered cell, with its name and dot colour in the next fields.
  int fullMapHoverX = 0;
  int fullMapHoverY = 0;
  std::string fullMapHoverName;
  Color fullMapHoverColour = 0;
  // -1 until a mouse position is stored.
  int fullMapMouseX = -1;
  int fullMapMouseY = -1;
};

}  // namespace tavrin::core
