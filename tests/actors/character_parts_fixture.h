// A scratch data folder written by the part writers and the part library
// opened over it, shared by the part library and part palette tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/actors/character_parts.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/part_writer.h"

namespace tavrin::test {

// A kind with one palette (the ramp of `seed`), the given parts and sheets.
inline PartKindSpec partKindSpec(const std::string& kind, std::vector<PartSpec> parts = {},
                                 std::vector<PartSheetSpec> sheets = {}, std::uint8_t seed = 1) {
  PartKindSpec spec;
  spec.kind = kind;
  spec.parts = std::move(parts);
  spec.palettes = {rampPalette(seed)};
  spec.sheets = std::move(sheets);
  return spec;
}

// A sheet of `count` frames; frame k is (k + 1) x 2 pixels at (-k, -10 - k)
// in palette index 10 + k.
inline PartSheetSpec numberedSheet(int count) {
  PartSheetSpec sheet;
  for (int k = 0; k < count; ++k) {
    sheet.frames.push_back(solidPartFrame(-k, -10 - k, k + 1, 2, static_cast<std::uint8_t>(10 + k)));
  }
  return sheet;
}

class CharacterPartsFixture : public ::testing::Test {
 protected:
  CharacterParts& open(const CharacterDataSpec& spec) {
    writeCharacterData(folder.path(), spec);
    parts = std::make_unique<CharacterParts>(folder.path());
    return *parts;
  }

  legacy::ScratchFolder folder;
  std::unique_ptr<CharacterParts> parts;
};

}  // namespace tavrin::test
