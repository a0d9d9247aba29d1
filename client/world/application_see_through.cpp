// The world pass's drawing of one map object slice: whole and opaque, whole
// at the see-through option's alpha, or in strips fading around the local
// player's feet when the slice stands in front of the player.
#include <cmath>

#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "client/world/see_through.h"

namespace tavrin::core {
namespace {

constexpr int kTilePixels = 48;
constexpr int kOptionAlpha = 130;    // every slice while the see-through option is on
constexpr int kFadeRadius = 100;     // the faded ellipse's radii around the feet
constexpr int kFadeMinAlpha = 100;   // the alpha of its innermost ring is a little above this
constexpr int kFadeRowStep = 8;      // rows per band of strips

}  // namespace

void Application::drawObjectSlice(const DrawRecord& r) {
  if (!renderer || !r.texture) return;
  if (options[kOptionSeeThrough]) {
    renderer->drawWithAlpha(*r.texture, r.x, r.y, kOptionAlpha);
    return;
  }
  const SeeThroughRect rect{r.x, r.y, r.w, r.h};
  const int playerRow = static_cast<int>(std::floor(movement->playerPixelY)) / kTilePixels;
  if (!seeThroughApplies(rect, mapScene->selfRectValid, mapScene->selfFootX, mapScene->selfFootY, r.objectRow, playerRow, kFadeRadius)) {
    renderer->draw(*r.texture, r.x, r.y);
    return;
  }
  buildSeeThroughStrips(mapScene->seeThroughStrips, rect, SeeThroughFocus{mapScene->selfFootX, mapScene->selfFootY, kFadeRadius, kFadeRadius},
                        kFadeMinAlpha, kFadeRowStep);
  for (const SeeThroughStrip& s : mapScene->seeThroughStrips) {
    const SDL_Rect src{s.x0 - r.x, s.y - r.y, s.x1 - s.x0, s.height};
    const SDL_Rect dst{s.x0, s.y, s.x1 - s.x0, s.height};
    if (s.alpha < 255) {
      renderer->copyWithAlpha(*r.texture, &src, &dst, s.alpha);
    } else {
      renderer->copy(*r.texture, &src, &dst);
    }
  }
}

}  // namespace tavrin::core
