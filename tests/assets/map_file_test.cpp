/*
 * Checks how MapFile reads and writes a map grid. The layout is a 4-byte header of two big-endian
 * 16-bit sizes, then width × height row-major cells, each holding three big-endian 16-bit values:
 * ground, passability and object. parse reports how many bytes it consumed and serialize writes
 * the same layout back, so the two round-trip. The tests also pin down bounds handling (at()
 * throws, setCell ignores), the positive-size rule of createEmpty and the truncation messages,
 * whose needed size is 4 + 6 × width × height.
 */
#include "client/assets/map_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/legacy/expect_throw.h"
#include "tests/support/legacy/map_writer.h"

namespace tavrin {
namespace {

using test::MapCellSpec;
using test::throwsWithMessage;

TEST(MapFile, ParsesCellsRowMajorAndSerialisesTheSameBytes) {
  std::vector<MapCellSpec> cells;
  // Odd cells get passability 0 and even cells get 65535 - i, so cell 5 is walkable and cell 4
  // (65531) is not; objects are i × 7, so cell 5 holds 35.
  for (std::uint16_t i = 0; i < 6; ++i) {
    cells.push_back({std::uint16_t(1000 + i), std::uint16_t(i % 2 ? 0 : 65535 - i), std::uint16_t(i * 7)});
  }
  auto bytes = test::makeMapGrid(3, 2, cells);
  const std::vector<std::uint8_t> exact = bytes;
  bytes.insert(bytes.end(), {9, 9, 9});  // ignored

  MapFile map;
  // parse returns 4 + 3 × 2 × 6 = 40, leaving the three trailing nines unread.
  EXPECT_EQ(map.parse(bytes, "test"), exact.size());
  ASSERT_EQ(map.width, 3);
  ASSERT_EQ(map.height, 2);
  // Row-major order: (x, y) = (2, 1) is index 1 × 3 + 2 = 5.
  const MapCell& c = map.at(2, 1);  // cell 5
  EXPECT_EQ(c.ground, 1005);
  EXPECT_EQ(c.passability, 0);
  EXPECT_TRUE(c.walkable);
  EXPECT_EQ(c.object, 35);
  const MapCell& d = map.at(1, 1);  // cell 4
  EXPECT_EQ(d.passability, 65531);
  EXPECT_FALSE(d.walkable);

  EXPECT_EQ(map.serialize(), exact);
  // The constructor that takes bytes parses them the same way parse() does.
  EXPECT_EQ(MapFile(exact).serialize(), exact);
}

TEST(MapFile, AnyNonZeroPassabilityBlocksAndIsKept) {
  // Passabilities 1, 2 and 65535 all block, and the raw value is kept so that serialize reproduces
  // the input.
  const std::vector<MapCellSpec> cells = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 65535, 0}};
  const auto bytes = test::makeMapGrid(4, 1, cells);
  const MapFile map(bytes);
  EXPECT_TRUE(map.at(0, 0).walkable);
  for (int x = 1; x < 4; ++x) {
    EXPECT_FALSE(map.at(x, 0).walkable) << x;
    EXPECT_EQ(map.at(x, 0).passability, cells[x].passability);
  }
  EXPECT_EQ(map.serialize(), bytes);
}

