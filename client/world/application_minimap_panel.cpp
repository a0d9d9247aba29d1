// The minimap panel over the game view: its buttons, the scrolled picture,
// the pulsing dots, its mouse handling and the detached-camera hint.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "client/hud/hud_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_panel.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

constexpr Color kButtonFill = 0xd222303au;
constexpr Color kButtonBorder = 0xeb6092b0u;
constexpr Color kBright = 0xffb2dcecu;
constexpr Color kDim = 0xff607c8cu;
constexpr Color kDotCentre = 0xeb0a0e14u;
constexpr Color kOwnDot = 0xff78f0ffu;
constexpr int kClickSound = 408;
constexpr const char* kCameraHint = "Press esc / Ctrl+R to reset camera.";

// Odd values go up by one, for example 7 becomes 8 while 8 stays 8, so halving a side gives the
// same offset on both sides of the centre.
int roundUpEven(int v) { return v + (v & 1); }

// The alpha is clamped to 0..255 before it is narrowed to a byte.
Color withAlpha(Color c, int alpha) {
  return rgba(colorR(c), colorG(c), colorB(c), static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)));
}

// A bar of w x h centred in `button`.
void centredBar(Renderer& r, const SDL_Rect& button, int w, int h, Color colour) {
  // With integer halving, an odd amount of spare room leaves the bar one pixel nearer the top
  // left.
  r.fillRect(button.x + (button.w - w) / 2, button.y + (button.h - h) / 2, w, h, colour);
}

}  // namespace

// The halo is drawn only when it is larger than the dot, and a dark centre is added once the side
// reaches 8: size 9 gives side 10 and a centre of roundUpEven(3) = 4.
void Application::drawMapDot(int x, int y, int size, int haloSize, Color colour, std::uint8_t haloAlpha) {
  if (!renderer || size <= 0) return;
  if (size < haloSize) {
    const int halo = roundUpEven(haloSize);
    renderer->fillRoundedRect(x - halo / 2, y - halo / 2, halo, halo, halo / 2, withAlpha(colour, haloAlpha));
  }
  const int side = roundUpEven(size);
  renderer->fillRoundedRect(x - side / 2, y - side / 2, side, side, side / 2, colour);
  if (side >= 8) {
    const int centre = std::max(roundUpEven(side / 3), 2);
    renderer->fillRoundedRect(x - centre / 2, y - centre / 2, centre, centre, centre / 2, kDotCentre);
  }
}

void Application::drawKnownNpcDots(const MapMapping& mapping, int dotSize, const SDL_Rect& clip, Color colour) {
  // Without a current map id, or with no NPCs stored for that map, nothing is drawn.
  if (!renderer || mapData->currentMapId < 0) return;
  const auto npcs = minimap->knownNpcs.find(mapData->currentMapId);
  if (npcs == minimap->knownNpcs.end() || npcs->second.empty()) return;
  // NPC dots are three fifths of the entity dot size, and anything below 4 becomes 3: dotSize 10
  // gives 6, dotSize 5 gives 3, which drawMapDot rounds up to 4.
  int side = dotSize * 3 / 5;
  if (side < 4) side = 3;
  for (const auto& [id, npc] : npcs->second) {
    const SDL_Point c = mapCellCentre(mapping, npc.x, npc.y);
    // A dot is drawn only when its whole square lies inside the clip rectangle.
    if (squareInside(c.x, c.y, side, clip.x, clip.y, clip.x + clip.w, clip.y + clip.h)) {
      drawMapDot(c.x, c.y, side, 0, colour, 0);
    }
  }
}

