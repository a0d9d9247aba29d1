// The effect library over data folders written by the effect writers: the
// tables of efx.dat, the sheet scan that numbers frames across efx0.dat,
// efx1.dat, ..., palettes per frame, the sheet budget, and damaged tables
// and sheets disabling only themselves.
#include "client/effects/effect_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/effects/effect_fixture.h"

namespace tavrin {
namespace {

using test::EffectDataSpec;
using test::EffectListSpec;
using test::EffectRecordSpec;
using test::numberedSheet;

// Builds a frame list that shows the given frame ids in order, each for 100 ms.
EffectListSpec showing(std::vector<std::uint32_t> ids) {
  EffectListSpec list;
  for (std::uint32_t id : ids) list.frames.push_back({id, 100});
  return list;
}

// Two palettes (seeds 1 and 2), effect 0 showing frames 0..2 in front and
// frame 3 behind, effect 1 with no frames, sheets of 3 and 4 frames.
EffectDataSpec basicData() {
  // Ramp palettes are used because the blue channel of colour k is k ^ seed. That makes the
  // palette a pixel was drawn with readable from its blue value.
  EffectDataSpec spec;
  spec.palettes = {test::rampPalette(1), test::rampPalette(2)};
  // Effect 0 has a front list, a back list and no third entry. Effect 1 is default-constructed, so
  // both of its lists are empty.
  spec.effects = {{showing({0, 1, 2}), showing({3}), std::nullopt}, {}};
  // Frame k of a sheet is k + 1 pixels wide, and every frame in sheet n is n + 1 pixels high, so
  // each decoded frame names its sheet and its place.
  spec.sheets = {numberedSheet(3, 1), numberedSheet(4, 2)};
  return spec;
}

class EffectLibraryTest : public ::testing::Test {
 protected:
  // Writes the whole data folder from the spec, then builds the library over it. The budget caps
  // the bytes of sheets kept open at once.
  EffectLibrary& open(const EffectDataSpec& spec, std::uint64_t budget = kEffectSheetBudget) {
    test::writeEffectData(install.data(), spec);
    library = std::make_unique<EffectLibrary>(install.data(), "", nullptr, budget);
    return *library;
  }
  // Path of sheet archive n inside the data folder, which tests use to replace or remove a single
  // sheet.
  std::string sheetPath(int n) const { return install.data() + "/" + test::effectSheetFileName(n); }
  void writeSheet(int n, const std::vector<test::EpfFrameSpec>& frames) {
    test::legacy::writeBytesToFile(sheetPath(n), test::makeEffectSheet(frames, n));
  }

