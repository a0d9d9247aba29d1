// The map scene and the world pass: per-cell pictures, tile textures, colours
// and thumbnails, the streaming queue, the draw records and where the local
// player was drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "client/actors/actor_records.h"
#include "client/net/session_records.h"
#include "client/render/texture.h"
#include "client/world/map_scene.h"
#include "client/world/see_through.h"

namespace tavrin::core {

struct DrawRecord {
  double key = 0.0;
  bool object = false;
  int objectRow = -1;
  const Texture* texture = nullptr;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool localPlayer = false;
  const net::SessionEntity* entity = nullptr;
  const MobEffect* mobEffect = nullptr;
};

struct MapSceneState {
  std::vector<Texture*> cellTextures;
  std::vector<std::vector<ObjectSlice>> objectSlices;
  std::unordered_map<int, Texture*> groundTileTextures;
  std::unordered_map<int, ObjectTileInfo> objectTileTextures;
  GroundColourMap groundTileColours;
  ObjectColourMap objectTileColours;
  GroundThumbnailMap groundThumbnails;
  ObjectThumbnailMap objectThumbnails;
  std::uint64_t thumbnailBytes = 0;
  Texture* playerMarkerTexture = nullptr;
  std::deque<SceneRowRange> sceneQueue;
  double missingTileTimer = 0.0;
  SDL_Rect missingTileRect{-1, -1, -1, -1};  // x0, y0, x1, y1 of the last rescan; -1: none
  int missingTileRepeats = 0;
  double sceneBuildMs = 0.0;
  std::vector<DrawRecord> drawRecords;  // emptied, not freed, every frame
  // Where the local player was drawn in this frame's pass (view
  // coordinates): its sprite rectangle and foot point, written by its
  // drawing or the marker that stands in for it. Cleared before each pass;
  // the see-through strips, the light and the overhead labels read them.
  SDL_Rect selfRect{0, 0, 0, 0};
  int selfFootX = 0;
  int selfFootY = 0;
  bool selfRectValid = false;
  std::vector<SeeThroughStrip> seeThroughStrips;  // reused for every slice
};

}  // namespace tavrin::core
