// The monster renderer over data folders written by the monster writers:
// construction failures, the sheet scan, frames numbered across sheets,
// animation fall-backs, palettes, dyes, ground shadows, the sheet budget
// and damaged or changed archives.
#include "client/actors/mob_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/actors/appearance.h"
#include "config/build_settings.h"
#include "tests/actors/mob_fixture.h"

namespace tavrin {
namespace {

using test::MonsterDataSpec;
using test::MonsterFrameSpec;
using test::MonsterSheetSpec;
using test::MonsterSpec;
using test::Rgba;
using test::solidFrame;

// A monster whose animation a shows the frame offsets offsets[a], each
// frame 100 ms.
MonsterSpec showing(const std::vector<std::vector<std::uint16_t>>& offsets, std::int32_t base = 0,
                    std::int16_t palette = 0) {
  // base is added to every offset to give the frame's number across all sheets, and palette picks
  // the monster's palette; each inner vector becomes one animation, so showing({}) has no
  // animations while showing({{}}) has one animation with no frames.
  MonsterSpec m{base, palette, {}};
  for (const auto& animation : offsets) {
    auto& frames = m.animations.emplace_back();
    // Every frame lasts 100 ms, so an animation of n frames runs n * 0.1 s; {0, 1} gives 0.2 s.
    for (std::uint16_t offset : animation) frames.push_back({offset, 100});
  }
  return m;
}

// `count` frames; frame k is a (k + 1) x 2 block at (-k, -10) in index 10 + k,
// so its width names it.
MonsterSheetSpec numberedSheet(int count) {
  MonsterSheetSpec sheet;
  // numberedSheet(3) gives frames 1, 2 and 3 pixels wide at left 0, -1 and -2, so a rendered
  // frame's width tells which frame was picked.
  for (int k = 0; k < count; ++k)
    sheet.frames.push_back(solidFrame(-k, -10, k + 1, 2, static_cast<std::uint8_t>(10 + k)));
  return sheet;
}

MonsterDataSpec dataWith(std::vector<MonsterSpec> monsters, std::vector<MonsterSheetSpec> sheets) {
  MonsterDataSpec spec;
  spec.monsters = std::move(monsters);
  // The single palette is rampPalette(1), so palette index k renders as rampColour(1, k) unless a
  // test replaces the list.
  spec.palettes = {test::rampPalette(1)};
  spec.sheets = std::move(sheets);
  return spec;
}

class MobRendererTest : public ::testing::Test {
 protected:
  // Writes the folder before constructing, and assigning the new renderer destroys the one a
  // previous open made, so a test can call open again over rewritten files.
  MobRenderer& open(const MonsterDataSpec& spec, std::uint64_t budget = kMonsterSheetBudget) {
    test::writeMonsterData(folder.path(), spec);
    renderer = std::make_unique<MobRenderer>(folder.path(), budget);
    return *renderer;
  }
  // Overwrites only sheet n's archive, leaving the table and palettes alone, so an already
  // constructed renderer finds the changed file when it next loads that sheet.
  void rewriteSheet(int n, const MonsterSheetSpec& sheet) {
    test::legacy::writeBytesToFile(folder.file(test::monsterSheetFileName(n)), test::makeMonsterSheet(sheet, n));
  }

