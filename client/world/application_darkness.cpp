// The darkness over dark maps and the light around the player.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/assets/asset_pack.h"
#include "client/assets/pack_loaders.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/light_items.h"
#include "client/world/lighting_state.h"
#include "client/world/map_scene_state.h"

namespace tavrin::core {
namespace {

// The 128-pixel light texture is stretched over the 560x300 hole.
constexpr int kLightTextureSize = 128;
constexpr int kLightHoleWidth = 560;
constexpr int kLightHoleHeight = 300;
constexpr int kLightHoleRaise = 24;  // the hole's centre sits this far above the feet line

bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void Application::renderDarkness() {
  if (!renderer) return;
  // Darkness is rounded; zero or less draws nothing, and values above 255 are capped.
  const long level = std::lround(lighting->darkness);
  if (level <= 0) return;
  const int alpha = static_cast<int>(std::min(level, 255L));
  // Black, with the alpha in the top byte.
  const Color shade = static_cast<Color>(alpha) << 24;
  const int viewW = kGameView.w;
  const int viewH = kGameView.h;

  // Both the texture and the item lists are set up once, on the first dark frame.
  createLightTexture();
  loadLightItems();

  // The light hole is cut only on a map with known info, with a listed light weapon or shield
  // worn, a map light whose fade alpha is above zero, a light texture, and a known own rectangle;
  // otherwise the whole view is shaded.
  const bool lit = session && session->mapInfoValid &&
                   (contains(lighting->lightWeapons, session->ownAppearance.weapon) ||
                    contains(lighting->lightShields, session->ownAppearance.shield)) &&
                   fadeAlpha(session->mapLight) > 0 && lighting->lightTexture && mapScene->selfRectValid;
  if (!lit) {
    renderer->fillRect(0, 0, viewW, viewH, shade);
    return;
  }

  const double t = lighting->lightClock;
  // The flicker changes the hole's size by at most 3.5 percent either way.
  const double flicker = 1.0 + 0.035 * (0.4 * std::sin(11.3 * t) + 0.6 * std::sin(6.1 * t));
  const int w = static_cast<int>(std::max(std::lround(kLightHoleWidth * flicker), 0L));
  const int h = static_cast<int>(std::max(std::lround(kLightHoleHeight * flicker), 0L));
  const int left = mapScene->selfRect.x + mapScene->selfRect.w / 2 - w / 2;
  // The hole is centred horizontally on the own character, with its centre 24 pixels above the
  // bottom of the character's rectangle.
  const int top = mapScene->selfRect.y + mapScene->selfRect.h - h / 2 - kLightHoleRaise;

  // With the hole clamped to the view, the strips above, below, left and right of it are filled
  // without overlapping.
  const int l = std::clamp(left, 0, viewW);
  const int r = std::clamp(left + w, l, viewW);
  const int tp = std::clamp(top, 0, viewH);
  const int b = std::clamp(top + h, tp, viewH);
  auto fill = [&](int x, int y, int fw, int fh) {
    if (fw > 0 && fh > 0) renderer->fillRect(x, y, fw, fh, shade);
  };
  fill(0, 0, viewW, tp);
  fill(0, b, viewW, viewH - b);
  fill(0, tp, l, b - tp);
  fill(r, tp, viewW - r, b - tp);

  // The picture goes unclamped: a hole near an edge runs out of the view.
  const SDL_Rect dst{left, top, w, h};
  // The light texture fills the hole at the same alpha; its own alpha gradient gives the soft
  // edges.
  renderer->copyWithAlpha(*lighting->lightTexture, nullptr, &dst, alpha);
}

void Application::createLightTexture() {
  // Only one attempt is made; the tried flag is set before any early return.
  if (lighting->lightTexture || lighting->lightTextureTried || !renderer) return;
  lighting->lightTextureTried = true;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kLightTextureSize, kLightTextureSize, 32, SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) return;
  if (SDL_LockSurface(surface) == 0) {
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    for (int i = 0; i < kLightTextureSize; ++i) {
      auto* row = reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::ptrdiff_t>(i) * surface->pitch);
      for (int j = 0; j < kLightTextureSize; ++j) {
        // Only alpha varies and the colour stays black; ABGR8888 keeps alpha in the top byte of
        // each 32-bit pixel.
        row[j] = static_cast<std::uint32_t>(lightHoleAlpha(i, j, kLightTextureSize)) << 24;  // black
      }
    }
    SDL_UnlockSurface(surface);
    SDL_Texture* raw = SDL_CreateTextureFromSurface(renderer->get(), surface);
    if (raw != nullptr) {
      SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
      try {
        lighting->lightTexture = std::make_unique<Texture>(raw, renderer->textureRegistry());
      } catch (const std::exception& e) {
        SDL_Log("Light texture unusable: %s", e.what());
      }
    } else {
      SDL_Log("Light texture not created: %s", SDL_GetError());
    }
  }
  // The surface is freed on every path once it exists.
  SDL_FreeSurface(surface);
}

void Application::loadLightItems() {
  if (lighting->lightItemsLoaded) return;
  // The loaded flag is set first, so a missing or unreadable file leaves both lists empty and is
  // not retried.
  lighting->lightItemsLoaded = true;
  std::vector<std::uint8_t> bytes;
  if (!loadBytes(*assets, "assets/light_items.txt", bytes)) return;
  parseLightItemsText(lighting->lightWeapons, lighting->lightShields,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tavrin::core
