// Character data whose every composed pixel says where it came from, for
// the composition and sprite cache tests.
//
// The "doll": every kind draws 1 x 1 frames in a column of its own, one row
// above the feet, so that no two kinds overlap. Each part has 67 animations
// of 3 references; reference p of animation a is frame 3a + p, drawn in
// palette index 3a + p. Part p of the kind with id k uses palette p, the
// ramp of seed 8k + p. A pixel (r, g, b) thus names kind k and part p
// ((b ^ r) = 8k + p), animation r / 3 and position r % 3.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/actors/character_parts.h"
#include "tests/actors/character_parts_fixture.h"

namespace tavrin::test::doll {

inline constexpr int kAnimations = 67;
inline constexpr int kRefs = 3;
inline constexpr int kFrameSet = kAnimations * kRefs;

struct DollPart {
  std::uint32_t baseFrame = 0;
  std::set<int> emptyAnimations;
};

struct DollKind {
  const char* name;
  int id;      // palette seed 8 id + part
  int column;  // x of its pixels relative to the feet
  std::vector<DollPart> parts;
  int frameTop = -1;  // of the first frame set; a second set (base 201) is 1 row lower
};

inline std::uint8_t seedOf(int id, int part) { return static_cast<std::uint8_t>(8 * id + part); }

inline PartKindSpec dollKindSpec(const DollKind& k) {
  PartKindSpec spec;
  spec.kind = k.name;
  std::uint32_t frameSets = 1;
  for (std::size_t p = 0; p < k.parts.size(); ++p) {
    const DollPart& part = k.parts[p];
    PartSpec ps;
    ps.id = static_cast<std::uint32_t>(p);
    ps.paletteIndex = static_cast<std::uint32_t>(p);
    ps.baseFrame = part.baseFrame;
    for (int a = 0; a < kAnimations; ++a) {
      std::vector<std::int16_t> refs;
      if (!part.emptyAnimations.count(a)) {
        for (int r = 0; r < kRefs; ++r) refs.push_back(static_cast<std::int16_t>(a * kRefs + r));
      }
      ps.animations.push_back(refs);
    }
    spec.parts.push_back(ps);
    spec.palettes.push_back(rampPalette(seedOf(k.id, static_cast<int>(p))));
    if (part.baseFrame == kFrameSet) frameSets = 2;
  }
  PartSheetSpec sheet;
  for (std::uint32_t set = 0; set < frameSets; ++set) {
    for (int g = 0; g < kFrameSet; ++g) {
      sheet.frames.push_back(solidPartFrame(k.column, k.frameTop + static_cast<int>(set), 1, 1,
                                            static_cast<std::uint8_t>(g)));
    }
  }
  spec.sheets.push_back(sheet);
  return spec;
}

// What one pixel of a composed doll shows.
struct Shown {
  int id = -1;  // kind id, -1: nothing drawn
  int part = -1;
  int animation = -1;
  int position = -1;
  bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{kind " << s.id << ", part " << s.part << ", animation " << s.animation << ", position "
             << s.position << "}";
}

// The pixel at (dx, dy) from the composed image's anchor.
inline Shown shownAt(const SpriteFrame& f, int dx, int dy) {
  const int x = f.left + dx;
  const int y = f.top + dy;
  if (!f.valid || x < 0 || y < 0 || x >= f.width || y >= f.height) return {};
  const std::uint8_t* px = f.pixels.data() + (static_cast<std::size_t>(y) * f.width + x) * 4;
  if (px[3] == 0) return {};
  const int seed = px[2] ^ px[0];
  return {seed / 8, seed % 8, px[0] / kRefs, px[0] % kRefs};
}

}  // namespace tavrin::test::doll
