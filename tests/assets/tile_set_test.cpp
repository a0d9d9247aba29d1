/*
 * Checks the tile tables and the tile set built on them. PaletteTable gives each tile a palette
 * number, ObjectTable reads each object's tile list and then a separate flag pass, and TileSet
 * reads the palettes and palette table from tile.dat. TileSet finds a tile's frame in the archive
 * named by the prefix plus tile / tilesPerFile, and decodes it to RGBA with that tile's palette.
 * Tile archives are opened on first use and kept once loaded, but a failed open is not remembered.
 * All data are built with the legacy writer helpers in a scratch folder.
 */
#include "client/assets/tile_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/assets/tile_tables.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/expect_throw.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"
#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin {
namespace {

using test::ObjectRecordSpec;
using test::throwsWithMessage;
using test::legacy::ScratchFolder;

// --- palette table --------------------------------------------------------

TEST(PaletteTable, KeepsTheLow15BitsOfEachValue) {
  // Bit 15 is dropped: 0x8005 becomes 5 and 0xFFFF becomes 0x7FFF, while values below 0x8000 pass
  // through.
  const auto bytes = test::makePaletteTable({0, 5, 0x8005, 0x7FFF, 0xFFFF});
  EXPECT_EQ(PaletteTable(bytes.data(), bytes.size()).indices, (std::vector<int>{0, 5, 5, 0x7FFF, 0x7FFF}));
  const auto empty = test::makePaletteTable({});
  EXPECT_TRUE(PaletteTable(empty.data(), empty.size()).indices.empty());
}

TEST(PaletteTable, RejectsShortData) {
  // 0 and 3 bytes cannot hold the entry count.
  for (std::size_t n : {0, 3}) {
    const std::vector<std::uint8_t> bytes(n, 0);
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { PaletteTable(bytes.data(), bytes.size()); },
                                                      "PaletteTable: data too short to contain an entry count"));
  }
  auto bytes = test::makePaletteTable({1, 2, 3});
  // Removing one byte leaves the third entry incomplete.
  bytes.pop_back();
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { PaletteTable(bytes.data(), bytes.size()); },
                                                    "PaletteTable: data shorter than the entry count declares"));
}

// --- object table ---------------------------------------------------------

TEST(ObjectTable, KeepsTileListsBaseLast) {
  // Stored lists come back reversed, so the base tile ends up last: 100, 200, 300 reads as 300,
  // 200, 100.
  const auto bytes = test::makeObjectTable({{{3, 0, 0}}, {{100, 200, 300}}, {{}}, {{7}}});
  const ObjectTable table(bytes.data(), bytes.size());
  ASSERT_EQ(table.tiles.size(), 4u);
  EXPECT_EQ(table.tiles[0], (std::vector<int>{3, 0, 0}));  // object 0: one stored tile byte, the rest 0
  EXPECT_EQ(table.tiles[1], (std::vector<int>{300, 200, 100}));
  EXPECT_TRUE(table.tiles[2].empty());
  EXPECT_EQ(table.tiles[3], (std::vector<int>{7}));
}

TEST(ObjectTable, FlagsPassStartsOneByteLateAndCountsFromOne) {
  // With object 0 stored as {0, 0, trailer}, the record the flags pass reads
  // as object j is the stored record j - 1.
  std::vector<ObjectRecordSpec> objects = {{{}, {0, 0, 0, 0, 0, 0x11}},
                                           {{40, 41}, {0, 0, 0, 0, 0, 0x22}},
                                           {{50}, {0, 0, 0, 0, 0, 0x33}}};
  // Three objects give five flags: the first and last slots stay 0, and slots 1 to 3 take the
  // trailer bytes 0x11, 0x22 and 0x33.
  const auto bytes = test::makeObjectTable(objects);
  const ObjectTable table(bytes.data(), bytes.size());
  EXPECT_EQ(table.flags, (std::vector<std::uint8_t>{0, 0x11, 0x22, 0x33, 0}));
}