  test::legacy::ScratchFolder folder;
  std::unique_ptr<MobRenderer> renderer;
};

TEST_F(MobRendererTest, ConstructionFailsWithTheArchivesOwnTexts) {
  struct Case {
    const char* name;
    void (*change)(MonsterDataSpec&);
    const char* message;  // exact, or a prefix when it ends in ": "
  };
  const Case cases[] = {
      {"no table", [](MonsterDataSpec& s) { s.writeTable = false; },
       "MobRenderer: mon.dat is missing monster.dna/monster.pal"},
      {"no palettes", [](MonsterDataSpec& s) { s.writePalettes = false; },
       "MobRenderer: mon.dat is missing monster.dna/monster.pal"},
      {"names in other case",
       [](MonsterDataSpec& s) {
         // The table is written under an upper-case name instead; the expected error shows that
         // the entry names are matched in their exact case.
         s.writeTable = false;
         s.extraEntries.push_back({"MONSTER.DNA", test::makeMonsterTable(s.monsters)});
       },
       "MobRenderer: mon.dat is missing monster.dna/monster.pal"},
      {"a damaged palette file",
       [](MonsterDataSpec& s) {
         // Three bytes cannot hold a palette file, so the palette reader's own error comes
         // through; only its prefix is checked.
         s.paletteBytes = std::vector<std::uint8_t>{1, 2, 3};
       },
       "PalFile: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a usable one-monster, one-sheet folder and breaks one thing in it.
    MonsterDataSpec spec = dataWith({showing({{0}})}, {numberedSheet(1)});
    c.change(spec);
    test::writeMonsterData(folder.path(), spec);
    try {
      MobRenderer renderer(folder.path());
      ADD_FAILURE() << "did not throw";
    } catch (const std::runtime_error& e) {
      const std::string expected = c.message;
      // A message ending in ": " is compared as a prefix, because the text that follows it is not
      // fixed here.
      if (expected.ends_with(": ")) {
        EXPECT_TRUE(std::string(e.what()).starts_with(expected)) << e.what();
      } else {
        EXPECT_EQ(e.what(), expected);
      }
    }
  }
  // Without mon.dat at all, the error comes from the archive reader, with a different prefix from
  // the renderer's own message.
  std::filesystem::remove(folder.file("mon.dat"));
  try {
    MobRenderer renderer(folder.path());
    ADD_FAILURE() << "opened a missing mon.dat";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("DatArchive: ")) << e.what();
  }
}

TEST_F(MobRendererTest, WithoutTheFirstSheetTablesAndTimingStillAnswer) {
  // No sheet archives at all; monster 0 has two animations (2 frames and 1 frame) and monster 1
  // has none.
  MonsterDataSpec spec = dataWith({showing({{0, 1}, {1}}), showing({})}, {});
  MobRenderer& mobs = open(spec);
  EXPECT_TRUE(mobs.monsterSheets.empty());
  EXPECT_EQ(mobs.totalFrames, 0);
  EXPECT_EQ(mobs.animationCount(0), 2);
  EXPECT_EQ(mobs.animationCount(1), 0);
  // Monster numbers past the table or below zero answer 0 rather than throwing.
  EXPECT_EQ(mobs.animationCount(2), 0);
  EXPECT_EQ(mobs.animationCount(-1), 0);
  EXPECT_EQ(mobs.frameCount(0, 0), 2);
  EXPECT_EQ(mobs.frameCount(0, 2), 0);
  EXPECT_EQ(mobs.frameCount(5, 0), 0);
  EXPECT_DOUBLE_EQ(mobs.animationSeconds(0, 0), 0.2);
  // 0.15 s falls inside the second 100 ms frame, so the answer is index 1; an unknown monster
  // answers frame 0.
  EXPECT_EQ(mobs.frameForTime(0, 0, 0.15), 1);
  EXPECT_EQ(mobs.frameForTime(9, 0, 0.15), 0);
  // Monster 0 has only two animations yet the answer is 16, so this mapping is not limited by the
  // table's animation count.
  EXPECT_EQ(mobs.animationForAction(0, 1, 3), 16);
  for (int frame : {0, 1}) test::expectEmpty(mobs.renderFrame(0, 0, frame, 0));
  // With no sheets there is nothing to load, and every frame renders empty.
  EXPECT_EQ(mobs.loadSheet(0), nullptr);
}

TEST_F(MobRendererTest, TheSheetScanStopsAtTheFirstArchiveItCannotUse) {
  const std::vector<std::uint8_t> good = test::makeMonsterSheet(numberedSheet(3), 0);
  std::vector<std::uint8_t> countOne = good;
  // Each copy of the good archive changes one 32-bit field: the leading value the case names call
  // the count, or, for offsetPastEnd, the first record's offset, pointed at the archive's end.
  test::legacy::putU32LE(countOne, 0, 1);
  std::vector<std::uint8_t> countTooLarge = good;
  test::legacy::putU32LE(countTooLarge, 0, 100002);
  std::vector<std::uint8_t> directoryCut = good;
  test::legacy::putU32LE(directoryCut, 0, 100001);
  std::vector<std::uint8_t> offsetPastEnd = good;
  test::legacy::putU32LE(offsetPastEnd, test::datRecordOffset(0), static_cast<std::uint32_t>(good.size()));
  // An archive with entries but no name ending in ".epf" ("epf" alone does not count).
  const std::vector<std::uint8_t> noSprite = test::makeDatArchive({{"mon0.pal", {1, 2, 3}}, {"epf", {4, 5}}});

  struct Case {
    const char* name;
    std::vector<std::uint8_t> second;  // written as mon1.dat
    // How many sheets the scan should keep: mon0 always counts, and mon2 only when mon1 was
    // usable.
    std::size_t sheets;
  };
  const Case cases[] = {
      {"a usable archive", good, 3},
      {"count 1", countOne, 1},
      {"count 100002", countTooLarge, 1},
      {"a cut directory", directoryCut, 1},
      {"the sprite's offset past the end", offsetPastEnd, 1},
      {"no sprite entry", noSprite, 1},
      {"three bytes", {1, 2, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // mon0 has 2 frames and mon2 is always good, so a size of 1 proves that the scan stopped at
    // mon1 rather than skipping it.
    MonsterDataSpec spec = dataWith({showing({{0}})}, {numberedSheet(2)});
    test::writeMonsterData(folder.path(), spec);
    test::legacy::writeBytesToFile(folder.file("mon1.dat"), c.second);
    test::legacy::writeBytesToFile(folder.file("mon2.dat"), good);
    MobRenderer mobs(folder.path());
    EXPECT_EQ(mobs.monsterSheets.size(), c.sheets);
    int total = 0;
    // firstFrame is the running total of the earlier sheets' frame counts, and totalFrames is the
    // grand total.
    for (const SpriteSheetSlot& slot : mobs.monsterSheets) {
      EXPECT_EQ(slot.firstFrame, total);
      total += slot.frameCount;
    }
    EXPECT_EQ(mobs.totalFrames, total);
    EXPECT_EQ(mobs.monsterSheets.at(0).frameCount, 2);
  }
}

TEST_F(MobRendererTest, TheSheetIsTheFirstSpriteEntryByItsNameAsStored) {
  struct Case {
    std::vector<test::DatFileEntry> before;
    std::string spriteName;
  };
  const Case cases[] = {
      {{}, "MON0.EPF"},
      {{{"a.pal", {1}}, {"b.EpF", test::makeEpfSprite({solidFrame(0, 0, 1, 1, 1)})}}, "b.EpF"},
      {{{"x.epfx", {1}}}, "abcdefghi.epf"},  // 13 bytes: no closing NUL
      {{{"epf", {1}}}, ".epf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spriteName);
    MonsterSheetSpec sheet = numberedSheet(4);
    sheet.entriesBefore = c.before;
    // With two entries before, "b.EpF" is itself a sprite of one frame ahead of the sheet's own,
    // so it is the one chosen and the sheet keeps its default sprite name; the mixed case of its
    // extension is still accepted.
    if (c.before.size() < 2) sheet.spriteName = c.spriteName;
    MobRenderer& mobs = open(dataWith({showing({{0}})}, {sheet}));
    ASSERT_EQ(mobs.monsterSheets.size(), 1u);
    EXPECT_EQ(mobs.monsterSheets[0].epfName, c.spriteName);
    // 4 frames from the numbered sprite, or 1 from "b.EpF".
    EXPECT_EQ(mobs.monsterSheets[0].frameCount, c.before.size() < 2 ? 4 : 1);
    // Loading finds the entry again by the name stored at the scan.
    EXPECT_NE(mobs.loadSheet(0), nullptr);
  }
}

TEST_F(MobRendererTest, AFrameIsDecodedWithItsAnchorAndPalette) {
  MonsterSheetSpec sheet;
  sheet.frames = {test::epfFrame(-1, -12, 3, 2, {0, 1, 2, 3, 4, 255})};
  MobRenderer& mobs = open(dataWith({showing({{0}})}, {sheet}));
  const SpriteFrame f = mobs.renderFrame(0, 0, 0, 0);
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.width, 3);
  EXPECT_EQ(f.height, 2);
  // left and top hold the anchor's distance from the frame's top-left corner, so the offsets (-1,
  // -12) come back as (1, 12).
  EXPECT_EQ(f.left, 1);
  EXPECT_EQ(f.top, 12);
  // Index 0 is drawn as palette colour 0 at full alpha here, and the sixth pixel, at (2, 1), is
  // index 255.
  EXPECT_EQ(test::pixelAt(f, 0, 0), test::rampColour(1, 0));
  EXPECT_EQ(test::pixelAt(f, 2, 0), test::rampColour(1, 2));
  EXPECT_EQ(test::pixelAt(f, 2, 1), test::rampColour(1, 255));
}

TEST_F(MobRendererTest, TheShadowFallsAlongTheGroundInTwoByTwoBlocks) {
  // One column from 4 above the anchor to 1 below it, 3 to the left: its
  // points are (0,1) (-1,1) (-1,0) (-2,0) (-3,0), truncated toward zero.
  MonsterSheetSpec sheet;
  sheet.frames = {solidFrame(-3, -4, 1, 6, 7)};
  // A single drawn pixel of a stencilled frame: one point, one block.
  sheet.frames.push_back(
      test::epfFrame(0, -2, 2, 2, {7, 7, 7, 7}, test::encodeStencil(2, 2, {false, true, false, false})));
  MobRenderer& mobs = open(dataWith({showing({{0}, {1}})}, {sheet}));

  const SpriteFrame column = mobs.renderFrame(0, 0, 0, 0);
  ASSERT_TRUE(column.valid);
  // The shadow box covers x from -3 to 1 (5 wide) and y from 0 to 2 (3 high); anchor (3, 0) puts x
  // = -3 in its first column.
  EXPECT_EQ(column.shadowWidth, 5);
  EXPECT_EQ(column.shadowHeight, 3);
  EXPECT_EQ(column.shadowAnchorX, 3);
  EXPECT_EQ(column.shadowAnchorY, 0);
  // Each of the five points paints a 2 x 2 block to its right and below; for example (0, 1) covers
  // (0, 1), (1, 1), (0, 2) and (1, 2).
  const std::set<std::pair<int, int>> block = {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0},  {-3, 1}, {-2, 1},
                                               {-1, 1}, {0, 1},  {1, 1},  {-1, 2}, {0, 2},  {1, 2}};
  EXPECT_EQ(test::shadowPoints(column), block);

  // The pixel at (1, -2): height 2, point (trunc(2.1), trunc(0.84)) = (2, 0).
  const SpriteFrame dot = mobs.renderFrame(0, 1, 0, 0);
  ASSERT_TRUE(dot.valid);
  // The stencil leaves pixel (0, 0) unpainted at alpha 0; only (1, 0), that is (1, -2) from the
  // anchor, is drawn.
  EXPECT_EQ(test::pixelAt(dot, 0, 0)[3], 0);
  EXPECT_EQ(dot.shadowWidth, 2);
  EXPECT_EQ(dot.shadowHeight, 2);
  // A negative anchor puts the shadow's first column 2 pixels right of the anchor.
  EXPECT_EQ(dot.shadowAnchorX, -2);
  EXPECT_EQ(test::shadowPoints(dot), (std::set<std::pair<int, int>>{{2, 0}, {3, 0}, {2, 1}, {3, 1}}));
}

TEST_F(MobRendererTest, FramesAreNumberedOnAcrossTheSheetsAndWrapInTheirAnimation) {
  // Sheets of 3 and 2 frames: global frames 0..4.
  const std::vector<MonsterSpec> monsters = {
      showing({{0, 1, 2}}, 2),     // globals 2, 3, 4
      showing({{0, 1}}, 4),        // globals 4, 5 (past the last sheet)
      showing({{0}}, -1),          // global -1
      showing({{1}}, 0x7FFFFFFF),  // past every int
  };
  MobRenderer& mobs = open(dataWith(monsters, {numberedSheet(3), numberedSheet(2)}));
  ASSERT_EQ(mobs.totalFrames, 5);
  // Sheet 1 starts at global frame 3, after sheet 0's three frames.
  ASSERT_EQ(mobs.monsterSheets.at(1).firstFrame, 3);

  struct Case {
    int monster;
    int frame;
    int width;  // 0: empty
  };
  // Frame numbers wrap within the animation, negatives included: for monster 0's three frames, 3
  // gives 0, -1 gives 2, -4 gives 2 and 7 gives 1; monster 1's global 5, monster 2's -1 and
  // monster 3's overflowing sum are all empty.
  const Case cases[] = {
      {0, 0, 3}, {0, 1, 1},  {0, 2, 2},  // sheet 0's frame 2, then sheet 1's frames 0 and 1
      {0, 3, 3}, {0, -1, 2}, {0, -4, 2}, {0, 7, 1}, {1, 0, 2}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "monster " << c.monster << " frame " << c.frame);
    const SpriteFrame f = mobs.renderFrame(c.monster, 0, c.frame, 0);
    if (c.width == 0) {
      test::expectEmpty(f);
    } else {
      ASSERT_TRUE(f.valid);
      EXPECT_EQ(f.width, c.width);
    }
  }
  // Monster numbers past the table or below zero give an empty frame.
  test::expectEmpty(mobs.renderFrame(4, 0, 0, 0));
  test::expectEmpty(mobs.renderFrame(-1, 0, 0, 0));
}

TEST_F(MobRendererTest, ARequestForAMissingAnimationShowsItsFallBack) {
  // Frame offset k shows a block k + 1 wide.
  const std::vector<MonsterSpec> monsters = {
      showing({{0}, {1}, {2}, {3}, {4}, {}, {}}),  // 0..4 present, 5 and 6 empty
      showing({{5}}),                              // only animation 0
      showing({{}, {}}),                           // animations without frames
  };
  MobRenderer& mobs = open(dataWith(monsters, {numberedSheet(6)}));
  struct Case {
    int monster;
    int requested;
    int width;  // 0: empty
  };
  // Observed fall-backs for monster 0: a request of 5 shows animation 1, 6 shows 2, 16 shows 4,
  // and 17 and -3 show 3; a monster with only animation 0 shows it for any request; animations
  // with no frames show nothing.
  const Case cases[] = {
      {0, 4, 5}, {0, 6, 3}, {0, 5, 2},  {0, 16, 5}, {0, 17, 4}, {0, -3, 4},
      {1, 0, 6}, {1, 6, 6}, {1, 13, 6}, {1, 99, 6}, {2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "monster " << c.monster << " animation " << c.requested);
    const SpriteFrame f = mobs.renderFrame(c.monster, c.requested, 0, 0);
    EXPECT_EQ(f.valid, c.width > 0);
    EXPECT_EQ(f.width, c.width);
  }
}

TEST_F(MobRendererTest, TheMonstersPaletteIsUsedWhenItExists) {
  MonsterDataSpec spec = dataWith({}, {});
  spec.palettes.clear();
  for (std::uint8_t seed = 0; seed < 5; ++seed)
    spec.palettes.push_back(test::rampPalette(static_cast<std::uint8_t>(16 * seed)));
  struct Case {
    std::int16_t palette;
    int used;
  };
  // A palette number at or past the count of 5, or negative, uses palette 0.
  const Case cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 0}, {7, 0}, {-1, 0}, {-32768, 0}};
  for (const Case& c : cases) spec.monsters.push_back(showing({{0}}, 0, c.palette));
  MonsterSheetSpec sheet;
  sheet.frames = {solidFrame(0, -1, 1, 1, 200)};
  spec.sheets = {sheet};
  MobRenderer& mobs = open(spec);
  EXPECT_EQ(mobs.paletteCount, 5);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].palette);
    const SpriteFrame f = mobs.renderFrame(static_cast<int>(i), 0, 0, 0);
    ASSERT_TRUE(f.valid);
    // Pixel index 200 is checked against the colour under the palette actually used, built from
    // seed 16 * used.
    EXPECT_EQ(test::pixelAt(f, 0, 0), test::rampColour(static_cast<std::uint8_t>(16 * cases[i].used), 200));
  }
}