void Application::renderMinimap() {
  if (!renderer) return;
  // The toggle rectangle is set every frame; when closed, the panel rectangle is zeroed so that
  // clicks on the panel area are not claimed.
  minimap->minimapToggleRect = kMinimapToggleRect;
  if (!minimap->minimapOpen) {
    minimap->minimapPanelRect = SDL_Rect{0, 0, 0, 0};
    return;
  }
  // The backdrop's alpha scales with the opacity percent, reaching 128 at 100%.
  const int percent = minimapOpacityPercent(minimap->minimapOpacity);
  minimap->minimapPanelRect = kMinimapPanelRect;
  renderer->fillRect(minimap->minimapPanelRect.x, minimap->minimapPanelRect.y, minimap->minimapPanelRect.w, minimap->minimapPanelRect.h,
                     rgba(0, 0, 0, static_cast<std::uint8_t>(percent * 128 / 100)));

  // The button rectangles are stored in state every frame, and handleMinimapMouse hit-tests these
  // stored copies.
  minimap->minimapFullButton = kMinimapFullButton;
  minimap->minimapOpacityButton = kMinimapOpacityButton;
  minimap->minimapModeButton = kMinimapModeButton;
  minimap->minimapZoomOutButton = kMinimapZoomOutButton;
  minimap->minimapZoomInButton = kMinimapZoomInButton;
  for (const SDL_Rect* b : {&minimap->minimapFullButton, &minimap->minimapOpacityButton, &minimap->minimapModeButton, &minimap->minimapZoomOutButton,
                            &minimap->minimapZoomInButton}) {
    drawRoundedBox(*b, 3, kButtonFill, kButtonBorder);
  }
  drawTextInRect("FULL", minimap->minimapFullButton, minimap->fullMapOpen ? kBright : kDim, 1, false, false);
  char percentText[16];
  std::snprintf(percentText, sizeof percentText, "%d%%", percent);
  drawTextInRect(percentText, minimap->minimapOpacityButton, kBright, 1, false, false);
  // The minus bar dims at the lowest zoom step; the plus bars dim at the highest.
  centredBar(*renderer, minimap->minimapZoomOutButton, 10, 2, minimap->minimapZoom <= 0 ? kDim : kBright);
  const Color zoomIn = minimap->minimapZoom >= kMinimapZoomSteps - 1 ? kDim : kBright;
  centredBar(*renderer, minimap->minimapZoomInButton, 10, 2, zoomIn);
  centredBar(*renderer, minimap->minimapZoomInButton, 2, 10, zoomIn);
  const SDL_Rect& mode = minimap->minimapModeButton;
  // The mode icon is four small squares for mode 2, otherwise one 10 by 10 square, which for mode
  // 0 has its bottom-right corner blanked with the button fill.
  if (minimap->minimapMode == 2) {
    for (const SDL_Point at : {SDL_Point{4, 4}, SDL_Point{10, 4}, SDL_Point{4, 10}, SDL_Point{10, 10}}) {
      renderer->fillRect(mode.x + at.x, mode.y + at.y, 4, 4, kBright);
    }
  } else {
    renderer->fillRect(mode.x + 4, mode.y + 4, 10, 10, kBright);
    if (minimap->minimapMode == 0) renderer->fillRect(mode.x + 9, mode.y + 9, 5, 5, kButtonFill);
  }

  if (session) {
    // d is the screen pixels per map cell at the current zoom, and the dot size follows from it.
    const int d = minimapCellSize(minimap->minimapZoom);
    const int dotSize = minimapDotSize(d);
    int w = minimap->minimapMapWidth;
    int h = minimap->minimapMapHeight;
    // Until a texture has been uploaded the minimap size is zero, so the loaded map file's size is
    // used instead.
    if (w < 1 || h < 1) {
      w = mapData->mapFile ? mapData->mapFile->width : 0;
      h = mapData->mapFile ? mapData->mapFile->height : 0;
    }
    // Horizontally the player's pixel position is anchored at the middle of the map area,
    // vertically at 71 pixels from its top.
    const int sx = minimapScroll(d, movement->playerPixelX, w, kMinimapMapArea.w, kMinimapMapArea.w / 2);
    const int sy = minimapScroll(d, movement->playerPixelY, h, kMinimapMapArea.h, 71);
    const SDL_Rect& area = kMinimapMapArea;
    renderer->setClip(area);
    if (minimap->minimapTexture && minimap->minimapImageWidth > 0 && minimap->minimapImageHeight > 0 && w > 0 && h > 0 &&
        minimap->minimapCellPixels > 0) {
      // Only the visible cells are copied; the source is measured in texture pixels (k per cell)
      // and the destination in screen pixels (d per cell). For example, cells 10 to 19 with k 4
      // and d 6 give a 40-pixel-wide source drawn 60 pixels wide.
      const CellRange cells = minimapVisibleCells(d, sx, sy, w, h);
      if (!cells.empty()) {
        const int k = minimap->minimapCellPixels;
        const SDL_Rect src{cells.c0 * k, cells.r0 * k, (cells.c1 - cells.c0 + 1) * k, (cells.r1 - cells.r0 + 1) * k};
        const SDL_Rect dst{area.x + cells.c0 * d - sx, area.y + cells.r0 * d - sy, (cells.c1 - cells.c0 + 1) * d,
                           (cells.r1 - cells.r0 + 1) * d};
        renderer->copyWithAlpha(*minimap->minimapTexture, &src, &dst, percent * 255 / 100);
      }
    }
    // left, top, right and bottom bound the part of the map area that the scrolled map actually
    // covers, and all dots are kept inside it.
    const int left = std::max(area.x, area.x - sx);
    const int top = std::max(area.y, area.y - sy);
    const int right = std::min(area.x - sx + w * d, area.x + area.w);
    const int bottom = std::min(area.y - sy + h * d, area.y + area.h);
    // The pulse runs at 1.15 cycles per second of uiClock.
    const double phase = uiClock * 1.15 * 2.0 * std::numbers::pi;
    drawKnownNpcDots(MapMapping{area.x - sx, area.y - sy, d, 1, d, 1}, dotSize,
                     SDL_Rect{left, top, right - left, bottom - top},
                     rgba(60, 220, 90, static_cast<std::uint8_t>(percent * 130 / 100)));
    const auto drawMinimapMarker = [&](int cx, int cy, Color colour, bool own) {
      // p swings between 0 and 1; the player's own marker pulses half a cycle out of step with the
      // others.
      const double p = 0.5 + 0.5 * std::sin(phase + (own ? std::numbers::pi : 0.0));
      // grow is 0, 1 or 2, widening the halo by up to 4 pixels.
      const int grow = static_cast<int>(std::lround(2.0 * p));
      const int x = area.x - sx + cx * d + d / 2;
      const int y = area.y - sy + cy * d + d / 2;
      const int halo = dotSize + 2 + 2 * grow;
      // A marker whose pulsing halo would cross the map's bounds is skipped entirely, not clipped.
      if (!squareInside(x, y, halo, left, top, right, bottom)) return;
      // At 100% opacity the halo alpha ranges from 54 to 120.
      const int haloAlpha = static_cast<int>(percent * ((0.45 + 0.55 * p) * 120.0) / 100.0);
      drawMapDot(x, y, dotSize, halo, withAlpha(colour, colorA(colour) * percent / 100),
                 static_cast<std::uint8_t>(std::clamp(haloAlpha, 0, 255)));
    };
    for (const auto& [id, entity] : session->entities) {
      // Entities of kind 3 get no minimap marker.
      if (entity.kind == 3) continue;
      drawMinimapMarker(entity.tileX, entity.tileY, minimapEntityColour(entity.kind), false);
    }
    // The player's cell comes from the smooth pixel position divided by 48 and truncated, so the
    // marker follows movement between server cells.
    drawMinimapMarker(static_cast<int>(movement->playerPixelX / 48.0), static_cast<int>(movement->playerPixelY / 48.0), kOwnDot, true);
    // The clip is reset before the toggle icon is drawn, because the icon lies outside the map
    // area.
    renderer->resetClip();
  }
  // The frame picture's own icon, where the frame has it, over the panel.
  if (hud->minimapToggleIcon) renderer->copy(*hud->minimapToggleIcon, nullptr, &minimap->minimapToggleRect);
}

