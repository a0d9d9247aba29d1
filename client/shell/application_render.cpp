// Drawing one frame: the leave screen, the splash, the login screens or the
// game (world pass in the game view, then the interface).
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "client/actors/actors_state.h"
#include "client/hud/login_screens_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/cursor_state.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"

namespace tavrin::core {
namespace {

constexpr Color kSplashBackground = 0xFF0C1014u;
constexpr Color kSplashPrompt = 0xDCC8DCE6u;
// Tile edge in pixels: a map column or row times kTile is its world pixel position.
constexpr int kTile = 48;

}  // namespace

// Takes exactly one of four paths, and each presents once. Only the game path trims the texture
// caches and increments frameNumber, so frameNumber counts game frames only.
void Application::render() {
  if (!renderer) return;
  updateLoginArt();
  chooseSystemCursor();
  renderer->clear();
  // While leaving, the canvas is plain black and nothing else is drawn.
  if (leaving) {
    renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, 0xFF000000u);
    renderer->present();
    return;
  }
  if (screenState == kScreenSplash) {
    renderSplash();
    drawAnimatedCursor();
    renderer->present();
    return;
  }
  if (screenState == kScreenLogin || screenState == kScreenLoggingIn) {
    renderLoginScreens();
    drawAnimatedCursor();
    renderer->present();
    return;
  }
  renderGame();
  renderer->present();
  trimTextureCaches();
  ++frameNumber;
}

// The frame index advances 12 times a second over 8 frames: a cursorClock of 1.5 gives 18 % 8 = 2.
// A negative clock such as -0.1 gives -1, wrapped to 7. SDL_SetCursor runs only when the index
// changes.
void Application::chooseSystemCursor() {
  if (cursors->systemCursorFramesReady && !cursors->systemCursorFrames.empty()) {
    int index = static_cast<int>(cursors->cursorClock * 12.0) % 8;
    if (index < 0) index += 8;
    if (index != cursors->systemCursorIndex) {
      SDL_SetCursor(cursors->systemCursorFrames[static_cast<size_t>(index)]);
      cursors->currentCursor = cursors->systemCursorFrames[static_cast<size_t>(index)];
      cursors->systemCursorIndex = index;
    }
  } else if (!cursors->cursorFramesReady) {
    SDL_Cursor* wanted = cursors->plainCursor ? cursors->plainCursor : cursors->uiCursor;
    if (wanted && wanted != cursors->currentCursor) {
      SDL_SetCursor(wanted);
      cursors->currentCursor = wanted;
    }
  }
}

void Application::renderSplash() {
  if (loginScreens->splashTexture) {
    renderer->drawScaled(*loginScreens->splashTexture, 0, 0, kCanvasWidth, kCanvasHeight);
  } else {
    renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, kSplashBackground);
  }
  if (!uiFont) return;
  // The prompt is optional; the splash still shows without it.
  if (const Texture* text = renderer->text(*uiFont, "Click or press any key to continue", kSplashPrompt)) {
    // Centred horizontally at a fixed height.
    renderer->draw(*text, (kCanvasWidth - text->width()) / 2, 660);
  }
}

