// World actors: the monster renderer, pick rectangles, overhead labels, health
// bars and speech bubbles.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/actors/actor_records.h"
#include "client/actors/mob_renderer.h"

namespace tavrin::core {

// Actor drawing state that outlives one frame. It holds the monster renderer, the cache of monster
// and mount frames, the per-frame lists of pick rectangles and label anchors, and the labels,
// health bars and speech bubbles, which are kept per entity id.
struct ActorsState {
  std::unique_ptr<MobRenderer> mobRenderer;
  bool mobRendererFailed = false;
  ActorTextureCache actorTextureCache;
  std::vector<MobEffect> mobEffects;
  std::vector<PickRect> actorPickRects;
  std::vector<PickRect> groundItemPickRects;
  std::vector<PickRect> fallbackPickRects;
  std::vector<LabelAnchor> labelAnchors;
  std::unordered_map<std::uint32_t, HealthBarState> healthBars;
  std::unordered_map<std::uint32_t, LabelCacheEntry> labelCache;
  std::unordered_map<std::uint32_t, SpeechBubble> speechBubbles;
  std::uint64_t bubbleSerial = 0;
};

}  // namespace tavrin::core
