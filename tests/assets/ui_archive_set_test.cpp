// The UI art archive set over fixture archives: search order, case rules,
// default palettes, remembered misses and frame decoding.
#include "client/assets/ui_archive_set.h"

#include <gtest/gtest.h>

#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin {
namespace {

using test::legacy::ScratchFolder;

// A sprite of one 2 x 1 frame whose two pixels use palette index `index`,
// and a second frame without area.
std::vector<std::uint8_t> sprite(std::uint8_t index) {
  return test::makeEpfSprite({test::epfFrame(3, 4, 2, 1, {index, index}), test::epfFrame(0, 0, 0, 0, {})});
}

// A palette whose colour 1 is (r, g, b).
std::vector<std::uint8_t> palette(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  test::PaletteSpec spec;
  spec.colors.resize(256);
  spec.colors[1] = {r, g, b};
  spec.colors[2] = {b, g, r};
  return test::makePaletteFile(spec);
}

class UiArchiveSetTest : public ::testing::Test {
 protected:
  void write(int n, const std::vector<test::DatFileEntry>& entries) {
    test::writeDatArchiveFile(folder.file("bint" + std::to_string(n) + ".dat"), entries);
  }
  static std::vector<std::uint8_t> firstPixel(const RgbaFrame& f) {
    return std::vector<std::uint8_t>(f.pixels.begin(), f.pixels.begin() + 4);
  }
  ScratchFolder folder;
};

TEST(UiArchiveNames, DefaultPaletteAndLowerCase) {
  EXPECT_EQ(defaultPaletteName("slidebg.epf"), "slidebg.pal");
  EXPECT_EQ(defaultPaletteName("a.b.EPF"), "a.b.pal");
  EXPECT_EQ(defaultPaletteName("noext"), "noext.pal");
  EXPECT_EQ(defaultPaletteName(".epf"), ".pal");
  EXPECT_EQ(toLower("AbZ@[`{\xC3\x89"), "abz@[`{\xC3\x89");  // only A to Z fold
}

TEST_F(UiArchiveSetTest, FirstArchiveInOrderWinsAndItsPaletteIsTriedFirst) {
  write(0, {{"a.pal", palette(10, 0, 0)}});
  write(1, {{"a.epf", sprite(1)}});
  write(2, {{"a.epf", sprite(2)}, {"a.pal", palette(20, 0, 0)}});
  UiArchiveSet set(folder.path());
  const RgbaFrame f = set.decodeFrame("a.epf", 0, "");
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(f.width, 2);
  EXPECT_EQ(f.height, 1);
  EXPECT_EQ(f.left, 3);
  EXPECT_EQ(f.top, 4);
  // bint1's sprite (index 1) through bint0's palette: bint1 holds none, so
  // bint0 comes before bint2.
  EXPECT_EQ(firstPixel(f), (std::vector<std::uint8_t>{10, 0, 0, 255}));
  EXPECT_EQ(set.findArchive("a.epf"), &set.slots()[1]);
  // bint2 was never needed.
  EXPECT_FALSE(set.slots()[2].tried);
}

TEST_F(UiArchiveSetTest, NamesMatchIgnoringCaseAndThePaletteComesFromTheNameAsAsked) {
  write(0, {{"Slide.EPF", sprite(1)}, {"slide.pal", palette(7, 8, 9)}, {"SLIDE.PAL", palette(1, 1, 1)}});
  UiArchiveSet set(folder.path());
  DatArchive archive(folder.file("bint0.dat"));
  EXPECT_EQ(resolveEntryName(archive, "slide.epf"), "Slide.EPF");
  EXPECT_EQ(resolveEntryName(archive, "Slide.EPF"), "Slide.EPF");
  EXPECT_EQ(resolveEntryName(archive, "slide.PAL"), "SLIDE.PAL");  // of two spellings, the smaller one
  EXPECT_EQ(resolveEntryName(archive, "slide"), "");

  // "SLIDE.Epf" asks for "SLIDE.pal", found as "SLIDE.PAL".
  const RgbaFrame f = set.decodeFrame("SLIDE.Epf", 0, "");
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(firstPixel(f), (std::vector<std::uint8_t>{1, 1, 1, 255}));
  // The same sprite in any case is one cache entry.
  EXPECT_EQ(set.getSprite("slide.epf", ""), set.getSprite("SLIDE.EPF", "other.pal"));
}

TEST_F(UiArchiveSetTest, MissingArchivesAndMissingNamesAreTriedOnce) {
  write(0, {{"a.epf", sprite(1)}, {"a.pal", palette(1, 2, 3)}});
  UiArchiveSet set(folder.path());
  EXPECT_EQ(set.getSprite("b.epf", ""), nullptr);
  EXPECT_TRUE(set.slots()[1].tried);
  EXPECT_EQ(set.slots()[1].archive, nullptr);

  // The archives that were missing appear later: neither they nor the
  // remembered miss are looked at again.
  write(1, {{"b.epf", sprite(1)}, {"c.epf", sprite(1)}});
  EXPECT_EQ(set.getSprite("b.epf", ""), nullptr);
  EXPECT_EQ(set.getSprite("c.epf", ""), nullptr);
  EXPECT_NE(set.getSprite("A.EPF", ""), nullptr);
  EXPECT_EQ(set.estimateMemory(), 0u);  // mapped, not read
}

TEST_F(UiArchiveSetTest, TheFirstPaletteFoundStays) {
  write(0, {{"a.epf", sprite(1)}, {"one.pal", palette(1, 0, 0)}, {"two.pal", palette(2, 0, 0)}});
  UiArchiveSet set(folder.path());
  ASSERT_NE(set.getSprite("a.epf", "one.pal"), nullptr);
  EXPECT_EQ(firstPixel(set.decodeFrame("a.epf", 0, "two.pal")), (std::vector<std::uint8_t>{1, 0, 0, 255}));
}

TEST_F(UiArchiveSetTest, ASpriteWithoutPaletteStaysUntilOneIsNamed) {
  write(0, {{"a.epf", sprite(2)}});
  write(2, {{"late.pal", palette(0, 5, 6)}});
  UiArchiveSet set(folder.path());
  UiSpriteEntry* entry = set.getSprite("a.epf", "");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->palette, nullptr);
  EXPECT_FALSE(set.decodeFrame("a.epf", 0, "").valid);
  const RgbaFrame f = set.decodeFrame("a.epf", 0, "late.pal");
  ASSERT_TRUE(f.valid);
  EXPECT_EQ(firstPixel(f), (std::vector<std::uint8_t>{6, 5, 0, 255}));
}

