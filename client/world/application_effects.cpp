// Effect instances: the server's effects started at an entity or a tile,
// stepped by their frame delays and drawn in two layers of the world pass
// (the back list under the actors, the front list over them); their frame
// textures, made on first use.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "client/assets/asset_pack.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/world/camera.h"
#include "client/world/world_effects_state.h"

namespace tavrin::core {
namespace {

constexpr const char* kEffectDataFolder = "assets/data";
constexpr int kTilePixels = 48;

// Tile 2 gives 120.
double tileCentre(int tile) { return tile * kTilePixels + kTilePixels / 2; }

// Logs once per effect number which legacy frames its table asks for beyond
// the installed sheet archives; true when it was reported.
bool reportMissingFrames(const EffectLibrary& library, int d, int effectNumber) {
  // Frames in both lists are counted. A legacy id is present below legacyFrameCount; a higher id
  // is present when its offset from kPngFrameBase falls within pngFrames.
  int present = 0;
  int missing = 0;
  int top = -1;
  for (const EffectFrameList* list : {library.frontFrames(d), library.backFrames(d)}) {
    if (!list) continue;
    for (const EffectFrame& frame : list->frames) {
      const int id = frame.frameId;
      if (id < 0) continue;
      const bool here = id < kPngFrameBase
                            ? id < library.legacyFrameCount
                            : static_cast<std::size_t>(id - kPngFrameBase) < library.pngFrames.size();
      if (here) {
        ++present;
      } else {
        ++missing;
        // top keeps the highest missing legacy id.
        if (id < kPngFrameBase) top = std::max(top, id);
      }
    }
  }
  const int t = library.legacyFrameCount;
  // Only missing legacy frames with a known legacy count are logged. The archive numbers are ids
  // divided by 200: t = 400 gives archives 0..1, and top = 650 asks up to archive 3.
  if (missing <= 0 || top < 0 || t <= 0) return false;
  SDL_Log(
      "Milestone 411: anim %d - %d dari %d framenya tidak punya gambar. assets/data punya efx0..efx%d (%d frame), "
      "tabelnya minta sampai %d. Salin efx%d.dat..efx%d.dat dari folder Data client asli.",
      effectNumber, missing, missing + present, t / 200 - 1, t, top, t / 200, top / 200);
  return true;
}

}  // namespace

void Application::spawnEffect(const net::EffectEvent& event) {
  // Effects are ignored when the option is off or there is no texture cache.
  if (!options[kOptionSpellAnimation] || !textures) return;
  // The library is built on first use; a failure sets a flag that stops further attempts.
  if (!worldEffects->effects && !worldEffects->effectLibraryFailed) {
    try {
      worldEffects->effects = std::make_unique<EffectLibrary>(kEffectDataFolder, "", &*assets);
    } catch (const std::exception&) {
      worldEffects->effectLibraryFailed = true;
    }
  }
  if (!worldEffects->effects) return;
  // Effect ids from the server start at 1; d is the zero-based index.
  const int d = event.effectId - 1;
  if (d < 0) return;
  // Each index is logged at most once; it is recorded only when a report was made.
  if (d < worldEffects->effects->effectCount() && !worldEffects->reportedEffects.count(d)) {
    if (reportMissingFrames(*worldEffects->effects, d, event.effectId)) worldEffects->reportedEffects.insert(d);
  }
  const EffectFrameList* front = worldEffects->effects->frontFrames(d);
  const EffectFrameList* back = worldEffects->effects->backFrames(d);
  // An effect within the table that has no frame lists triggers a screen flash instead.
  if (!front && !back) {
    if (d < worldEffects->effects->effectCount()) worldEffects->screenFlash = kEffectFlashSeconds;
    return;
  }
  EffectInstance instance;
  // Position order: the tile, else the live entity (which ties the effect to it), else the
  // fallback tile; with none of these the event is dropped.
  if (event.atTile) {
    instance.x = tileCentre(event.tileX);
    instance.y = tileCentre(event.tileY);
  } else if (entityWorldPosition(event.entityId, instance.x, instance.y)) {
    instance.ownerEntityId = static_cast<int>(event.entityId);
  } else if (event.fallbackKnown) {
    instance.x = tileCentre(event.fallbackX);
    instance.y = tileCentre(event.fallbackY);
  } else {
    return;
  }
  const int repeat = effectRepeatCount(event.repeatCount);
  instance.effectId = d;
  instance.lifetime = effectLifetime(front, back);
  // The cursor of a missing list starts done, so the instance ends when the other layer finishes.
  instance.front = FrameCursor{0, 0.0, repeat, front == nullptr};
  instance.back = FrameCursor{0, 0.0, repeat, back == nullptr};
  // A new effect replaces any earlier instance of the same effect on the same entity.
  if (instance.ownerEntityId != 0) {
    std::erase_if(worldEffects->effectInstances, [&](const EffectInstance& e) {
      return e.effectId == d && e.ownerEntityId == instance.ownerEntityId;
    });
  }
  // At the cap, the oldest instance is dropped to make room.
  if (worldEffects->effectInstances.size() >= kMaxEffectInstances) worldEffects->effectInstances.erase(worldEffects->effectInstances.begin());
  worldEffects->effectInstances.push_back(instance);
}

void Application::updateEffects(double dt) {
  if (!worldEffects->effects) {
    worldEffects->effectInstances.clear();
    return;
  }
  // The step is clamped to 0..0.1 s.
  const double step = dt <= 0.0 ? 0.0 : std::min(dt, 0.1);
  const double ms = step * 1000.0;
  for (EffectInstance& instance : worldEffects->effectInstances) {
    double x = 0.0;
    double y = 0.0;
    if (instance.ownerEntityId != 0 &&
        entityWorldPosition(static_cast<std::uint32_t>(instance.ownerEntityId), x, y)) {
      instance.x = x;
      instance.y = y;
    }
    const EffectFrameList* front = worldEffects->effects->frontFrames(instance.effectId);
    const EffectFrameList* back = worldEffects->effects->backFrames(instance.effectId);
    // Instances whose effect has lost both lists finish at once.
    if (!front && !back) {
      instance.front.done = true;
      instance.back.done = true;
      continue;
    }
    instance.elapsed += step;
    // Reaching the lifetime ends both layers, even in mid-animation.
    if (instance.elapsed >= instance.lifetime) {
      instance.front.done = true;
      instance.back.done = true;
    } else {
      advanceFrameCursor(instance.front, front, ms);
      advanceFrameCursor(instance.back, back, ms);
    }
  }
  // An instance is removed only once both of its layers are done.
  std::erase_if(worldEffects->effectInstances, [](const EffectInstance& e) { return e.front.done && e.back.done; });
}

void Application::takeEffectEvents(double dt) {
  // A map change clears all instances before this call's events are spawned, so effects sent for
  // the new map survive.
  if (session && session->mapChangeCounter != worldEffects->effectMapChangeSeen) {
    worldEffects->effectMapChangeSeen = session->mapChangeCounter;
    worldEffects->effectInstances.clear();
  }
  if (session) {
    for (const net::EffectEvent& event : session->effectEvents) spawnEffect(event);
    session->effectEvents.clear();
  }
  updateEffects(dt);
  // The screen flash counts down by real time.
  if (worldEffects->screenFlash > 0.0) worldEffects->screenFlash -= dt;
}

void Application::renderEffectLayer(const EffectInstance& instance, const EffectFrameList* list,
                                    const FrameCursor& cursor) {
  // Nothing is drawn for a finished cursor or an index past the list's end.
  if (!list || cursor.done || cursor.frameIndex >= list->frames.size() || !camera || !renderer) return;
  const EffectFrame& frame = list->frames[cursor.frameIndex];
  if (frame.frameId < 0) return;
  const EffectFrameTexture& t = effectFrameTexture(frame.frameId);
  if (!t.loaded || !t.texture) return;
  const int x = camera->shakeOffsetX() + static_cast<int>(std::lround(instance.x)) + t.offsetX - camera->x();
  // Frames are drawn 4 pixels lower than their offsets alone would place them.
  const int y = camera->shakeOffsetY() + static_cast<int>(std::lround(instance.y)) + t.offsetY - camera->y() + 4;
  const float a = frame.alpha;
  // Full alpha draws plainly, partial alpha blends, and zero or negative alpha draws nothing.
  if (a >= 1.0f) {
    renderer->draw(*t.texture, x, y);
  } else if (a > 0.0f) {
    renderer->drawWithAlpha(*t.texture, x, y, static_cast<int>(std::lroundf(a * 255.0f)));
  }
}

void Application::renderEffectLayers(bool front) {
  if (!worldEffects->effects || !renderer || !camera) return;
  for (const EffectInstance& instance : worldEffects->effectInstances) {
    const EffectFrameList* list =
        front ? worldEffects->effects->frontFrames(instance.effectId) : worldEffects->effects->backFrames(instance.effectId);
    if (list) renderEffectLayer(instance, list, front ? instance.front : instance.back);
  }
}

EffectFrameTexture& Application::effectFrameTexture(int frameId) {
  const auto found = worldEffects->effectTextures.find(frameId);
  if (found != worldEffects->effectTextures.end()) {
    // A cache hit marks the frame as used in this frame.
    found->second.lastUsedFrame = frameNumber;
    return found->second;
  }
  EffectFrameTexture entry;
  if (worldEffects->effects && textures) {
    // On a miss the frame is decoded; a failed decode or upload is still cached as not loaded, so
    // it is not retried every frame.
    const RgbaFrame f = worldEffects->effects->decodeFrame(frameId);
    if (f.valid && f.width > 0 && f.height > 0 && !f.pixels.empty()) {
      // A frame whose upload fails counts as not loaded; the render goes on.
      try {
        entry.texture = &textures->create(effectTextureName(frameId), f.width, f.height, f.pixels);
        entry.offsetX = f.left;
        entry.offsetY = f.top;
        entry.loaded = true;
        // The texture's size in bytes, at 4 bytes per pixel.
        entry.bytes = static_cast<std::uint64_t>(f.width) * static_cast<std::uint64_t>(f.height) * 4;
      } catch (const std::exception& e) {
        SDL_Log("Effect frame %d could not be uploaded: %s", frameId, e.what());
        entry = EffectFrameTexture{};
      }
    }
  }
  entry.lastUsedFrame = frameNumber;
  // insert_or_assign returns a reference to the stored entry, which the caller then uses.
  return worldEffects->effectTextures.insert_or_assign(frameId, entry).first->second;
}

void Application::clearEffectTextures() {
  if (textures) {
    for (const auto& [id, entry] : worldEffects->effectTextures) {
      // Only loaded entries have a cache texture to remove.
      if (entry.loaded) textures->remove(effectTextureName(id));
    }
  }
  worldEffects->effectTextures.clear();
}

}  // namespace tavrin::core