// The world pass draws inside the kGameView viewport, so its coordinates are relative to the view.
// The viewport is reset before the HUD, which draws in canvas coordinates.
void Application::renderGame() {
  updateMusic();
  SDL_RenderSetViewport(renderer->get(), &kGameView);
  renderWorld();
  if (session && session->screenBlackout) {
    // The view goes black, but the player stays visible on it.
    renderer->fillRect(0, 0, kGameView.w, kGameView.h, 0xFF000000u);
    if (!drawLocalPlayer()) drawLocalPlayerMarker();
  }
  // While a map refresh is pending, a translucent black layer dims the view.
  if (mapData->refreshPending) renderer->fillRect(0, 0, kGameView.w, kGameView.h, 0x50000000u);
  renderDarkness();
  // Must come before the HUD; otherwise every interface element would be clipped and offset by the
  // game view.
  SDL_RenderSetViewport(renderer->get(), nullptr);

  renderHud();  // the frame and everything inside it, chat included
  renderMinimap();
  renderCameraHint();
  renderTimerOverlay();
  renderFullMap();
  renderWorldMap();
  renderMemoryOverlay();

  // Windows over the game, later drawn on top: each in the reverse of the
  // order the mouse asks them, so that the window seen on top takes the
  // click. The small modal boxes lie over every window.
  renderCreation();
  renderNpcDialog();
  renderShop();
  renderPaperPopup();
  renderExchange();
  if (confirmations->logoutConfirmOpen) renderLogoutConfirm();
  renderLinkDialog();
  if (throwConfirm->open) renderThrowConfirm();
  renderNoticeBox();
  renderDraggedItem();  // over every window
  renderCutscene();

  drawAnimatedCursor();

  // The flash fades over its last moments: a flash of 0.072 or more gives full alpha. A flash of
  // 0.036 gives 0.3 * 1.6667 = 0.5, which is alpha 128. Alpha 0 or 1 draws nothing.
  if (worldEffects->screenFlash > 0.0) {
    const double u = std::clamp(worldEffects->screenFlash / 0.12, 0.0, 1.0) * 1.6667;
    const long alpha = std::lround(std::min(u, 1.0) * 255.0);
    if (alpha > 1) renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(255, 255, 255, static_cast<Uint8>(std::min(alpha, 255L))));
  }
}

