// The cutscene player's state: the loaded cutscene with its textures, the
// running clock and how the server asked for it to be shown.
#pragma once

#include <SDL.h>

#include <vector>

#include "client/render/texture.h"
#include "client/world/cutscene.h"

namespace tavrin::core {

struct CutscenePlayer {
  bool playing = false;
  int seenCounter = 0;  // the last session cutscene counter taken over
  Cutscene cutscene;
  std::vector<Texture*> textures;  // "cutscene_<id>_<still>", owned by the texture cache
  std::vector<int> widths;
  std::vector<int> heights;
  std::vector<int> fittedHeights;  // per still, its height with its width fitted to the box
  double time = 0.0;               // seconds since the start
  bool skippable = true;
  int opacity = 100;  // percent, 1..100
  int size = 100;     // percent of the canvas, 10..100
  int loadedId = 0;
};

// The box of a cutscene shown at `sizePercent` of the 1280x720 canvas,
// centred, at least 16x16.
SDL_Rect cutsceneBox(int sizePercent);

// A cutscene plays at full size and full opacity: it holds back the
// player's input.
bool cutsceneCoversScreen(const CutscenePlayer& player);

// The cutscene ends where it stands: at its end, or with the session that
// asked for it.
void stopCutscene(CutscenePlayer& player);

}  // namespace tavrin::core
