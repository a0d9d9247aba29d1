// The part library over data folders written by the part writers: kinds and
// their failures, entry names, the sheet scan, decoded frames and extents.
#include "client/actors/character_parts.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/actors/character_parts_fixture.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin {
namespace {

using test::CharacterDataSpec;
using test::numberedSheet;
using test::PartKindSpec;
using test::partKindSpec;
using test::PartSheetSpec;
using test::PartSpec;
using test::solidPartFrame;

using CharacterPartsTest = test::CharacterPartsFixture;

// Each part's first field holds its own index.
std::vector<PartSpec> partsNumbered(std::size_t count) {
  std::vector<PartSpec> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(PartSpec{static_cast<std::uint32_t>(i), 0, 0, 0, {{0}}});
  return out;
}

// A frame decoded through the library, or why not.
struct Decoded {
  // The fields start at -1, so the checks can tell whether frameRgba wrote them. On a failed
  // decode it sets width to 0.
  bool ok = false;
  std::vector<std::uint8_t> rgba;
  int width = -1, height = -1, left = -1, top = -1;
};

// Calls frameRgba with a global frame index and a palette index of the kind. When colors is given,
// those colours replace the palette.
Decoded decode(CharacterParts& parts, PartKind& kind, int frame, int palette = 0,
               const std::vector<Rgb>* colors = nullptr) {
  Decoded d;
  d.ok = parts.frameRgba(kind, frame, palette, colors, d.rgba, d.width, d.height, d.left, d.top);
  return d;
}

// Empty when fewer than four bytes came back, so a failed decode compares as an empty pixel.
std::vector<std::uint8_t> firstPixel(const Decoded& d) {
  return d.rgba.size() < 4 ? std::vector<std::uint8_t>{}
                           : std::vector<std::uint8_t>(d.rgba.begin(), d.rgba.begin() + 4);
}

// Colour index i of rampPalette(seed), opaque.
std::vector<std::uint8_t> ramp(std::uint8_t seed, std::uint8_t i) {
  // Matches the colour rampPalette stores at index i, with alpha 255.
  return {i, static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i ^ seed), 255};
}

TEST_F(CharacterPartsTest, EveryKindOfTheTableLoadsUnderItsExactKey) {
  CharacterDataSpec spec;
  const auto& names = test::partKindNames();
  // Kind i gets i + 1 parts, so a count read from the wrong kind shows up.
  for (std::size_t i = 0; i < names.size(); ++i) spec.kinds.push_back(partKindSpec(names[i], partsNumbered(i + 1)));
  CharacterParts& parts = open(spec);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(parts.partCount(names[i]), static_cast<int>(i + 1));
    PartKind* kind = parts.partKind(names[i]);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(parts.partKind(names[i]), kind);  // loaded once, then kept
    // Loading a kind reads its descriptions and palette only. Its sheets wait for the first frame.
    EXPECT_FALSE(kind->sheetsLoaded);           // sheets wait for the first frame
  }
  EXPECT_EQ(parts.partKind("FaceDec")->sheetPrefix, "FaceDec");
  // The sheet archive prefix and the sprite entry prefix can differ in case. Mantle's sheet
  // archives use "mantle" while its sprites keep "Mantle".
  EXPECT_EQ(parts.partKind("Mantle")->sheetPrefix, "mantle");
  EXPECT_EQ(parts.partKind("Mantle")->epfPrefix, "Mantle");
}