TEST_F(MobRendererTest, ADyeReplacesEntries48To55WithItsRowModulo32) {
  MonsterSheetSpec sheet;
  std::vector<std::uint8_t> indices;
  // Indices 47 and 56 sit just outside the dyed range, so the first and last pixels show that only
  // 48..55 change.
  for (int k = 47; k <= 56; ++k) indices.push_back(static_cast<std::uint8_t>(k));
  sheet.frames = {test::epfFrame(0, -1, 10, 1, indices)};
  MobRenderer& mobs = open(dataWith({showing({{0}})}, {sheet}));

  struct Case {
    int dye;
    int row;  // 0: the palette's own colours
  };
  // Rows wrap modulo 32 with negatives taken upward: -1 gives 31, -31 gives 1, 70 gives 6; row 0
  // leaves the palette's colours.
  const Case cases[] = {{0, 0}, {1, 1}, {31, 31}, {32, 0}, {33, 1}, {-1, 31}, {-32, 0}, {-31, 1}, {70, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dye);
    const SpriteFrame f = mobs.renderFrame(0, 0, 0, c.dye);
    ASSERT_TRUE(f.valid);
    EXPECT_EQ(test::pixelAt(f, 0, 0), test::rampColour(1, 47));
    EXPECT_EQ(test::pixelAt(f, 9, 0), test::rampColour(1, 56));
    for (int i = 0; i < 8; ++i) {
      const Rgb& dyed = dyeRow(c.row)[static_cast<std::size_t>(i)];
      const Rgba expected = c.row == 0 ? test::rampColour(1, 48 + i) : Rgba{dyed.r, dyed.g, dyed.b, 255};
      EXPECT_EQ(test::pixelAt(f, 1 + i, 0), expected) << "entry " << 48 + i;
    }
  }
}