bool Application::handleMinimapMouse(const SDL_Event& event) {
  // Only left presses are handled; everything else passes on.
  if (event.type != SDL_MOUSEBUTTONDOWN || event.button.button != SDL_BUTTON_LEFT) return false;
  const int x = event.button.x;
  const int y = event.button.y;
  // The toggle is checked first and works whether the panel is open or closed.
  if (rectHit(minimap->minimapToggleRect, x, y)) {
    minimap->minimapOpen = !minimap->minimapOpen;
    playSound(kClickSound);
    return true;
  }
  if (minimap->minimapOpen) {
    if (rectHit(minimap->minimapFullButton, x, y)) {
      minimap->fullMapOpen = !minimap->fullMapOpen;
      playSound(kClickSound);
      return true;
    }
    if (rectHit(minimap->minimapOpacityButton, x, y)) {
      // Out-of-range values are clamped first; after the last step the opacity wraps round to 0.
      minimap->minimapOpacity = (std::clamp(minimap->minimapOpacity, 0, kMinimapOpacitySteps - 1) + 1) % kMinimapOpacitySteps;
      playSound(kClickSound);
      return true;
    }
    if (rectHit(minimap->minimapModeButton, x, y)) {
      // The mode cycles 0, 1, 2 and back to 0; the texture is not rebuilt here but marked dirty,
      // with the rebuild timer set to half a second.
      minimap->minimapMode = (std::clamp(minimap->minimapMode, 0, 2) + 1) % 3;
      minimap->minimapDirty = true;
      minimap->minimapRebuildTimer = 0.5;
      playSound(kClickSound);
      return true;
    }
    if (rectHit(minimap->minimapZoomOutButton, x, y)) {
      // A press at the zoom limit is still consumed, but plays no sound.
      if (minimap->minimapZoom <= 0) return true;
      minimap->minimapZoom = std::min(minimap->minimapZoom, kMinimapZoomSteps - 1) - 1;
      playSound(kClickSound);
      return true;
    }
    if (rectHit(minimap->minimapZoomInButton, x, y)) {
      if (minimap->minimapZoom >= kMinimapZoomSteps - 1) return true;
      minimap->minimapZoom = std::max(minimap->minimapZoom, 0) + 1;
      playSound(kClickSound);
      return true;
    }
  }
  // Other presses on the open panel are consumed, so they do not reach the game view beneath; with
  // the panel closed, this returns false.
  return minimap->minimapOpen && rectHit(minimap->minimapPanelRect, x, y);
}

