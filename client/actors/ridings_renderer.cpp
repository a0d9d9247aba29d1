/*
 * Loads the mount table, sprite and palettes from mon.dat once, then decodes single mount frames
 * on request. renderFrame turns mount, animation and frame into a global sprite frame, takes the
 * mount's palette, applies the dye rotation and decodes. The free functions place a rider on
 * particular mounts and compute the floating bob.
 */
#include "client/actors/ridings_renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <stdexcept>

#include "client/actors/mob_frames.h"

namespace tavrin {
namespace {

// The first entry a mount dye rotates; 0..47 stay.
constexpr int kDyeFirst = 48;
constexpr int kPaletteSize = 256;

constexpr double kBobPeriodSeconds = 2.2;
constexpr double kBobAmplitude = 3.0;
constexpr double kBobLift = 12.0;

}  // namespace

RidingsRenderer::RidingsRenderer(std::string dataDir) {
  archive = std::make_unique<DatArchive>(dataDir + "/mon.dat");
  // All three entries are checked before any is read, so a missing one fails before the sprite or
  // palettes are built.
  if (!archive->contains("RIDINGS.DNA") || !archive->contains("RIDINGS.EPF") || !archive->contains("RIDINGS.PAL")) {
    throw std::runtime_error("RidingsRenderer: mon.dat lacks RIDINGS.DNA/EPF/PAL");
  }
  const ByteSpan table = archive->entry("RIDINGS.DNA");
  mounts = parseRidingsTable(table.data, static_cast<std::size_t>(table.size));
  sprite = std::make_unique<EpfSprite>(archive->entry("RIDINGS.EPF"));
  palettes = std::make_unique<PalFile>(archive->entry("RIDINGS.PAL"));
  paletteCount = static_cast<int>(palettes->count());
}

int RidingsRenderer::frameCount(int mount, int animation) const {
  if (mount < 0 || static_cast<std::size_t>(mount) >= mounts.size()) return 0;
  return mounts[static_cast<std::size_t>(mount)].frameCount(animation);
}

SpriteFrame RidingsRenderer::renderFrame(int mount, int animation, int frame, int dye) {
  if (mount < 0 || static_cast<std::size_t>(mount) >= mounts.size()) return {};
  const MountRecord& m = mounts[static_cast<std::size_t>(mount)];
  const int a = drawnAnimation(m, animation, static_cast<int>(m.animations.size()));
  if (a < 0) return {};
  const std::vector<std::int32_t>& offsets = m.animations[static_cast<std::size_t>(a)];
  const int f = positiveModulo(frame, static_cast<int>(offsets.size()));
  // Added in 64 bits, so a large base plus offset cannot overflow before the range check.
  const std::int64_t g = std::int64_t{offsets[static_cast<std::size_t>(f)]} + m.baseFrame;
  if (g < 0 || g >= static_cast<std::int64_t>(sprite->frames.size())) return {};
  const int index = static_cast<int>(g);
  if (sprite->frameWidth(index) < 1 || sprite->frameHeight(index) < 1) return {};

  std::vector<Rgb> colours = mobColours(*palettes, m.palette);
  // A palette file that holds no palette at all leaves nothing to draw with.
  if (colours.empty()) return {};

  // The dye's low byte times 8, mod 256: only dye mod 32 counts.
  const int shift = (8 * (dye & 0xFF)) % kPaletteSize;
  // Example: dye 3 gives shift 24, so entry 48 takes the old entry 72 and entry 250 the old entry
  // 18. Dye 32 gives shift 0 and leaves the palette as it is. Palettes of fewer than 256 entries
  // are never rotated.
  if (shift != 0 && colours.size() >= static_cast<std::size_t>(kPaletteSize)) {
    // Reading from a copy is needed because writing in place would let later entries take colours
    // that were already rotated.
    const std::vector<Rgb> before = colours;
    for (int e = kDyeFirst; e < kPaletteSize; ++e) {
      colours[static_cast<std::size_t>(e)] = before[static_cast<std::size_t>((e + shift) % kPaletteSize)];
    }
  }
  return decodeMobFrame(*sprite, index, colours, ShadowBrush::Pixel);
}

std::size_t RidingsRenderer::estimateMemory() const {
  std::uint64_t bytes = archive ? archive->heapBytes() : 0;
  if (sprite) bytes += sprite->frames.capacity() * sizeof(EpfFrame);
  bytes += mounts.capacity() * sizeof(MountRecord);
  for (const MountRecord& m : mounts) {
    bytes += m.animations.capacity() * sizeof(std::vector<std::int32_t>) + 32;
    for (const auto& offsets : m.animations) bytes += offsets.capacity() * sizeof(std::int32_t);
  }
  return static_cast<std::size_t>(bytes);
}

RiderPose mountRiderPose(int mount, int facing) {
  // Example: mount 54 facing 1 gives dy 8, dx -16 and a 26 degree tilt; facing 3 mirrors dx and
  // tilt.
  const int column = facing == 1 ? 1 : facing == 3 ? 3 : 0;
  switch (mount) {
    case 53:
      return {14, column == 1 ? -6 : column == 3 ? 6 : 0, 0};
    case 54:
      return {8, column == 1 ? -16 : column == 3 ? 16 : 0, column == 1 ? 26 : column == 3 ? -26 : 0};
    case 56:
      return {column == 0 ? -44 : -32, 0, 0};
    default:
      return {};
  }
}

int mountBobOffset(double seconds) {
  // A non-finite clock gives the resting lift of 12.
  if (!std::isfinite(seconds)) return static_cast<int>(kBobLift);
  // At 0.55 s, a quarter of the period, the sine is 1 and the lift rounds to 15.
  const double lift = std::sin(seconds * 2.0 * std::numbers::pi / kBobPeriodSeconds) * kBobAmplitude + kBobLift;
  return static_cast<int>(std::lround(lift));
}

}  // namespace tavrin
