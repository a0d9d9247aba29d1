// Paperdoll composition: which slots are drawn, with which part, animation,
// frame and palette, stacked for the facing into one image with its shadow.
#include <algorithm>
#include <array>
#include <climits>
#include <numeric>

#include "client/actors/action_pose.h"
#include "client/actors/character_parts.h"
#include "config/build_settings.h"

namespace tavrin {
namespace {

// The slots in stacking order among layers of equal rank.
enum class Slot { Mantle, Body, Shoes, Coat, Neck, Shield, Face, FaceDec, FaceDec2, Hair, HairDec, Helmet, Weapon };

// Layer classes: the column of the layer order table.
enum LayerClass { kBodyClass = 0, kWeaponClass = 1, kMantleClass = 2, kHeadClass = 3, kShieldClass = 4 };

struct SlotRow {
  Slot slot;
  const char* kind;  // null for the weapon: its code picks the kind
  int PaperdollParts::*index;
  int PaperdollParts::*dye;
  LayerClass layerClass;
  bool skinTone;  // the look's skin tone recolours this slot
};

const std::array<SlotRow, 13> kSlots = {{
    {Slot::Mantle, "Mantle", &PaperdollParts::mantle, &PaperdollParts::mantleDye, kMantleClass, true},
    {Slot::Body, "Body", &PaperdollParts::body, &PaperdollParts::bodyDye, kBodyClass, true},
    {Slot::Shoes, "Shoes", &PaperdollParts::shoes, &PaperdollParts::shoesDye, kBodyClass, true},
    {Slot::Coat, "Coat", &PaperdollParts::coat, &PaperdollParts::coatDye, kBodyClass, true},
    {Slot::Neck, "Neck", &PaperdollParts::neck, &PaperdollParts::neckDye, kBodyClass, false},
    {Slot::Shield, "Shield", &PaperdollParts::shield, &PaperdollParts::shieldDye, kShieldClass, false},
    {Slot::Face, "Face", &PaperdollParts::face, &PaperdollParts::faceDye, kHeadClass, true},
    {Slot::FaceDec, "FaceDec", &PaperdollParts::faceDec, &PaperdollParts::faceDecDye, kHeadClass, false},
    {Slot::FaceDec2, "FaceDec", &PaperdollParts::faceDec2, &PaperdollParts::faceDec2Dye, kHeadClass, false},
    {Slot::Hair, "Hair", &PaperdollParts::hair, &PaperdollParts::hairDye, kHeadClass, false},
    {Slot::HairDec, "HairDec", &PaperdollParts::hairDec, &PaperdollParts::hairDecDye, kHeadClass, true},
    {Slot::Helmet, "Helmet", &PaperdollParts::helmet, &PaperdollParts::helmetDye, kHeadClass, false},
    {Slot::Weapon, nullptr, &PaperdollParts::weaponCode, &PaperdollParts::weaponDye, kWeaponClass, false},
}};

// Stacking rank of each layer class per facing: lower ranks are drawn first.
constexpr int kLayerRank[4][5] = {
    // body, weapon, Mantle, head, Shield
    {1, 0, 3, 2, 0},
    {1, 3, 0, 2, 0},
    {1, 3, 0, 2, 2},
    {2, 0, 1, 3, 3},
};

// Weapon codes: the kind by range, the index within it, and the highest
// index each kind's code may name (a higher one draws part 0).
struct WeaponChoice {
  const char* kind;
  int index;
};

WeaponChoice weaponOf(int code) {
  struct Range {
    int first;
    const char* kind;
    int highest;
  };
  static constexpr Range kRanges[] = {{30000, "Fan", 21}, {20000, "Bow", 131}, {10000, "Spear", 124}, {0, "Sword", 448}};
  for (const Range& r : kRanges) {
    if (code >= r.first) {
      const int index = code - r.first;
      return {r.kind, index > r.highest ? 0 : index};
    }
  }
  return {"Sword", 0};  // not reached: negative codes are empty slots
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// Animation `base` + `facing`, or -1 when the sum leaves the int range.
int plusFacing(int base, int facing) { return base > INT_MAX - facing ? -1 : base + facing; }

struct PartLayer {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;
  int left = 0;  // frame edges relative to the sprite anchor
  int top = 0;
  int layerClass = kBodyClass;
};

// Which slots the hiding rules leave drawn.
struct Hidden {
  bool body = false;
  bool shoes = false;
  bool face = false;
  bool faceDec = false;
  bool hair = false;
  bool hairDec = false;
};

bool hiddenBy(const Hidden& h, Slot slot) {
  switch (slot) {
    case Slot::Body: return h.body;
    case Slot::Shoes: return h.shoes;
    case Slot::Face: return h.face;
    case Slot::FaceDec:
    case Slot::FaceDec2: return h.faceDec;
    case Slot::Hair: return h.hair;
    case Slot::HairDec: return h.hairDec;
    default: return false;
  }
}

// The ground shadow of a composed image: every opaque pixel at height h
// above the anchor falls h x 0.42 below the feet line, shifted right by
// h x 0.55, as a 2 x 2 block of black at alpha 90.
void castShadow(SpriteFrame& f) {
  constexpr std::uint8_t kShadowAlpha = 90;
  std::vector<std::pair<int, int>> points;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (int y = 0; y < f.height; ++y) {
    const int h = f.top - y;
    for (int x = 0; x < f.width; ++x) {
      if (f.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + x) * 4 + 3] == 0) continue;
      const int px = static_cast<int>(x - f.left + 0.55 * h);
      const int py = static_cast<int>(0.42 * h);
      points.emplace_back(px, py);
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
  }
  if (points.empty()) return;
  f.shadowWidth = maxX - minX + 2;
  f.shadowHeight = maxY - minY + 2;
  f.shadowAnchorX = -minX;
  f.shadowAnchorY = -minY;
  f.shadowPixels.assign(static_cast<std::size_t>(f.shadowWidth) * static_cast<std::size_t>(f.shadowHeight) * 4, 0);
  for (const auto& [px, py] : points) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        const std::size_t at =
            (static_cast<std::size_t>(py - minY + dy) * static_cast<std::size_t>(f.shadowWidth) + (px - minX + dx)) * 4;
        if (f.shadowPixels[at + 3] < kShadowAlpha) {
          f.shadowPixels[at] = f.shadowPixels[at + 1] = f.shadowPixels[at + 2] = 0;
          f.shadowPixels[at + 3] = kShadowAlpha;
        }
      }
    }
  }
}

}  // namespace

