// The walk path's dots and the unreachable marker, drawn in the game view
// under the actors.
#include <SDL.h>

#include <exception>

#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/movement_state.h"
#include "client/world/walking.h"

namespace tavrin::core {
namespace {

// The dot texture `name`, created once; a failure is remembered and the
// texture is not tried again.
Texture* dotTexture(TextureCache& cache, const char* name, bool red, Texture*& texture, bool& failed) {
  // The pointer and the failure flag belong to the caller's state, so the cache is asked at most
  // once while they stay set. After a failure, nullptr comes back every frame.
  if (texture || failed) return texture;
  try {
    texture = &cache.create(name, 16, 16, pathDotPixels(red));
  } catch (const std::exception& e) {
    SDL_Log("Path dot texture %s could not be made: %s", name, e.what());
    failed = true;
  }
  return texture;
}

}  // namespace

void Application::renderPathDots() {
  // Either a path or a marker that is still timing out is enough to draw something.
  if (movement->walkPath.empty() && movement->unreachableTimer <= 0.0) return;
  if (!camera || !renderer || !textures) return;
  // This is the screen position of world pixel 0,0, shake included, so the dots move with the rest
  // of the world pass.
  const int originX = camera->shakeOffsetX() - camera->x();
  const int originY = camera->shakeOffsetY() - camera->y();

  if (movement->unreachableTimer > 0.0) {
    // The red marker is drawn first, so the green path dots cover it.
    if (Texture* red = dotTexture(*textures, "pathdotred16", true, movement->pathDotRedTexture, movement->pathDotRedFailed)) {
      const PathDot marker = unreachableMarkerDot(movement->unreachableX, movement->unreachableY, movement->unreachableTimer, originX, originY);
      // Frames where the fading marker is almost invisible are skipped.
      if (marker.alpha > 1) {
        renderer->drawScaledWithAlpha(*red, marker.x, marker.y, marker.size, marker.size, marker.alpha);
      }
    }
  }
  if (!movement->walkPath.empty()) {
    if (Texture* green = dotTexture(*textures, "pathdot16", false, movement->pathDotTexture, movement->pathDotFailed)) {
      for (const PathDot& dot : pathDotLayout(movement->playerTileX, movement->playerTileY, movement->walkPath, movement->pathClock, originX, originY)) {
        renderer->drawScaledWithAlpha(*green, dot.x, dot.y, dot.size, dot.size, dot.alpha);
      }
    }
  }
}

}  // namespace tavrin::core
