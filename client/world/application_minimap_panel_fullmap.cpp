// The full map window: the whole minimap picture fitted into a plate, with
// the map name, the coordinates of the hovered cell, a hover label for the
// nearest marker and an OK button.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>

#include "client/assets/ui_archive_set.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/window_art_state.h"
#include "client/windows/window_kit.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_panel.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

constexpr const char* kDataFolder = "assets/data";
constexpr Color kPlateText = 0xff12283eu;
constexpr Color kOwnDot = 0xff78f0ffu;

// One frame of a UI sprite as the cached texture `key`; null when the frame
// has no pixels or the texture cannot be made.
Texture* loadFullMapFrameTexture(Application& app, const std::string& epf, const std::string& palette, int frame,
                                 const std::string& key) {
  return app.loadUiFrameTexture(key, epf, frame, palette);
}

}  // namespace

// Loads the backdrop, the name plate and the OK button art. fullMapArtTried is set before any
// check, so a missing texture cache or an archive set that throws on opening is not retried on
// later calls, and renderFullMap falls back to plain boxes.
void Application::loadFullMapArt() {
  if (minimap->fullMapArtTried) return;
  minimap->fullMapArtTried = true;
  if (!textures) return;
  if (!uiArchives) {
    try {
      uiArchives = std::make_unique<UiArchiveSet>(kDataFolder);
    } catch (const std::exception&) {
      return;
    }
  }
  minimap->fullMapBackTexture = loadFullMapFrameTexture(*this, "mmapback.epf", "mmapback.pal", 0, "fullmap_back");
  minimap->fullMapPlateTexture = loadFullMapFrameTexture(*this, "mapname.epf", "option.pal", 0, "fullmap_plate");
  // The OK button shares the first NPC button art slot. It is reloaded only when every state
  // texture is null, so art already loaded for the NPC windows is reused.
  ButtonArt& ok = windowArt->npcButtonArt[0];
  if (std::all_of(ok.states.begin(), ok.states.end(), [](const Texture* t) { return t == nullptr; })) {
    ok = loadNpcButtonArt(*this, 0);
  }
  // Only a missing backdrop is logged; a missing name plate just leaves the two text plates
  // without art.
  if (!minimap->fullMapBackTexture) {
    SDL_Log("Milestone 322: mmapback.epf missing from bint2.dat - the full map will be drawn on a plain plate");
  }
}

