// Combat feedback: damage numbers floating over the target, the burst of
// dots where a hit landed, the health bars of hit entities, dust kicked up
// under certain mounts, the flash around a clicked entity, and the monster
// death animations.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "client/actors/actors_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/movement_state.h"

namespace tavrin::core {
namespace {

// A tile is 48 world pixels, so a tile's centre is tile * 48 + 24; tile 3 maps to 168.
constexpr int kTilePixels = 48;
constexpr double kHealthBarLife = 3.6;
// A bar slides 190 percent per second, so a drop from 100 to 0 takes about 0.53 s, well inside the
// 3.6 s a bar stays after its latest hit.
constexpr double kHealthBarSpeed = 190.0;  // percent per second
// Each frame of a death animation is held for 90 ms.
constexpr double kDeathFrameMs = 90.0;
constexpr Color kGold = rgba(255, 216, 40);
constexpr Color kWhite = rgba(255, 255, 255);

// The alpha is clamped to 0..255 before narrowing, so fade values such as -20 or 300 become 0 or
// 255 instead of wrapping.
Color withAlpha(Color c, int a) {
  return rgba(colorR(c), colorG(c), colorB(c), static_cast<std::uint8_t>(std::clamp(a, 0, 255)));
}

// The dust picture: a soft round spot, transparent at its rim.
std::vector<std::uint8_t> dustPixels() {
  // A 32x32 RGBA buffer that starts fully transparent; pixels outside the circle keep all-zero
  // bytes.
  std::vector<std::uint8_t> px(32 * 32 * 4, 0);
  for (int j = 0; j < 32; ++j) {
    for (int i = 0; i < 32; ++i) {
      // e is the distance from the centre (15.5, 15.5) divided by the radius, so it is 0 at the
      // centre and 1 at the rim.
      const double e = std::sqrt((i - 15.5) * (i - 15.5) + (j - 15.5) * (j - 15.5)) / 15.5;
      if (e >= 1.0) continue;
      std::uint8_t* p = &px[(static_cast<std::size_t>(j) * 32 + i) * 4];
      p[0] = 233;
      p[1] = 225;
      p[2] = 209;
      // Alpha falls off with the square of the distance to the rim: 255 at the centre and about 64
      // at e = 0.5.
      p[3] = static_cast<std::uint8_t>(std::lround((1.0 - e) * (1.0 - e) * 255.0));
    }
  }
  return px;
}

}  // namespace

bool Application::addFloatingText(double x, double y, const std::string& text, Color colour, double life,
                                  const resource::Font* font) {
  // When no font is passed, the bold font is used if loaded, else the UI font; with neither font,
  // or with no renderer, nothing is added.
  if (!font) font = boldFont ? boldFont.get() : uiFont.get();
  if (!renderer || !font) return false;
  FloatingText t;
  try {
    // The black copy is drawn behind the text as its outline. If either render throws, the entry
    // is dropped and false is returned, so callers may use floatingTexts.back() only after a true
    // result.
    t.text.emplace(renderer->renderText(*font, text, colour));
    t.outline.emplace(renderer->renderText(*font, text, 0xff000000u));
  } catch (const std::exception&) {
    return false;
  }
  t.x = x;
  t.y = y;
  t.life = life;
  // The size comes from the coloured text and is used to centre both textures on the point.
  t.width = t.text->width();
  t.height = t.text->height();
  combat->floatingTexts.push_back(std::move(t));
  return true;
}

void Application::showDamageNumber(const net::HitNotice& notice) {
  if (!options[kOptionShowDamage]) return;
  double x = 0.0;
  double y = 0.0;
  // The entity's live position is preferred; otherwise the notice's tile centre is used, and the
  // notice is dropped if it has neither.
  if (!entityWorldPosition(notice.entityId, x, y)) {
    if (!notice.positionKnown) return;
    x = notice.tileX * kTilePixels + kTilePixels / 2;
    y = notice.tileY * kTilePixels + kTilePixels / 2;
  }
  // Hits on the own entity, or on any known entity of kind 0, are passed to damageLook as player
  // hits.
  bool player = session && session->ownIdKnown && notice.entityId == session->ownEntityId;
  if (!player && session) {
    const auto found = session->entities.find(notice.entityId);
    player = found != session->entities.end() && found->second.kind == 0;
  }
  const int amount = static_cast<int>(notice.amount);
  const DamageLook look = damageLook(amount, notice.critical, player);
  // Only after a successful add is back() the new entry; tying it to the entity lets
  // updateFloatingTexts move it with the entity.
  if (addFloatingText(x, y, damageText(amount), look.colour, kDamageNumberSeconds)) {
    combat->floatingTexts.back().ownerEntityId = static_cast<int>(notice.entityId);
  }
  // A negative amount still shows its text but gets no burst.
  if (amount >= 0) {
    combat->hitBursts.push_back(HitBurst{static_cast<int>(notice.entityId), x, y, 0.0, kHitBurstSeconds, look.criticalBurst});
  }
}

void Application::takeHitNotices() {
  if (!session) return;
  for (const net::HitNotice& notice : session->hitNotices) {
    showDamageNumber(notice);
    // Notices for entity 0 or with a negative percent leave the health bars alone.
    if (notice.entityId != 0 && notice.hpPercent >= 0) {
      // A new bar starts full, so the first hit shows the drop.
      HealthBarState& bar = actors->healthBars[notice.entityId];
      bar.targetPercent = notice.hpPercent;
      bar.ageSeconds = 0.0;
    }
  }
  // Notices are consumed here, so none is shown twice.
  session->hitNotices.clear();
}

void Application::updateCombatMarks(double dt) {
  for (HitBurst& burst : combat->hitBursts) {
    burst.age += dt;
    double x = 0.0;
    double y = 0.0;
    // A burst tied to an entity follows it while the entity can be located; otherwise it stays
    // where it was last placed.
    if (burst.ownerEntityId != 0 && entityWorldPosition(static_cast<std::uint32_t>(burst.ownerEntityId), x, y)) {
      burst.x = x;
      burst.y = y;
    }
  }
  // A burst is removed in the update in which its age reaches its duration.
  std::erase_if(combat->hitBursts, [](const HitBurst& b) { return b.age >= b.duration; });
  // Dust puffs are aged and emitted as part of this update.
  updateDustPuffs(dt);
  for (auto it = actors->healthBars.begin(); it != actors->healthBars.end();) {
    HealthBarState& bar = it->second;
    bar.ageSeconds += dt;
    // The shown value moves toward the target without overshooting: shown 100, target 40 and dt
    // 0.1 give a step of 19, so 81.
    const double reach = kHealthBarSpeed * dt;
    const double target = bar.targetPercent;
    if (bar.shownPercent < target) {
      bar.shownPercent = std::min(bar.shownPercent + reach, target);
    } else if (bar.shownPercent > target) {
      bar.shownPercent = std::max(bar.shownPercent - reach, target);
    }
    // A bar is erased 3.6 s after its last hit even if it is still sliding; erase returns the next
    // iterator.
    if (bar.ageSeconds >= kHealthBarLife) {
      it = actors->healthBars.erase(it);
    } else {
      ++it;
    }
  }
}

void Application::updateFloatingTexts(double dt) {
  for (FloatingText& t : combat->floatingTexts) {
    t.age += dt;
    double x = 0.0;
    double y = 0.0;
    // Texts tied to an entity follow it, as bursts do.
    if (t.ownerEntityId != 0 && entityWorldPosition(static_cast<std::uint32_t>(t.ownerEntityId), x, y)) {
      t.x = x;
      t.y = y;
    }
  }
  std::erase_if(combat->floatingTexts, [](const FloatingText& t) { return t.age >= t.life; });
}

void Application::updateTargetFlash(double dt) {
  // Id 0 means no flash. The flash ends by clearing the id once its time reaches
  // kTargetFlashSeconds.
  if (combat->targetFlashId == 0) return;
  combat->targetFlashTime += dt;
  if (combat->targetFlashTime >= kTargetFlashSeconds) combat->targetFlashId = 0;
}

void Application::spawnDustPuff(double x, double y, int facing, int group) {
  // The shared random state is passed along, so after forgetCombatMarks the puffs repeat the same
  // sequence from kDustRandomSeed.
  tavrin::spawnDustPuff(combat->dustPuffs, combat->dustRandom, x, y, facing, group);
}

void Application::updateDustPuffs(double dt) {
  // Existing puffs age even while disconnected; only emitting new puffs needs a connected session.
  ageDustPuffs(combat->dustPuffs, dt);
  if (!session || !session->connected) return;
  combat->dustEmitTimer -= dt;
  // Emission runs on a fixed period; the timer is reset to the full period rather than keeping the
  // overshoot.
  if (combat->dustEmitTimer > 0.0) return;
  combat->dustEmitTimer = kDustEmitSeconds;
  // dustTick counts emissions; its parity lets group 56 puff on every other emission while
  // standing still.
  const int t = combat->dustTick++;
  // Sprites map to groups of 32: sprites 1..32 give group 0, 33..64 give 1, and 0 or below give
  // -1.
  const auto groupOf = [](int sprite) { return sprite > 0 ? (sprite - 1) / 32 : -1; };
  const net::OwnAppearance& own = session->ownAppearance;
  if (own.state == 3) {
    const int group = groupOf(own.formSprite);
    // A dust group puffs while moving; group 56 also puffs on odd ticks while standing.
    if (isDustGroup(group) && (movement->playerMoving || (group == 56 && t % 2 == 1))) {
      // Facings outside 0..3 fall back to 2.
      spawnDustPuff(movement->playerPixelX, movement->playerPixelY, movement->facing >= 0 && movement->facing <= 3 ? movement->facing : 2, group);
    }
  }
  for (const auto& [id, e] : session->entities) {
    if (e.kind != 0 || e.state != 3) continue;
    const int group = groupOf(e.sprite);
    // (t + 1) % 2 == 0 holds on the same odd ticks as the own character's test.
    if (!isDustGroup(group) || !(e.moving || (group == 56 && (t + 1) % 2 == 0))) continue;
    spawnDustPuff(e.drawX, e.drawY, e.direction >= 0 && e.direction <= 3 ? e.direction : 2, group);
  }
}

void Application::takeDeathEvents(double dt) {
  if (session) {
    for (const net::DeathEvent& death : session->deathEvents) {
      // Deaths are skipped when there is no mob renderer or the sprite has no frames; the list is
      // cleared either way.
      if (!actors->mobRenderer || actors->mobRenderer->frameCount(death.sprite, 0) <= 0) continue;
      MobEffect effect;
      effect.monster = death.sprite;
      effect.dye = death.spriteDye;
      effect.x = death.tileX * kTilePixels + kTilePixels / 2;
      effect.y = death.tileY * kTilePixels + kTilePixels / 2;
      actors->mobEffects.push_back(effect);
    }
    session->deathEvents.clear();
  }
  // Without a mob renderer, frames can be neither counted nor drawn, so pending animations are
  // dropped.
  if (!actors->mobRenderer) {
    actors->mobEffects.clear();
    return;
  }
  std::erase_if(actors->mobEffects, [&](MobEffect& effect) {
    effect.ms += dt * 1000.0;
    // One frame is advanced per 90 ms, at most 64 per update: 200 ms gives 2 frames with 20 ms
    // left over.
    for (int step = 0; step < 64 && effect.ms >= kDeathFrameMs; ++step) {
      ++effect.frame;
      effect.ms -= kDeathFrameMs;
    }
    const int n = actors->mobRenderer->frameCount(effect.monster, 0);
    // An animation is removed once it passes its last frame, or if its sprite reports no frames.
    return n <= 0 || effect.frame >= n;
  });
}

void Application::forgetCombatMarks() {
  CombatFeedbackState& c = *combat;
  c.floatingTexts.clear();
  c.hitBursts.clear();
  c.dustPuffs.clear();
  // The dust seed, timer and tick are reset too, so emission restarts exactly as it did at first.
  c.dustRandom = kDustRandomSeed;
  c.dustEmitTimer = 0.0;
  c.dustTick = 0;
  c.targetFlashId = 0;
  c.targetFlashTime = 0.0;
  actors->healthBars.clear();
  actors->mobEffects.clear();
}

void Application::renderHitBursts() {
  if (!renderer || !camera) return;
  for (const HitBurst& b : combat->hitBursts) {
    // k runs from 0 to 1 over the burst's life; a zero duration counts as finished.
    const double k = b.duration <= 0.0 ? 1.0 : std::clamp(b.age / b.duration, 0.0, 1.0);
    // World to screen: add the camera shake and subtract the camera position.
    const int sx = static_cast<int>(std::lround(b.x)) + camera->shakeOffsetX() - camera->x();
    const int sy = static_cast<int>(std::lround(b.y)) + camera->shakeOffsetY() - camera->y();
    const Color colour = b.critical ? kGold : kWhite;
    // During the first half of the life, an 18-pixel square centred 22 pixels above the point
    // fades from opaque to clear.
    if (k < 0.5) renderer->fillRect(sx - 9, sy - 31, 18, 18, withAlpha(colour, static_cast<int>((1.0 - 2.0 * k) * 255.0)));
    const int n = b.critical ? 20 : 12;
    // The ring grows from 8 to 66 pixels while each dot shrinks from 9 pixels to 1: k = 0.5 gives
    // radius 37 and size 5.
    const double radius = 8.0 + 58.0 * k;
    const int p = 1 + static_cast<int>((1.0 - k) * 8.0);
    const Color dot = withAlpha(colour, static_cast<int>((1.0 - k) * 255.0));
    for (int i = 0; i < n; ++i) {
      // Odd dots are turned 0.39 radians further, which staggers the ring.
      const double angle = 2.0 * std::numbers::pi * i / n + (i % 2 == 1 ? 0.39 : 0.0);
      const int dx = sx + static_cast<int>(std::lround(std::cos(angle) * radius)) - p / 2;
      // The ring is centred 22 pixels above the hit point, and each dot is centred on its spot.
      const int dy = sy - 22 + static_cast<int>(std::lround(std::sin(angle) * radius)) - p / 2;
      renderer->fillRect(dx, dy, p, p, dot);
    }
  }
}

void Application::renderDustPuffs() {
  // The texture is made on first use; after a failure the flag stops further attempts.
  if (combat->dustPuffs.empty() || !camera || !renderer || !textures || combat->dustTextureFailed) return;
  if (!combat->dustTexture) {
    try {
      combat->dustTexture = &textures->create("dustpuff32", 32, 32, dustPixels());
    } catch (const std::exception& e) {
      SDL_Log("Dust texture could not be made: %s", e.what());
      combat->dustTextureFailed = true;
      return;
    }
  }
  for (const DustPuff& puff : combat->dustPuffs) {
    const double k = puff.age / puff.life;
    // A puff fades in over the first quarter of its life, then fades out linearly; both k = 0.125
    // and k = 0.625 give half the puff's alpha.
    const long a = std::lround(puff.alpha * (k < 0.25 ? k * 4.0 : 1.0 - (k - 0.25) / 0.75));
    // Nearly invisible or sub-pixel puffs are skipped.
    if (a < 2) continue;
    const double size = puff.startSize + (puff.endSize - puff.startSize) * k;
    if (size < 1.0) continue;
    const int s = static_cast<int>(std::lround(size));
    const int vx = static_cast<int>(std::lround(puff.x)) + camera->shakeOffsetX() - camera->x();
    const int vy = static_cast<int>(std::lround(puff.y)) + camera->shakeOffsetY() - camera->y();
    renderer->drawScaledWithAlpha(*combat->dustTexture, vx - s / 2, vy - s / 2, s, s, static_cast<int>(std::min(a, 255L)));
  }
}

void Application::renderTargetFlash() {
  // Drawing stops once the time is up, even before updateTargetFlash clears the id.
  if (!renderer || combat->targetFlashId == 0 || combat->targetFlashTime >= kTargetFlashSeconds) return;
  SDL_Rect r{0, 0, 0, 0};
  // No flash is drawn when the target has no rectangle on screen.
  if (!targetScreenRect(combat->targetFlashId, r)) return;
  const auto a = static_cast<std::uint8_t>(targetFlashAlpha(combat->targetFlashTime));
  // Five nested one-pixel rectangles run from 2 pixels outside the target's rectangle to 2 pixels
  // inside it, all with the same alpha.
  renderer->drawRect(r.x - 2, r.y - 2, r.w + 4, r.h + 4, rgba(98, 108, 182, a));
  renderer->drawRect(r.x - 1, r.y - 1, r.w + 2, r.h + 2, rgba(127, 131, 207, a));
  renderer->drawRect(r.x, r.y, r.w, r.h, rgba(108, 112, 188, a));
  renderer->drawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, rgba(88, 96, 176, a));
  renderer->drawRect(r.x + 2, r.y + 2, r.w - 4, r.h - 4, rgba(69, 84, 156, a));
}

