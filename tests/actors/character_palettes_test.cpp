// Part palettes over data folders written by the part writers: the face and
// Super palettes, the hair colour and accessory tables, dyes, skin tones and
// colour cycling.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "client/actors/character_parts.h"
#include "tests/actors/character_parts_fixture.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin {
namespace {

using test::CharacterDataSpec;
using test::PaletteSpec;
using test::PartKindSpec;
using test::partKindSpec;
using test::PartSpec;
using test::rampPalette;

using CharacterPalettesTest = test::CharacterPartsFixture;

// Seed of the one palette in Face.pal. The skin tone checks compare entries 32 to 39 against this
// ramp.
constexpr std::uint8_t kFaceSeed = 0x40;
// Seed of Body's first palette, the one that cycles entries 100 to 103. Undyed and row-dyed Body
// palettes are checked against this ramp.
constexpr std::uint8_t kBodySeed = 0x01;

// Colour k of rampPalette(seed).
Rgb rampColor(std::uint8_t seed, int k) {
  // Entry k is (k, 255 - k, k xor seed). For example, seed 0x02 with k 56 gives (56, 199, 58).
  // That makes every entry of every ramp tell which source index and which seed it came from.
  return Rgb{std::uint8_t(k), std::uint8_t(255 - k), std::uint8_t(std::uint8_t(k) ^ seed)};
}

// All 256 entries, so a whole palette can be compared in one EXPECT_EQ.
std::vector<Rgb> rampColors(std::uint8_t seed) {
  std::vector<Rgb> out;
  for (int k = 0; k < 256; ++k) out.push_back(rampColor(seed, k));
  return out;
}

// The eight colours the HairDec checks treat as the default skin ramp at entries 32 to 39. A
// HairDec palette takes a skin tone only when these are in place.
const Rgb kDefaultRamp[8] = {{189, 125, 60},  {198, 143, 77},  {207, 162, 95},  {217, 180, 112},
                             {226, 199, 130}, {236, 217, 147}, {245, 236, 165}, {255, 255, 183}};

PaletteSpec withDefaultSkinRamp(PaletteSpec palette) {
  // Overwrites only entries 32 to 39 of the spec. Every other entry keeps its ramp colour.
  for (int i = 0; i < 8; ++i) palette.colors[32 + i] = {kDefaultRamp[i].r, kDefaultRamp[i].g, kDefaultRamp[i].b};
  return palette;
}

// A single part, enough for the kind to load.
std::vector<PartSpec> onePart() { return {PartSpec{0, 0, 0, 0, {{0}}}}; }

// Face.pal (the skin tones), a Body whose palette cycles entries 100-103,
// HairDec palettes with and without the default skin ramp, Super0 to Super2.
CharacterDataSpec paletteData() {
  CharacterDataSpec spec;
  spec.kinds.push_back(partKindSpec("Face", onePart(), {}, kFaceSeed));
  PartKindSpec body = partKindSpec("Body", onePart(), {}, kBodySeed);
  // Palette 0 rotates entries 100 to 103 by phase. None of the other palettes cycle.
  body.palettes[0].cycles = {{100, 103}};
  // Palette 1 has no default ramp. The skin tone and palette index checks rely on its seed, 0x02.
  body.palettes.push_back(rampPalette(0x02));
  // Palette 2 carries the default ramp. It shows a Body palette taking the tone at entry 32.
  body.palettes.push_back(withDefaultSkinRamp(rampPalette(0x03)));
  spec.kinds.push_back(body);
  PartKindSpec hairDec = partKindSpec("HairDec", onePart());
  // HairDec palette 0 has the default ramp and palette 1 does not. Only palette 0 should take a
  // skin tone.
  hairDec.palettes = {withDefaultSkinRamp(rampPalette(0x05)), rampPalette(0x06)};
  spec.kinds.push_back(hairDec);
  // Super0 to Super2. Dyes 32 to 63 pick the first of these and 64 to 95 the second.
  spec.superPalettes = {rampPalette(0x10), rampPalette(0x11), rampPalette(0x12)};
  // Per the hair colour test, this reads as offsets 3, -2, 7 and INT_MAX for hair parts 0 to 3.
  // Part 4 has none.
  spec.hairColorTable = "3, -2 x7 2147483647";
  // Per the accessory test, this gives masks 5 and 6 for parts 0 and 1. Part 2 falls back to 7.
  spec.accessoryTable = "101 11 0110 011";
  return spec;
}

TEST_F(CharacterPalettesTest, FacePaletteNeedsAWholePalette) {
  struct Case {
    const char* what;
    const char* name;  // of the face palette entry; null: none
    std::vector<std::uint8_t> bytes;
    bool present;
  };
  const Case cases[] = {
      {"missing", nullptr, {}, false},
      {"found under its upper-case extension", "Face.PAL", test::makePaletteFile(rampPalette(kFaceSeed)), true},
      {"cut inside its colours", "Face.pal",
       [] {
         auto b = test::makePaletteFile(rampPalette(kFaceSeed));
         // Dropping the last 4 bytes leaves the final colour incomplete. The whole palette is then
         // refused, not returned short.
         b.resize(b.size() - 4);
         return b;
       }(),
       false},
      {"a counted file of no palettes", "Face.pal", test::makePaletteFile(std::vector<PaletteSpec>{}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::legacy::ScratchFolder scratch;
    CharacterDataSpec spec;
    // A null name writes no face entry at all, so the folder holds no face palette.
    if (c.name != nullptr) spec.extraEntries.push_back({c.name, c.bytes});
    test::writeCharacterData(scratch.path(), spec);
    CharacterParts parts(scratch.path());
    const std::vector<Rgb>* face = parts.facePalette();
    EXPECT_EQ(face != nullptr, c.present);
    if (face != nullptr) {
      EXPECT_EQ(*face, rampColors(kFaceSeed));
    }
    // The flag is set whichever way the lookup went. It records that the attempt was made.
    EXPECT_TRUE(parts.faceLoaded);
  }
}

TEST_F(CharacterPalettesTest, SuperPalettesByNameOrder) {
  CharacterDataSpec spec;
  const auto pal = [](std::uint8_t seed) { return test::makePaletteFile(rampPalette(seed)); };
  // Names for Super n are tried in a fixed order. "SuperN.PAL" comes before "SuperN.pal", which
  // comes before "SUPERN.PAL", and the lookup stops at the first name present. This holds even
  // when that entry is broken (Super3) or holds no palettes (SUPER6).
  spec.extraMiscEntries = {
      {"Super0.PAL", pal(0x20)},
      {"Super0.pal", pal(0x21)},  // ".PAL" comes first
      {"SUPER1.PAL", pal(0x22)},
      {"Super1.pal", pal(0x23)},  // "Super" comes before "SUPER"
      {"super2.pal", pal(0x24)},
      {"Super3.PAL", {'x'}},  // broken: the other names are not tried
      {"super3.pal", pal(0x25)},
      {"SUPER4.pal", pal(0x26)},
      {"Super5.Pal", pal(0x27)},  // not one of the names
      {"SUPER6.PAL", test::makePaletteFile(std::vector<PaletteSpec>{})},
  };
  CharacterParts& parts = open(spec);
  // Expected ramp seed for Super0 to Super6. A value of -1 means no palette.
  const int seeds[] = {0x20, 0x23, 0x24, -1, 0x26, -1, -1};
  for (int n = 0; n < 7; ++n) {
    SCOPED_TRACE(n);
    const std::vector<Rgb>* colors = parts.superPalette(n);
    if (seeds[n] < 0) {
      EXPECT_EQ(colors, nullptr);
    } else {
      ASSERT_NE(colors, nullptr);
      EXPECT_EQ(*colors, rampColors(std::uint8_t(seeds[n])));
    }
  }
  // Indices outside 0 to 6 give no palette.
  EXPECT_EQ(parts.superPalette(7), nullptr);
  EXPECT_EQ(parts.superPalette(-1), nullptr);
  // The misc archive handle is dropped once the Super palettes have been read from it.
  EXPECT_EQ(parts.miscArchive, nullptr);  // released once they are read
}

TEST_F(CharacterPalettesTest, SuperPalettesComeFromMiscDatUnderAnyCase) {
  CharacterDataSpec spec;
  spec.superPalettes = {rampPalette(0x30)};
  open(spec);
  // Renamed to a mixed-case name, the misc archive is still found.
  std::filesystem::rename(folder.file("misc.dat"), folder.file("Misc.DAT"));
  CharacterParts parts(folder.path());
  ASSERT_NE(parts.superPalette(0), nullptr);
  EXPECT_EQ(parts.superPalette(0)->at(7), rampColor(0x30, 7));

  // With no misc archive there is no Super palette. The load still counts as done.
  std::filesystem::remove(folder.file("Misc.DAT"));
  CharacterParts without(folder.path());
  EXPECT_EQ(without.superPalette(0), nullptr);
  EXPECT_TRUE(without.superLoaded);
}

TEST_F(CharacterPalettesTest, HairColourShiftsTheDyesRowByThePartsOffset) {
  CharacterParts& parts = open(paletteData());  // offsets 3, -2, 7, INT_MAX
  struct Case {
    int hair;
    int dye;
    int result;
  };
  // The low five bits of a dye are a row, and hairColor adds the part's offset to that row modulo
  // 32. Bits 5 to 7 stay as they are and bits above 7 are dropped. For example, hair 0 with dye 30
  // gives 3 + 30 = 33, which wraps to row 1. Hair 0 with dye 37 is 32 + 5, so the row becomes 8
  // and the result is 40.
  const Case cases[] = {
      {1, 5, 3},       {0, 30, 1},  {0, 37, 40},  // the Super choice (bits 5-7) is kept
      {0, 0, 0},       {0, -4, -4}, {-1, 9, 9},   // no dye, no hair: unchanged
      {4, 9, 9},                                  // no offset for part 4
      {2, 300, 51},                               // bits above 7 are dropped: 7 + 44 = 51
      {3, 5, 4},                                  // INT_MAX + 5 = 2^31 + 4
      {1, 0x41, 0x5F},                            // -2 + 1 wraps to row 31
  };
  // The hair and dye are streamed so a failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(parts.hairColor(c.hair, c.dye), c.result) << c.hair << ", " << c.dye;

  CharacterDataSpec noTable;
  test::legacy::ScratchFolder scratch;
  test::writeCharacterData(scratch.path(), noTable);
  CharacterParts without(scratch.path());
  // With no hair colour table, every dye comes back unchanged.
  EXPECT_EQ(without.hairColor(0, 30), 30);
}

TEST_F(CharacterPalettesTest, AccessoryMasksDefaultToDrawingEverything) {
  CharacterParts& parts = open(paletteData());
  EXPECT_EQ(parts.accessoryMask(0), 5);
  EXPECT_EQ(parts.accessoryMask(1), 6);
  EXPECT_EQ(parts.accessoryMask(2), 7);
  // A negative part, like a part past the table, falls back to 7.
  EXPECT_EQ(parts.accessoryMask(-1), 7);

  CharacterDataSpec upper;
  // The table is also found under an upper-case extension.
  upper.extraEntries = {{"acc2drw.TBL", test::textBytes(test::makeAccessoryTable({2}))}};
  test::legacy::ScratchFolder scratch;
  test::writeCharacterData(scratch.path(), upper);
  CharacterParts other(scratch.path());
  EXPECT_EQ(other.accessoryMask(0), 2);

  test::legacy::ScratchFolder empty;
  test::writeCharacterData(empty.path(), {});
  CharacterParts none(empty.path());
  // With no table at all, every part gets 7.
  EXPECT_EQ(none.accessoryMask(0), 7);
}

TEST_F(CharacterPalettesTest, DyesShiftEntriesFromFortyEightOnAndPickSuperPalettes) {
  CharacterParts& parts = open(paletteData());
  PartKind& body = *parts.partKind("Body");
  // Dye 0 gives no palette, so no palette is built.
  EXPECT_EQ(parts.partPalette(body, 0, 0, 0, 0), nullptr);
  // A dye below 1 counts as none, and so does a skin tone below 1.
  EXPECT_EQ(parts.partPalette(body, 0, -3, -1, 0), nullptr);  // below 1 counts as none

  struct Case {
    int dye;
    std::uint8_t seed;  // of the base palette
    int rotation;       // of entries 48-255
  };
  // For a dye's low byte, bits 5 to 7 choose the base: 0 is the kind's own palette, 1 is Super0, 2
  // is Super1. The low five bits r rotate entries 48 to 255 by 8r. For example, dye 95 is 64 + 31:
  // Super1 rotated by 248.
  const Case cases[] = {
      {33, 0x10, 8},                                 // Super0, row 1
      {32, 0x10, 0},                                 // Super0 as it is
      {8, kBodySeed, 64}, {8 + 256, kBodySeed, 64},  // only the low byte counts
      {95, 0x11, 8 * 31},                            // Super1, row 31
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dye);
    const std::vector<Rgb>* colors = parts.partPalette(body, 0, c.dye, 0, 0);
    ASSERT_NE(colors, nullptr);
    ASSERT_EQ(colors->size(), 256u);
    for (int i = 0; i < 256; ++i) {
      // The source wraps modulo 256, so rotated entries can take colours from below 48. With
      // rotation 248, entry 48 takes source 40.
      const int source = i < 48 ? i : (c.rotation + i) % 256;
      ASSERT_EQ((*colors)[i], rampColor(c.seed, source)) << "entry " << i;
    }
    // The same pointer comes back, so the palette is cached and not rebuilt.
    EXPECT_EQ(parts.partPalette(body, 0, c.dye, 0, 0), colors);  // built once
  }

  // A dye of a Super palette that is not there gives no palette, remembered.
  EXPECT_EQ(parts.partPalette(body, 0, 7 * 32, 0, 0), nullptr);
  // Super6 is absent, so dyes from 224 up give nothing. This holds even with a skin tone and a
  // phase set.
  EXPECT_EQ(parts.partPalette(body, 0, 7 * 32 + 1, 0, 3), nullptr);
  // The miss is stored as an empty palette under key 224, so later calls find it in the cache.
  EXPECT_EQ(body.paletteCache.count(std::uint64_t(7 * 32)), 1u);
  EXPECT_TRUE(body.paletteCache.at(std::uint64_t(7 * 32)).empty());

  // Palette indices outside the file count as 0.
  EXPECT_EQ(parts.partPalette(body, 5, 8, 0, 0), parts.partPalette(body, 0, 8, 0, 0));
  EXPECT_EQ(parts.partPalette(body, -1, 8, 0, 0), parts.partPalette(body, 0, 8, 0, 0));
  // Palette 1 with dye 1 is rotated by 8. Entry 48 therefore takes source 56 of ramp 0x02.
  EXPECT_EQ((*parts.partPalette(body, 1, 1, 0, 0))[48], rampColor(0x02, 56));
}

TEST_F(CharacterPalettesTest, SkinTonesReplaceTheRampFromTheFacePalette) {
  CharacterParts& parts = open(paletteData());
  PartKind& body = *parts.partKind("Body");
  // Body palette 1, no dye, skin tone 2, phase 0.
  const std::vector<Rgb>* colors = parts.partPalette(body, 1, 0, 2, 0);
  ASSERT_NE(colors, nullptr);
  for (int i = 0; i < 256; ++i) {
    // Tone t copies face entries (32 + 8t) mod 256 onward into entries 32 to 39. Tone 2 therefore
    // gives sources 48 to 55.
    const Rgb want = i >= 32 && i < 40 ? rampColor(kFaceSeed, 16 + i) : rampColor(0x02, i);
    ASSERT_EQ((*colors)[i], want) << "entry " << i;
  }
  // A dye and a skin tone together: the ramp lies below the dyed entries.
  const std::vector<Rgb>* both = parts.partPalette(body, 1, 3, 1, 0);
  ASSERT_NE(both, nullptr);
  // Tone 1 starts at face entry 40, so entry 33 takes 41. The skin ramp sits below entry 48, so
  // the rotation never touches it. Dye 3 still rotates entry 48 to source 72.
  EXPECT_EQ((*both)[33], rampColor(kFaceSeed, 41));
  EXPECT_EQ((*both)[48], rampColor(0x02, 72));

  // HairDec palettes take the skin tone only over the default ramp.
  PartKind& hairDec = *parts.partKind("HairDec");
  // HairDec palette 0 holds the default ramp, so it takes the tone.
  EXPECT_EQ((*parts.partPalette(hairDec, 0, 0, 1, 0))[32], rampColor(kFaceSeed, 40));
  // HairDec palette 1 has another ramp there, so it keeps its own colours.
  EXPECT_EQ((*parts.partPalette(hairDec, 1, 0, 1, 0))[32], rampColor(0x06, 32));
  // Other kinds take it over any ramp.
  EXPECT_EQ((*parts.partPalette(body, 2, 0, 1, 0))[32], rampColor(kFaceSeed, 40));
}

TEST_F(CharacterPalettesTest, ApplySkinToneRules) {
  CharacterParts& parts = open(paletteData());
  struct Case {
    const char* what;
    std::size_t size;
    int skinTone;
    bool onlyOverDefault;
    bool defaultRamp;
    int firstSource;  // face palette entry that lands in entry 32; -1: unchanged
  };
  // firstSource follows (32 + 8 × (tone mod 32)) mod 256. Tone 31 gives 280 mod 256 = 24. INT_MAX
  // has 31 as its low five bits and also lands on 24, without overflow.
  const Case cases[] = {
      {"tone 1", 256, 1, false, false, 40},
      {"tone 31 wraps", 256, 31, false, false, 24},
      {"a huge tone does not overflow", 256, INT_MAX, false, false, 24},
      {"over the default ramp", 256, 1, true, true, 40},
      {"not over another ramp", 256, 1, true, false, -1},
      {"tone 0", 256, 0, false, false, -1},
      {"a short list", 255, 1, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the 0x07 ramp, whose entries 32 to 39 are not the default ramp.
    std::vector<Rgb> colors = rampColors(0x07);
    if (c.defaultRamp) std::copy(std::begin(kDefaultRamp), std::end(kDefaultRamp), colors.begin() + 32);
    // A list shorter than 256 entries is left alone, as the short case expects.
    colors.resize(c.size);
    const std::vector<Rgb> before = colors;
    parts.applySkinTone(colors, c.skinTone, c.onlyOverDefault);
    if (c.firstSource < 0) {
      EXPECT_EQ(colors, before);
      continue;
    }
    // Only entries 32 to 39 change. The two checks after the loop confirm that their neighbours
    // stay put.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(colors[32 + i], rampColor(kFaceSeed, (c.firstSource + i) % 256));
    EXPECT_EQ(colors[31], before[31]);
    EXPECT_EQ(colors[40], before[40]);
  }

  // With no face palette, applySkinTone changes nothing.
  test::legacy::ScratchFolder scratch;
  test::writeCharacterData(scratch.path(), {});
  CharacterParts noFace(scratch.path());
  std::vector<Rgb> colors = rampColors(0x07);
  noFace.applySkinTone(colors, 1, false);
  EXPECT_EQ(colors, rampColors(0x07));
}

TEST_F(CharacterPalettesTest, PhasesRotateTheCyclingRangesOfTheKindsOwnPalette) {
  CharacterParts& parts = open(paletteData());
  PartKind& body = *parts.partKind("Body");
  const std::vector<Rgb>* phase1 = parts.partPalette(body, 0, 0, 0, 1);
  ASSERT_NE(phase1, nullptr);
  // In phase 1, each entry of the range 100 to 103 takes its next neighbour, and entry 103 wraps
  // to 100.
  for (int i = 0; i < 4; ++i) EXPECT_EQ((*phase1)[100 + i], rampColor(kBodySeed, 100 + (i + 1) % 4));
  EXPECT_EQ((*phase1)[99], rampColor(kBodySeed, 99));
  EXPECT_EQ((*phase1)[104], rampColor(kBodySeed, 104));
  // With a dye the cycle runs over the shifted colours.
  EXPECT_EQ((*parts.partPalette(body, 0, 1, 0, 2))[100], rampColor(kBodySeed, 110));
  // Super palettes never cycle.
  EXPECT_EQ(*parts.partPalette(body, 0, 32, 0, 3), rampColors(0x10));
}

TEST_F(CharacterPalettesTest, PaletteCycleReducesThePeriodToEightPhasesAtMost) {
  CharacterDataSpec spec;
  struct Case {
    std::vector<test::PaletteCycle> ranges;
    int dye;
    int phases;
  };
  // Each range counts both ends, and a range given high to low also cycles. The period is the
  // least common multiple of the lengths, reduced by cycleReduction. For example, lengths 3 and 4
  // give 12, which reduces to 6. In the three-range case the multiple passes 64, so it is treated
  // as 64 and gives 8.
  const Case cases[] = {
      {{{10, 12}, {20, 23}}, 0, 6},  // 12
      {{{10, 19}}, 0, 5},            // 10
      {{{19, 11}}, 0, 3},            // 9, running backwards
      {{{10, 20}}, 0, 1},            // 11
      {{{10, 23}}, 0, 7},            // 14
      {{{10, 11}, {20, 22}}, 0, 6},  // 6
      {{{5, 5}}, 0, 1},              // a range of one entry does not cycle
      {{}, 0, 1},
      {{{0, 6}, {10, 20}, {30, 42}}, 0, 8},  // past 64: 64
      {{{10, 12}, {20, 23}}, 31, 6},
      {{{10, 12}, {20, 23}}, 32, 1},        // a Super palette
      {{{10, 12}, {20, 23}}, 256 + 40, 1},  // only the low byte counts
      {{{10, 12}, {20, 23}}, -40, 6},
  };
  // One palette per case, so palette i holds the ranges of case i.
  PartKindSpec body = partKindSpec("Body", onePart());
  body.palettes.clear();
  for (const Case& c : cases) {
    PaletteSpec palette = rampPalette(1);
    palette.cycles = c.ranges;
    body.palettes.push_back(palette);
  }
  spec.kinds.push_back(body);
  CharacterParts& parts = open(spec);
  PartKind& kind = *parts.partKind("Body");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(parts.paletteCycle(kind, static_cast<int>(i), cases[i].dye), cases[i].phases) << "palette " << i;
  }
  // Palette 99 lies outside the file and resolves to palette 0, whose period reduces to 6.
  EXPECT_EQ(parts.paletteCycle(kind, 99, 0), 6);  // outside the file: palette 0
}

TEST(CycleReduction, KeepsTwoToEightAndPicksADivisorAbove) {
  // Periods up to 1 give 1, and 2 to 8 are kept. Above 8 comes the largest divisor from 2 to 8: 9
  // gives 3, 22 gives 2, 12 gives 6. When there is none, as for 11, the result is 1.
  const int cases[][2] = {{-5, 1}, {0, 1},  {1, 1},  {2, 2},  {8, 8},  {9, 3},  {10, 5}, {11, 1},
                          {12, 6}, {14, 7}, {15, 5}, {16, 8}, {21, 7}, {22, 2}, {26, 2}, {64, 8}};
  for (const auto& c : cases) EXPECT_EQ(cycleReduction(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace tavrin