TEST_F(MobRendererTest, DamagedPalettesAndFramesGiveEmptyFramesAndNeverThrow) {
  MonsterSheetSpec sheet;
  const int side = config::kMaxMonsterImageSide;
  sheet.frames = {
      solidFrame(0, -2, 2, 2, 5),
      solidFrame(0, -1, side + 1, 1, 5),           // wider than any monster
      solidFrame(0, -(side + 1), 1, side + 1, 5),  // taller: its shadow alone would be huge
      solidFrame(0, 0, 0, 3, 5),                   // empty rectangle
      solidFrame(0, -1, side, 1, 5),               // the widest that is drawn
  };
  test::EpfFrameSpec outside = solidFrame(0, -2, 2, 2, 5);
  outside.pixelOffset = 0xFFFFFF00u;  // pixel data outside the entry
  sheet.frames.push_back(outside);

  MonsterDataSpec spec = dataWith({showing({{0}, {1}, {2}, {3}, {4}, {5}})}, {sheet});
  MobRenderer& mobs = open(spec);
  // Frame 0 is an ordinary 2 x 2 frame and draws.
  EXPECT_TRUE(mobs.renderFrame(0, 0, 0, 0).valid);
  for (int animation : {1, 2, 3, 5}) {
    SCOPED_TRACE(animation);
    // Too wide, too tall, an empty rectangle and pixel data outside the entry each render empty.
    test::expectEmpty(mobs.renderFrame(0, animation, 0, 0));
  }
  const SpriteFrame widest = mobs.renderFrame(0, 4, 0, 0);
  EXPECT_TRUE(widest.valid);
  // A frame exactly the maximum side wide is still drawn.
  EXPECT_EQ(widest.width, side);

  // A counted palette file that holds no palette: the table still answers,
  // frames are empty.
  spec.paletteBytes = std::vector<std::uint8_t>{0, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9};
  MobRenderer& noPalettes = open(spec);
  // The table and timing still answer with no palettes, but every frame is empty, dyed or not.
  EXPECT_EQ(noPalettes.paletteCount, 0);
  EXPECT_EQ(noPalettes.frameCount(0, 0), 1);
  for (int dye : {0, 5}) test::expectEmpty(noPalettes.renderFrame(0, 0, 0, dye));
}