TEST_F(CharacterPartsTest, MissingAndBrokenKindsHaveNoPartsAndAreNotRetried) {
  CharacterDataSpec spec;
  spec.kinds.push_back(partKindSpec("Body", partsNumbered(3)));
  PartKindSpec sword = partKindSpec("Sword", partsNumbered(2));
  // Sword has no description entry, Coat no palette entry, and Hair palette bytes that do not
  // load.
  sword.writeDescription = false;
  spec.kinds.push_back(sword);
  PartKindSpec coat = partKindSpec("Coat", partsNumbered(2));
  coat.writePalette = false;
  spec.kinds.push_back(coat);
  PartKindSpec hair = partKindSpec("Hair", partsNumbered(2));
  hair.paletteBytes = std::vector<std::uint8_t>{'D', 'L', 'P', 'a', 'l', 'e', 't', 't', 'e', 0};
  spec.kinds.push_back(hair);
  CharacterParts& parts = open(spec);

  for (const char* failed : {"Sword", "Coat", "Hair"}) {
    SCOPED_TRACE(failed);
    EXPECT_EQ(parts.partCount(failed), 0);
    EXPECT_EQ(parts.partKind(failed), nullptr);
    // A failed kind stays in the map as a null entry.
    ASSERT_EQ(parts.kinds.count(failed), 1u);
    EXPECT_EQ(parts.kinds.at(failed), nullptr);
    EXPECT_FALSE(parts.hasPart(failed, 0));
  }
  // A name outside the table (the table is case-sensitive) caches nothing.
  for (const char* unknown : {"sword", "BODY", "Weapon", ""}) {
    EXPECT_EQ(parts.partCount(unknown), 0);
    EXPECT_EQ(parts.kinds.count(unknown), 0u) << unknown;
  }

  // A failed kind is not read again, even when the archive now holds it.
  spec.kinds[1].writeDescription = true;
  test::writeDatArchiveFile(folder.file("fixed.dat"), test::characterArchiveEntries(spec));
  parts.charArchive = std::make_unique<DatArchive>(folder.file("fixed.dat"));
  EXPECT_EQ(parts.partCount("Sword"), 0);

  EXPECT_TRUE(parts.hasPart("Body", 0));
  EXPECT_TRUE(parts.hasPart("Body", 2));
  EXPECT_FALSE(parts.hasPart("Body", 3));
  // hasPart accepts only 0 to partCount - 1.
  EXPECT_FALSE(parts.hasPart("Body", -1));
}

