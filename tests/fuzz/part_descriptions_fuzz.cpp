// The character part data: every input is read three ways, as a part
// description file (.dsc), as the hair colour and accessory tables, and as
// the first sprite archive of the Body kind ("body0.dat") beside a fixed
// char.dat whose Body part walks the archive's frames, decoded one by one
// and composed as a paperdoll.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "client/actors/character_parts.h"
#include "client/actors/part_descriptions.h"
#include "client/actors/part_tables.h"
#include "config/build_settings.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/part_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::fuzz {
namespace {

// Bytes before the first part. With 34 bytes per part header, (size - 27) / 34 bounds the part
// count, so a 95-byte input holds at most 2 parts.
constexpr std::size_t kFirstPart = 27;
constexpr std::size_t kPartHeader = 34;
// Bytes of one frame reference. All references together times 9 must fit in the input.
constexpr std::size_t kReference = 9;
// Frames decoded per input: the first ones and the last ones.
constexpr int kFramesTried = 48;

void checkDescriptions(const std::uint8_t* data, std::size_t size) {
  const std::vector<PartDescription> parts = parsePartDescriptions(data, size);
  const std::size_t fit = size < kFirstPart ? 0 : (size - kFirstPart) / kPartHeader;
  fuzzCheck(parts.size() <= fit, "more parts than the bytes can hold");
  // Capacity is checked as well as size, which catches a reserve taken from the 0xFFFFFFFF
  // stored-count seed.
  fuzzCheck(parts.capacity() <= fit, "reserved more parts than the bytes can hold");
  std::size_t references = 0;
  std::uint64_t sum = 0;
  for (const PartDescription& part : parts) {
    fuzzCheck(!part.animationStarts.empty() && part.animationStarts.front() == 0, "animations do not start at 0");
    fuzzCheck(static_cast<std::size_t>(part.animationStarts.back()) == part.frameRefs.size(),
              "the last animation does not end with the references");
    for (int k = 0; k < part.animationCount(); ++k) {
      // Lengths come from consecutive entries of animationStarts, so an unsorted table would show
      // up here as a negative length.
      fuzzCheck(part.animationLength(k) >= 0, "an animation ends before it starts");
      for (int position = 0; position < part.animationLength(k); ++position) {
        const int frame = part.globalFrame(k, position);
        // -1 is the only value allowed below 0.
        fuzzCheck(frame >= -1, "a global frame below -1");
        // Adding 1 before the cast turns the -1 marker into 0, so the sum never wraps.
        sum += static_cast<std::uint64_t>(static_cast<std::int64_t>(frame) + 1);
      }
    }
    // The index one past the last animation must answer -1 rather than read past the table.
    fuzzCheck(part.globalFrame(part.animationCount(), 0) == -1, "a frame of an animation that is not there");
    references += part.frameRefs.size();
  }
  fuzzCheck(references * kReference <= size, "more references than the bytes can hold");
  fuzzConsume(sum);
}

void checkTables(const std::uint8_t* data, std::size_t size) {
  const std::vector<int> offsets = parseHairColorTable(data, size);
  // Each number needs at least one character and a separator except the last, so 5 bytes such as
  // "1 2 3" hold at most 3.
  fuzzCheck(offsets.size() <= (size + 1) / 2, "more hair offsets than runs of digits");
  std::uint64_t sum = 0;
  for (int offset : offsets) {
    // INT_MIN must never be produced; -INT_MAX is the lowest value allowed.
    fuzzCheck(offset >= -INT_MAX, "a hair offset below -INT_MAX");
    sum += static_cast<std::uint32_t>(offset);
  }
  const std::vector<std::uint8_t> masks = parseAccessoryTable(data, size);
  // Each mask takes at least three bytes of input, and its value fits in three bits.
  fuzzCheck(masks.size() * 3 <= size, "more accessory masks than runs of three");
  for (std::uint8_t mask : masks) {
    fuzzCheck(mask <= 7, "an accessory mask of more than three bits");
    sum += mask;
  }
  fuzzConsume(sum);
}

// The char.dat every sheet input is read beside: one Body part whose
// animation 2 walks frames 0..kFramesTried-1 and a few beyond.
const std::string& characterFolder() {
  // The lambda runs once per process, so char.dat is written a single time and each input then
  // only replaces body0.dat next to it.
  static const std::string folder = [] {
    test::PartSpec part{0, 0, 0, 0, {{}, {}, {}}};
    for (int k = 0; k < kFramesTried; ++k) part.animations[2].push_back(static_cast<std::int16_t>(k));
    // Frame numbers outside any sheet: the -1 marker and both ends of the 16-bit range.
    part.animations[2].insert(part.animations[2].end(), {-1, 32767, -32768});
    test::CharacterDataSpec spec;
    test::PartKindSpec body;
    body.kind = "Body";
    body.parts = {part};
    body.palettes = {test::rampPalette(3), test::rampPalette(4)};
    spec.kinds = {body};
    test::writeDatArchiveFile(fuzzScratchFolder() + "/char.dat", test::characterArchiveEntries(spec));
    return fuzzScratchFolder();
  }();
  return folder;
}

void checkSheet(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = characterFolder();
  writeFuzzInput(data, size, "body0.dat");
  // A fresh CharacterParts on every input, so it reads the body0.dat just written rather than a
  // sheet cached from an earlier input.
  CharacterParts parts(folder);
  PartKind* body = parts.partKind("Body");
  fuzzCheck(body != nullptr, "the fixed Body kind did not load");
  parts.loadSheets(*body);
  // Only body0.dat exists, so at most one sheet may load.
  fuzzCheck(body->sheets.size() <= 1, "a sheet beyond the one archive");
  fuzzCheck(body->totalFrames == (body->sheets.empty() ? 0 : body->sheets[0].frameCount),
            "the frame total is not the sheet's count");

  // -1 and totalFrames lie just outside the valid frames and must be refused.
  std::vector<int> frames = {-1, body->totalFrames};
  for (int k = 0; k < kFramesTried && k < body->totalFrames; ++k) frames.push_back(k);
  // The last four frames are added only where they do not repeat the first 48. With 50 frames this
  // adds 49 and 48, then stops at 47.
  for (int k = 1; k <= 4 && body->totalFrames - k >= kFramesTried; ++k) frames.push_back(body->totalFrames - k);
  std::uint64_t sum = 0;
  for (int frame : frames) {
    // char.dat holds two palettes, so palette 2 is one past them.
    for (int palette : {0, 1, 2}) {
      std::vector<std::uint8_t> rgba;
      int width = 0, height = 0, left = 0, top = 0;
      if (!parts.frameRgba(*body, frame, palette, nullptr, rgba, width, height, left, top)) {
        // A refused frame must leave rgba empty and width and height at 0.
        fuzzCheck(rgba.empty() && width == 0 && height == 0, "a refused frame left pixels behind");
        continue;
      }
      fuzzCheck(frame >= 0 && frame < body->totalFrames, "a frame outside the sheets decoded");
      fuzzCheck(width >= 1 && height >= 1 && width <= config::kMaxCharacterImageSide &&
                    height <= config::kMaxCharacterImageSide,
                "a decoded frame outside the size bound");
      fuzzCheck(rgba.size() == std::size_t(width) * std::size_t(height) * 4, "pixels and size disagree");
      // Reads the middle byte, which exists because both sides are at least 1.
      sum += rgba[rgba.size() / 2] + static_cast<std::uint32_t>(left + top);
    }
  }
  sum += static_cast<std::uint32_t>(parts.partExtent("Body", 0, 2));

  // Composed facing front (animation 2): the first frames, the last and
  // positions beyond the animation.
  PaperdollParts look;
  look.body = 0;
  // INT_MAX is passed both as the position and as the last argument, probing the top of the int
  // range.
  for (int position : {0, 1, kFramesTried - 1, kFramesTried + 2, INT_MAX}) {
    const ComposedSprite composed = parts.compose(look, 2, position, 0, -1, -1, -1, position);
    const SpriteFrame& f = composed.frame;
    // Every composition, refused or not, must report a cycle count within 1..8.
    fuzzCheck(composed.cycleCount >= 1 && composed.cycleCount <= 8, "a cycle count outside 1..8");
    if (!f.valid) {
      fuzzCheck(f.pixels.empty() && f.width == 0 && f.height == 0 && f.shadowPixels.empty(),
                "a refused composition left pixels behind");
      continue;
    }
    fuzzCheck(f.width >= 1 && f.height >= 1 && f.width <= config::kMaxCharacterImageSide &&
                  f.height <= config::kMaxCharacterImageSide,
              "a composed image outside the size bound");
    fuzzCheck(f.pixels.size() == std::size_t(f.width) * std::size_t(f.height) * 4, "image pixels and size disagree");
    // An empty shadow must have a side of 0, since its pixel count is checked against shadowWidth
    // * shadowHeight * 4.
    fuzzCheck(f.shadowPixels.size() == std::size_t(f.shadowWidth) * std::size_t(f.shadowHeight) * 4,
              "shadow pixels and size disagree");
    sum += f.pixels[f.pixels.size() / 2] + f.shadowPixels.size() + static_cast<std::uint32_t>(f.left + f.top);
  }
  sum += static_cast<std::uint32_t>(parts.animationCycle(look, 2, 0) + parts.bodyFrameCountFacing(look, 2, 0));
  fuzzConsume(sum + parts.estimateMemory());
}

}  // namespace

