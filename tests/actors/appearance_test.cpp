// Looks: the conversion of the server's look values to part indices and
// dyes, with and without the part library's counts; the idle frame clock;
// the dye table and its applier.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "client/actors/appearance.h"
#include "tests/actors/paperdoll_print.h"

namespace tavrin {

namespace {

using Counts = std::map<std::string, int>;

// Every slot empty: the starting point of the expected records below.
PaperdollParts emptyParts() {
  PaperdollParts p;
  // Only the body slot is set here, to -1. Every other slot counts as empty at its default value.
  p.body = -1;
  return p;
}

// The parts of the default look without the library: body 0 under body
// code 0, and hair 1 for "no hair given".
PaperdollParts defaultParts() {
  PaperdollParts p = emptyParts();
  p.body = 0;
  p.bodyCode = 0;
  p.hair = 1;
  return p;
}

// With no counts the lookup is empty, which the converter treats as having no library. Otherwise
// the lambda holds its own copy of the optional map, so it outlives the argument, and it returns 0
// for any kind the map lacks. The cases below show how each kind reads a count of 0.
PartCountLookup lookupOf(const std::optional<Counts>& counts) {
  if (!counts) return {};
  return [counts](const std::string& kind) {
    const auto it = counts->find(kind);
    return it == counts->end() ? 0 : it->second;
  };
}

// Each case edits a default Appearance and may add part counts. Its expectation names only what
// differs from defaultParts(), so a row shows just what it tests.
struct ConversionCase {
  const char* what;
  std::function<void(Appearance&)> look;
  std::optional<Counts> counts;  // none: no part library
  std::function<void(PaperdollParts&)> expect;  // changes to defaultParts()
};

TEST(Appearance, ConversionTable) {
  // These counts are shared by several rows. For example, Body 4 allows body codes 0 to 3, so body
  // 4 falls back to the gender's base body, and Hair 5 allows hair 0 to 4.
  const Counts library{{"Body", 4}, {"Hair", 5}, {"Face", 3}, {"FaceDec", 2}, {"HairDec", 3}, {"Neck", 2}};
  // Worked examples: face values start at 200, so face 202 with 3 faces is part 2 and 203 is none.
  // Hair 5 with 5 hair parts is dropped while 4 is kept. Without a library, hair 199 passes but
  // 200 is none. Hair decoration 10003 is 3, which a count of 3 drops.
  const ConversionCase cases[] = {
      {"the default look", [](Appearance&) {}, std::nullopt, [](PaperdollParts&) {}},
      {"no garment, female: her base body and no dye",
       [](Appearance& a) { a.gender = 1; a.bodyCode = 0xFFFF; a.bodyDye = 7; }, std::nullopt,
       [](PaperdollParts& p) { p.body = 1; p.bodyCode = 1; }},
      {"no garment, gender 2 is the male figure", [](Appearance& a) { a.gender = 2; a.bodyCode = 0xFFFF; },
       std::nullopt, [](PaperdollParts& p) { p.body = 0; p.bodyCode = 0; }},
      {"a coat over the gender's base body takes the body dye",
       [](Appearance& a) { a.gender = 1; a.bodyCode = 10005; a.bodyDye = 9; }, std::nullopt,
       [](PaperdollParts& p) { p.body = 1; p.bodyCode = 10005; p.coat = 5; p.coatDye = 9; }},
      {"coat 0", [](Appearance& a) { a.bodyCode = 10000; a.bodyDye = 3; }, Counts{library},
       [](PaperdollParts& p) { p.bodyCode = 10000; p.coat = 0; p.coatDye = 3; }},
      {"body code 1 keeps no dye", [](Appearance& a) { a.bodyCode = 1; a.bodyDye = 4; }, std::nullopt,
       [](PaperdollParts& p) { p.body = 1; p.bodyCode = 1; }},
      {"body code 2 is dyed", [](Appearance& a) { a.bodyCode = 2; a.bodyDye = 4; }, std::nullopt,
       [](PaperdollParts& p) { p.body = 2; p.bodyCode = 2; p.bodyDye = 4; }},
      {"a body past the count falls back to the gender's",
       [](Appearance& a) { a.gender = 1; a.bodyCode = 4; a.bodyDye = 6; }, Counts{library},
       [](PaperdollParts& p) { p.body = 1; p.bodyCode = 4; p.bodyDye = 6; }},
      {"a body past the count stays without the library", [](Appearance& a) { a.bodyCode = 4; }, std::nullopt,
       [](PaperdollParts& p) { p.body = 4; p.bodyCode = 4; }},
      {"any body passes when the kind has no parts", [](Appearance& a) { a.bodyCode = 40; }, Counts{{{"Hair", 2}}},
       [](PaperdollParts& p) { p.body = 40; p.bodyCode = 40; }},
      {"a negative body becomes the gender's with the library", [](Appearance& a) { a.gender = 1; a.bodyCode = -3; },
       Counts{library}, [](PaperdollParts& p) { p.body = 1; p.bodyCode = -3; }},
      {"a negative body stays without the library", [](Appearance& a) { a.bodyCode = -3; }, std::nullopt,
       [](PaperdollParts& p) { p.body = -3; p.bodyCode = -3; }},
      {"no hair given, several hair parts: hair 1", [](Appearance& a) { a.hair = -1; }, Counts{library},
       [](PaperdollParts& p) { p.hair = 1; }},
      {"no hair given, one hair part: hair 0", [](Appearance& a) { a.hair = -4; }, Counts{{{"Hair", 1}}},
       [](PaperdollParts& p) { p.hair = 0; }},
      {"hair at the count is dropped", [](Appearance& a) { a.hair = 5; }, Counts{library},
       [](PaperdollParts& p) { p.hair = -1; }},
      {"the last hair", [](Appearance& a) { a.hair = 4; }, Counts{library}, [](PaperdollParts& p) { p.hair = 4; }},
      {"hair 199 without the library", [](Appearance& a) { a.hair = 199; }, std::nullopt,
       [](PaperdollParts& p) { p.hair = 199; }},
      {"hair 200 without the library is none", [](Appearance& a) { a.hair = 200; }, std::nullopt,
       [](PaperdollParts& p) { p.hair = -1; }},
      {"hair 200 when the Hair kind has no parts is none", [](Appearance& a) { a.hair = 200; }, Counts{{{"Body", 2}}},
       [](PaperdollParts& p) { p.hair = -1; }},
      {"face 199 is none", [](Appearance& a) { a.face = 199; }, std::nullopt, [](PaperdollParts&) {}},
      {"face 200 is Face part 0", [](Appearance& a) { a.face = 200; a.faceDye = 12; }, std::nullopt,
       [](PaperdollParts& p) { p.face = 0; p.faceDye = 12; }},
      {"face past the library's count is none", [](Appearance& a) { a.face = 203; }, Counts{library},
       [](PaperdollParts&) {}},
      {"the last face", [](Appearance& a) { a.face = 202; }, Counts{library}, [](PaperdollParts& p) { p.face = 2; }},
      {"every face is none when the Face kind has no parts", [](Appearance& a) { a.face = 200; },
       Counts{{{"Hair", 2}}}, [](PaperdollParts&) {}},
      {"face 205 without the library", [](Appearance& a) { a.face = 205; }, std::nullopt,
       [](PaperdollParts& p) { p.face = 5; }},
      {"shoes 0 and 1 are none", [](Appearance& a) { a.shoes = 1; a.shoesDye = 3; }, std::nullopt,
       [](PaperdollParts& p) { p.shoesDye = 3; }},
      {"shoes 2", [](Appearance& a) { a.shoes = 2; }, std::nullopt, [](PaperdollParts& p) { p.shoes = 2; }},
      {"equipment and weapon codes are copied unchecked",
       [](Appearance& a) { a.weaponCode = 20131; a.shield = 9; a.helmet = 77; a.mantle = 300; },
       Counts{library}, [](PaperdollParts& p) { p.weaponCode = 20131; p.shield = 9; p.helmet = 77; p.mantle = 300; }},
      {"hair decoration 10003 is 3", [](Appearance& a) { a.hairDec = 10003; }, std::nullopt,
       [](PaperdollParts& p) { p.hairDec = 3; }},
      {"hair decoration 10003 at the count is dropped", [](Appearance& a) { a.hairDec = 10003; }, Counts{library},
       [](PaperdollParts& p) { p.hairDec = -1; }},
      {"decorations at their kinds' counts are dropped",
       [](Appearance& a) { a.faceDec = 2; a.faceDec2 = 1; a.neck = 2; a.hairDec = 2; }, Counts{library},
       [](PaperdollParts& p) { p.faceDec = -1; p.faceDec2 = 1; p.neck = -1; p.hairDec = 2; }},
      {"decorations pass when their kinds have no parts",
       [](Appearance& a) { a.faceDec = 50; a.faceDec2 = 51; a.neck = 52; a.hairDec = 10053; }, Counts{{{"Hair", 2}}},
       [](PaperdollParts& p) { p.faceDec = 50; p.faceDec2 = 51; p.neck = 52; p.hairDec = 53; }},
      {"negative decorations stay as they are",
       [](Appearance& a) { a.faceDec = -7; a.faceDec2 = -2; a.neck = -9; a.hairDec = -5; }, Counts{library},
       [](PaperdollParts& p) { p.faceDec = -7; p.faceDec2 = -2; p.neck = -9; p.hairDec = -5; }},
      {"every dye lands in its slot",
       [](Appearance& a) {
         // Body dye is left out of this list, since whether it is kept depends on the body code,
         // as the earlier rows show.
         a.hairDye = 1; a.faceDye = 2; a.skinTone = 3; a.weaponDye = 5; a.shieldDye = 6; a.helmetDye = 7;
         a.mantleDye = 8; a.faceDecDye = 9; a.faceDec2Dye = 10; a.hairDecDye = 11; a.neckDye = 12; a.shoesDye = 13;
       },
       std::nullopt,
       [](PaperdollParts& p) {
         p.hairDye = 1; p.faceDye = 2; p.skinTone = 3; p.weaponDye = 5; p.shieldDye = 6; p.helmetDye = 7;
         p.mantleDye = 8; p.faceDecDye = 9; p.faceDec2Dye = 10; p.hairDecDye = 11; p.neckDye = 12; p.shoesDye = 13;
       }},
  };
  // Every case starts from a fresh default look and from defaultParts(), and SCOPED_TRACE names
  // the failing row by its description.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Appearance look;
    c.look(look);
    PaperdollParts expected = defaultParts();
    c.expect(expected);
    EXPECT_EQ(toPaperdollParts(look, lookupOf(c.counts)), expected);
  }
}

// The expected frames step once every 0.13 s and wrap at the frame count. For example, 0.26 s
// gives frame 2, and 0.13 * 9 + 0.01 s over 4 frames gives 9 mod 4 = 1.
TEST(FrameAtTime, IdleFramesLastThirteenHundredths) {
  struct Case {
    double seconds;
    int frames;
    int expected;
  };
  // An infinite time and a NaN time must both give frame 0 rather than an undefined index.
  const double inf = std::numeric_limits<double>::infinity();
  // A frame count of zero or less, a time of zero or less, and a time so large that 0.13 * 1e9
  // steps are not counted all give frame 0. 99999999 steps are still counted exactly.
  const Case cases[] = {
      {0.26, 4, 2},
      {0.5, 1, 0},
      {0.5, 0, 0},
      {0.5, -3, 0},
      {0.0, 4, 0},
      {-0.3, 4, 0},
      {0.12, 4, 0},
      {0.14, 4, 1},
      {0.13 * 9 + 0.01, 4, 1},  // wraps
      {0.13 * 6 + 0.01, 3, 0},
      {0.13 * 99999999.0 + 0.01, 7, 99999999 % 7},
      {0.13 * 1e9, 4, 0},  // too far to count
      {inf, 4, 0},
      {std::nan(""), 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frameAtTime(c.seconds, c.frames), c.expected) << c.seconds << " s, " << c.frames << " frames";
  }
}

// 256 colours whose bytes say which entry they are.
std::vector<std::uint8_t> numberedPalette(std::size_t colours) {
  // Entry i holds (i, 255 - i, 77), so any changed byte shows which entry was overwritten. The
  // casts truncate past 255, so this only stays distinct for up to 256 colours.
  std::vector<std::uint8_t> rgb(colours * 3);
  for (std::size_t i = 0; i < colours; ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(i);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
    rgb[3 * i + 2] = 77;
  }
  return rgb;
}

// Packs eight 0xRRGGBB values into 24 bytes with red first, the same order as the palette's colour
// triples.
std::vector<std::uint8_t> rowBytes(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                   std::uint32_t e, std::uint32_t f, std::uint32_t g, std::uint32_t h) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : {a, b, c, d, e, f, g, h}) {
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

TEST(ApplyDye, ReplacesEntriesFortyEightToFiftyFiveWithTheRow) {
  struct Case {
    int dye;
    std::vector<std::uint8_t> row;  // empty: the palette stays as it was
  };
  // Dyes 33 and 0x101 give the same row as dye 1, and 63 gives the same row as 31, which fits a
  // remainder modulo 32. Dyes 32 and 64 land on row 0, which is never applied, and dyes 0 and
  // negative dyes leave the palette as it is.
  const Case cases[] = {
      {1, rowBytes(0x142218, 0x082814, 0x0e4025, 0x124e34, 0x195d3d, 0x307154, 0x498d6e, 0x69a98a)},
      {33, rowBytes(0x142218, 0x082814, 0x0e4025, 0x124e34, 0x195d3d, 0x307154, 0x498d6e, 0x69a98a)},
      {0x101, rowBytes(0x142218, 0x082814, 0x0e4025, 0x124e34, 0x195d3d, 0x307154, 0x498d6e, 0x69a98a)},
      {17, rowBytes(0x1b2652, 0x202b5f, 0x26346d, 0x293674, 0x273575, 0x273575, 0x273575, 0x273575)},
      {25, rowBytes(0x856516, 0xcbb005, 0xdd2604, 0xd93e15, 0x4012af, 0x4012af, 0x4012af, 0x4012af)},
      {31, rowBytes(0x3c1f16, 0x601605, 0x791b03, 0x952202, 0xa22902, 0xa22902, 0xa22902, 0xa22902)},
      {63, rowBytes(0x3c1f16, 0x601605, 0x791b03, 0x952202, 0xa22902, 0xa22902, 0xa22902, 0xa22902)},
      {0, {}},
      {-1, {}},
      {-31, {}},
      {32, {}},
      {64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dye " << c.dye);
    std::vector<std::uint8_t> palette = numberedPalette(256);
    const std::vector<std::uint8_t> before = palette;
    applyDye(palette, c.dye);
    std::vector<std::uint8_t> expected = before;
    // The expected palette is the original with the eight colours from entry 48, byte 144,
    // replaced by the row.
    if (!c.row.empty()) std::copy(c.row.begin(), c.row.end(), expected.begin() + 48 * 3);
    EXPECT_EQ(palette, expected);
  }
}

TEST(ApplyDye, NeedsFiftySixColours) {
  // With 55 colours (165 bytes) entry 55 is missing, so the dye is not applied at all. 56 colours
  // is the fewest that take it.
  std::vector<std::uint8_t> short55 = numberedPalette(55);
  const std::vector<std::uint8_t> before55 = short55;
  applyDye(short55, 5);
  EXPECT_EQ(short55, before55);

  std::vector<std::uint8_t> just56 = numberedPalette(56);
  applyDye(just56, 5);
  ASSERT_EQ(just56.size(), 56u * 3);
  EXPECT_EQ(std::vector<std::uint8_t>(just56.begin() + 48 * 3, just56.end()),
            rowBytes(0x2c2116, 0x43270a, 0x5e3e17, 0x7b5c2f, 0x917544, 0xa79166, 0xc9bc92, 0xefeacc));
  // Entry 47, just before the dyed range, keeps its numbered red byte of 47.
  EXPECT_EQ(just56[47 * 3], 47);

  // A palette whose length is not a whole number of colours: the partial
  // colour does not count.
  std::vector<std::uint8_t> ragged = numberedPalette(55);
  // Two extra bytes make 167 bytes, which is still only 55 whole colours, so the palette stays
  // unchanged.
  ragged.push_back(1);
  ragged.push_back(2);
  const std::vector<std::uint8_t> raggedBefore = ragged;
  applyDye(ragged, 5);
  EXPECT_EQ(ragged, raggedBefore);
}

TEST(ApplyDye, RowZeroIsInTheTableButNeverApplied) {
  // dyeRow itself wraps its index: 32 reads row 0 and -1 reads row 31. It also returns row 0,
  // which applyDye never writes.
  const auto& row0 = dyeRow(0);
  EXPECT_EQ(row0[0], (Rgb{0x12, 0x1d, 0x0c}));
  EXPECT_EQ(row0[7], (Rgb{0xb3, 0xcc, 0xa2}));
  EXPECT_EQ(dyeRow(32)[0], row0[0]);
  EXPECT_EQ(dyeRow(-1)[3], dyeRow(31)[3]);
  EXPECT_EQ(dyeRow(10)[4], (Rgb{0x3b, 0x3b, 0x3b}));
  EXPECT_EQ(dyeRow(27)[1], (Rgb{0x47, 0x5f, 0xca}));
}

}  // namespace
}  // namespace tavrin
