// The memory overlay's pure parts: texture name groups, the rows built from
// a statistics record, and the column layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/shell/memory_stats.h"

namespace tavrin {
namespace {

TEST(TextureKeyGroup, DigitRunsBecomeOneMarkAndLongNamesAreCut) {
  struct Case {
    std::string name;
    std::string group;
  };
  // Each run of digits becomes one "#" before the length is checked. Then a name over 22 bytes is
  // cut to 21 bytes plus "~". Example: "x" with 30 digits and "y" is 32 bytes, but it shrinks to
  // "x#y" first and stays whole.
  const Case cases[] = {
      {"chartex_12_3_0", "chartex_#_#_#"},
      {"itemicon_7", "itemicon_#"},
      {"007", "#"},
      {"", ""},
      {"plain", "plain"},
      {std::string(40, 'a'), std::string(21, 'a') + "~"},
      {std::string(22, 'b'), std::string(22, 'b')},         // 22 bytes stay
      {std::string(23, 'c'), std::string(21, 'c') + "~"},   // 23 are cut
      {"x123456789012345678901234567890y", "x#y"},          // the digits go before the cut
  };
  // Each failure names its input.
  for (const Case& c : cases) EXPECT_EQ(textureKeyGroup(c.name), c.group) << c.name;
}

TEST(GroupTextureBytes, SumsByGroupLargestFirstAndKeepsN) {
  const std::vector<TextureSizeEntry> entries = {
      {"icon_1", 100}, {"portrait_2", 300}, {"icon_22", 250}, {"banner", 50}, {"cloud", 350}, {"portrait_9", 50},
  };
  // The vector starts with a stale entry; only four groups come back, so the call replaces the
  // content instead of appending.
  std::vector<TextureGroup> groups{{"stale", 1, 1}};
  // A limit of 0 keeps every group. Bytes are summed by key group: icon_1 100 + icon_22 250 and
  // portrait_2 300 + portrait_9 50 each give 350, the same as cloud, so ties are broken by name.
  groupTextureBytes(entries, groups, 0);
  ASSERT_EQ(groups.size(), 4u);
  // Three groups of 350 bytes, in name order, then the rest.
  EXPECT_EQ(groups[0].group, "cloud");
  EXPECT_EQ(groups[0].count, 1u);
  EXPECT_EQ(groups[1].group, "icon_#");  // 100 + 250
  EXPECT_EQ(groups[1].bytes, 350u);
  EXPECT_EQ(groups[1].count, 2u);
  EXPECT_EQ(groups[2].group, "portrait_#");  // 300 + 50
  EXPECT_EQ(groups[2].bytes, 350u);
  EXPECT_EQ(groups[2].count, 2u);
  EXPECT_EQ(groups[3].group, "banner");
  EXPECT_EQ(groups[3].bytes, 50u);
  // A limit of 2 keeps the first two groups of the same order.
  groupTextureBytes(entries, groups, 2);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].group, "cloud");
  EXPECT_EQ(groups[1].group, "icon_#");
}

std::vector<std::string> labels(const std::vector<OverlayRow>& rows) {
  std::vector<std::string> out;
  for (const OverlayRow& row : rows) out.push_back(row.label);
  return out;
}

// Returns the first row with that label, or nullptr, so a test can also check that a row is
// absent.
const OverlayRow* find(const std::vector<OverlayRow>& rows, const std::string& label) {
  for (const OverlayRow& row : rows) {
    if (row.label == label) return &row;
  }
  return nullptr;
}

TEST(MemoryOverlayRows, AFreshRecordShowsTheFixedRowsOnly) {
  // Empty record, empty renderer name, null scale hint and default server text: only the 20 fixed
  // rows come back, with the texture count 0 in its label.
  const std::vector<OverlayRow> rows = memoryOverlayRows(MemoryStats{}, AllocationSnapshot{}, "", nullptr, {});
  const std::vector<std::string> expected = {
      "PROCESS (Task Manager)", "COMMITTED (what we hold)", "Character parts", "Ground tiles", "Object tiles",
      "Monsters", "Effects", "Interface art", "Mounts", "Minimap", "Map + caches", "Item icons",
      "Audio (sfx + music)", "UI + entity caches", "Asset pack index", ".dat archives",
      "mapped from disk, not in RAM", "Textures (0)", "(sum of the above)", "HEAP - press H to walk"};
  EXPECT_EQ(labels(rows), expected);
  // Level 0 marks the totals, 1 the main rows and 2 details; row 16, the mapped archive detail, is
  // level 2.
  EXPECT_EQ(rows[0].level, 0);
  EXPECT_EQ(rows[2].level, 1);
  EXPECT_EQ(rows[16].level, 2);
}