// The description and table parses touch no files and run first; the sheet check then writes
// body0.dat.
int fuzzPartDescriptions(const std::uint8_t* data, std::size_t size) {
  checkDescriptions(data, size);
  checkTables(data, size);
  checkSheet(data, size);
  return 0;
}

FuzzSeeds partDescriptionsSeeds() {
  using test::PartSpec;
  // The parts include an empty animation, a -1 reference, a large third field and one part with no
  // animations.
  const std::vector<PartSpec> parts = {
      PartSpec{1, 0, 0, 7, {{0, 1, 2, 1}, {3}, {4, 5}, {}}},
      PartSpec{2, 1, 6, 0, {{0}, {-1, 2}}},
      PartSpec{3, 2, 40000, 0, {}},
  };
  std::vector<std::uint8_t> cut = test::makePartDescriptions(parts);
  // Cuts the data 12 + 4 bytes past the start of part 1's animation 1, so parsing meets the end
  // inside a part.
  cut.resize(test::partAnimationOffset(parts, 1, 1) + 12 + 4);

  std::vector<test::EpfFrameSpec> frames;
  for (int k = 0; k < 6; ++k)
    frames.push_back(test::solidPartFrame(-k, -20 + k, 3 + k, 4, static_cast<std::uint8_t>(k)));
  frames.push_back(
      test::epfFrame(-2, -3, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, test::encodeStencil(4, 2, {1, 0, 1, 1, 0, 1, 1, 0})));
  // A frame of size 0 x 0.
  frames.push_back(test::solidPartFrame(0, 0, 0, 0, 0));
  const std::vector<std::uint8_t> sprite = test::makeEpfSprite(frames);
  // The first two frames only, giving a second, smaller sprite.
  std::vector<test::EpfFrameSpec> few(frames.begin(), frames.begin() + 2);

  // The last three seeds are char.dat-style archives: one holding a single Body sprite, one where
  // the Body sprite in capitals follows other entries, and one holding two entries of the same
  // name.
  return {
      test::makePartDescriptions(parts),
      test::makePartDescriptions(parts, {.storedCount = 0xFFFFFFFFu}),
      cut,
      test::textBytes(test::makeHairColorTable({3, -2, 7, 0, 31, -31})),
      test::textBytes(test::makeAccessoryTable({0, 1, 2, 3, 4, 5, 6, 7}) + " 11 0110"),
      test::makeDatArchive({{"Body0.epf", sprite}}),
      test::makeDatArchive({{"x.pal", {1, 2}}, {"zz.epf", test::makeEpfSprite(few)}, {"BODY0.EPF", sprite}}),
      test::makeDatArchive({{"Body0.epf", sprite}, {"Body0.epf", test::makeEpfSprite(few)}}),
  };
}

}  // namespace tavrin::fuzz
