// Speech bubbles over the speakers: older bubbles are placed first, above
// their speaker; a newer one that would cover a neighbour's goes below the
// feet when there is room, and keeps its place for its whole life.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "client/actors/actors_state.h"
#include "client/actors/entity_motion.h"
#include "client/actors/overhead_rules.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// When a bubble sits above its speaker, its box bottom is this many pixels over the foot point.
// With H = text height + 4, the box top is y - H - 78, the same row the placement test uses as y -
// textHeight - 82.
constexpr int kBubbleRise = 78;
// Only the box's inside is blended at this alpha out of 255; the border rows and pixels are drawn
// opaque.
constexpr int kBubbleFillAlpha = 165;

// One speaker with a bubble this frame: x and y are the view position of its foot point, tileX and
// tileY its world pixels divided by kActorTile, and serial orders bubbles, lower being older.
struct BubbleCandidate {
  std::uint32_t id = 0;
  int x = 0;
  int y = 0;
  int tileX = 0;
  int tileY = 0;
  std::uint64_t serial = 0;
};

// Sizes of a bubble; false when they do not fit in 32-bit integers.
struct BubbleGeometry {
  int lineSkip = 0;
  int textHeight = 0;
  int width = 0;   // box width W
  int height = 0;  // box height H
  int left = 0;    // L
};

// Example: two lines with lineSkip 14 and width 100 give s = 14, t = 28, W = 112, H = 32 and L = x
// - 56. A lineSkip below 1 falls back to the first texture's height over the UI scale, so callers
// must pass at least one line texture.
bool bubbleGeometry(const SpeechBubble& b, int x, int uiScale, BubbleGeometry& g) {
  const std::int64_t n = static_cast<std::int64_t>(b.lineTextures.size());
  const std::int64_t s = b.lineSkip >= 1 ? b.lineSkip : b.lineTextures.front().height() / std::max(uiScale, 1);
  const std::int64_t t = s * n;
  const std::int64_t w = static_cast<std::int64_t>(b.width) + 12;
  const std::int64_t h = t + 4;
  const std::int64_t left = x - w / 2;
  // Values beyond a quarter of int's range are refused, which leaves headroom for the sums callers
  // build from them with a view coordinate.
  constexpr std::int64_t lo = std::numeric_limits<int>::min() / 4;
  constexpr std::int64_t hi = std::numeric_limits<int>::max() / 4;
  for (const std::int64_t v : {s, t, w, h, left}) {
    if (v < lo || v > hi) return false;
  }
  g = BubbleGeometry{static_cast<int>(s), static_cast<int>(t), static_cast<int>(w), static_cast<int>(h),
                     static_cast<int>(left)};
  return true;
}

}  // namespace

void Application::drawSpeechBubbles() {
  if (!camera || !session || actors->speechBubbles.empty()) return;
  const int camX = camera->x() - camera->shakeOffsetX();
  const int camY = camera->y() - camera->shakeOffsetY();

  std::vector<BubbleCandidate> candidates;
  std::unordered_set<std::uint32_t> seen;
  // Each speaker counts once. Id 0, ids without a bubble and bubbles with no line textures are
  // skipped. Entities are collected before the own character, so an own id also listed among the
  // entities keeps the entity's position.
  auto collect = [&](std::uint32_t id, double worldX, double worldY) {
    if (id == 0 || seen.count(id)) return;
    const auto found = actors->speechBubbles.find(id);
    if (found == actors->speechBubbles.end() || found->second.lineTextures.empty()) return;
    seen.insert(id);
    const int wx = static_cast<int>(std::lround(worldX));
    const int wy = static_cast<int>(std::lround(worldY));
    candidates.push_back(BubbleCandidate{id, wx - camX, wy - camY, wx / kActorTile, wy / kActorTile,
                                         found->second.serial});
  };
  for (const auto& [id, e] : session->entities) collect(id, e.drawX, e.drawY);
  collect(static_cast<std::uint32_t>(ownEntityId()), movement->playerPixelX, movement->playerPixelY);

  // Sorting oldest first, with ties broken by id, means each bubble is tested only against older
  // ones, whatever order the hash map yields.
  std::sort(candidates.begin(), candidates.end(), [](const BubbleCandidate& a, const BubbleCandidate& b) {
    return a.serial != b.serial ? a.serial < b.serial : a.id < b.id;
  });

  std::vector<PlacedBubble> placed;
  for (const BubbleCandidate& c : candidates) {
    SpeechBubble& bubble = actors->speechBubbles.find(c.id)->second;
    BubbleGeometry g;
    if (!bubbleGeometry(bubble, c.x, uiScale, g)) continue;
    const BubbleRect above{g.left, c.y - g.textHeight - 82, g.width, g.textHeight + 4};
    const BubbleRect below{g.left, c.y + 10, g.width, g.textHeight + 4};
    // The side is chosen on the bubble's first drawn frame and stored in it, so later neighbours
    // never make it jump.
    if (!bubble.placementDecided) {
      bubble.placedBelow = bubbleGoesBelow(above, below, c.tileX, c.tileY, placed) ? 1 : 0;
      bubble.placementDecided = true;
    }
    // The rectangle of the side actually used is recorded, so younger bubbles are tested against
    // where this one really is.
    placed.push_back(PlacedBubble{bubble.placedBelow ? below : above, c.tileX, c.tileY});
    drawSpeechBubble(c.id, c.x, c.y, bubble.placedBelow);
  }
}