ComposedSprite CharacterParts::compose(const PaperdollParts& parts, int facing, int frame, int animation,
                                       int weaponAnimation, int faceAnimation, int emotion, int phase) {
  ComposedSprite result;
  const int f = drawnFacing(facing);
  const int wa = weaponAnimation >= 0 ? weaponAnimation : animation;
  const bool idle = inRange(animation, 55, 62);

  // Hiding rules.
  Hidden hidden;
  hidden.shoes = parts.coat < 0 && parts.bodyCode > 1;
  if (parts.coat >= 0 && parts.coat < partCount("Coat")) {
    const int coatExtent = cachedExtent(coatExtents, "Coat", parts.coat);
    const int bodyExtent = cachedExtent(bodyExtents, "Body", parts.body);
    hidden.body = coatExtent != INT_MIN && bodyExtent != INT_MIN && coatExtent >= bodyExtent;
  }
  if (hasPart("Helmet", parts.helmet)) {
    hidden.hair = hidden.hairDec = true;
  } else if (hasPart("HairDec", parts.hairDec)) {
    const int mask = accessoryMask(parts.hairDec);
    hidden.face = (mask & 1) == 0;
    hidden.faceDec = (mask & 2) == 0;
    hidden.hair = (mask & 4) == 0;
  }

  std::vector<PartLayer> layers;
  for (const SlotRow& row : kSlots) {
    const int i = parts.*(row.index);
    if (i < 0 || hiddenBy(hidden, row.slot)) continue;

    // a. Kind and index.
    PartKind* kind = nullptr;
    int partIndex = i;
    bool emotionMode = false;
    if (row.slot == Slot::Face && emotion >= 0) {
      PartKind* emotions = partKind("Emotion");
      if (emotions != nullptr && static_cast<std::size_t>(i) < emotions->parts.size() &&
          emotions->parts[static_cast<std::size_t>(i)].animationLength(emotion) > 0) {
        kind = emotions;
        emotionMode = true;
      }
    }
    if (row.slot == Slot::Weapon) {
      const WeaponChoice weapon = weaponOf(i);
      kind = partKind(weapon.kind);
      if (kind == nullptr || kind->parts.empty()) continue;
      partIndex = static_cast<std::size_t>(weapon.index) < kind->parts.size() ? weapon.index : 0;
    } else if (!emotionMode) {
      kind = partKind(row.kind);
      if (kind == nullptr || static_cast<std::size_t>(i) >= kind->parts.size()) continue;
    }
    const PartDescription& part = kind->parts[static_cast<std::size_t>(partIndex)];

    // b. The slot's animation.
    int u = animation;
    if (row.slot == Slot::Weapon) {
      u = wa;
    } else if (row.slot == Slot::Shield) {
      u = idle ? 4 : animation >= 12 ? 8 : 4;
    } else if (row.slot == Slot::Face && faceAnimation >= 0) {
      u = faceAnimation;
    }

    // c., d. Facing, animation and frame.
    const int facingUsed = row.layerClass == kHeadClass && inRange(emotion, 0, 12) ? 2 : f;
    int v = emotionMode ? emotion : plusFacing(u, facingUsed);
    int n = idle && !inRange(u, 55, 62) ? 0 : frame;

    // e. Fallbacks: an attack pose the part lacks takes the plain action of
    // the facing, anything else the standing pose of the facing.
    if (part.animationLength(v) == 0) {
      if ((inRange(u, 63, 66) || inRange(u, 16, 19)) && part.animationLength(facingUsed + 12) > 0) {
        v = facingUsed + 12;
      } else if (part.animationLength(facingUsed) > 0) {
        v = facingUsed;
        n = 0;
      } else {
        continue;
      }
    }

    // f. Frame within the animation.
    n = std::clamp(n, 0, part.animationLength(v) - 1);
    const int global = part.globalFrame(v, n);

    // g., h. Dye, skin tone and colour-cycle phase.
    int dye = parts.*(row.dye);
    if (row.slot == Slot::Hair) dye = hairColor(i, dye);
    const int skinTone = row.skinTone ? parts.skinTone : 0;
    const int paletteIndex = static_cast<int>(part.paletteIndex);
    int partPhase = 0;
    if (const int k = paletteCycle(*kind, paletteIndex, dye); k >= 2) {
      result.cycleCount = cycleReduction(std::lcm(result.cycleCount, k));
      partPhase = std::max(phase, 0) % k;
    }

    // i., j. Decode.
    const std::vector<Rgb>* colors = partPalette(*kind, paletteIndex, dye, skinTone, partPhase);
    PartLayer layer;
    if (!frameRgba(*kind, global, paletteIndex, colors, layer.rgba, layer.width, layer.height, layer.left, layer.top) ||
        layer.rgba.size() != static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height) * 4) {
      continue;
    }
    layer.layerClass = row.layerClass;
    layers.push_back(std::move(layer));
  }
  if (layers.empty()) return result;

  std::stable_sort(layers.begin(), layers.end(), [f](const PartLayer& a, const PartLayer& b) {
    return kLayerRank[f][a.layerClass] < kLayerRank[f][b.layerClass];
  });

  // Canvas around every layer, in 64 bits: each layer is within the image
  // bound, but their offsets are not.
  long long minLeft = LLONG_MAX, minTop = LLONG_MAX, maxRight = LLONG_MIN, maxBottom = LLONG_MIN;
  for (const PartLayer& layer : layers) {
    minLeft = std::min<long long>(minLeft, layer.left);
    minTop = std::min<long long>(minTop, layer.top);
    maxRight = std::max<long long>(maxRight, static_cast<long long>(layer.left) + layer.width);
    maxBottom = std::max<long long>(maxBottom, static_cast<long long>(layer.top) + layer.height);
  }
  const long long width = maxRight - minLeft;
  const long long height = maxBottom - minTop;
  if (width < 1 || height < 1 || width > config::kMaxCharacterImageSide || height > config::kMaxCharacterImageSide) {
    return result;
  }

  SpriteFrame& out = result.frame;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.left = static_cast<int>(-minLeft);
  out.top = static_cast<int>(-minTop);
  out.pixels.assign(static_cast<std::size_t>(width * height * 4), 0);
  for (const PartLayer& layer : layers) {
    const auto x0 = static_cast<std::size_t>(layer.left - minLeft);
    const auto y0 = static_cast<std::size_t>(layer.top - minTop);
    for (int y = 0; y < layer.height; ++y) {
      const std::uint8_t* src = layer.rgba.data() + static_cast<std::size_t>(y) * layer.width * 4;
      std::uint8_t* dst = out.pixels.data() + ((y0 + y) * out.width + x0) * 4;
      for (int x = 0; x < layer.width; ++x, src += 4, dst += 4) {
        if (src[3] == 0) continue;
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
      }
    }
  }
  out.valid = true;
  castShadow(out);
  return result;
}

