// Block requests around the player, over the whole map and for the strip a
// step exposes, and the region checksum.
#include "client/world/map_requests.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrin {
namespace {

TEST(RegionChecksum, TableAndStepFollowTheDefinition) {
  EXPECT_EQ(crc16TableEntry(0), 0x0000);
  EXPECT_EQ(crc16TableEntry(1), 0x1021);
  EXPECT_EQ(crc16TableEntry(255), 0x1EF0);
  EXPECT_EQ(crc16Region({1, 0, 0}), 0x1021);
  EXPECT_EQ(crc16Region({}), 0);
  EXPECT_EQ(crc16Region({1, 0, 0, 7}), 0);  // not whole cells
  EXPECT_EQ(crc16Region({0, 0, 0}), 0);
  // Three steps by hand: crc = v1; crc = (v1 << 8) ^ T[v1 >> 8] ^ v2; ...
  std::uint32_t crc = 0;
  for (std::uint16_t v : {0xBEEF, 0x0002, 0x1234}) crc = ((crc << 8) ^ crc16TableEntry(crc >> 8) ^ v) & 0xFFFF;
  EXPECT_EQ(crc16Region({0xBEEF, 0x0002, 0x1234}), crc);
}

TEST(RegionChecksum, CoversCellsRowByRowAndLeavesOutCellsBeyondTheMap) {
  MapFile map = MapFile::createEmpty(3, 2);
  map.setCell(0, 0, 0x11, 0, 0x22);
  map.setCell(2, 1, 0x12345, 1, 3);  // ground cut to 16 bits
  EXPECT_EQ(checksumRegion(map, 0, 0, 1, 1), crc16Region({0x11, 0, 0x22}));
  EXPECT_EQ(checksumRegion(map, 1, 0, 5, 5),
            crc16Region({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2345, 1, 3}));
  EXPECT_EQ(checksumRegion(map, 1, 1, 1, 1), 0);  // one all-zero cell
  EXPECT_EQ(checksumRegion(map, 3, 0, 2, 2), 0);  // nothing inside
}

TEST(MapBlocks, WindowAroundThePlayer) {
  int cols = 0, rows = 0;
  requestWindowSize(true, 1048, 669, cols, rows);
  EXPECT_EQ(cols, 41);
  EXPECT_EQ(rows, 31);
  requestWindowSize(false, 0, 0, cols, rows);
  EXPECT_EQ(cols, 48);
  EXPECT_EQ(rows, 34);

  // Player at (5, 5) on a 300 x 200 map: x 0..40, y 0..30 in 6 blocks.
  const auto blocks = windowBlocks(5, 5, 300, 200, 41, 31);
  const std::vector<MapBlockRequest> expected = {{0, 0, 19, 17},  {19, 0, 19, 17},  {38, 0, 3, 17},
                                                 {0, 17, 19, 14}, {19, 17, 19, 14}, {38, 17, 3, 14}};
  EXPECT_EQ(blocks, expected);

  // Near the far edge the window is pushed back inside the map.
  const auto edge = windowBlocks(299, 199, 300, 200, 41, 31);
  EXPECT_EQ(edge.front().x, 259);
  EXPECT_EQ(edge.front().y, 169);
  EXPECT_EQ(edge.back().x + edge.back().w, 300);

  // A map narrower than the window: blocks of its width from x 0.
  for (const auto& b : windowBlocks(5, 5, 10, 100, 41, 31)) {
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.w, 10);
  }
}

TEST(MapBlocks, WholeMapNearestFirst) {
  EXPECT_EQ(wholeMapBlockCount(190, 170), 100u);
  EXPECT_EQ(wholeMapBlockCount(300, 300), 288u);
  EXPECT_GT(wholeMapBlockCount(300, 300), kWholeMapMaxBlocks);

  const auto blocks = wholeMapBlocks(190, 170, 100, 90);
  ASSERT_EQ(blocks.size(), 100u);
  // The block holding the player comes first; keys never decrease.
  EXPECT_EQ(blocks.front(), (MapBlockRequest{95, 85, 19, 17}));
  auto key = [](const MapBlockRequest& b) {
    const std::int64_t dy = b.y + b.h / 2 - 90, dx = b.x + b.w / 2 - 100;
    return dy * dy + dx * dx;
  };
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_LE(key(blocks[i - 1]), key(blocks[i]));
  // Every cell is covered exactly once.
  std::vector<int> cover(190 * 170, 0);
  for (const auto& b : blocks) {
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) ++cover[static_cast<std::size_t>(y) * 190 + x];
  }
  EXPECT_TRUE(std::all_of(cover.begin(), cover.end(), [](int c) { return c == 1; }));
}

TEST(MapBlocks, EdgeStripOfAStep) {
  struct Case {
    int direction, toX, toY;
    bool mapKnown;
    int mapW, mapH;
    MapBlockRequest expected;
  };
  const Case cases[] = {
      {1, 51, 50, true, 200, 200, {62, 42, 2, 17}},  // right: x 62..63, y 42..58
      {3, 49, 50, true, 200, 200, {37, 42, 2, 17}},  // left
      {2, 50, 51, true, 200, 200, {38, 58, 25, 2}},  // down
      {0, 50, 49, true, 200, 200, {38, 41, 25, 2}},  // up
      {0, 7, 0, true, 200, 200, {7, 0, 1, 1}},       // up at the top edge: the player's cell
      {1, 195, 50, true, 200, 200, {195, 50, 1, 1}}, // right at the far edge: the player's cell
      {9, 3, 2, true, 200, 200, {0, 0, 16, 11}},     // no direction: the whole window, clipped
      {1, 195, 50, false, 0, 0, {206, 42, 2, 17}},   // map size unknown: no clipping
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edgeStripRegion(c.direction, c.toX, c.toY, true, 1048, 669, c.mapKnown, c.mapW, c.mapH), c.expected)
        << c.direction << " " << c.toX << "," << c.toY;
  }
  // Without a view the window is 19 x 17.
  EXPECT_EQ(edgeStripRegion(1, 50, 50, false, 0, 0, false, 0, 0), (MapBlockRequest{58, 42, 2, 17}));
  // A huge view is held to 39 x 35.
  EXPECT_EQ(edgeStripRegion(2, 100, 100, true, 5000, 5000, false, 0, 0), (MapBlockRequest{81, 116, 39, 2}));
}

TEST(MapBlocks, RectanglesSplitIntoBlocksRowByRow) {
  const auto blocks = splitIntoBlocks(2, 3, 40, 20);  // 39 x 18 cells
  const std::vector<MapBlockRequest> expected = {{2, 3, 19, 17},  {21, 3, 19, 17},  {40, 3, 1, 17},
                                                 {2, 20, 19, 1},  {21, 20, 19, 1},  {40, 20, 1, 1}};
  EXPECT_EQ(blocks, expected);
  EXPECT_EQ(splitIntoBlocks(5, 5, 5, 5), (std::vector<MapBlockRequest>{{5, 5, 1, 1}}));
}

TEST(MapBlocks, MapSizeLimitIsTheCacheFileLimit) {
  EXPECT_EQ(kMaxMapCells, 1024u * 1024u);
  EXPECT_TRUE(mapSizeAcceptable(1024, 1024));
  EXPECT_TRUE(mapSizeAcceptable(65535, 16));
  EXPECT_FALSE(mapSizeAcceptable(1025, 1024));
  EXPECT_FALSE(mapSizeAcceptable(65535, 65535));
  EXPECT_FALSE(mapSizeAcceptable(0, 5));
  EXPECT_FALSE(mapSizeAcceptable(5, -1));
}

}  // namespace
}  // namespace tavrin