void Application::drawSpeechBubble(std::uint32_t entityId, int x, int y, int placedBelow) {
  if (entityId == 0 || !renderer) return;
  const auto found = actors->speechBubbles.find(entityId);
  if (found == actors->speechBubbles.end() || found->second.lineTextures.empty()) return;
  const SpeechBubble& bubble = found->second;
  BubbleGeometry g;
  if (!bubbleGeometry(bubble, x, uiScale, g)) return;
  const int top = placedBelow ? y + 10 : y - g.height - kBubbleRise;
  const int textTop = placedBelow ? y + 12 : y - g.height - kBubbleRise + 2;
  // Corners are rounded by at most 5 pixels and by no more than half the shorter side.
  const int radius = std::min(std::min(g.height, g.width) / 2, 5);

  SDL_Renderer* sdl = renderer->get();
  SDL_BlendMode saved = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(sdl, &saved);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  const Color border = bubble.textColour;
  const Color fill = bubble.fillColour;
  auto borderColour = [&] { SDL_SetRenderDrawColor(sdl, colorR(border), colorG(border), colorB(border), 255); };
  // Since W = width + 12, this is L + W - 1. For width 100 and L = 40, the box spans columns 40 to
  // 151.
  const int right = g.left + bubble.width + 11;  // the last column of the box
  int previous = bubbleCornerInset(0, radius, g.height);
  // Each row is narrowed by the corner inset u. The top and bottom rows are solid border lines;
  // rows between are filled between their two border pixels.
  for (int i = 0; i < g.height; ++i) {
    const int row = top + i;
    const int u = bubbleCornerInset(i, radius, g.height);
    const int a = g.left + u;
    const int b = right - u;
    if (b < a) continue;
    if (i == 0 || i == g.height - 1) {
      borderColour();
      SDL_RenderDrawLine(sdl, a, row, b, row);
    } else {
      if (b - a > 1) {
        SDL_SetRenderDrawColor(sdl, colorR(fill), colorG(fill), colorB(fill), kBubbleFillAlpha);
        SDL_RenderDrawLine(sdl, a + 1, row, b - 1, row);
      }
      borderColour();
      SDL_RenderDrawPoint(sdl, a, row);
      SDL_RenderDrawPoint(sdl, b, row);
      if (u < previous) {
        // Close the outline of an upper corner.
        SDL_RenderDrawLine(sdl, a, row, g.left + previous, row);
        SDL_RenderDrawLine(sdl, right - previous, row, b, row);
      }
    }
    previous = u;
  }
  // The caller's blend mode is restored before the text goes on top.
  SDL_SetRenderDrawBlendMode(sdl, saved);

  for (std::size_t k = 0; k < bubble.lineTextures.size(); ++k) {
    // Text starts 6 pixels inside the box and 2 below its top, advancing one lineSkip per line.
    drawTextTexture(bubble.lineTextures[k], g.left + 6, textTop + g.lineSkip * static_cast<int>(k));
  }
}

}  // namespace tavrin::core