TEST_F(CharacterPartsTest, EntryNamesTryTheExtensionInUpperThenLowerCase) {
  CharacterDataSpec spec;
  PartKindSpec body = partKindSpec("Body", partsNumbered(2));
  body.writePalette = false;
  spec.kinds.push_back(body);
  spec.extraEntries = {{"Body.PAL", test::makePaletteFile(test::rampPalette(3))},
                       {"body.pal", {1}},
                       {"Coat.dsc", {2}},
                       {"a.b.C", {3}},
                       {"Plain", {4, 5}}};
  CharacterParts& parts = open(spec);
  struct Case {
    const char* asked;
    const char* stored;
  };
  // Only the extension after the last dot changes case, tried in upper case and then lower case.
  // The part before it must match exactly. "Body.pal" thus finds "Body.PAL" before "body.pal". A
  // name with no extension matches only itself, and an empty result means not found.
  const Case cases[] = {
      {"Body.pal", "Body.PAL"}, {"body.pal", "body.pal"},
      {"body.Pal", "body.pal"}, {"Coat.DSC", "Coat.dsc"},
      {"COAT.dsc", ""},  // the name before the extension keeps its case
      {"a.b.c", "a.b.C"},       {"A.b.c", ""},
      {"Plain", "Plain"},       {"plain", ""},
      {"Body.pa", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parts.resolveEntry(c.asked), c.stored) << c.asked;

  // A miss leaves found false and returns no bytes.
  bool found = false;
  EXPECT_EQ(parts.readEntry("PLAIN", found), std::vector<std::uint8_t>{});
  EXPECT_FALSE(found);
  EXPECT_EQ(parts.readEntry("Plain", found), (std::vector<std::uint8_t>{4, 5}));
  EXPECT_TRUE(found);

  // The kind's palette is found under its upper-case extension.
  ASSERT_NE(parts.partKind("Body"), nullptr);
  // Entry 9 of seed 3 is (9, 246, 10), so the kind read the ramp file "Body.PAL" and not the
  // one-byte "body.pal".
  EXPECT_EQ(parts.partKind("Body")->palette->palette(0)[9], (Rgb{9, 246, 9 ^ 3}));
}

TEST_F(CharacterPartsTest, CharDatOpensUnderAnyCaseAndItsAbsenceThrows) {
  EXPECT_THROW(
      {
        try {
          CharacterParts parts(folder.path());
        } catch (const std::runtime_error& e) {
          // The error message must start with "DatArchive: ". It is rethrown so EXPECT_THROW also
          // sees it.
          EXPECT_EQ(std::string(e.what()).rfind("DatArchive: ", 0), 0u) << e.what();
          throw;
        }
      },
      std::runtime_error);

  // An upper-case char archive name is enough to open the library.
  test::writeDatArchiveFile(folder.file("CHAR.DAT"), {{"Body.dsc", test::makePartDescriptions(partsNumbered(4))},
                                                      {"Body.pal", test::makePaletteFile(test::rampPalette(1))}});
  CharacterParts parts(folder.path());
  EXPECT_EQ(parts.partCount("Body"), 4);
}

TEST_F(CharacterPartsTest, FramesAreNumberedAcrossTheSheetsInOrder) {
  CharacterDataSpec spec;
  // Sheets of 3, 2 and 1 frames number their frames 0-2, 3-4 and 5 in a single global sequence.
  spec.kinds.push_back(partKindSpec("Body", partsNumbered(1), {numberedSheet(3), numberedSheet(2), numberedSheet(1)}));
  CharacterParts& parts = open(spec);
  PartKind& body = *parts.partKind("Body");
  parts.loadSheets(body);
  ASSERT_EQ(body.sheets.size(), 3u);
  EXPECT_EQ(body.totalFrames, 6);
  EXPECT_EQ(body.sheets[1].firstFrame, 3);
  EXPECT_EQ(body.sheets[2].firstFrame, 5);
  EXPECT_EQ(body.sheets[1].epfName, "Body1.epf");
  // The sprite name keeps the kind's case, while the sheet archive file name uses the lower-case
  // prefix.
  EXPECT_EQ(body.sheets[1].archivePath, folder.file("body1.dat"));

  // Global frame 4 is frame 1 of sheet 1: 2 x 2 at (-1, -11) in index 11.
  const Decoded d = decode(parts, body, 4);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 2);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.left, -1);
  EXPECT_EQ(d.top, -11);
  EXPECT_EQ(firstPixel(d), ramp(1, 11));
  // Only the sheet that was needed is open.
  EXPECT_EQ(body.sheets[0].archive, nullptr);
  EXPECT_NE(body.sheets[1].sprite, nullptr);
  EXPECT_GT(body.sheets[1].loadedBytes, 0u);
  // Sheet 3 lies past the three sheets and gives no sprite.
  EXPECT_EQ(parts.sheetSprite(body, 3), nullptr);
}

TEST_F(CharacterPartsTest, TheScanStopsAtTheFirstMissingSheet) {
  CharacterDataSpec spec;
  spec.kinds.push_back(partKindSpec("Body", partsNumbered(1), {numberedSheet(2), numberedSheet(2)}));
  spec.kinds.push_back(partKindSpec("Coat", partsNumbered(1), {numberedSheet(2), numberedSheet(2), numberedSheet(2)}));
  CharacterParts& parts = open(spec);
  // Body loses its first sheet and Coat its second. The scan keeps only the sheets that come
  // before the gap.
  std::filesystem::remove(folder.file("body0.dat"));
  std::filesystem::remove(folder.file("coat1.dat"));

  PartKind& body = *parts.partKind("Body");
  EXPECT_FALSE(decode(parts, body, 0).ok);
  // With sheet 0 gone, nothing is counted, not even the sheet 1 that is still there.
  EXPECT_TRUE(body.sheets.empty());
  EXPECT_EQ(body.totalFrames, 0);

  PartKind& coat = *parts.partKind("Coat");
  EXPECT_TRUE(decode(parts, coat, 1).ok);
  EXPECT_FALSE(decode(parts, coat, 2).ok);
  // Only Coat's sheet 0 is kept, holding frames 0 and 1.
  EXPECT_EQ(coat.sheets.size(), 1u);
}