TEST_F(UiArchiveSetTest, BadIndicesEmptyFramesAndBrokenEntriesGiveInvalidFrames) {
  write(0, {{"a.epf", sprite(1)}, {"a.pal", palette(1, 2, 3)}, {"bad.epf", {1, 2, 3}}, {"bad.pal", palette(1, 1, 1)}});
  UiArchiveSet set(folder.path());
  for (int index : {-1, 2, 1000}) {
    const RgbaFrame f = set.decodeFrame("a.epf", index, "");
    EXPECT_FALSE(f.valid) << index;
    EXPECT_EQ(f.width, 0) << index;
    EXPECT_EQ(f.height, 0) << index;
  }
  EXPECT_FALSE(set.decodeFrame("a.epf", 1, "").valid);  // no area
  EXPECT_EQ(set.getSprite("bad.epf", ""), nullptr);
  EXPECT_FALSE(set.decodeFrame("bad.epf", 0, "").valid);
  EXPECT_EQ(set.getSprite("nothing.epf", ""), nullptr);
}

TEST_F(UiArchiveSetTest, AFrameWhoseDataLiesOutsideItsEntryFailsQuietly) {
  auto frame = test::epfFrame(0, 0, 2, 2, {1, 1, 1, 1});
  frame.pixelOffset = 0x00FFFFFF;
  write(0, {{"s.epf", test::makeEpfSprite({frame})}, {"s.pal", palette(1, 2, 3)}});
  UiArchiveSet set(folder.path());
  RgbaFrame f;
  ASSERT_NO_THROW(f = set.decodeFrame("s.epf", 0, ""));
  EXPECT_FALSE(f.valid);
  EXPECT_TRUE(f.pixels.empty());
  EXPECT_EQ(f.width, 2);  // the size is known even when the pixels are not
  EXPECT_EQ(f.height, 2);
}

}  // namespace
}  // namespace tavrin