// Draws the dimmed screen, the backdrop plate, the name and coordinate plates, the OK button and
// then the minimap picture with its markers. The plate and OK rects, the mouse position and the
// hover fields it uses are written into minimap state on each call.
void Application::renderFullMap() {
  if (!minimap->fullMapOpen || !renderer) return;
  loadFullMapArt();
  renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, 0x6e000000u);
  minimap->fullMapPlateRect = kFullMapPlateRect;
  if (minimap->fullMapBackTexture) {
    renderer->drawScaled(*minimap->fullMapBackTexture, minimap->fullMapPlateRect.x, minimap->fullMapPlateRect.y, minimap->fullMapPlateRect.w,
                         minimap->fullMapPlateRect.h);
  } else {
    drawRoundedBox(minimap->fullMapPlateRect, 8, 0xfa5496c6u, 0xff0c263eu);
  }

  const SDL_Rect& namePlate = kFullMapNamePlate;
  if (minimap->fullMapPlateTexture) {
    renderer->drawScaled(*minimap->fullMapPlateTexture, namePlate.x, namePlate.y, namePlate.w, namePlate.h);
  }
  if (session && session->mapInfoValid && !session->mapName.empty()) {
    drawTextInRect(session->mapName, namePlate, kPlateText, 1, true, false);
  }

  const SDL_Rect& coordPlate = kFullMapCoordPlate;
  if (minimap->fullMapPlateTexture) {
    renderer->drawScaled(*minimap->fullMapPlateTexture, coordPlate.x, coordPlate.y, coordPlate.w, coordPlate.h);
  }
  // Player cell from pixel position at 48 pixels per cell: a player at pixel (100, 250) stands on
  // cell (2, 5).
  const int playerCellX = static_cast<int>(movement->playerPixelX / 48.0);
  const int playerCellY = static_cast<int>(movement->playerPixelY / 48.0);
  char coords[64];
  // While the mouse is over the picture the plate shows the hovered cell, otherwise the player's
  // own cell.
  std::snprintf(coords, sizeof coords, "X: %d   Y: %d", minimap->fullMapHover ? minimap->fullMapHoverX : playerCellX,
                minimap->fullMapHover ? minimap->fullMapHoverY : playerCellY);
  drawTextInRect(coords, coordPlate, kPlateText, 1, true, false);

  minimap->fullMapOkRect = kFullMapOkRect;
  if (Texture* ok = windowArt->npcButtonArt[0].states[0]) {
    renderer->drawScaled(*ok, minimap->fullMapOkRect.x, minimap->fullMapOkRect.y, minimap->fullMapOkRect.w, minimap->fullMapOkRect.h);
  } else {
    drawRoundedBox(minimap->fullMapOkRect, 3, 0xff5496c6u, 0xff123250u);
    drawTextInRect("OK", minimap->fullMapOkRect, kPlateText, 1, false, false);
  }

  const int w = minimap->minimapMapWidth;
  const int h = minimap->minimapMapHeight;
  // Without a minimap texture, or with any zero size, the hover state is cleared so no label or
  // cell from an earlier frame survives, and only a waiting message is drawn.
  if (!minimap->minimapTexture || minimap->minimapImageWidth <= 0 || minimap->minimapImageHeight <= 0 || w <= 0 || h <= 0) {
    minimap->fullMapHover = false;
    minimap->fullMapHoverName.clear();
    drawTextInRect("The map has not arrived yet.", kFullMapArea, kPlateText, 1, false, false);
    return;
  }
  const SDL_Rect picture = fullMapPictureRect(minimap->minimapImageWidth, minimap->minimapImageHeight);
  renderer->fillRect(picture.x, picture.y, picture.w, picture.h, 0x96000000u);
  renderer->copy(*minimap->minimapTexture, nullptr, &picture);

  // Cell-to-pixel mapping for the fitted picture, shared by every marker and hover test below.
  const MapMapping mapping{picture.x, picture.y, picture.w, w, picture.h, h};
  const int dotSize = fullMapDotSize(picture.w, w);
  // Pulse phase in radians, at 1.15 cycles per unit of uiClock.
  const double phase = uiClock * 1.15 * 2.0 * std::numbers::pi;

  minimap->fullMapMouseX = mouseX;
  minimap->fullMapMouseY = mouseY;
  minimap->fullMapHover = false;
  minimap->fullMapHoverName.clear();
  // Outside the picture fullMapHoverX and fullMapHoverY keep their old values, but fullMapHover
  // stays false, so the coordinate plate and the hover pick ignore them.
  if (rectHit(picture, mouseX, mouseY)) {
    minimap->fullMapHoverX = fullMapSpanIndex(mouseX, picture.x, picture.w, w);
    minimap->fullMapHoverY = fullMapSpanIndex(mouseY, picture.y, picture.h, h);
    minimap->fullMapHover = true;
  }

  // Known NPC dots are drawn first so live entity markers and the own dot cover them.
  drawKnownNpcDots(mapping, dotSize, picture, 0x825adc3cu);

  // Squared pick radius: a marker is a candidate only within dotSize / 2 + 5 pixels of the mouse,
  // so a dotSize of 6 gives 8 pixels and best = 64. Each match lowers best, so the nearest marker
  // wins, and because the test is <=, a later marker at the same distance replaces an earlier one.
  long long best = static_cast<long long>(dotSize / 2 + 5) * (dotSize / 2 + 5);
  const auto drawFullMapMarker = [&](int cx, int cy, Color colour, bool own) {
    // Cells outside the map draw nothing.
    if (cx < 0 || cx >= w || cy < 0 || cy >= h) return;
    // p swings between 0 and 1; the own dot is offset by pi so it brightens while the others dim.
    // grow rounds to 0, 1 or 2, giving an outer size of dotSize + 2 to dotSize + 6 and a ring
    // alpha from 54 (p = 0) to 120 (p = 1).
    const double p = 0.5 + 0.5 * std::sin(phase + (own ? std::numbers::pi : 0.0));
    const int grow = static_cast<int>(std::lround(2.0 * p));
    const SDL_Point c = mapCellCentre(mapping, cx, cy);
    drawMapDot(c.x, c.y, dotSize, dotSize + 2 + 2 * grow, colour,
               static_cast<std::uint8_t>(static_cast<int>((0.45 + 0.55 * p) * 120.0)));
  };
  const auto pickFullMapHover = [&](int cx, int cy, const std::string& name, Color colour) {
    // Nameless markers, or any marker while the mouse is off the picture, never take the label.
    if (!minimap->fullMapHover || name.empty()) return;
    const SDL_Point c = mapCellCentre(mapping, cx, cy);
    const long long dx = c.x - mouseX;
    const long long dy = c.y - mouseY;
    const long long d2 = dx * dx + dy * dy;
    if (d2 <= best) {
      best = d2;
      minimap->fullMapHoverName = name;
      minimap->fullMapHoverColour = colour;
    }
  };
  if (session) {
    for (const auto& [id, entity] : session->entities) {
      // Kind 3 entities get neither a dot nor a hover label here.
      if (entity.kind == 3) continue;
      const Color colour = minimapEntityColour(entity.kind);
      drawFullMapMarker(entity.tileX, entity.tileY, colour, false);
      pickFullMapHover(entity.tileX, entity.tileY, entity.name, colour);
    }
  }
  // The own dot is drawn after the entities so it lies on top; it is never a hover candidate.
  drawFullMapMarker(playerCellX, playerCellY, kOwnDot, true);
  // Known NPCs only compete for the hover label here, because their dots were already drawn by
  // drawKnownNpcDots.
  if (mapData->currentMapId >= 0) {
    const auto npcs = minimap->knownNpcs.find(mapData->currentMapId);
    if (npcs != minimap->knownNpcs.end()) {
      for (const auto& [id, npc] : npcs->second) pickFullMapHover(npc.x, npc.y, npc.name, 0xff5adc3cu);
    }
  }

  if (!minimap->fullMapHoverName.empty()) {
    const int textWidth = measureUiText(minimap->fullMapHoverName);
    const int lineHeight = uiLineHeight();
    const SDL_Rect box = fullMapHoverBox(mouseX, mouseY, textWidth, lineHeight);
    drawRoundedBox(box, 4, 0xec101a22u, 0xf06092b0u);
    int j = lineHeight / 2;
    // The label dot is half the line height, but any value below 6 becomes 5: a line height of 10
    // or 11 gives 5, and 12 gives 6. The text starts to the right of the dot.
    if (j < 6) j = 5;
    drawMapDot(box.x + j / 2 + 4, box.y + box.h / 2, j, 0, minimap->fullMapHoverColour, 0);
    drawText(minimap->fullMapHoverName, box.x + j / 2 + 10, box.y + 4, 0xffc6e6f2u);
  }
}

}  // namespace tavrin::core