  test::EffectInstall install;
  std::unique_ptr<EffectLibrary> library;
};

TEST_F(EffectLibraryTest, WithoutEfxDatThereIsNoLibraryAtAll) {
  // An image effect is present, but without efx.dat the constructor must throw, and its message
  // must come from the archive reader.
  test::writeImageEffect(install.effects(), "0", {{"a.png", test::widthPng(3)}});
  try {
    EffectLibrary effects(install.data(), "", nullptr);
    ADD_FAILURE() << "built a library without efx.dat";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("DatArchive: ")) << e.what();
  }
}

// Effect 1 exists but its lists are empty, so it answers null. Ids -1, 2 and 1000 lie outside the
// two effects.
TEST_F(EffectLibraryTest, ListsAreAnsweredByEffectNumberAndEmptyListsAreNull) {
  EffectLibrary& effects = open(basicData());
  ASSERT_EQ(effects.effectCount(), 2);
  ASSERT_NE(effects.frontFrames(0), nullptr);
  ASSERT_NE(effects.backFrames(0), nullptr);
  EXPECT_EQ(effects.frontFrames(0)->frames.size(), 3u);
  EXPECT_EQ(effects.backFrames(0)->frames.at(0).frameId, 3);
  for (int id : {-1, 1, 2, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(effects.frontFrames(id), nullptr);
    EXPECT_EQ(effects.backFrames(id), nullptr);
  }
}

TEST_F(EffectLibraryTest, FramesAreNumberedAcrossTheSheetsInOrder) {
  EffectLibrary& effects = open(basicData());
  ASSERT_EQ(effects.sheets.size(), 2u);
  // Frame ids run on from one sheet to the next. Sheet 0 holds ids 0 to 2 and sheet 1 holds ids 3
  // to 6, giving 7 in all.
  EXPECT_EQ(effects.legacyFrameCount, 7);
  EXPECT_EQ(effects.sheets[0].firstFrame, 0);
  EXPECT_EQ(effects.sheets[1].firstFrame, 3);
  EXPECT_EQ(effects.sheets[1].epfName, "efx1.epf");
  // Nothing is opened by the scan.
  EXPECT_EQ(effects.sheets[0].archive, nullptr);
  EXPECT_TRUE(effects.sheetLru.empty());

  struct Case {
    int frameId;
    bool valid;
    int width;   // local frame + 1
    int height;  // sheet + 1
  };
  // Id 6 is local frame 3 of sheet 1, so it is 4 pixels wide and 2 high. Id 7 and any negative or
  // huge id fall outside every sheet.
  const Case cases[] = {{0, true, 1, 1}, {2, true, 3, 1}, {3, true, 1, 2}, {6, true, 4, 2},
                        {7, false, 0, 0}, {-1, false, 0, 0}, {-5, false, 0, 0}, {999999, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameId);
    const RgbaFrame frame = effects.decodeFrame(c.frameId);
    EXPECT_EQ(frame.valid, c.valid);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    if (!c.valid) continue;
    EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(c.width * c.height * 4));
    // Local frame k is placed at x = -k, which is -(width - 1). For id 6 that is -3.
    EXPECT_EQ(frame.left, -(c.width - 1));
    EXPECT_EQ(frame.top, -20);
  }
}

TEST_F(EffectLibraryTest, EachFrameUsesItsOwnPaletteOrPaletteZero) {
  EffectDataSpec spec = basicData();
  // Frames 0..3 name palettes 1, -1, 2 (past the two) and 0; frames 4..6
  // lie beyond the list.
  spec.framePalettes = {1, -1, 2, 0};
  EffectLibrary& effects = open(spec);
  // The expected seeds follow from the per-frame palette list. Frame 0 names palette 1, which has
  // seed 2. Frame 1 names -1 and frame 2 names 2, one past the two palettes, and both fall back to
  // palette 0 with seed 1. Frames 3 to 6 use palette 0, through their own entry or by lying past
  // the list.
  const int expectedSeed[] = {2, 1, 1, 1, 1, 1, 1};
  for (int id = 0; id < 7; ++id) {
    SCOPED_TRACE(id);
    const RgbaFrame frame = effects.decodeFrame(id);
    ASSERT_TRUE(frame.valid);
    // Every pixel is drawn in index 10 + local frame; colour k of ramp
    // palette s is (k, 255 - k, k ^ s).
    const int k = 10 + frame.width - 1;
    // In frame id 3, which is local frame 0 of sheet 1, the width is 1, so k = 10. The pixel is
    // then (10, 245, 10 ^ 1 = 11, 255).
    EXPECT_EQ(frame.pixels[0], k);
    EXPECT_EQ(frame.pixels[1], 255 - k);
    EXPECT_EQ(frame.pixels[2], k ^ expectedSeed[id]);
    EXPECT_EQ(frame.pixels[3], 255);
  }
}

TEST_F(EffectLibraryTest, MissingOrDamagedTablesDisableOnlyWhatNeedsThem) {
  struct Case {
    const char* name;
    void (*change)(EffectDataSpec&);
    int effects;
    bool framesDecode;
    int seedOfFrameOne;  // the ramp palette frame 1 is drawn in
  };
  // The sheet scan does not depend on these tables, so legacyFrameCount stays 7 in every case.
  // Only the effect count and palette decoding change.
  const Case cases[] = {
      {"whole", [](EffectDataSpec&) {}, 2, true, 2},
      {"no palettes", [](EffectDataSpec& s) { s.writePalettes = false; }, 2, false, 0},
      {"damaged palettes", [](EffectDataSpec& s) { s.paletteBytes = std::vector<std::uint8_t>{2, 0, 0, 0, 'D'}; },
       2, false, 0},
      {"a palette count of 0",
       [](EffectDataSpec& s) { s.paletteBytes = test::makePaletteFile(std::vector<test::PaletteSpec>{}); }, 2, false,
       0},
      {"palettes counted 5 with 2 present",
       [](EffectDataSpec& s) {
         s.paletteBytes = test::makePaletteFile(s.palettes);
         // Claims five palettes while only two follow. The two present ones are still used, so
         // frame 1 keeps seed 2.
         test::legacy::putU32LE(*s.paletteBytes, 0, 5);
       },
       2, true, 2},
      {"no frame palettes", [](EffectDataSpec& s) { s.writeFramePalettes = false; }, 2, true, 1},
      {"no table", [](EffectDataSpec& s) { s.writeTable = false; }, 0, true, 2},
      {"table in the wrong case",
       [](EffectDataSpec& s) {
         s.writeTable = false;
         // The table is stored only under an upper-case entry name. The library does not find it
         // there, so it sees no effects.
         s.extraEntries.push_back({"EFFECT.TBL", test::scrambleEffectTable(test::makeEffectTable(s.effects))});
       },
       0, true, 2},
      {"table cut in the second record",
       [](EffectDataSpec& s) {
         std::vector<std::uint8_t> plain = test::makeEffectTable(s.effects);
         // Cutting the table 12 bytes into the second record keeps the first record whole, so
         // exactly one effect is read.
         plain.resize(test::effectRecordOffset(s.effects, 1) + 12);
         s.tableBytes = test::scrambleEffectTable(plain);
       },
       1, true, 2},
      {"table stored unscrambled", [](EffectDataSpec& s) { s.tableBytes = test::makeEffectTable(s.effects); }, 0,
       true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectDataSpec spec = basicData();
    // Frame 1 is given palette 1, which has seed 2, and frame 0 is given palette 0, which has seed
    // 1. So "whole" expects blue 11 ^ 2 = 9. Without frame palettes both frames use seed 1, giving
    // 11 ^ 1 = 10.
    spec.framePalettes = {0, 1, 0, 0};
    c.change(spec);
    // Drops the previous case's library before the data folder is written over again.
    library.reset();
    EffectLibrary& effects = open(spec);
    EXPECT_EQ(effects.effectCount(), c.effects);
    if (c.effects > 0) {
      EXPECT_EQ(effects.frontFrames(0)->frames.size(), 3u);
    }
    EXPECT_EQ(effects.legacyFrameCount, 7);
    const RgbaFrame zero = effects.decodeFrame(0);
    const RgbaFrame one = effects.decodeFrame(1);
    EXPECT_EQ(zero.valid, c.framesDecode);
    EXPECT_EQ(one.valid, c.framesDecode);
    if (!c.framesDecode || !zero.valid || !one.valid) continue;
    // Blue of colour k in ramp palette s is k ^ s; frame k draws index 10 + k.
    EXPECT_EQ(zero.pixels[2], 10 ^ 1);
    EXPECT_EQ(one.pixels[2], 11 ^ c.seedOfFrameOne);
  }
}

TEST_F(EffectLibraryTest, TheSheetScanStopsAtTheFirstArchiveThatIsNotASheet) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> (*third)();  // efx2.dat's bytes; null: no file
    // efx3.dat is counted only if the scan accepts efx2.dat. With 2 sheets there are 7 frames.
    // With 4 sheets there are 3 + 4 + 2 + 6 = 15 frames.
    std::size_t sheets;  // 2: the scan stops at efx2.dat; 4: it goes on to efx3.dat
  };
  const Case cases[] = {
      {"missing", nullptr, 2},
      {"a sheet", [] { return test::makeEffectSheet(numberedSheet(2), 2); }, 4},
      {"sprite name in capitals",
       [] { return test::makeDatArchive({{"EFX2.EPF", test::makeEpfSprite(numberedSheet(2))}}); }, 4},
      {"sprite after other entries",
       [] {
         return test::makeDatArchive({{"readme.txt", {1, 2}}, {"x.epf", test::makeEpfSprite(numberedSheet(2))}});
       },
       4},
      {"a bare .epf name", [] { return test::makeDatArchive({{".epf", test::makeEpfSprite(numberedSheet(2))}}); }, 4},
      {"count field 1", [] { return test::makeDatArchive({}); }, 2},
      {"count field 100002",
       [] {
         std::vector<std::uint8_t> bytes = test::makeEffectSheet(numberedSheet(2), 2);
         // An entry count of 100002 is rejected, which ends the scan at this file.
         test::legacy::putU32LE(bytes, 0, 100002);
         return bytes;
       },
       2},
      {"no sprite entry", [] { return test::makeDatArchive({{"efx2.pal", {1, 2, 3}}}); }, 2},
      {"name ending in epf without the dot",
       [] { return test::makeDatArchive({{"efx2epf", test::makeEpfSprite(numberedSheet(2))}}); }, 2},
      {"directory cut short",
       [] {
         std::vector<std::uint8_t> bytes = test::makeEffectSheet(numberedSheet(2), 2);
         // Keeps only the first 20 bytes, so the entry directory cannot be read in full.
         bytes.resize(20);
         return bytes;
       },
       2},
      {"sprite offset past the end",
       [] {
         std::vector<std::uint8_t> bytes = test::makeEffectSheet(numberedSheet(2), 2);
         // Points the first entry past the end of the file, so its sprite cannot be reached.
         test::legacy::putU32LE(bytes, test::datRecordOffset(0), 1000000);
         return bytes;
       },
       2},
      {"empty file", [] { return std::vector<std::uint8_t>{}; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectDataSpec spec = basicData();
    spec.sheets.push_back(numberedSheet(5));  // efx2.dat, replaced below
    spec.sheets.push_back(numberedSheet(6));  // efx3.dat
    test::writeEffectData(install.data(), spec);
    // Removes the efx2.dat that writeEffectData wrote, so each case alone decides whether the file
    // exists and what it holds.
    std::filesystem::remove(sheetPath(2));
    if (c.third != nullptr) test::legacy::writeBytesToFile(sheetPath(2), c.third());
    EffectLibrary effects(install.data(), "", nullptr);
    ASSERT_EQ(effects.sheets.size(), c.sheets);
    EXPECT_EQ(effects.legacyFrameCount, c.sheets == 4 ? 15 : 7);
    if (c.sheets == 4) {
      // Id 8 is local frame 1 of efx2, so it is 2 pixels wide. Id 14 is local frame 5 of efx3, so
      // it is 6 pixels wide.
      EXPECT_EQ(effects.decodeFrame(8).width, 2);
      EXPECT_EQ(effects.decodeFrame(14).width, 6);
    }
  }
}

TEST_F(EffectLibraryTest, SheetArchivesInOtherCaseAreFound) {
  EffectDataSpec spec = basicData();
  test::writeEffectData(install.data(), spec);
  // Renamed to upper case, the sheet must still be counted, and id 5 (local frame 2 of sheet 1)
  // must still decode.
  std::filesystem::rename(sheetPath(1), install.data() + "/EFX1.DAT");
  EffectLibrary effects(install.data(), "", nullptr);
  ASSERT_EQ(effects.sheets.size(), 2u);
  EXPECT_TRUE(effects.decodeFrame(5).valid);
}

// Three sheets of the same size; the budget holds two of them.
TEST_F(EffectLibraryTest, TheLeastRecentlyUsedSheetIsClosedOverTheBudget) {
  EffectDataSpec spec = basicData();
  spec.sheets = {numberedSheet(40, 8), numberedSheet(40, 8), numberedSheet(40, 8)};
  test::writeEffectData(install.data(), spec);
  // The budgets below are multiples of one sheet's file size, so all three sheets must be the same
  // size.
  const std::uint64_t sheetBytes = std::filesystem::file_size(sheetPath(0));
  ASSERT_EQ(std::filesystem::file_size(sheetPath(2)), sheetBytes);

  struct Step {
    int sheet;                      // a frame of this sheet is decoded
    std::vector<std::size_t> open;  // sheetLru afterwards
  };
  struct Case {
    const char* name;
    std::uint64_t budget;
    std::vector<Step> steps;
  };
  // sheetLru lists open sheets from least to most recently used. Decoding an open sheet moves it
  // to the end. Opening a sheet past the budget closes the sheets at the front, but the two most
  // recent always stay, even with a budget of 1. A budget of exactly two sheets cannot take a
  // third.
  const Case cases[] = {
      {"two fit",
       sheetBytes * 2 + sheetBytes / 2,
       {{0, {0}}, {1, {0, 1}}, {2, {1, 2}}, {1, {2, 1}}, {0, {1, 0}}, {0, {1, 0}}, {2, {0, 2}}}},
      {"none fits: the two most recent stay", 1, {{0, {0}}, {1, {0, 1}}, {2, {1, 2}}, {0, {2, 0}}}},
      {"all fit", sheetBytes * 3, {{0, {0}}, {1, {0, 1}}, {2, {0, 1, 2}}, {0, {1, 2, 0}}}},
      {"exactly two", sheetBytes * 2, {{0, {0}}, {1, {0, 1}}, {2, {1, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectLibrary effects(install.data(), "", nullptr, c.budget);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.sheet);
      // Id sheet * 40 + 7 is local frame 7 of that sheet, so it decodes 8 pixels wide.
      const RgbaFrame frame = effects.decodeFrame(step.sheet * 40 + 7);
      EXPECT_TRUE(frame.valid);
      EXPECT_EQ(frame.width, 8);
      EXPECT_EQ(effects.sheetLru, step.open);
      for (std::size_t s = 0; s < effects.sheets.size(); ++s) {
        // A sheet holds both its archive and its sprite exactly when it is listed in sheetLru, and
        // neither otherwise.
        const bool listed = std::find(step.open.begin(), step.open.end(), s) != step.open.end();
        EXPECT_EQ(effects.sheets[s].archive != nullptr, listed) << "sheet " << s;
        EXPECT_EQ(effects.sheets[s].sprite != nullptr, listed) << "sheet " << s;
      }
    }
  }
}

TEST_F(EffectLibraryTest, ADamagedSheetGivesInvalidFramesAndIsTriedAgain) {
  // The first library opens sheet 1 while it is still whole.
  EffectLibrary& effects = open(basicData());
  ASSERT_TRUE(effects.decodeFrame(4).valid);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;  // efx1.dat
  };
  std::vector<test::EpfFrameSpec> outside = numberedSheet(4, 2);
  // Only frame 1 of the sheet points outside the sprite data, so only id 4 (3 + 1) should fail.
  outside[1].pixelOffset = 0x7FFFFFF0u;
  std::vector<std::uint8_t> cut = test::makeEffectSheet(numberedSheet(4, 2), 1);
  // Removes the last 20 bytes, so the sprite data ends early.
  cut.resize(cut.size() - 20);
  const Case cases[] = {
      {"sprite data cut short", cut},
      {"a frame's pixels outside the sprite", test::makeEffectSheet(outside, 1)},
      {"sprite entry renamed", test::makeDatArchive({{"other.epf", test::makeEpfSprite(numberedSheet(4, 2))}})},
      {"not an archive", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library.reset();
    EffectLibrary& fresh = open(basicData());
    // The sheet is replaced after the scan has counted its 4 frames. The damage therefore shows
    // only when the sheet is opened on decoding.
    test::legacy::writeBytesToFile(sheetPath(1), c.bytes);
    EXPECT_FALSE(fresh.decodeFrame(4).valid);
    // Sheet 0 and frames of sheet 1 that are whole still decode.
    EXPECT_TRUE(fresh.decodeFrame(0).valid);
    EXPECT_TRUE(fresh.decodeFrame(2).valid);
    if (std::string(c.name) == "a frame's pixels outside the sprite") {
      // Only that frame: the sheet is open and its other frames decode.
      EXPECT_TRUE(fresh.decodeFrame(3).valid);
      EXPECT_TRUE(fresh.decodeFrame(5).valid);
      continue;
    }
    // A failed open leaves sheet 1 closed and out of the LRU list. Only sheet 0, opened by ids 0
    // and 2, stays open.
    EXPECT_EQ(fresh.efxSprite(1), nullptr);
    EXPECT_EQ(fresh.sheets[1].archive, nullptr);
    EXPECT_EQ(fresh.sheetLru, (std::vector<std::size_t>{0}));
    // Mended, the sheet is read on the next request.
    writeSheet(1, numberedSheet(4, 2));
    EXPECT_TRUE(fresh.decodeFrame(4).valid);
  }
  // A sheet that lost frames since the scan: those frames are invalid.
  library.reset();
  EffectLibrary& shrunk = open(basicData());
  // After the rewrite, sheet 1 holds 2 frames where the scan counted 4. Id 4, which is local frame
  // 1, still exists. Ids 5 and 6 now point past the sheet.
  writeSheet(1, numberedSheet(2, 2));
  EXPECT_TRUE(shrunk.decodeFrame(4).valid);
  EXPECT_FALSE(shrunk.decodeFrame(5).valid);
  EXPECT_FALSE(shrunk.decodeFrame(6).valid);
}

TEST_F(EffectLibraryTest, EmptyFramesAndBlankIdsDecodeAsInvalid) {
  EffectDataSpec spec = basicData();
  // A 0 by 0 frame with no pixels sits next to a 2 by 2 frame at (2, 3). Positive offsets are kept
  // as they are.
  spec.sheets = {{test::epfFrame(0, 0, 0, 0, {}), test::epfFrame(2, 3, 2, 2, {10, 11, 12, 13})}};
  EffectLibrary& effects = open(spec);
  EXPECT_FALSE(effects.decodeFrame(0).valid);
  const RgbaFrame frame = effects.decodeFrame(1);
  ASSERT_TRUE(frame.valid);
  EXPECT_EQ(frame.left, 2);
  EXPECT_EQ(frame.top, 3);
  // Blank ids decode as invalid. So does the first image-effect id, because the effects folder is
  // empty.
  EXPECT_FALSE(effects.decodeFrame(kBlankFrameId).valid);
  EXPECT_FALSE(effects.decodeFrame(kPngFrameBase).valid);
  EXPECT_TRUE(effects.decodeFrame(kPngFrameBase).pixels.empty());
}

}  // namespace
}  // namespace tavrin