TEST_F(MobRendererTest, SheetsChangedOnDiskAfterTheScanAreReadAgainLater) {
  MobRenderer& mobs = open(dataWith({showing({{0, 1, 2}})}, {numberedSheet(3)}));
  ASSERT_EQ(mobs.monsterSheets.at(0).frameCount, 3);

  // Fewer frames than the scan counted: those past the sprite are empty.
  rewriteSheet(0, numberedSheet(1));
  // The sheet was never loaded before the rewrite, so this load reads the one-frame sprite, and
  // frame 2, still counted by the scan, comes back empty.
  EXPECT_TRUE(mobs.renderFrame(0, 0, 0, 0).valid);
  test::expectEmpty(mobs.renderFrame(0, 0, 2, 0));

  // Once a sprite is loaded it is kept: release it through a second
  // renderer that never loaded it.
  MonsterSheetSpec renamed = numberedSheet(3);
  renamed.spriteName = "other.epf";
  // fresh scans the good three-frame sheet; the rename afterwards removes the entry name it
  // stored.
  rewriteSheet(0, numberedSheet(3));
  MobRenderer fresh(folder.path());
  rewriteSheet(0, renamed);
  EXPECT_EQ(fresh.loadSheet(0), nullptr);  // the archive lacks its entry
  // A failed load keeps no archive and adds nothing to the recently used list.
  EXPECT_EQ(fresh.monsterSheets[0].archive, nullptr);
  EXPECT_TRUE(fresh.sheetLru.empty());
  // The entry named at the scan is present again, but its three bytes do not parse as a sprite.
  test::legacy::writeBytesToFile(folder.file("mon0.dat"), test::makeDatArchive({{"mon0.epf", {1, 0, 2}}}));
  EXPECT_EQ(fresh.loadSheet(0), nullptr);  // the sprite does not parse
  EXPECT_EQ(fresh.monsterSheets[0].archive, nullptr);
  EXPECT_EQ(fresh.monsterSheets[0].loadedBytes, 0u);
  std::filesystem::remove(folder.file("mon0.dat"));
  // A missing archive gives an empty frame rather than an exception.
  test::expectEmpty(fresh.renderFrame(0, 0, 0, 0));  // the archive is gone

  rewriteSheet(0, numberedSheet(3));
  // Failed loads are tried again: once the archive is whole, frame 2 (3 wide) draws and sheet 0
  // enters the list.
  const SpriteFrame back = fresh.renderFrame(0, 0, 2, 0);
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(fresh.sheetLru, (std::vector<std::size_t>{0}));
}

