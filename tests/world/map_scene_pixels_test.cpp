// Pixel arithmetic of the map scene and the minimap: box filters, tile
// colours, thumbnails, blending, cell sizes and prepared picture sizes.
#include <gtest/gtest.h>

#include "client/world/map_scene.h"
#include "client/world/minimap_image.h"
#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin {
namespace {

// Packs colours into the flat RGBA byte layout that the pixel functions read, four bytes per
// colour in R, G, B, A order.
std::vector<std::uint8_t> pixels(std::initializer_list<Color> colours) {
  std::vector<std::uint8_t> out;
  for (Color c : colours) out.insert(out.end(), {colorR(c), colorG(c), colorB(c), colorA(c)});
  return out;
}

// Reads one colour back from a row-major RGBA buffer. The byte offset is (y * width + x) * 4,
// widened to size_t before the multiply.
Color pixelAt(const std::vector<std::uint8_t>& px, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return rgba(px[i], px[i + 1], px[i + 2], px[i + 3]);
}

TEST(BoxFilter, AveragesColourByAlphaAndAlphaByCount) {
  // 2 x 1: opaque red and a quarter-alpha blue.
  const auto src = pixels({rgba(200, 0, 0, 255), rgba(0, 0, 100, 64)});
  // Colour channels are weighted by alpha, while alpha is a plain mean over the pixels. Red is 200
  // * 255 / 319 = 159, blue is 100 * 64 / 319 = 20 and alpha is 319 / 2 = 159.
  const Color c = sampleBoxRGBA(src, 2, 0, 1, 0, 1);
  EXPECT_EQ(colorR(c), 200 * 255 / (255 + 64));
  EXPECT_EQ(colorB(c), 100 * 64 / (255 + 64));
  EXPECT_EQ(colorA(c), (255 + 64) / 2);
  // Fully transparent boxes and boxes outside the rows give 0.
  EXPECT_EQ(sampleBoxRGBA(pixels({0, 0}), 2, 0, 1, 0, 1), 0u);
  // The source has a single row, so a box that starts on row 1 reads nothing.
  EXPECT_EQ(sampleBoxRGBA(src, 2, 0, 1, 1, 1), 0u);
  EXPECT_EQ(sampleBoxRGBA(src, 2, 0, 1, 5, 9), 0u);  // past the source: nothing read
}

TEST(BoxFilter, DownscaleCoversEveryRowAndColumnAndToleratesShortSources) {
  std::vector<std::uint8_t> src;
  // The red of pixel i, counted in row-major order, is i * 10, so each expected average names the
  // source pixels it came from.
  for (int i = 0; i < 9; ++i) src.insert(src.end(), {static_cast<std::uint8_t>(i * 10), 0, 0, 255});
  std::vector<std::uint8_t> dst;
  downscaleRGBA(src, 3, 3, dst, 2, 2);
  ASSERT_EQ(dst.size(), 16u);
  // Row 0 covers source row 0, row 1 covers rows 1..2; column 0 covers
  // column 0, column 1 columns 1..2.
  EXPECT_EQ(colorR(pixelAt(dst, 2, 0, 0)), 0);
  EXPECT_EQ(colorR(pixelAt(dst, 2, 1, 0)), (10 + 20) / 2);
  // Output pixel (1, 1) averages source pixels 4, 5, 7 and 8: (40 + 50 + 70 + 80) / 4 = 60.
  EXPECT_EQ(colorR(pixelAt(dst, 2, 1, 1)), (40 + 50 + 70 + 80) / 4);
  // Upscaling repeats pixels.
  downscaleRGBA(pixels({rgba(1, 2, 3, 255)}), 1, 1, dst, 3, 2);
  EXPECT_EQ(pixelAt(dst, 3, 2, 1), rgba(1, 2, 3, 255));
  // A source shorter than it claims gives a blank picture, not a bad read.
  downscaleRGBA(pixels({rgba(1, 2, 3, 255)}), 4, 4, dst, 2, 2);
  EXPECT_EQ(dst, std::vector<std::uint8_t>(16, 0));
}

TEST(TileColours, AverageOverMostlyOpaquePixelsWithAMinimumCount) {
  const auto px = pixels({rgba(10, 20, 30, 255), rgba(30, 40, 50, 128), rgba(250, 250, 250, 127)});
  Color c = 0;
  // The pixel with alpha 127 is left out and the one with 128 counts, so red averages (10 + 30) /
  // 2 = 20.
  ASSERT_TRUE(averageOpaqueColour(px, 0, c));
  EXPECT_EQ(c, rgba(20, 30, 40, 220));
  c = 7;
  // Only two pixels pass the alpha cut, which is not more than the minimum of 2. On failure the
  // output colour keeps its old value.
  EXPECT_FALSE(averageOpaqueColour(px, 2, c));  // object tiles need more than 15; here more than 2
  EXPECT_EQ(c, 7u);
  EXPECT_FALSE(averageOpaqueColour(pixels({rgba(1, 1, 1, 0)}), 0, c));
  // Two bytes are not a whole pixel.
  EXPECT_FALSE(averageOpaqueColour({1, 2}, 0, c));
}

TEST(TileThumbnails, AThirdOfTheTileAtLeastOnePixel) {
  TileThumbnail t;
  // A 48 x 30 tile divides by three to 16 x 10. For 2 x 1 the third would be zero, and it is
  // raised to 1 x 1.
  ASSERT_TRUE(makeTileThumbnail(std::vector<std::uint8_t>(48 * 30 * 4, 255), 48, 30, t));
  EXPECT_EQ(t.width, 16);
  EXPECT_EQ(t.height, 10);
  ASSERT_TRUE(makeTileThumbnail(std::vector<std::uint8_t>(2 * 1 * 4, 255), 2, 1, t));
  EXPECT_EQ(t.width, 1);
  EXPECT_EQ(t.height, 1);
  EXPECT_FALSE(makeTileThumbnail(std::vector<std::uint8_t>(10, 255), 2, 2, t));  // wrong byte count
  EXPECT_FALSE(makeTileThumbnail({}, 0, 5, t));
}

TEST(PlayerMarker, WhiteRingAroundRed) {
  const auto px = playerMarkerPixels();
  ASSERT_EQ(px.size(), 24u * 24 * 4);
  EXPECT_EQ(pixelAt(px, 24, 0, 0), rgba(255, 255, 255));
  EXPECT_EQ(pixelAt(px, 24, 23, 12), rgba(255, 255, 255));
  EXPECT_EQ(pixelAt(px, 24, 1, 1), rgba(220, 40, 40));
  EXPECT_EQ(pixelAt(px, 24, 22, 22), rgba(220, 40, 40));
}

TEST(ObjectTiles, CountedFromTheBaseAndLimitedToTheTable) {
  std::vector<test::ObjectRecordSpec> records(2);
  records[0].tiles = {0};
  records[1].tiles = {10, 20, 30};  // stored from the base up
  const auto bytes = test::makeObjectTable(records);
  const ObjectTable table(bytes.data(), bytes.size());
  // The second argument picks the record and the third counts tiles up from the base. A level past
  // the stored tiles, a record past the table or a negative record all give 0.
  EXPECT_EQ(objectTileAt(table, 1, 0), 10);
  EXPECT_EQ(objectTileAt(table, 1, 2), 30);
  EXPECT_EQ(objectTileAt(table, 1, 3), 0);
  EXPECT_EQ(objectTileAt(table, 2, 0), 0);
  EXPECT_EQ(objectTileAt(table, 0, 0), 0);
  EXPECT_EQ(objectTileAt(table, -1, 0), 0);
}

TEST(SceneQueue, AtMostTheRowBudgetPerCallAcrossRanges) {
  std::deque<SceneRowRange> queue{{0, 5, 2, 5}, {1, 3, 10, 12}, {4, 6, 0, 9}};
  // Read by position, each range is x, width, next row and end row. The first range yields rows
  // 2..4, which uses three of the budget of four, and the fourth row comes from the second range,
  // which then resumes at row 11.
  auto rows = takeSceneRows(queue, 4);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].y, 2);
  EXPECT_EQ(rows[0].h, 3);
  EXPECT_EQ(rows[0].w, 5);
  EXPECT_EQ(rows[1].y, 10);
  EXPECT_EQ(rows[1].h, 1);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.front().nextRow, 11);
  // The second range has one row left, and the third range supplies the other three, rows 0..2, so
  // it resumes at row 3.
  rows = takeSceneRows(queue, 4);
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(queue.front().nextRow, 3);
  queue.push_front(SceneRowRange{0, 1, 5, 5});  // empty ranges are just dropped
  // A range whose next row equals its end is removed without using budget, so the third range's
  // rows 3..6 come out as one block.
  rows = takeSceneRows(queue, 4);
  EXPECT_EQ(rows.size(), 1u);
}

