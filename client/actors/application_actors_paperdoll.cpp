// The character sprite cache: every paperdoll image on screen is fetched
// here by a key text of its look and pose, composed once and kept as
// textures ("chartex_" + key, "charshadow_" + key) until the texture trim
// evicts it. Looks whose palettes cycle get one image per phase.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "client/actors/paperdoll_state.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

// Steps of the colour cycle per second of the cycle clock.
constexpr double kCycleStepsPerSecond = 3.5;
constexpr std::size_t kKeyBuffer = 480;

// The look and pose as key text; empty when it does not fit the buffer.
// The body code is not part of it: it only hides the Shoes of a look
// without a coat, and there toPaperdollParts makes it the body index.
std::string lookKey(const PaperdollParts& p, int facing, int frame, int animation, int weaponAnimation,
                    int faceAnimation, int emotion) {
  char buffer[kKeyBuffer];
  const int n = std::snprintf(
      buffer, sizeof buffer,
      "%d_%d_%d_%d_%d_%d_%d_%d_%d_d%d_b%d_a%d.%d.%d.%d_c%d.%d.%d.%d_e%d.%d.%d.%d_m%d_f%d.%d_x%d.%d.%d.%d.%d.%d.%d",
      p.body, p.coat, p.hair, p.face, p.helmet, p.mantle, p.weaponCode, p.shield, p.shoes, facing, frame, animation,
      weaponAnimation, faceAnimation, emotion, p.hairDye, p.faceDye, p.skinTone, p.coatDye, p.weaponDye, p.shieldDye,
      p.helmetDye, p.mantleDye, p.bodyDye, p.faceDec, p.faceDecDye, p.faceDec2, p.faceDec2Dye, p.hairDec,
      p.hairDecDye, p.neck, p.neckDye, p.shoesDye);
  if (n < 1 || n >= static_cast<int>(kKeyBuffer)) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string phaseSuffix(int phase) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "_p%d", phase);
  return buffer;
}

// The phase of a cycle of `count` steps at `clockSeconds`.
int cyclePhase(double clockSeconds, int count) {
  const double steps = std::fmod(std::max(clockSeconds * kCycleStepsPerSecond, 0.0), static_cast<double>(count));
  // NaN and anything outside 0..count-1 fall back to phase 0.
  if (!(steps >= 0.0 && steps < static_cast<double>(count))) return 0;
  return static_cast<int>(steps);
}

}  // namespace

ActorSprite* Application::compositeForAppearance(const PaperdollParts& parts, int facing, int frame, int animation,
                                                 int weaponAnimation, int faceAnimation, int emotion) {
  if (!paperdolls->characterParts || !textures) return nullptr;
  if (weaponAnimation < 0) weaponAnimation = animation;
  const std::string key = lookKey(parts, facing, frame, animation, weaponAnimation, faceAnimation, emotion);

  const auto cycles = paperdolls->characterCycles.find(key);
  if (cycles == paperdolls->characterCycles.end()) {
    const ComposedSprite composed =
        paperdolls->characterParts->compose(parts, facing, frame, animation, weaponAnimation, faceAnimation, emotion, 0);
    const int count = std::max(composed.cycleCount, 1);
    paperdolls->characterCycles[key] = count;
    return cacheCharacterTexture(count > 1 ? key + phaseSuffix(0) : key, composed);
  }

  const int count = cycles->second;
  int phase = 0;
  std::string spriteKey = key;
  if (count >= 2) {
    phase = cyclePhase(cycleClock, count);
    spriteKey += phaseSuffix(phase);
  }
  if (const auto found = paperdolls->characterSprites.find(spriteKey); found != paperdolls->characterSprites.end()) {
    found->second.lastUse = frameNumber;
    return found->second.texture ? &found->second : nullptr;
  }
  const ComposedSprite composed =
      paperdolls->characterParts->compose(parts, facing, frame, animation, weaponAnimation, faceAnimation, emotion, phase);
  return cacheCharacterTexture(spriteKey, composed);
}

ActorSprite* Application::cacheCharacterTexture(const std::string& key, const ComposedSprite& composed) {
  const SpriteFrame& f = composed.frame;
  if (!textures || !f.valid || f.width <= 0 || f.height <= 0) {
    // Remembered as empty so that the look is not composed every frame.
    ActorSprite& entry = paperdolls->characterSprites[key];
    if (textures && entry.texture) textures->remove(kCharacterTexturePrefix + key);
    if (textures && entry.shadow) textures->remove(kCharacterShadowPrefix + key);
    entry = ActorSprite{};
    return nullptr;
  }
  if (const auto existing = paperdolls->characterSprites.find(key); existing != paperdolls->characterSprites.end()) {
    return existing->second.texture ? &existing->second : nullptr;
  }

  const std::string imageName = kCharacterTexturePrefix + key;
  const std::string shadowName = kCharacterShadowPrefix + key;
  ActorSprite sprite;
  try {
    sprite.texture = &textures->create(imageName, f.width, f.height, f.pixels);
    sprite.anchorX = f.left;
    sprite.anchorY = f.top;
    sprite.bytes = static_cast<std::uint64_t>(f.width) * static_cast<std::uint64_t>(f.height) * 4;
    if (!f.shadowPixels.empty() && f.shadowWidth > 0 && f.shadowHeight > 0) {
      sprite.shadow = &textures->create(shadowName, f.shadowWidth, f.shadowHeight, f.shadowPixels);
      sprite.shadowAnchorX = f.shadowAnchorX;
      sprite.shadowAnchorY = f.shadowAnchorY;
      sprite.bytes += static_cast<std::uint64_t>(f.shadowWidth) * static_cast<std::uint64_t>(f.shadowHeight) * 4;
    }
  } catch (const std::exception& e) {
    // A failed upload draws nothing for this look and pose; it is not tried
    // again, and the half-made image goes.
    textures->remove(imageName);
    textures->remove(shadowName);
    paperdolls->characterSprites[key] = ActorSprite{};
    if (!paperdolls->characterUploadFailureLogged) {
      paperdolls->characterUploadFailureLogged = true;
      SDL_Log("Character sprite upload failed: %s", e.what());
    }
    return nullptr;
  }
  sprite.lastUse = frameNumber;
  return &paperdolls->characterSprites.emplace(key, sprite).first->second;
}

}  // namespace tavrin::core
