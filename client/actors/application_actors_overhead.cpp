// Overhead names and health bars: drawn after the world's actors, over the
// tops of their sprites, at a height that follows only large changes.
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "client/actors/actors_state.h"
#include "client/actors/overhead_rules.h"
#include "client/net/game_session.h"
#include "client/render/font.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/map_scene_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// A bar shows while its age is below 3.6 s. From 3.0 s it fades linearly to nothing over the final
// 0.6 s.
constexpr double kBarLifeSeconds = 3.6;
constexpr double kBarFadeStart = 3.0;
// While the actor's bar is showing, its name is raised by this many pixels.
constexpr int kLabelLift = 7;
// The label cache may hold this many entries beyond those drawn in a frame before it is pruned.
constexpr std::size_t kLabelCacheSlack = 64;
constexpr Color kLabelOutline = rgba(0, 0, 0);

// One actor's label or bar this frame, in view coordinates.
struct OverheadRecord {
  // Keyed by entity id. anchorY is the top of the sprite drawn in the world pass and footY the
  // foot point, both view y. settled goes to updateSteadyOffset, and is false while an action
  // plays.
  std::uint32_t id = 0;
  std::string text;
  Color colour = 0;
  int x = 0;
  int anchorY = 0;
  int footY = 0;
  bool settled = true;
};

// Classes without a name option map to -1, and those actors get no name.
int nameOption(LabelClass cls) {
  switch (cls) {
    case LabelClass::Player:
      return kOptionPlayerNames;
    case LabelClass::Monster:
      return kOptionMobNames;
    case LabelClass::Npc:
      return kOptionNpcNames;
    default:
      return -1;
  }
}

// The own character stands settled while no action of its own plays: its
// swing frames must not move its label or bar.
bool ownSettled(const MovementState& movement) { return !(movement.attackDuration > 0.0); }

// Only the low 24 bits are compared, so a change in the remaining byte alone does not re-render a
// label.
bool sameRgb(Color a, Color b) { return (a & 0xFFFFFFu) == (b & 0xFFFFFFu); }

Color withAlpha(Color c, double alpha) {
  // Example: alpha 117.5 rounds to 118. Results outside 0..255 are clamped.
  return rgba(colorR(c), colorG(c), colorB(c), static_cast<std::uint8_t>(std::clamp(std::lround(alpha), 0L, 255L)));
}

}  // namespace

void Application::drawOverheadNames() {
  if (!renderer || !session || !camera) return;
  // The text font is preferred, then the scaled UI font, then the plain UI font.
  resource::Font* font = textFont ? textFont.get() : uiFontScaled ? uiFontScaled.get() : uiFont.get();
  if (!font || !font->get()) return;
  const int camX = camera->x() - camera->shakeOffsetX();
  const int camY = camera->y() - camera->shakeOffsetY();

  std::vector<OverheadRecord> records;
  // labelAnchors are filled by the world pass, so this must run after it. Ground items never add
  // an anchor.
  for (const LabelAnchor& anchor : actors->labelAnchors) {
    const auto found = session->entities.find(anchor.entityId);
    if (found == session->entities.end()) continue;
    const net::SessionEntity& e = found->second;
    const LabelClass cls = labelClassFor(e.kind, e.id);
    const int option = nameOption(cls);
    if (option < 0 || !options[static_cast<size_t>(option)] || e.name.empty()) continue;
    records.push_back(OverheadRecord{e.id, e.name, labelColourFor(cls, e.nameColour),
                                     static_cast<int>(std::lround(e.drawX)) - camX, anchor.y,
                                     static_cast<int>(std::lround(e.drawY)) - camY, anchor.settled});
  }
  // The shown name wins when set; otherwise the account name is used.
  const std::string& ownLabel = session->ownShownName.empty() ? session->ownName : session->ownShownName;
  if (mapScene->selfRectValid && !ownLabel.empty() && session->ownAppearance.state != 2) {
    records.push_back(OverheadRecord{static_cast<std::uint32_t>(ownEntityId()), ownLabel, kOwnLabelColour,
                                     static_cast<int>(std::lround(movement->playerPixelX)) - camX, mapScene->selfRect.y,
                                     static_cast<int>(std::lround(movement->playerPixelY)) - camY,
                                     ownSettled(*movement)});
  }

  const resource::Font& bold = font->bold();
  std::unordered_set<std::uint32_t> drawn;
  for (const OverheadRecord& r : records) {
    // operator[] creates an empty entry for a new id. Its missing texture then forces the first
    // render.
    LabelCacheEntry& entry = actors->labelCache[r.id];
    if (entry.text != r.text || !sameRgb(entry.colour, r.colour) || !entry.textTexture) {
      entry.text = r.text;
      entry.colour = r.colour;
      entry.textTexture.reset();
      entry.outlineTexture.reset();
      try {
        entry.textTexture.emplace(renderer->renderText(bold, r.text, r.colour));
        entry.outlineTexture.emplace(renderer->renderText(bold, r.text, kLabelOutline));
        // Text is rendered at UI scale, and dividing gives the logical size drawScaled draws it
        // at.
        const int scale = std::max(uiScale, 1);
        entry.width = entry.textTexture->width() / scale;
        entry.height = entry.textTexture->height() / scale;
      } catch (const std::exception&) {
        entry.textTexture.reset();
        entry.outlineTexture.reset();
        // The entry keeps no texture, so the missing-texture check retries the render next frame.
        continue;  // tried again next frame
      }
    }
    // anchorY - footY is negative: the sprite's height above the feet, which only large changes
    // move.
    updateSteadyOffset(entry.steady, r.anchorY - r.footY, r.settled);
    const auto bar = actors->healthBars.find(r.id);
    const int lift = (bar != actors->healthBars.end() && bar->second.ageSeconds < kBarLifeSeconds) ? kLabelLift : 0;
    const int left = r.x - entry.width / 2;
    // Example: footY 300, steady offset -60, height 12 and a live bar give base = 300 - 60 - 12 -
    // 7 = 221.
    const int base = r.footY + entry.steady.offset - entry.height - lift;
    const Texture& outline = *entry.outlineTexture;
    // Four black copies, one pixel off in each direction around the text's spot at base - 2, form
    // the outline.
    renderer->drawScaled(outline, left - 1, base - 2, entry.width, entry.height);
    renderer->drawScaled(outline, left + 1, base - 2, entry.width, entry.height);
    renderer->drawScaled(outline, left, base - 3, entry.width, entry.height);
    renderer->drawScaled(outline, left, base - 1, entry.width, entry.height);
    renderer->drawScaled(*entry.textTexture, left, base - 2, entry.width, entry.height);
    drawn.insert(r.id);
  }

  // Example: 10 labels drawn and 80 cached gives 74 < 80, so every entry not drawn this frame is
  // erased.
  if (!drawn.empty() && drawn.size() + kLabelCacheSlack < actors->labelCache.size()) {
    for (auto it = actors->labelCache.begin(); it != actors->labelCache.end();) {
      it = drawn.count(it->first) ? std::next(it) : actors->labelCache.erase(it);
    }
  } else if (drawn.empty() && actors->labelCache.size() > kLabelCacheSlack) {
    actors->labelCache.clear();
  }
}