TEST(MemoryOverlayRows, FilledRecordAddsDetailsAndSumsTheMainRows) {
  MemoryStats s;
  s.workingSetBytes = 900;
  s.characterParts = 10;
  s.effects = 20;
  s.assetPackFileSize = 5000;
  s.datArchiveHeapBytes = 7;
  s.datArchiveMappedBytes = 4000;
  s.textureBytes = 100;
  s.textureCount = 9;
  // Only the nonzero prefix entries become rows here. Entries 3 and 4 add up in "characters": 5 +
  // 6 = 11 bytes and 1 + 2 = 3 textures.
  s.prefixBytes = {30, 0, 0, 5, 6, 0, 0, 0};
  s.prefixCounts = {3, 0, 0, 1, 2, 0, 0, 0};
  s.unmatchedTextureBytes = 59;
  s.textureGroups = {{"itemicon_#", 50, 4}, {"minimap", 9, 1}};
  s.addressSpace = {2000, 300, 40, 5, true};
  // Hint "0" is the nearest scale quality, as the scale test further down shows.
  const std::vector<OverlayRow> rows = memoryOverlayRows(s, AllocationSnapshot{}, "software", "0", {});
  const std::vector<std::string> all = labels(rows);
  ASSERT_GT(all.size(), 15u);
  // The first 15 rows are checked by the fresh-record test, so only the rows after them are
  // compared.
  const std::vector<std::string> tail(all.begin() + 15, all.end());
  const std::vector<std::string> expected = {
      "on disk, not in RAM", ".dat archives", "mapped from disk, not in RAM", "COPIED into RAM - mapping failed",
      "Textures (9)", "ground (3)", "characters (3)", "other", "itemicon_# (4)", "minimap (1)",
      "(sum of the above)", "ADDRESS SPACE", "private (heap + driver)", "image (DLL/EXE)", "mapped files",
      "reserved, not used", "HEAP - press H to walk"};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(find(rows, "characters (3)")->bytes, 11u);
  EXPECT_EQ(find(rows, "characters (3)")->level, 2);
  EXPECT_EQ(find(rows, "itemicon_# (4)")->level, 3);
  // Level-1 rows only: components 30, archives 7, textures 100.
  EXPECT_EQ(find(rows, "(sum of the above)")->bytes, 137u);
  // Without a heap walk the render and allocation rows wait for H.
  EXPECT_EQ(find(rows, "render: software + nearest"), nullptr);
}

// The values in the record have to add up the way each test's worked sums expect.
TEST(MemoryOverlayRows, HeapWalkShowsHeapsAllocationsAndTheRenderer) {
  MemoryStats s;
  s.addressSpace = {10000, 300, 40, 5, true};
  platform::HeapSummary& heap = s.heap;
  heap.heapsWalked = 6;
  heap.inUseBytes = 3000;
  heap.freeBytes = 1000;
  heap.total = 4000;
  heap.inUseBlocks = 42;
  heap.listedHeaps = 2;
  heap.heaps[0] = {2500, 800, 30, 2};
  heap.heaps[1] = {400, 200, 10, 0};
  heap.otherCount = 4;
  heap.otherBlocks = 2;
  heap.otherInUseBytes = 100;
  heap.blockSizesValid = true;
  heap.sizeClasses[0] = {40, 800};
  heap.sizeClasses[3] = {1, 5000};
  heap.sizeClasses[5] = {1, 300000};
  heap.largestBlock = 300000;
  AllocationSnapshot a;
  a.valid = true;
  a.liveBlocks = 2;
  a.liveBytes = 9000;
  a.notTracked = 3;
  a.topCount = 1;
  a.top[0] = {0x10, 9000, 2};
  const std::vector<OverlayRow> rows = memoryOverlayRows(s, a, "opengl", "2", {});
  const auto all = labels(rows);
  // After a heap walk the heading reads "HEAP (H = refresh)" in place of the prompt to walk, and
  // the compared tail starts there.
  const auto from = std::find(all.begin(), all.end(), "HEAP (H = refresh)");
  ASSERT_NE(from, all.end());
  const std::vector<std::string> tail(from, all.end());
  // Only size classes 0, 3 and 5 are filled, and only those get rows. Notes: notTracked 3 gives
  // the "did not fit" row, and top[0] gives "0x10 (2 blk)".
  const std::vector<std::string> expected = {
      "HEAP (H = refresh)", "in use (42 blocks)", "freed but still held", "heap total", "C runtime (30 blk)",
      "other DLL heap (10 blk)", "4 smaller heaps (2 blk)", "block sizes:", "<=64 B (40 blk)",
      "<=32768 B (1 blk)", "> 262144 B (1 blk)", "largest single block", "render: opengl + best",
      "ours, C++ new (2 blk)", "libraries (SDL/driver/CRT)", "3 blk did not fit - undercounted",
      "0x10 (2 blk)", "not heap (driver/stacks)"};
  EXPECT_EQ(tail, expected);
  EXPECT_EQ(find(rows, "libraries (SDL/driver/CRT)")->bytes, 305000u - 9000u);
  // 6000 is the address-space figure 10000 less the heap total 4000.
  EXPECT_EQ(find(rows, "not heap (driver/stacks)")->bytes, 6000u);
  // The block-size heading carries no bytes of its own.
  EXPECT_EQ(find(rows, "block sizes:")->bytes, 0u);
}