// Clears the per-frame pick rects and draw records. It then builds records for object slices,
// visible entities, mob effects and the local player, sorts them by foot key and draws them in
// that order between the under and over layers.
void Application::renderWorld() {
  mapScene->selfRectValid = false;
  mapScene->drawRecords.clear();
  actors->actorPickRects.clear();
  actors->groundItemPickRects.clear();
  actors->fallbackPickRects.clear();
  actors->labelAnchors.clear();
  // Map drawing needs a loaded map with positive size and a camera; without one, only the local
  // player record can be drawn.
  const bool haveMap = mapData->mapFile && camera && mapData->mapFile->width > 0 && mapData->mapFile->height > 0;
  const int shakeX = camera ? camera->shakeOffsetX() : 0;
  const int shakeY = camera ? camera->shakeOffsetY() : 0;
  const int camX = camera ? camera->x() : 0;
  const int camY = camera ? camera->y() : 0;

  if (haveMap) {
    // The visible tile range is widened by the shake margin and clamped to the map. For example,
    // camX 500 with a margin of 1 gives a first column of 500/48 - 1 = 9.
    const int m = camera->shakeMarginTiles(kTile);
    const int firstCol = std::max(camX / kTile - m, 0);
    const int firstRow = std::max(camY / kTile - m, 0);
    const int lastCol = std::min((camX + camera->viewWidth()) / kTile + m, mapData->mapFile->width - 1);
    const int lastRow = std::min((camY + camera->viewHeight()) / kTile + m, mapData->mapFile->height - 1);
    const size_t cells = static_cast<size_t>(mapData->mapFile->width) * static_cast<size_t>(mapData->mapFile->height);
    // The scene vectors must hold one entry per cell; until they do, ground and objects are
    // skipped, but entities are still drawn.
    const bool sceneReady = mapScene->cellTextures.size() == cells && mapScene->objectSlices.size() == cells;

    if (sceneReady) {
      // Ground is drawn at once; object slices become records, drawn after
      // the sort with the actors.
      for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
          // Row-major cell index.
          const size_t cell = static_cast<size_t>(row) * mapData->mapFile->width + col;
          if (const Texture* ground = mapScene->cellTextures[cell]) {
            renderer->draw(*ground, col * kTile + shakeX - camX, row * kTile + shakeY - camY);
          }
          for (const ObjectSlice& slice : mapScene->objectSlices[cell]) {
            if (!slice.texture) continue;
            // A slice with a base row sorts by that row, so a tall object spanning several tiles
            // sorts by its base. A baseRow of 3 gives the key (3+1)*48 = 192, the bottom edge of
            // that row.
            const int anchorRow = slice.baseRow >= 0 ? slice.baseRow : row;
            DrawRecord r;
            r.key = (anchorRow + 1) * kTile;
            r.object = true;
            r.objectRow = anchorRow;
            r.texture = slice.texture;
            r.x = slice.offsetX + col * kTile + shakeX - camX;
            r.y = slice.offsetY + row * kTile + shakeY - camY;
            r.w = slice.texture->width();
            r.h = slice.texture->height();
            mapScene->drawRecords.push_back(r);
          }
        }
      }
    }
  }
  if (haveMap && session && session->connected) {
    // Entities near the view, by their feet (ground items under the rest).
    for (const auto& [id, e] : session->entities) {
      if (!e.shown || !e.motionPlaced) continue;
      const long vx = std::lround(e.drawX) + shakeX - camX;
      const long vy = std::lround(e.drawY) + shakeY - camY;
      if (vx < -96 || vx > 1376 || vy < -96 || vy > 816) continue;
      DrawRecord r;
      // A kind 3 entity at drawY 100 gets key 100, while other kinds at the same y get 104, so
      // they sort after it.
      r.key = e.kind == 3 ? e.drawY : e.drawY + 4;
      r.entity = &e;
      mapScene->drawRecords.push_back(r);
    }
  }
  if (haveMap) {
    for (const MobEffect& effect : actors->mobEffects) {
      DrawRecord r;
      r.key = effect.y + 4;
      r.mobEffect = &effect;
      mapScene->drawRecords.push_back(r);
    }
  }
  // The local player record is added whenever a camera exists, even without a map.
  if (camera) {
    DrawRecord player;
    player.key = movement->playerPixelY + 4;
    player.localPlayer = true;
    mapScene->drawRecords.push_back(player);
  }
  // Equal keys put object slices first, so an actor whose key ties a slice is drawn over it.
  // Otherwise stable_sort keeps the insertion order.
  std::stable_sort(mapScene->drawRecords.begin(), mapScene->drawRecords.end(), [](const DrawRecord& a, const DrawRecord& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.object && !b.object;
  });

  // These layers go under every sorted record; the group after the loop goes over them.
  if (haveMap) {
    renderEffectLayers(false);
    renderPathDots();
    renderDustPuffs();
  }
  for (const DrawRecord& r : mapScene->drawRecords) {
    if (r.object) {
      drawObjectSlice(r);
    } else if (r.localPlayer) {
      if (!drawLocalPlayer()) drawLocalPlayerMarker();
    } else if (r.mobEffect) {
      drawMobEffect(*r.mobEffect);
    } else if (r.entity) {
      // Kind 0 entities are drawn as players, and all other kinds as non-player actors.
      if (r.entity->kind != 0) {
        drawNonPlayerActor(*r.entity);
      } else {
        drawPlayerActor(*r.entity);
      }
    }
  }
  if (haveMap) {
    drawHealthBars();
    renderTargetFlash();
    renderTargetHighlight();
    drawOverheadNames();
    drawSpeechBubbles();
    renderEffectLayers(true);
    renderHitBursts();
    renderFloatingTexts();
  }
}

// Centres the marker on the player's pixel position and stores its rectangle and bottom-centre
// foot point. renderWorld clears selfRectValid each frame, so this is valid only after a draw.
void Application::drawLocalPlayerMarker() {
  if (!camera || !mapScene->playerMarkerTexture) return;
  const int w = mapScene->playerMarkerTexture->width();
  const int h = mapScene->playerMarkerTexture->height();
  const int x = static_cast<int>(movement->playerPixelX) - w / 2 + camera->shakeOffsetX() - camera->x();
  const int y = static_cast<int>(movement->playerPixelY) - h / 2 + camera->shakeOffsetY() - camera->y();
  renderer->draw(*mapScene->playerMarkerTexture, x, y);
  mapScene->selfRect = SDL_Rect{x, y, w, h};
  mapScene->selfFootX = x + w / 2;
  mapScene->selfFootY = y + h;
  mapScene->selfRectValid = true;
}

}  // namespace tavrin::core