bool Application::handleFullMapAndMinimapMouse(const SDL_Event& event) {
  if (event.type != SDL_MOUSEBUTTONDOWN) return false;
  // While the full map is open, OK closes it and any other press on its plate is swallowed.
  if (minimap->fullMapOpen && event.button.button == SDL_BUTTON_LEFT) {
    if (rectHit(minimap->fullMapOkRect, event.button.x, event.button.y)) {
      closeFullMap();
      return true;
    }
    if (rectHit(minimap->fullMapPlateRect, event.button.x, event.button.y)) return true;
  }
  // The open panel, with its toggle drawn over it, lies over the HUD's
  // windows; the closed panel's toggle is part of the frame picture, under
  // them, and is asked after them (handleClosedMinimapMouse).
  return minimap->minimapOpen && handleMinimapMouse(event);
}

bool Application::handleClosedMinimapMouse(const SDL_Event& event) {
  return !minimap->minimapOpen && handleMinimapMouse(event);
}

void Application::toggleFullMap() {
  minimap->fullMapOpen = !minimap->fullMapOpen;
  playSound(kClickSound);
}

void Application::closeFullMap() {
  minimap->fullMapOpen = false;
  playSound(kClickSound);
}

void Application::renderCameraHint() {
  if (!renderer || !movement->cameraDetached) return;
  // The hint is placed next to the panel when it is open, otherwise next to the toggle; a
  // zero-sized anchor, such as the toggle before the first render, suppresses it.
  const SDL_Rect anchor = minimap->minimapOpen ? minimap->minimapPanelRect : minimap->minimapToggleRect;
  if (anchor.w <= 0 || anchor.h <= 0) return;
  const int w = measureUiText(kCameraHint);
  const int h = uiFontHeight();
  // A zero width or height from measuring the text skips drawing.
  if (w <= 0 || h <= 0) return;
  const SDL_Point at = cameraHintPosition(anchor, w);
  drawTextInRect(kCameraHint, SDL_Rect{at.x, at.y, w, h}, 0xff96e4ffu, 0, false, true);
}

}  // namespace tavrin::core
