// The per-frame and cached records of the actor drawing: pick rectangles and
// label anchors, monster-sprite effects, the overhead label and health bar
// state, speech bubbles and the cache of monster and mount frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/fnv1a.h"
#include "client/render/color.h"
#include "client/render/texture.h"
#include "client/render/texture_trim.h"

namespace tavrin {

// The hit rectangle of an entity drawn this frame, in canvas coordinates
// (the game view's offset included).
struct PickRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  std::uint32_t entityId = 0;
};

// The top of an actor's sprite this frame, in view coordinates; `settled`
// is false while an action animation plays.
struct LabelAnchor {
  std::uint32_t entityId = 0;
  int y = 0;
  bool settled = true;
};

// A short monster-sprite animation placed on a tile centre.
struct MobEffect {
  int monster = 0;
  int dye = 0;
  int facing = 2;
  double x = 0.0;
  double y = 0.0;
  int frame = 0;
  double ms = 0.0;
};

// The height above the feet at which a label or bar stays put while the
// sprite top jitters (see updateSteadyOffset).
struct SteadyHeight {
  int offset = 0;
  bool offsetSet = false;
  bool settledOffsetSet = false;
};

struct HealthBarState {
  int targetPercent = 100;
  double shownPercent = 100.0;
  double ageSeconds = 0.0;
  SteadyHeight height;
};

struct LabelCacheEntry {
  std::string text;
  Color colour = 0;
  std::optional<Texture> textTexture;     // the name in its colour
  std::optional<Texture> outlineTexture;  // the same text in black
  int width = 0;
  int height = 0;
  SteadyHeight steady;
};

// A timed bubble over a speaker, its lines already rendered.
struct SpeechBubble {
  std::string text;
  double secondsLeft = 0.0;
  std::vector<Texture> lineTextures;
  int lineSkip = 0;
  int width = 0;  // widest line, canvas pixels
  Color textColour = 0;
  Color fillColour = 0;
  std::uint64_t serial = 0;
  int placedBelow = 0;  // 0 above the speaker, 1 below
  bool placementDecided = false;
};

// Monster and mount frames by key; the textures belong to the texture cache.
using ActorTextureCache = std::unordered_map<std::string, ActorSprite, Fnv1aHash>;

}  // namespace tavrin
