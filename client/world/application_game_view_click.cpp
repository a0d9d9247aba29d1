// A press in the game view: a left click on an entity sends the click, a
// right click on an entity tells the server where it stands, and a right
// click anywhere else walks there.
#include "client/actors/actors_state.h"
#include "client/hud/targeting_state.h"
#include "client/net/game_session.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene.h"
#include "client/world/movement_state.h"
#include "client/world/walking.h"

namespace tavrin::core {
namespace {

constexpr int kClickSound = 408;

// The entity of the topmost pick rectangle holding the point: the list is
// searched from its last entry (drawn last, so on top) and the first
// rectangle holding the point decides, even when it names no entity.
int topmostPickAt(const std::vector<PickRect>& rects, int x, int y) {
  for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
    if (pointInRect(SDL_Rect{it->x, it->y, it->w, it->h}, x, y)) return static_cast<int>(it->entityId);
  }
  return 0;
}

}  // namespace

int Application::entityUnderPointer(int x, int y, int tileX, int tileY, bool otherActors,
                                    bool includeGroundItems) const {
  // What the world pass drew is picked first, so an actor gliding between
  // cells or standing taller than its cell is found where it is seen.
  int id = topmostPickAt(actors->actorPickRects, x, y);
  if (id == 0 && otherActors) id = topmostPickAt(actors->fallbackPickRects, x, y);
  if (id == 0) id = entityAtTile(tileX, tileY, includeGroundItems);
  return id;
}

bool Application::handleGameViewClick(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN) return false;
  const Uint8 button = event.button.button;
  if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT) return false;
  const int px = event.button.x;
  const int py = event.button.y;
  if (!pointInRect(kGameView, px, py)) return false;
  if (!session || !session->connected || !session->positionKnown || !movement->playerTileKnown || !mapData->mapFile || !camera) {
    return false;
  }
  const int tileX = (camera->x() - camera->shakeOffsetX() + px - kGameView.x) / kTileSize;
  const int tileY = (camera->y() - camera->shakeOffsetY() + py - kGameView.y) / kTileSize;

  if (button == SDL_BUTTON_LEFT) {
    const int id = entityUnderPointer(px, py, tileX, tileY, false, false);
    if (id != 0) {
      session->clickEntity(id);
      playSound(kClickSound);
      // The entity flashes, and becomes the remembered general target.
      combat->targetFlashId = static_cast<std::uint32_t>(id);
      combat->targetFlashTime = 0.0;
      targeting->generalTarget = static_cast<std::uint32_t>(id);
      targeting->generalTargetLostTime = 0.0;
      setTargetingMode(0);
      targeting->targetPulseClock = 0.0;
    }
    return true;
  }

  // A right click on an entity tells the server which cell it stands on.
  const int id = entityUnderPointer(px, py, tileX, tileY, true, true);
  if (id != 0) {
    const auto it = session->entities.find(static_cast<std::uint32_t>(id));
    if (it != session->entities.end()) {
      session->sendEntityTile(it->second.tileX, it->second.tileY);
      return true;
    }
  }
  std::vector<std::uint8_t> path = findPath(movement->playerTileX, movement->playerTileY, tileX, tileY);
  if (!path.empty()) {
    movement->walkPath = std::move(path);
    movement->pathTargetX = tileX;
    movement->pathTargetY = tileY;
  } else if (tileX != movement->playerTileX || tileY != movement->playerTileY) {
    movement->unreachableX = tileX;
    movement->unreachableY = tileY;
    movement->unreachableTimer = kUnreachableSeconds;
  }
  return true;
}

}  // namespace tavrin::core