TEST(ObjectTable, FlagsPassStopsQuietlyAtTheEnd) {
  // The tiles pass skips the last trailer without a bound test; the flags
  // pass stops at the first flag byte past the end.
  auto bytes = test::makeObjectTable({{{}, {0, 0, 0, 0, 0, 0x11}}, {{1}, {0, 0, 0, 0, 0, 0x22}}});
  // Dropping three bytes cuts into the last trailer, so 0x22 is never read and its slot stays 0.
  bytes.resize(bytes.size() - 3);
  const ObjectTable table(bytes.data(), bytes.size());
  EXPECT_EQ(table.tiles[1], (std::vector<int>{1}));
  EXPECT_EQ(table.flags, (std::vector<std::uint8_t>{0, 0x11, 0, 0}));

  const auto none = test::makeObjectTable({});
  const ObjectTable empty(none.data(), none.size());
  EXPECT_TRUE(empty.tiles.empty());
  // With no objects the flag vector still has its two zero slots.
  EXPECT_EQ(empty.flags, (std::vector<std::uint8_t>{0, 0}));
}

TEST(ObjectTable, TruncatedRecordsNameWhatIsMissing) {
  const struct {
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {{1, 0}, "ObjectTable: data too short to contain an entry count"},
      {{1, 0, 0, 0}, "ObjectTable: data truncated before all declared entries were read"},
      {{1, 0, 0, 0, 2}, "ObjectTable: data truncated reading entry 0's single index byte"},
      {{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "ObjectTable: data truncated before all declared entries were read"},
      {{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 0, 2, 0, 3},
       "ObjectTable: data truncated reading entry's index list"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 2, 3, 4, 5, 6}, "ObjectTable: data truncated before all declared entries were read"},
  };
  // {1,0} is too short for the count, while {1,0,0,0} declares one entry (the count reads
  // little-endian) with nothing after it. A count of 0xFFFFFFFF fails on the missing entries
  // rather than on the count itself.
  for (const auto& c : cases) {
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { ObjectTable(c.bytes.data(), c.bytes.size()); },
                                                      c.message))
        << c.bytes.size();
  }
}

// --- tile set -------------------------------------------------------------

constexpr int kTilesPerFile = 2000;

// tile.dat with two palettes and a palette table of `tableSize` tiles (tile
// i uses palette i % 2, stored with bit 15 set on odd tiles); tile0.dat with
// 2000 one-pixel frames (tile i: index i % 256, anchor (-(i % 5), i % 7)),
// and a tile1.dat with 4 frames under an upper-case file name.
class TileSetTest : public ::testing::Test {
 protected:
  // Odd tiles store 0x8001, which PaletteTable reduces to palette 1, and even tiles store 0 for
  // palette 0. The upper-case TILE1.DAT checks that the lower-case prefix still finds it.
  void SetUp() override {
    std::vector<std::uint16_t> table;
    for (int i = 0; i < kTableSize; ++i) table.push_back(std::uint16_t(i % 2 ? 0x8001 : 0));
    test::writeDatArchiveFile(folder.file("tile.dat"),
                              {{"tile.pal", test::makePaletteFile(std::vector<test::PaletteSpec>{
                                                test::rampPalette(0), test::rampPalette(0xFF)})},
                               {"tile.tbl", test::makePaletteTable(table)}});
    writeTileFile("tile0.dat", "tile0.epf", 0, kTilesPerFile);
    writeTileFile("TILE1.DAT", "tile1.epf", kTilesPerFile, 4);
  }

  // Frame i gets a 1×1 size, pixel index i mod 256 and anchor (-(i mod 5), i mod 7), which is what
  // the decode test expects back.
  void writeTileFile(const std::string& file, const std::string& entry, int first, int count) {
    std::vector<test::EpfFrameSpec> frames;
    for (int i = first; i < first + count; ++i) {
      frames.push_back(test::epfFrame(-(i % 5), i % 7, 1, 1, {std::uint8_t(i % 256)}));
    }
    test::writeDatArchiveFile(folder.file(file), {{entry, test::makeEpfSprite(frames)}});
  }

  // The RGBA that tile i decodes to.
  static std::vector<std::uint8_t> expectedPixel(int i) {
    // k is the pixel index, and the seed picks palette 1's ramp for odd tiles. Worked: tile 255
    // gives {255, 0, 0, 255}; tile 2002 has k = 210 and gives {210, 45, 210, 255}.
    const auto k = std::uint8_t(i % 256);
    const std::uint8_t seed = i % 2 ? 0xFF : 0;
    return {k, std::uint8_t(255 - k), std::uint8_t(k ^ seed), 255};
  }

