/*
 * Turns the bytes of a part description file into PartDescription values and answers lookups on
 * them. The parser fills animationStarts so that entry k + 1 is where animation k ends, and
 * animationLength and globalFrame index frameRefs through it. Before each read, the parser checks
 * the record's byte offset against the bytes that remain.
 */
#include "client/actors/part_descriptions.h"

#include <algorithm>
#include <climits>

#include "client/assets/legacy_bytes.h"

namespace tavrin {
namespace {

constexpr std::size_t kCountOffset = 23;
constexpr std::size_t kFirstPart = 27;
constexpr std::size_t kPartHeader = 34;
constexpr std::size_t kAnimationCountOffset = 30;
constexpr std::size_t kAnimationHeader = 12;
constexpr std::size_t kReferenceCountOffset = 8;
constexpr std::size_t kReference = 9;

}  // namespace

int PartDescription::animationLength(int k) const {
  if (k < 0 || k >= animationCount()) return 0;
  const auto i = static_cast<std::size_t>(k);
  // Entries k and k + 1 both exist, because k is below animationCount, which is the size minus 1.
  return animationStarts[i + 1] - animationStarts[i];
}

int PartDescription::globalFrame(int k, int position) const {
  if (position < 0 || position >= animationLength(k)) return -1;
  // Summed in long long because baseFrame is unsigned 32-bit and the reference may be negative. A
  // base of 100 with reference -3 gives frame 97, while a base of 4294967295 does not fit an int
  // and gives -1.
  const long long frame =
      static_cast<long long>(baseFrame) + frameRefs[static_cast<std::size_t>(animationStarts[k] + position)];
  return frame < 0 || frame > INT_MAX ? -1 : static_cast<int>(frame);
}

std::vector<PartDescription> parsePartDescriptions(const std::uint8_t* data, std::size_t size) {
  std::vector<PartDescription> parts;
  if (data == nullptr || size < kFirstPart) return parts;

  const std::uint32_t count = legacy::u32le(data + kCountOffset);
  std::size_t position = kFirstPart;
  // Every part takes at least its header: never reserve more than fit.
  parts.reserve(std::min<std::size_t>(count, (size - position) / kPartHeader));

  bool truncated = false;
  for (std::uint32_t n = 0; n < count && !truncated; ++n) {
    // The subtraction never wraps: position stays at most size, since every advance follows a
    // check that its record fits.
    if (size - position < kPartHeader) break;
    const std::uint8_t* record = data + position;
    PartDescription part;
    part.id = legacy::u32le(record);
    part.paletteIndex = legacy::u32le(record + 4);
    part.baseFrame = legacy::u32le(record + 8);
    part.extra = legacy::u32le(record + 12);
    const std::uint32_t animations = legacy::u32le(record + kAnimationCountOffset);
    position += kPartHeader;

    for (std::uint32_t a = 0; a < animations; ++a) {
      if (size - position < kAnimationHeader) {
        truncated = true;
        break;
      }
      const std::uint32_t references = legacy::u32le(data + position + kReferenceCountOffset);
      position += kAnimationHeader;
      for (std::uint32_t r = 0; r < references; ++r) {
        if (size - position < kReference) {
          truncated = true;
          break;
        }
        // The 16-bit value is read as signed, so 0xFFFF becomes reference -1.
        part.frameRefs.push_back(static_cast<std::int16_t>(legacy::u16le(data + position)));
        position += kReference;
      }
      // Pushed even after a cut, so an animation cut partway keeps the references read so far and
      // still counts as an animation.
      part.animationStarts.push_back(static_cast<int>(part.frameRefs.size()));
      if (truncated) break;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace tavrin
