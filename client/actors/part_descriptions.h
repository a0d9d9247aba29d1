// Part description files (.dsc) of the character part kinds: for every part
// its palette, its frame base and the frame references of its animations.
//
// Layout (little-endian): 23 bytes not read, u32 part count n, then n part
// records back to back. A part record: u32 id, u32 palette index, u32 base
// frame, u32 extra, 14 bytes not read, u32 animation count a, then a
// animation records. An animation record: 8 bytes not read, u32 reference
// count c, then c references of 9 bytes {i16 frame reference, 7 bytes not
// read}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin {

struct PartDescription {
  std::uint32_t id = 0;
  std::uint32_t paletteIndex = 0;  // palette of the kind's .pal the part uses
  std::uint32_t baseFrame = 0;     // added to every frame reference
  std::uint32_t extra = 0;         // kept, not used for drawing
  // The references of all animations in order; animation k uses
  // frameRefs[animationStarts[k]] up to frameRefs[animationStarts[k + 1]].
  std::vector<int> frameRefs;
  std::vector<int> animationStarts{0};

  int animationCount() const { return static_cast<int>(animationStarts.size()) - 1; }
  // Number of references of animation k; 0 for an animation that was not read.
  int animationLength(int k) const;
  // The global frame of the reference at `position` of animation k
  // (baseFrame + reference), -1 when k or position is out of range or the
  // sum does not fit an int.
  int globalFrame(int k, int position) const;
};

// Reads as many parts as the bytes hold. A part cut inside its animations
// is kept with the animations read so far, and no later part is read. Fewer
// than 27 bytes give no parts. Never reads outside [data, data + size).
std::vector<PartDescription> parsePartDescriptions(const std::uint8_t* data, std::size_t size);

}  // namespace tavrin