TEST_F(MobRendererTest, TheLeastRecentlyUsedSheetGoesOnceTheBudgetIsPassedButTwoAlwaysStay) {
  // Four sheets of one frame each: frame k of the table is sheet k.
  std::vector<MonsterSheetSpec> sheets;
  for (int k = 0; k < 4; ++k) {
    MonsterSheetSpec sheet;
    // Each sheet holds one 40 x 25 frame, so all four sprites have the same byte size.
    sheet.frames = {solidFrame(0, -1, 40, 25, static_cast<std::uint8_t>(k))};
    sheets.push_back(sheet);
  }
  const std::uint64_t size = test::makeEpfSprite(sheets[0].frames).size();
  const MonsterDataSpec spec = dataWith({showing({{0, 1, 2, 3}})}, sheets);

  {
    // Room for two and a half sheets.
    MobRenderer& mobs = open(spec, size * 5 / 2);
    ASSERT_EQ(mobs.monsterSheets.size(), 4u);
    EXPECT_NE(mobs.loadSheet(0), nullptr);
    // loadedBytes counts the sprite entry's size.
    EXPECT_EQ(mobs.monsterSheets[0].loadedBytes, size);
    EXPECT_NE(mobs.loadSheet(1), nullptr);
    EXPECT_NE(mobs.loadSheet(0), nullptr);  // 0 is now the most recent
    // The list runs from least to most recently used, so reusing 0 moves it to the end.
    EXPECT_EQ(mobs.sheetLru, (std::vector<std::size_t>{1, 0}));
    // Three sheets make 3 * size, over the 2.5 * size budget, so the oldest, 1, is released.
    EXPECT_NE(mobs.loadSheet(2), nullptr);  // three listed, over the budget: 1 goes
    EXPECT_EQ(mobs.sheetLru, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(mobs.monsterSheets[1].sprite, nullptr);
    EXPECT_EQ(mobs.monsterSheets[1].archive, nullptr);
    EXPECT_EQ(mobs.monsterSheets[1].loadedBytes, 0u);

    // Drawing a frame uses its sheet, and a released sheet loads again.
    EXPECT_TRUE(mobs.renderFrame(0, 0, 1, 0).valid);
    EXPECT_EQ(mobs.sheetLru, (std::vector<std::size_t>{2, 1}));
    EXPECT_NE(mobs.monsterSheets[2].sprite, nullptr);
    EXPECT_EQ(mobs.monsterSheets[0].sprite, nullptr);
    // A sheet number past the scanned sheets gives null and leaves the list alone.
    EXPECT_EQ(mobs.loadSheet(4), nullptr);
    EXPECT_EQ(mobs.sheetLru, (std::vector<std::size_t>{2, 1}));
  }
  {
    // Each sheet alone passes the budget: the two newest always stay.
    MobRenderer& mobs = open(spec, size / 2);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NE(mobs.loadSheet(k), nullptr);
    // With every sheet over the budget, loading 0 to 3 in turn leaves only the last two.
    EXPECT_EQ(mobs.sheetLru, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(mobs.monsterSheets[0].sprite, nullptr);
    EXPECT_EQ(mobs.monsterSheets[1].sprite, nullptr);
  }
  {
    // The full budget keeps all four.
    MobRenderer& mobs = open(spec);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NE(mobs.loadSheet(k), nullptr);
    // The default budget keeps all four loaded, in load order.
    EXPECT_EQ(mobs.sheetLru, (std::vector<std::size_t>{0, 1, 2, 3}));
  }
}

TEST_F(MobRendererTest, TheMemoryEstimateCoversTheTableButNotTheParsedSprites) {
  MonsterSpec big;
  big.animations.assign(4, std::vector<MonsterFrameSpec>(1000, MonsterFrameSpec{0, 50}));
  MobRenderer& mobs = open(dataWith({big, showing({{0}})}, {numberedSheet(1)}));
  const std::size_t before = mobs.estimateMemory();
  // At least the table's 4000 frame entries and two records are counted.
  EXPECT_GE(before, 4000 * sizeof(MonsterFrame) + 2 * sizeof(MonsterRecord));
  EXPECT_NE(mobs.loadSheet(0), nullptr);
  EXPECT_EQ(mobs.estimateMemory(), before);  // mapped archives hold no heap copy
}

}  // namespace
}  // namespace tavrin