void Application::renderFloatingTexts() {
  if (!renderer || !camera) return;
  for (const FloatingText& t : combat->floatingTexts) {
    if (!t.text) continue;
    // The number rises 22 pixels, quickly at first, and fades in the last
    // third of its life.
    const double c = t.life > 0.0 ? t.age / t.life : 1.0;
    // rise = (1 - (1 - c)^2) * 22, so c = 0.5 gives 16 pixels and c = 1 gives 22.
    const int rise = static_cast<int>((1.0 - (1.0 - c) * (1.0 - c)) * 22.0);
    // Full strength until c = 0.66, then linear to zero at c = 1; c = 0.83 gives 0.5.
    const double fade = c > 0.66 ? 1.0 - (c - 0.66) / 0.34 : 1.0;
    const int alpha = static_cast<int>(std::max(fade, 0.0) * 255.0);
    const int x = static_cast<int>(std::lround(t.x)) + camera->shakeOffsetX() - camera->x() - t.width / 2;
    const int y = static_cast<int>(std::lround(t.y)) - t.height / 2 + camera->shakeOffsetY() - camera->y() - rise;
    if (t.outline) {
      // The outline is drawn at four offsets of 2 pixels around the text's spot, and the text is
      // drawn last so it sits on top.
      renderer->drawWithAlpha(*t.outline, x - 2, y - 24, alpha);
      renderer->drawWithAlpha(*t.outline, x + 2, y - 24, alpha);
      renderer->drawWithAlpha(*t.outline, x, y - 26, alpha);
      renderer->drawWithAlpha(*t.outline, x, y - 22, alpha);
    }
    renderer->drawWithAlpha(*t.text, x, y - 24, alpha);
  }
}

}  // namespace tavrin::core