void Application::drawHealthBars() {
  if (!renderer || actors->healthBars.empty()) return;
  std::vector<OverheadRecord> records;
  if (camera && session) {
    const int camX = camera->x() - camera->shakeOffsetX();
    const int camY = camera->y() - camera->shakeOffsetY();
    for (const LabelAnchor& anchor : actors->labelAnchors) {
      const auto found = session->entities.find(anchor.entityId);
      // Ground items never get a health bar.
      if (found == session->entities.end() || found->second.kind == 3) continue;
      const net::SessionEntity& e = found->second;
      records.push_back(OverheadRecord{e.id, {}, 0, static_cast<int>(std::lround(e.drawX)) - camX, anchor.y,
                                       static_cast<int>(std::lround(e.drawY)) - camY, anchor.settled});
    }
  }
  if (mapScene->selfRectValid) {
    // Without a camera, the own bar centres on selfRect.
    const int x = camera ? static_cast<int>(std::lround(movement->playerPixelX)) - camera->x() + camera->shakeOffsetX()
                         : mapScene->selfRect.x + mapScene->selfRect.w / 2;
    // The own foot point is the bottom edge of selfRect.
    records.push_back(OverheadRecord{static_cast<std::uint32_t>(ownEntityId()), {}, 0, x, mapScene->selfRect.y,
                                     mapScene->selfRect.y + mapScene->selfRect.h, ownSettled(*movement)});
  }

  for (const OverheadRecord& r : records) {
    const int option = healthBarOptionFor(r.id);
    if (option < 0 || !options[static_cast<size_t>(option)]) continue;
    const auto found = actors->healthBars.find(r.id);
    // Expired bars are skipped here, but stay in the map.
    if (found == actors->healthBars.end() || found->second.ageSeconds >= kBarLifeSeconds) continue;
    HealthBarState& bar = found->second;
    updateSteadyOffset(bar.height, r.anchorY - r.footY, r.settled);
    const int top = r.footY + bar.height.offset;
    // Example: age 3.3 gives fade 1 - 0.3 / 0.6 = 0.5, so the dark frame is drawn at alpha 118.
    const double fade =
        bar.ageSeconds > kBarFadeStart ? std::max(1.0 - (bar.ageSeconds - kBarFadeStart) / 0.6, 0.0) : 1.0;
    // Layers: a dark 34×7 frame, a 32×5 track one pixel inside it, then the fill from shownPercent
    // and a 1-pixel highlight.
    renderer->fillRoundedRect(r.x - 17, top - 8, 34, 7, 3, withAlpha(rgba(8, 10, 8), 235.0 * fade));
    renderer->fillRoundedRect(r.x - 16, top - 7, 32, 5, 2, withAlpha(rgba(30, 34, 30), 205.0 * fade));
    const int w = healthBarFillWidth(bar.shownPercent);
    if (w > 0) {
      renderer->fillRoundedRect(r.x - 16, top - 7, w, 5, 2, withAlpha(rgba(68, 196, 84), 255.0 * fade));
      renderer->fillRoundedRect(r.x - 14, top - 6, w - 4, 1, 0, withAlpha(rgba(132, 228, 138), 255.0 * fade));
    }
  }
}

}  // namespace tavrin::core