  // 2003 table entries cover tiles 0 to 2002, one short of TILE1.DAT's last frame, tile 2003.
  static constexpr int kTableSize = kTilesPerFile + 3;
  ScratchFolder folder;
};

TEST_F(TileSetTest, DecodesTilesAcrossFilesWithTheirPalettes) {
  // The arguments are folder, tiles per file, palette entry, palette table entry and tile file
  // prefix.
  TileSet set(folder.path(), kTilesPerFile, "tile.pal", "tile.tbl", "tile");
  EXPECT_EQ(set.palettes().count(), 2u);
  EXPECT_EQ(set.paletteIndices().size(), std::size_t(kTableSize));

  // Tiles 2000 and 2002 are frames 0 and 2 of TILE1.DAT (2000 / 2000 = 1).
  for (int tile : {0, 1, 255, 1999, 2000, 2002}) {
    int w = -1, h = -1, left = 99, top = 99;
    EXPECT_EQ(set.decodeTile(tile, w, h, left, top), expectedPixel(tile)) << tile;
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(left, -(tile % 5)) << tile;
    EXPECT_EQ(top, tile % 7) << tile;
  }
  EXPECT_EQ(set.estimateMemory(), 0u);  // both tile archives are mapped
}

TEST_F(TileSetTest, BadTileNumbersAreOutOfRange) {
  TileSet set(folder.path(), kTilesPerFile, "tile.pal", "tile.tbl", "tile");
  int w, h, l, t;
  // Frame 3 of tile1.epf exists, but the palette table ends before it.
  EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { set.decodeTile(2003, w, h, l, t); }, "invalid vector subscript"));
  // Tile 2003 is frame 3 of file 1. w is already 1 after the throw, so the frame is read before
  // the palette table lookup fails. Tile 2004 is frame 4 of a 4-frame sprite.
  EXPECT_EQ(w, 1);
  // Frame 4 is past the sprite's frames.
  EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { set.decodeTile(2004, w, h, l, t); }, "invalid vector subscript"));
}

// Tile 4000 is frame 0 of tile2.dat, which does not exist yet. The failure is not cached, so once
// the file is written the same set loads it.
TEST_F(TileSetTest, MissingTileArchiveIsRetriedOnTheNextCall) {
  TileSet set(folder.path(), kTilesPerFile, "tile.pal", "tile.tbl", "tile");
  int w, h, l, t;
  const std::string path = folder.file("tile2.dat");
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { set.decodeTile(4000, w, h, l, t); },
                                                    "DatArchive: failed to open '" + path + "'"));
  writeTileFile("tile2.dat", "tile2.epf", 2 * kTilesPerFile, 1);
  EXPECT_EQ(set.loadTileFile(2).sprite->frames.size(), 1u);
  // Repeated loads return the same object, so a loaded archive is kept rather than reopened.
  EXPECT_EQ(&set.loadTileFile(2), &set.loadTileFile(2));
}

TEST_F(TileSetTest, ConstructionFailuresPropagate) {
  // With prefix "tilec" the expected message names a missing entry rather than a missing
  // tilec.dat, so the palettes come from tile.dat whatever the prefix.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
      [&] { TileSet s(folder.path(), kTilesPerFile, "TileC.pal", "tile.tbl", "tilec"); },
      "DatArchive: entry 'TileC.pal' not found"));
  const std::string missing = folder.file("nowhere");
  // The palette archive path is the given folder plus "/tile.dat".
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
      [&] { TileSet s(missing, kTilesPerFile, "tile.pal", "tile.tbl", "tile"); },
      "DatArchive: failed to open '" + missing + "/tile.dat'"));

  // The table {9,0,0,0} declares nine entries and holds none.
  test::writeDatArchiveFile(folder.file("tile.dat"),
                            {{"tile.pal", test::makePaletteFile(test::rampPalette(0))}, {"tile.tbl", {9, 0, 0, 0}}});
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
      [&] { TileSet s(folder.path(), kTilesPerFile, "tile.pal", "tile.tbl", "tile"); },
      "PaletteTable: data shorter than the entry count declares"));
}

}  // namespace
}  // namespace tavrin