TEST(MinimapSizes, CellSizeStepsWithTheLargerSide) {
  // The larger side picks the size: 64 still gives 16, 65 drops to 8, and 1024 gives 1.
  EXPECT_EQ(minimapCellSize(64, 64), 16);
  EXPECT_EQ(minimapCellSize(65, 10), 8);
  EXPECT_EQ(minimapCellSize(10, 256), 4);
  EXPECT_EQ(minimapCellSize(300, 1), 2);
  EXPECT_EQ(minimapCellSize(1024, 1024), 1);
}

TEST(MinimapSizes, PreparedPicturesMatchTheMapByOneFactor) {
  struct Case {
    int pw, ph, w, h, divisor;
  };
  // A picture is usable only when both sides scale by the same whole factor. So 1000 x 500, 200 x
  // 300 and 150 x 100 over 100 x 100 give 0, as does an empty picture.
  const Case cases[] = {
      {4096, 4096, 256, 256, 2},   {3000, 3000, 1000, 1000, 3}, {1000, 500, 100, 100, 0},
      {800, 800, 100, 100, 1},     {2048, 1024, 1024, 512, 1},  {200, 300, 100, 100, 0},
      {150, 100, 100, 100, 0},     {14336, 14336, 1024, 1024, 7}, {0, 0, 10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(minimapPictureDivisor(c.pw, c.ph, c.w, c.h), c.divisor) << c.pw << "x" << c.ph;
  }
  // The number is zero-padded to six digits, and longer numbers are written in full.
  EXPECT_EQ(minimapPicturePath("minimaps", 7), "minimaps/TV000007.png");
  EXPECT_EQ(minimapPicturePath("minimaps", 1234567), "minimaps/TV1234567.png");
}

TEST(MinimapBlit, BlendsClipsAndScales) {
  std::vector<std::uint8_t> canvas = pixels({0, rgba(100, 100, 100, 255), 0, 0});  // 2 x 2
  const auto src = pixels({rgba(200, 0, 0, 255), rgba(0, 0, 0, 0), rgba(0, 200, 0, 255), rgba(0, 0, 200, 128)});
  // The 2 x 2 source lands at x 1, so only its left column reaches the canvas, and pixel (0, 0)
  // keeps its old value.
  blitRGBA(canvas, 2, 2, 1, 0, 2, 2, src, 2, 2);  // half outside on the right
  EXPECT_EQ(pixelAt(canvas, 2, 0, 0), 0u);
  EXPECT_EQ(pixelAt(canvas, 2, 1, 0), rgba(200, 0, 0, 255));  // opaque replaces
  EXPECT_EQ(pixelAt(canvas, 2, 1, 1), rgba(0, 200, 0, 255));  // over transparent: replaces

  canvas = pixels({rgba(100, 100, 100, 100)});
  // Blending is source-over in integers. Red is (100 * 127 + 200 * 128) / 255 = 150, green is 49,
  // blue is 74, and alpha is 128 + 12700 / 255 = 177.
  blitRGBA(canvas, 1, 1, 0, 0, 1, 1, pixels({rgba(200, 0, 50, 128)}), 1, 1);
  EXPECT_EQ(pixelAt(canvas, 1, 0, 0),
            rgba((100 * 127 + 200 * 128) / 255, (100 * 127) / 255, (100 * 127 + 50 * 128) / 255,
                 128 + 100 * 127 / 255));

  canvas.assign(4 * 4 * 4, 0);  // a 2 x 2 source stretched over 4 x 4
  // Each source pixel fills a 2 x 2 block, so canvas (1, 1) comes from the red source pixel and
  // (3, 0) from the transparent one.
  blitRGBA(canvas, 4, 4, 0, 0, 4, 4, src, 2, 2);
  EXPECT_EQ(pixelAt(canvas, 4, 1, 1), rgba(200, 0, 0, 255));
  EXPECT_EQ(pixelAt(canvas, 4, 3, 0), 0u);  // transparent source leaves the canvas
  // No check follows these two calls. The first target lies wholly off the canvas, and a 5 x 5
  // claim exceeds the four pixels the source holds.
  blitRGBA(canvas, 4, 4, -10, -10, 4, 4, src, 2, 2);  // wholly outside: nothing
  blitRGBA(canvas, 4, 4, 0, 0, 4, 4, src, 5, 5);      // source shorter than claimed: nothing
}

TEST(MinimapCells, ColourAndWalkabilityModes) {
  MapFile map = MapFile::createEmpty(3, 1);
  map.setCell(1, 0, 4, 0, 0);
  map.setCell(2, 0, 4, 1, 0);
  const GroundColourMap colours{{4, rgba(100, 200, 40, 220)}};
  auto px = buildMinimapCellImage(map, kMinimapModeColours, colours);
  EXPECT_EQ(pixelAt(px, 3, 0, 0), 0u);  // ground 0 and object 0: transparent even though walkable
  EXPECT_EQ(pixelAt(px, 3, 1, 0), rgba(100, 200, 40, 220));
  // A nonzero fourth setCell argument scales each channel of the ground colour to 45% and keeps
  // its alpha, so 100, 200 and 40 become 45, 90 and 18.
  EXPECT_EQ(pixelAt(px, 3, 2, 0), rgba(45, 90, 18, 220));
  map.setCell(1, 0, 9, 0, 0);  // no colour known
  px = buildMinimapCellImage(map, kMinimapModeColours, colours);
  // Ground 9 has no entry in the colour map and falls back to a fixed colour, the same one
  // walkability mode gives cell 1.
  EXPECT_EQ(pixelAt(px, 3, 1, 0), rgba(150, 150, 160, 190));
  px = buildMinimapCellImage(map, kMinimapModeWalkability, colours);
  EXPECT_EQ(pixelAt(px, 3, 0, 0), 0u);
  EXPECT_EQ(pixelAt(px, 3, 1, 0), rgba(150, 150, 160, 190));
  // In walkability mode, cell 2, which has a nonzero fourth argument, is drawn dark, and the empty
  // cell 0 stays transparent.
  EXPECT_EQ(pixelAt(px, 3, 2, 0), rgba(40, 40, 48, 200));
}

}  // namespace
}  // namespace tavrin