int CharacterParts::animationCycle(const PaperdollParts& parts, int facing, int animation) {
  const int a = plusFacing(animation, drawnFacing(facing));
  // The reduction of a period above 8 depends only on which of 8, 7, 6, 5,
  // 4, 3 and 2 divide it, that is on its gcd with 840; the lcm of long
  // reference lists is followed that way so that it cannot overflow.
  constexpr int kDivisors = 840;
  int exact = 1;       // the lcm while it stays within 8
  bool large = false;  // the lcm is above 8
  int common = 1;      // gcd(lcm, 840)
  for (const SlotRow& row : kSlots) {
    const int i = parts.*(row.index);
    PartKind* kind = partKind(row.kind != nullptr ? row.kind : "Sword");
    if (i < 0 || kind == nullptr || static_cast<std::size_t>(i) >= kind->parts.size()) continue;
    const PartDescription& part = kind->parts[static_cast<std::size_t>(i)];
    const int length = part.animationLength(a);
    if (length <= 1) continue;
    const auto first = part.frameRefs.begin() + part.animationStarts[static_cast<std::size_t>(a)];
    if (std::all_of(first, first + length, [&](int ref) { return ref == *first; })) continue;
    common = std::lcm(common, std::gcd(length, kDivisors));
    if (!large) {
      exact = length > 8 ? 9 : std::lcm(exact, length);
      large = exact > 8;
    }
  }
  // 840 + common is above 8 and divisible by exactly the divisors the lcm is.
  return cycleReduction(large ? kDivisors + common : exact);
}

int CharacterParts::bodyFrameCount(const PaperdollParts& parts, int animation) {
  PartKind* kind = partKind("Body");
  if (kind == nullptr || parts.body < 0 || static_cast<std::size_t>(parts.body) >= kind->parts.size()) return 1;
  return std::max(kind->parts[static_cast<std::size_t>(parts.body)].animationLength(animation), 1);
}

int CharacterParts::bodyFrameCountFacing(const PaperdollParts& parts, int facing, int animation) {
  return bodyFrameCount(parts, plusFacing(animation, drawnFacing(facing)));
}

}  // namespace tavrin