TEST(MapFile, ZeroByZeroIsAValidEmptyMap) {
  const MapFile map(test::makeMapGrid(0, 0, {}));
  EXPECT_EQ(map.width, 0);
  EXPECT_TRUE(map.cells.empty());
  // An empty grid has no valid coordinate, not even (0,0).
  EXPECT_TRUE(throwsWithMessage<std::out_of_range>([&] { map.at(0, 0); }, "MapFile::at: (0,0) is outside the map"));
  // Only the header is left, with width 0 and height 0.
  EXPECT_EQ(map.serialize(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(MapFile, AtRejectsEveryCoordinateOutsideTheGrid) {
  MapFile map = MapFile::createEmpty(4, 3);
  // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in int; the
  // list covers each side, the far corner and a value whose negation overflows.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-2147483647 - 1, 1}}) {
    EXPECT_TRUE(throwsWithMessage<std::out_of_range>(
        [&, x = x, y = y] { map.at(x, y); }, "MapFile::at: (" + std::to_string(x) + "," + std::to_string(y) + ") is outside the map"));
  }
  // (3, 2) is the last cell of a 4×3 map.
  EXPECT_NO_THROW(map.at(3, 2));
}

TEST(MapFile, SetCellWritesInsideAndIgnoresOutside) {
  MapFile map = MapFile::createEmpty(3, 2);
  for (const MapCell& c : map.cells) {
    EXPECT_TRUE(c.walkable);
    EXPECT_EQ(c.ground + c.object + c.passability, 0);
  }
  // The arguments are x, y, ground, passability and object; passability 3 makes the cell
  // unwalkable and 0 makes it walkable again.
  map.setCell(1, 1, 77, 3, 12);
  EXPECT_EQ(map.at(1, 1).ground, 77);
  EXPECT_EQ(map.at(1, 1).object, 12);
  EXPECT_FALSE(map.at(1, 1).walkable);
  map.setCell(1, 1, 77, 0, 12);
  EXPECT_TRUE(map.at(1, 1).walkable);

  const auto before = map.serialize();
  // x 3 equals the width, y 2 equals the height and y -1 is negative, so none of these writes
  // changes the serialized bytes.
  map.setCell(3, 0, 1, 1, 1);
  map.setCell(0, -1, 1, 1, 1);
  map.setCell(0, 2, 1, 1, 1);
  EXPECT_EQ(map.serialize(), before);
}

TEST(MapFile, SerialiseWritesTheLow16BitsOfEachValue) {
  MapFile map = MapFile::createEmpty(1, 1);
  // Worked: after the 0,1,0,1 header, ground 0x12345 is written as 0x23 0x45, passability 0x10001
  // as 0x00 0x01 and object -1 as 0xFF 0xFF, each high byte first.
  map.setCell(0, 0, 0x12345, 0x10001, -1);
  EXPECT_EQ(map.serialize(), (std::vector<std::uint8_t>{0, 1, 0, 1, 0x23, 0x45, 0x00, 0x01, 0xFF, 0xFF}));
}

TEST(MapFile, CreateEmptyNeedsPositiveDimensions) {
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 2}, {2, -7}}) {
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
        [w = w, h = h] { MapFile::createEmpty(w, h); }, "MapFile: invalid empty-map size " + std::to_string(w) + "x" +
                                                 std::to_string(h) + " (both dimensions must be > 0)"));
  }
}

TEST(MapFile, ShortDataNamesWhatTheHeaderNeeds) {
  // 100×100 cells need 4 + 10000 × 6 = 60004 bytes, but the buffer is padded only to 1000.
  std::vector<std::uint8_t> hundred = {0, 100, 0, 100};
  hundred.resize(1000);
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
      [&] { MapFile m(hundred); },
      "MapFile: '<in-memory buffer>' is truncated - header declares 100x100 tiles, which needs 60004 bytes, but the "
      "data is only 1000 bytes"));

  // The largest header: the size is computed in 64 bits.
  MapFile map = MapFile::createEmpty(2, 2);
  // Worked: 65535 × 65535 = 4294836225 cells, times 6 is 25769017350, plus the 4 header bytes is
  // 25769017354.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>(
      [&] { map.parse(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, "maps/TV000001.tvm"); },
      "MapFile: 'maps/TV000001.tvm' is truncated - header declares 65535x65535 tiles, which needs 25769017354 bytes, "
      "but the data is only 4 bytes"));
  EXPECT_EQ(map.width, 2);  // a failed parse leaves the map as it was
  EXPECT_EQ(map.cells.size(), 4u);

  // 0, 1 and 3 bytes are all shorter than the 4-byte header.
  for (std::size_t n : {0, 1, 3}) {
    EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { MapFile m(std::vector<std::uint8_t>(n, 0)); },
                                                      "MapFile: '<in-memory buffer>' is too small to contain a header"));
  }
}

}  // namespace
}  // namespace tavrin