TEST(MemoryOverlayRows, ScaleQualityNamesAndServerTextCounters) {
  struct Case {
    const char* hint;
    const char* shown;
  };
  // The hints "0", "1" and "2" are turned into names, "best" is shown as it is, and a null hint
  // shows "?".
  const Case cases[] = {{"0", "nearest"}, {"1", "linear"}, {"2", "best"}, {"best", "best"}, {nullptr, "?"}};
  MemoryStats s;
  // The render row only appears after a heap walk, so one walk is marked.
  s.heap.heapsWalked = 1;
  for (const Case& c : cases) {
    const auto rows = memoryOverlayRows(s, AllocationSnapshot{}, "software", c.hint, {});
    EXPECT_NE(find(rows, std::string("render: software + ") + c.shown), nullptr) << c.shown;
  }
  // The server text counters fill the last three rows, and each field shows up in order in those
  // labels.
  const OverlayServerText text{5, 1, 3, 1, 12, 40, 2};
  const auto rows = memoryOverlayRows(MemoryStats{}, AllocationSnapshot{}, "", nullptr, text);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 3].label, "GUITEXT (0x58)");
  EXPECT_EQ(rows[rows.size() - 2].label, "  seen 5  destroyold 1  ok 3  bad 1");
  EXPECT_EQ(rows.back().label, "  seq 12  text 40 ch  lines 2");
}

TEST(MemoryOverlayLayout, RowsFlowIntoColumnsOfEqualHeight) {
  struct Case {
    std::size_t rows;
    int rowHeight;
    int perColumn;
    int columns;
    int width;
    int height;
  };
  // Height is rows per column times row height plus 18, and width is 300 a column. Example: 60
  // rows at 16 pixels need 2 columns of 30, so 2 × 300 = 600 wide and 30 × 16 + 18 = 498 high.
  // Rows are spread evenly: 43 rows give 22 and 21. Zero rows still give a column of one.
  const Case cases[] = {
      {60, 16, 30, 2, 600, 498},  // at most 42 a column
      {42, 16, 42, 1, 300, 690},
      {43, 16, 22, 2, 600, 370},
      {0, 16, 1, 1, 300, 34},
      {5, 1000, 1, 5, 1500, 1018},  // a row taller than the screen: one a column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const OverlayLayout layout = memoryOverlayLayout(c.rows, c.rowHeight);
    EXPECT_EQ(layout.rowsPerColumn, c.perColumn);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.panelWidth, c.width);
    EXPECT_EQ(layout.panelHeight, c.height);
  }
}

TEST(MemoryOverlayLayout, RowPositionsLeaveAGapAfterTheProcessTotals) {
  const OverlayLayout layout = memoryOverlayLayout(60, 16);
  struct Case {
    std::size_t index;
    int x;
    int y;
  };
  // x is 8 plus 300 a column. In the first column the y of rows 2 onward moves 4 more pixels: row
  // 2 is 14 + 32 + 4 = 50, and row 29 is 14 + 464 + 4 = 482. The second column has no gap: its row
  // 2 (index 32) is at 14 + 32 = 46.
  const Case cases[] = {{0, 8, 14}, {1, 8, 30}, {2, 8, 50}, {29, 8, 482}, {30, 308, 14}, {32, 308, 46}};
  for (const Case& c : cases) {
    const SDL_Point at = memoryOverlayRowPosition(layout, c.index, 16);
    EXPECT_EQ(at.x, c.x) << c.index;
    EXPECT_EQ(at.y, c.y) << c.index;
  }
}

TEST(MemoryOverlayRowLook, LevelsGiveIndentColourAndSizeText) {
  struct Case {
    OverlayRow row;
    std::string label;
    Color colour;
    std::string size;
  };
  // Indent grows with level: none, 2, 5 and 8 spaces. Levels below 0 look like level 0, and levels
  // above 3 like level 3. Level 0 shows no size when its bytes are 0. Sizes are in MB with one
  // decimal: 1572864 / 1048576 = 1.5, and 104857 rounds up to 0.1.
  const Case cases[] = {
      {{"HEAP", 0, 0}, "HEAP", 0xff8ce2ffu, ""},
      {{"PROCESS", 1572864, 0}, "PROCESS", 0xff8ce2ffu, "1.5 MB"},
      {{"Mounts", 0, 1}, "  Mounts", 0xffecd8ceu, "0.0 MB"},
      {{"ground", 104857, 2}, "     ground", 0xffb0988au, "0.1 MB"},
      {{"grp", 3 * 1048576, 3}, "        grp", 0xff968074u, "3.0 MB"},
      {{"low", 0, -2}, "low", 0xff8ce2ffu, ""},
      {{"deep", 0, 7}, "        deep", 0xff968074u, "0.0 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memoryOverlayLabel(c.row), c.label);
    EXPECT_EQ(memoryOverlayRowColour(c.row.level), c.colour) << c.label;
    EXPECT_EQ(memoryOverlaySizeText(c.row), c.size) << c.label;
  }
}

}  // namespace
}  // namespace tavrin