TEST_F(CharacterPartsTest, SheetArchivesAreFoundIgnoringTheCaseOfTheirNames) {
  CharacterDataSpec spec;
  spec.kinds.push_back(partKindSpec("Body", partsNumbered(1), {numberedSheet(1), numberedSheet(1)}));
  spec.kinds.push_back(partKindSpec("FaceDec", partsNumbered(1), {numberedSheet(2)}));
  CharacterParts& parts = open(spec);
  // The archives are renamed to other cases. The scan must still find all three.
  std::filesystem::rename(folder.file("body0.dat"), folder.file("BODY0.DAT"));
  std::filesystem::rename(folder.file("body1.dat"), folder.file("Body1.Dat"));
  std::filesystem::rename(folder.file("FaceDec0.dat"), folder.file("facedec0.dat"));

  PartKind& body = *parts.partKind("Body");
  EXPECT_TRUE(decode(parts, body, 0).ok);
  EXPECT_TRUE(decode(parts, body, 1).ok);
  EXPECT_EQ(body.totalFrames, 2);
  PartKind& faceDec = *parts.partKind("FaceDec");
  EXPECT_TRUE(decode(parts, faceDec, 1).ok);
  EXPECT_EQ(faceDec.totalFrames, 2);
}

// Which sprite entry of a sheet archive holds the kind's frames.
TEST_F(CharacterPartsTest, TheSheetDirectoryPrefersTheKindsOwnSpriteName) {
  struct Case {
    const char* what;
    std::vector<test::DatFileEntry> before;
    std::string spriteName;
    std::string taken;
    int frames;
  };
  const auto sprite = [](int frames) { return test::makeEpfSprite(numberedSheet(frames).frames); };
  // A sprite entry named after the kind is taken in any case, even behind another sprite.
  // Otherwise the first entry ending in ".epf" is taken. A directory name that fills all 13 bytes
  // is read whole. The sheet's frame count comes from the sprite that was taken.
  const Case cases[] = {
      {"its own name in any case, after another sprite", {{"x.epf", sprite(4)}}, "BODY0.EPF", "BODY0.EPF", 3},
      {"else the first sprite", {{"zz.epf", sprite(4)}}, "a.epf", "zz.epf", 4},
      {"names not ending in .epf are skipped", {{"body0.pal", sprite(4)}, {"epf", sprite(5)}}, "q.EPF", "q.EPF", 3},
      {"a name filling all 13 bytes is whole", {{"abcdefghi.epf", sprite(2)}}, "b.epf", "abcdefghi.epf", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::legacy::ScratchFolder scratch;
    CharacterDataSpec spec;
    PartSheetSpec sheet = numberedSheet(3);
    sheet.entriesBefore = c.before;
    sheet.spriteName = c.spriteName;
    spec.kinds.push_back(partKindSpec("Body", partsNumbered(1), {sheet}));
    test::writeCharacterData(scratch.path(), spec);
    CharacterParts parts(scratch.path());
    PartKind& body = *parts.partKind("Body");
    parts.loadSheets(body);
    ASSERT_EQ(body.sheets.size(), 1u);
    EXPECT_EQ(body.sheets[0].epfName, c.taken);
    EXPECT_EQ(body.sheets[0].frameCount, c.frames);
    // The last frame of the sheet that was taken decodes, and the one after it does not.
    EXPECT_TRUE(decode(parts, body, c.frames - 1).ok);
    EXPECT_FALSE(decode(parts, body, c.frames).ok);
  }
}

// A damaged sheet archive ends the scan there; the sheets before it stay.
TEST_F(CharacterPartsTest, ADamagedSheetDirectoryEndsTheScan) {
  const std::vector<std::uint8_t> good =
      test::makeDatArchive({{"Body1.epf", test::makeEpfSprite(numberedSheet(2).frames)}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Each case damages only sheet 1. Sheet 0 and its 3 frames must survive.
  cases.push_back({"shorter than its count", {2, 0, 0}});
  cases.push_back({"count 1", good});
  test::legacy::putU32LE(cases.back().bytes, 0, 1);
  cases.push_back({"count above 100001", good});
  test::legacy::putU32LE(cases.back().bytes, 0, 100002);
  // The cut falls partway through the first 17-byte directory record after the 4-byte count.
  cases.push_back({"directory cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 4 + 17 + 10)});
  cases.push_back({"sprite offset past the end", good});
  // The first record's offset is pointed far past the end of the file.
  test::legacy::putU32LE(cases.back().bytes, test::datRecordOffset(0), 1u << 30);
  cases.push_back({"no sprite entry", test::makeDatArchive({{"Body1.pal", {1, 2, 3}}})});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::legacy::ScratchFolder scratch;
    CharacterDataSpec spec;
    // Sheets of 3, 1 and 1 frames. Once sheet 1 fails, sheet 2 is never counted, so the total
    // stays at 3.
    spec.kinds.push_back(
        partKindSpec("Body", partsNumbered(1), {numberedSheet(3), numberedSheet(1), numberedSheet(1)}));
    test::writeCharacterData(scratch.path(), spec);
    test::legacy::writeBytesToFile(scratch.file("body1.dat"), c.bytes);
    CharacterParts parts(scratch.path());
    PartKind& body = *parts.partKind("Body");
    EXPECT_TRUE(decode(parts, body, 2).ok);
    EXPECT_FALSE(decode(parts, body, 3).ok);
    EXPECT_EQ(body.sheets.size(), 1u);
    EXPECT_EQ(body.totalFrames, 3);
  }
}

TEST_F(CharacterPartsTest, FramesDecodeWithTheChosenPaletteOrColours) {
  CharacterDataSpec spec;
  PartKindSpec body = partKindSpec("Body", partsNumbered(1), {numberedSheet(2)});
  body.palettes = {test::rampPalette(1), test::rampPalette(2)};
  spec.kinds.push_back(body);
  CharacterParts& parts = open(spec);
  PartKind& kind = *parts.partKind("Body");

  // Palette 1 is the 0x02 ramp, so index 11 comes out as ramp(2, 11).
  EXPECT_EQ(firstPixel(decode(parts, kind, 1, 1)), ramp(2, 11));
  EXPECT_EQ(firstPixel(decode(parts, kind, 1, 0)), ramp(1, 11));
  // Palette indices outside the kind's two palettes fall back to palette 0.
  for (int outside : {2, -1, INT_MAX}) EXPECT_EQ(firstPixel(decode(parts, kind, 1, outside)), ramp(1, 11)) << outside;

  std::vector<Rgb> colors(256, Rgb{1, 2, 3});
  colors[11] = Rgb{200, 100, 50};
  // Given colours replace the palette outright, even when a palette index is set.
  EXPECT_EQ(firstPixel(decode(parts, kind, 1, 1, &colors)), (std::vector<std::uint8_t>{200, 100, 50, 255}));
  // Colours that do not reach the frame's indices do not decode.
  const std::vector<Rgb> few(11);
  // Eleven colours stop short of index 11. The decode fails and clears the pixels and the width.
  const Decoded failed = decode(parts, kind, 1, 0, &few);
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.rgba.empty());
  EXPECT_EQ(failed.width, 0);

  // Global frames outside 0 and 1 are refused, including the int extremes.
  for (int outside : {-1, 2, INT_MIN, INT_MAX}) EXPECT_FALSE(decode(parts, kind, outside).ok) << outside;
}

// Frames that are not there or are not sane are refused without a throw.
TEST_F(CharacterPartsTest, FramesBeyondTheSpriteOrTooLargeAreRefused) {
  CharacterDataSpec spec;
  PartSheetSpec sheet;
  // The frames are 1024 × 1, which is allowed, then 1025 wide, 1025 tall, zero wide and zero tall.
  // Each of the last four is refused.
  sheet.frames = {solidPartFrame(0, 0, 1024, 1, 3), solidPartFrame(0, 0, 1025, 1, 3), solidPartFrame(0, 0, 1, 1025, 3),
                  solidPartFrame(4, 4, 0, 3, 3), solidPartFrame(4, 4, 3, 0, 3)};
  // The directory's first "Body0.epf" promises 5 frames; the archive's
  // entry of that name (the last one) holds only 2.
  sheet.spriteName = "Body0.epf";
  PartSheetSpec shadow = numberedSheet(5);
  shadow.spriteName = "Body1.epf";
  shadow.entriesBefore = {{"Body1.epf", test::makeEpfSprite(numberedSheet(5).frames)}};
  shadow.frames.resize(2);
  // The part's animation 2 refers to frames 0 to 4 from base frame 5, so it covers global frames 5
  // to 9.
  spec.kinds.push_back(partKindSpec("Body", {PartSpec{0, 0, 5, 0, {{}, {}, {0, 1, 2, 3, 4}}}}, {sheet, shadow}));
  CharacterParts& parts = open(spec);
  PartKind& body = *parts.partKind("Body");

  const Decoded widest = decode(parts, body, 0);
  ASSERT_TRUE(widest.ok);
  EXPECT_EQ(widest.width, 1024);
  EXPECT_EQ(widest.rgba.size(), 4u * 1024u);
  for (int refused : {1, 2, 3, 4}) EXPECT_FALSE(decode(parts, body, refused).ok) << refused;

  // The total follows the counts in the directory: 5 for each of the two sheets.
  ASSERT_EQ(body.totalFrames, 10);
  EXPECT_TRUE(decode(parts, body, 6).ok);
  // The directory promises frames 7 to 9, but the sprite does not hold them. They fail and report
  // width 0.
  for (int beyond : {7, 8, 9}) {
    const Decoded d = decode(parts, body, beyond);
    EXPECT_FALSE(d.ok) << beyond;
    EXPECT_EQ(d.width, 0);
  }
  // The extent reads only the frames that are there: 5 and 6 (top -10, -11).
  EXPECT_EQ(parts.partExtent("Body", 0, 2), -8);
}

TEST_F(CharacterPartsTest, ASpriteThatDoesNotParseIsTriedAgainLater) {
  CharacterDataSpec spec;
  spec.kinds.push_back(partKindSpec("Body", partsNumbered(1), {numberedSheet(2)}));
  CharacterParts& parts = open(spec);
  // Same directory and frame count, but a pixel length past the end.
  std::vector<std::uint8_t> broken =
      test::makeDatArchive({{"Body0.epf", test::makeEpfSprite(numberedSheet(2).frames)}});
  // Sprite data starts after the 4-byte count and two 17-byte records, and its pixel length sits 8
  // bytes in.
  const std::size_t spriteStart = 4 + 17 * 2;
  test::legacy::putU32LE(broken, spriteStart + 8, 0x7FFFFFFF);
  test::legacy::writeBytesToFile(folder.file("body0.dat"), broken);

  PartKind& body = *parts.partKind("Body");
  EXPECT_FALSE(decode(parts, body, 1).ok);
  // The sheet itself stays, but its archive is closed and its byte count reset. That lets the next
  // decode open it again.
  ASSERT_EQ(body.sheets.size(), 1u);
  EXPECT_EQ(body.sheets[0].archive, nullptr);
  EXPECT_EQ(body.sheets[0].loadedBytes, 0u);

  // With the good archive written back, the same frame now decodes without a new scan.
  test::writeCharacterData(folder.path(), spec);
  EXPECT_TRUE(decode(parts, body, 1).ok);
}

TEST_F(CharacterPartsTest, ExtentIsTheLowestEdgeOfAnAnimationsFrames) {
  CharacterDataSpec spec;
  PartSheetSpec sheet;
  // A frame's bottom is its top plus its height. Frames of height 0 are skipped, but a frame with
  // no width still counts.
  sheet.frames = {solidPartFrame(0, -40, 2, 30, 1),  // bottom -10
                  solidPartFrame(0, -20, 2, 25, 1),  // bottom 5
                  solidPartFrame(0, 90, 2, 0, 1),    // empty: not counted
                  solidPartFrame(0, 0, 0, 50, 1)};   // no width, but a height
  const std::vector<PartSpec> coats = {
      PartSpec{0, 0, 0, 0, {{}, {}, {0, 1, 2}}},     //
      PartSpec{0, 0, 2, 0, {{0}, {0}, {1}}},         //
      PartSpec{0, 0, 0, 0, {{0}, {1}, {2, 9, -1}}},  //
      PartSpec{0, 0, 0, 0, {{0}, {1}}},              //
      PartSpec{0, 0, 0, 0, {{0}, {1}, {}}},          //
      PartSpec{0, 0, 0, 0, {{0}, {1}, {3}}},         //
  };
  spec.kinds.push_back(partKindSpec("Coat", coats, {sheet}));
  CharacterParts& parts = open(spec);
  struct Case {
    const char* kind;
    int part;
    int animation;
    int extent;
  };
  // Each reference is added to the part's base frame. The extent is the largest bottom among the
  // frames that exist, and INT_MIN when none count. Part 1 has base 2 and reference 1, giving
  // frame 3, whose bottom is 50.
  const Case cases[] = {
      {"Coat", 0, 2, 5},         // the largest top + height
      {"Coat", 1, 2, 50},        // base frame 2 + reference 1: no width, but a height
      {"Coat", 5, 2, 50},        //
      {"Coat", 2, 2, INT_MIN},   // only an empty frame and frames outside the sheets
      {"Coat", 0, 0, INT_MIN},   // no references
      {"Coat", 4, 2, INT_MIN},   // an empty animation 2
      {"Coat", 3, 2, INT_MIN},   // no animation 2
      {"Coat", 0, -1, INT_MIN},  // no such animation
      {"Coat", 6, 2, INT_MIN},   // no such part
      {"Coat", -1, 2, INT_MIN},  //
      {"Body", 0, 2, INT_MIN},   // no such kind
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parts.partExtent(c.kind, c.part, c.animation), c.extent)
        << c.kind << " " << c.part << " animation " << c.animation;
  }

  // Only animation 2 of part 0 gives 5, so cachedExtent reads animation 2 and stores the result
  // per part.
  EXPECT_EQ(parts.cachedExtent(parts.coatExtents, "Coat", 0), 5);
  EXPECT_EQ(parts.coatExtents.at(0), 5);
  // A stored value is returned as it is and never recomputed.
  parts.coatExtents[1] = 77;  // remembered values are not computed again
  EXPECT_EQ(parts.cachedExtent(parts.coatExtents, "Coat", 1), 77);
  // A missing kind gives INT_MIN, and that miss is stored too.
  EXPECT_EQ(parts.cachedExtent(parts.bodyExtents, "Body", 0), INT_MIN);
  EXPECT_EQ(parts.bodyExtents.count(0), 1u);
}

TEST_F(CharacterPartsTest, MemoryEstimateCountsTheOpenArchives) {
  CharacterDataSpec spec;
  spec.kinds.push_back(partKindSpec("Body", partsNumbered(1), {numberedSheet(2)}));
  CharacterParts& parts = open(spec);
  const std::size_t charDat = std::filesystem::file_size(folder.file("char.dat"));
  // With no kind loaded, the estimate is exactly the char archive's size.
  EXPECT_EQ(parts.estimateMemory(), charDat);
  PartKind& body = *parts.partKind("Body");
  const std::size_t withKind = parts.estimateMemory();
  // A loaded kind adds at least one description.
  EXPECT_GE(withKind, charDat + sizeof(PartDescription));
  ASSERT_TRUE(decode(parts, body, 0).ok);
  // Decoding frame 0 opens body0.dat, and the estimate grows by exactly that file's size.
  EXPECT_EQ(parts.estimateMemory(), withKind + std::filesystem::file_size(folder.file("body0.dat")));
}

}  // namespace
}  // namespace tavrin
