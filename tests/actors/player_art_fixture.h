// Character part data for the player drawing tests, written by the part
// writers: every frame is a solid block in a colour of its own, so a pixel
// read back from the canvas tells which part, facing, animation and frame
// was drawn, and where.
//
// Body parts 0 (male) and 1 (female): 12 x 30 blocks standing on the feet
// (left -6, top -30), with the animations
//    0..3   walking, 4 frames per facing (4..7, armed, show the same)
//   12..15  the attack, 3 frames per facing
//   55..58  the idle loop, 2 frames per facing (59..62, armed, the same);
//           the female body's shows its first frame twice, so it does not
//           cycle
// Hair parts 0 and 1: one 12 x 8 block over the top of the head per facing.
// Face part 0: one 4 x 4 block at (-2, -20) per facing.
// Sword part 0: a 4 x 16 block right of the body (left 6, top -24); one
// frame per facing carried (0..3) and swung (4..7).
// All kinds use rampPalette(1): palette index k is (k, 255 - k, k ^ 1).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/part_writer.h"

namespace tavrin::test::player_art {

inline constexpr int kWalkFrames = 4;
inline constexpr int kAttackFrames = 3;
inline constexpr int kIdleFrames = 2;
inline constexpr int kBodyWidth = 12;
inline constexpr int kBodyHeight = 30;

// Global frames of one body part, counted from its first.
inline constexpr int walkFrame(int facing, int frame) { return facing * kWalkFrames + frame; }
inline constexpr int attackFrame(int facing, int frame) { return 16 + facing * kAttackFrames + frame; }
inline constexpr int idleFrame(int facing, int frame) { return 28 + facing * kIdleFrames + frame; }
inline constexpr int kBodyFramesPerPart = 36;

// Palette index of a body frame, of the hair, face and sword frames.
inline constexpr int bodyIndex(int body, int frame) { return 60 + body * kBodyFramesPerPart + frame; }
inline constexpr int hairIndex(int hair, int facing) { return 140 + hair * 4 + facing; }
inline constexpr int faceIndex(int facing) { return 160 + facing; }
inline constexpr int swordIndex(bool swung, int facing) { return 170 + (swung ? 4 : 0) + facing; }

// The canvas colour of a palette index, as r | g << 8 | b << 16.
inline constexpr std::uint32_t indexRgb(int k) {
  return std::uint32_t(k) | (std::uint32_t(255 - k) << 8) | (std::uint32_t(k ^ 1) << 16);
}

inline PartKindSpec artKind(const std::string& kind, std::vector<PartSpec> parts, std::vector<EpfFrameSpec> frames) {
  PartKindSpec spec;
  spec.kind = kind;
  spec.parts = std::move(parts);
  spec.palettes = {rampPalette(1)};
  PartSheetSpec sheet;
  sheet.frames = std::move(frames);
  spec.sheets = {sheet};
  return spec;
}

inline CharacterDataSpec playerArtData() {
  using Refs = std::vector<std::int16_t>;
  std::vector<EpfFrameSpec> bodyFrames;
  std::vector<PartSpec> bodies;
  for (int body = 0; body < 2; ++body) {
    for (int frame = 0; frame < kBodyFramesPerPart; ++frame) {
      bodyFrames.push_back(solidPartFrame(-6, -30, kBodyWidth, kBodyHeight,
                                          static_cast<std::uint8_t>(bodyIndex(body, frame))));
    }
    PartSpec part;
    part.id = static_cast<std::uint32_t>(body);
    part.baseFrame = static_cast<std::uint32_t>(body * kBodyFramesPerPart);
    part.animations.resize(63);
    for (int f = 0; f < 4; ++f) {
      for (int k = 0; k < kWalkFrames; ++k) part.animations[f].push_back(static_cast<std::int16_t>(walkFrame(f, k)));
      part.animations[4 + f] = part.animations[f];
      for (int k = 0; k < kAttackFrames; ++k) {
        part.animations[12 + f].push_back(static_cast<std::int16_t>(attackFrame(f, k)));
      }
      // The female body's idle loop repeats one picture: it does not cycle.
      for (int k = 0; k < kIdleFrames; ++k) {
        part.animations[55 + f].push_back(static_cast<std::int16_t>(idleFrame(f, body == 0 ? k : 0)));
      }
      part.animations[59 + f] = part.animations[55 + f];
    }
    bodies.push_back(part);
  }

  std::vector<EpfFrameSpec> hairFrames;
  std::vector<PartSpec> hairs;
  for (int hair = 0; hair < 2; ++hair) {
    PartSpec part;
    part.id = static_cast<std::uint32_t>(hair);
    part.baseFrame = static_cast<std::uint32_t>(hair * 4);
    for (int f = 0; f < 4; ++f) {
      hairFrames.push_back(solidPartFrame(-6, -30, 12, 8, static_cast<std::uint8_t>(hairIndex(hair, f))));
      part.animations.push_back(Refs{static_cast<std::int16_t>(f)});
    }
    hairs.push_back(part);
  }

  std::vector<EpfFrameSpec> faceFrames;
  PartSpec face;
  for (int f = 0; f < 4; ++f) {
    faceFrames.push_back(solidPartFrame(-2, -20, 4, 4, static_cast<std::uint8_t>(faceIndex(f))));
    face.animations.push_back(Refs{static_cast<std::int16_t>(f)});
  }

  std::vector<EpfFrameSpec> swordFrames;
  PartSpec sword;
  for (int swung = 0; swung < 2; ++swung) {
    for (int f = 0; f < 4; ++f) {
      swordFrames.push_back(solidPartFrame(6, -24, 4, 16, static_cast<std::uint8_t>(swordIndex(swung != 0, f))));
      sword.animations.push_back(Refs{static_cast<std::int16_t>(swung * 4 + f)});
    }
  }

  CharacterDataSpec spec;
  spec.kinds = {artKind("Body", bodies, bodyFrames), artKind("Hair", hairs, hairFrames),
                artKind("Face", {face}, faceFrames), artKind("Sword", {sword}, swordFrames)};
  return spec;
}

}  // namespace tavrin::test::player_art
