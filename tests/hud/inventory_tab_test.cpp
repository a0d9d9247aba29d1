// The inventory page's name helpers, slot lists, view layout and the item
// information popup's value formats and rows.
#include <gtest/gtest.h>

#include <limits>

#include "client/hud/inventory_tab.h"
#include "client/net/item_metadata.h"

namespace tavrin {
namespace {

// Builds an inventory entry with only its slot, name and text set, so each case states just the
// fields the helper under test reads; every other field keeps its default.
net::InventoryItem item(int slot, const std::string& name = "Thing", const std::string& text = "") {
  net::InventoryItem i;
  i.slot = slot;
  i.name = name;
  i.text = text;
  return i;
}

// Cells are listed as x, y, width, height, slot, and each covers x up to but not including x +
// width. For example, (30, 29) falls just past the second cell's right edge at 30 and lands in the
// third cell, which spans x 20..39. (25, 25) lies in both of them and gets slot 2 because the scan
// stops at the first match.
TEST(SlotHits, HalfOpenCellsFirstMatchAndEmptyCellsNeverHit) {
  // Items cells and spell rows share the record and the hit test.
  const std::vector<SlotHitRect> cells{
      {10, 10, 0, 20, 1},   // no width: never hit
      {10, 10, 20, 20, 2},  // x 10..29, y 10..29
      {20, 20, 20, 20, 3},  // overlaps the second; the first listed wins
      {50, 10, 20, 0, 4},   // no height: never hit
  };
  // Each case pairs a pointer position with the slot the hit test should report.
  struct Case {
    int x, y, slot;  // slot 0: no cell
  };
  const Case cases[] = {
      {10, 10, 2}, {29, 29, 2}, {30, 29, 3}, {29, 30, 3}, {39, 39, 3}, {40, 39, 0},
      {9, 15, 0},  {55, 10, 0}, {25, 25, 2},
  };
  // A miss comes back as nullptr and is compared as slot 0, so a hit on a real cell with slot 0
  // could not be told apart from a miss here.
  for (const Case& c : cases) {
    const SlotHitRect* hit = slotHitAt(cells, c.x, c.y);
    EXPECT_EQ(hit ? hit->slot : 0, c.slot) << c.x << "," << c.y;
  }
  // An empty cell list finds nothing at any point.
  EXPECT_EQ(slotHitAt({}, 0, 0), nullptr);
}

// The qualifier is a trimmed name's last bracketed part when something stands between the
// brackets. The remainder is what follows the text when the trimmed text starts the trimmed name;
// otherwise it falls back to the qualifier. The base is the text in the first case, or else the
// name without its qualifier. A qualifier that is the whole name leaves the base unchanged rather
// than empty.
TEST(InventoryNames, QualifierRemainderAndBaseName) {
  struct Case {
    const char* name;
    const char* text;
    const char* qualifier;
    const char* remainder;
    const char* base;
  };
  const Case cases[] = {
      {"Potion (x5)", "", "(x5)", "(x5)", "Potion"},
      {"  Potion (x5)\t", "", "(x5)", "(x5)", "Potion"},
      {"Potion ()", "", "", "", "Potion ()"},         // nothing between the brackets
      {"(x5)", "", "(x5)", "(x5)", "(x5)"},           // the qualifier is the whole name
      {"a)", "", "", "", "a)"},                       // too short
      {"Sword", "", "", "", "Sword"},
      {"Potion (x5", "", "", "", "Potion (x5"},       // no closing bracket
      {"(a) Herb (b)", "", "(b)", "(b)", "(a) Herb"},  // the last opening bracket counts
      {"Iron Sword +3", "Iron Sword", "", "+3", "Iron Sword"},
      {"Iron Sword (x2)", " Iron Sword ", "(x2)", "(x2)", "Iron Sword"},
      {"Iron Sword   ", "Iron Sword", "", "", "Iron Sword"},  // the same once trimmed
      {"Iron Sword ", "Iron", "", "Sword", "Iron"},
      {"Iron", "Iron Sword", "", "", "Iron"},         // a text longer than the name
      {"Apple (x3)", "Pear", "(x3)", "(x3)", "Apple"},  // a text that is not its start
  };
  // SCOPED_TRACE labels every failure in the loop with the name and text, because the three checks
  // share one case.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.text);
    EXPECT_EQ(itemNameQualifier(c.name), c.qualifier);
    EXPECT_EQ(itemNameRemainder(c.name, c.text), c.remainder);
    EXPECT_EQ(itemBaseName(c.name, c.text), c.base);
  }
  // Only the two ends are trimmed, so inner blanks stay. A string made only of spaces and tabs
  // trims to empty.
  EXPECT_EQ(trimBlanks(" \t a b \t"), "a b");
  EXPECT_EQ(trimBlanks(" \t "), "");
}

// With false, only the inventory's own slots from 1 to the count are listed, in ascending order:
// slot 60 is beyond 52, and slot 52 drops out at count 10. With true, every slot from 1 to the
// count is listed whatever the inventory holds.
TEST(InventorySlots, ListsLettersAndLookups) {
  const std::vector<net::InventoryItem> inventory{item(5), item(2), item(60), item(52)};
  EXPECT_EQ(listItemSlots(52, false, inventory), (std::vector<int>{2, 5, 52}));
  EXPECT_EQ(listItemSlots(10, false, inventory), (std::vector<int>{2, 5}));
  EXPECT_EQ(listItemSlots(4, true, inventory), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(listItemSlots(0, true, inventory).empty());
  // The lookup returns the address of the vector's own element, not of a copy, and nullptr for a
  // slot with no item.
  EXPECT_EQ(findInventoryItem(inventory, 5), &inventory[0]);
  EXPECT_EQ(findInventoryItem(inventory, 3), nullptr);

  // Slots 1..26 map to a..z and 27..52 to A..Z. Zero, negative and past-52 slots get an empty
  // letter.
  const std::pair<int, const char*> letters[] = {{1, "a"}, {26, "z"}, {27, "A"}, {52, "Z"},
                                                 {0, ""},  {53, ""}, {-1, ""}};
  for (const auto& [slot, letter] : letters) EXPECT_EQ(panelSlotLetter(slot), letter) << slot;
}

// The list view shows 13 rows, or 27 when expanded. The grid view shows 5 or 10 rows of three
// columns, so it shows 15 or 30 items.
TEST(InventoryLayout, RowsPerViewAndArtMapping) {
  EXPECT_EQ(inventoryPageArtHeight(false), 287);
  EXPECT_EQ(inventoryPageArtHeight(true), 564);
  struct Case {
    bool grid;
    bool expanded;
    int rows;
    int visible;
  };
  const Case cases[] = {{false, false, 13, 13}, {false, true, 27, 27}, {true, false, 5, 15}, {true, true, 10, 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(inventoryRows(c.grid, c.expanded), c.rows) << c.grid << c.expanded;
    // The visible count is rows times the layout's columns; the grid's 15 from 5 rows proves it
    // has three columns.
    EXPECT_EQ(inventoryRows(c.grid, c.expanded) * inventoryViewLayout(c.grid).columns, c.visible);
  }
  // Header heights 12 (list) and 17 (grid); grid columns at art x 11, 62, 113.
  EXPECT_EQ(panelArtY(13) - 75, 12);
  // Art y 13 and 18 land 12 and 17 pixels below canvas y 75.
  EXPECT_EQ(panelArtY(18) - 75, 17);
  // The steps scale: 51 art pixels between the first two grid columns become 55 canvas pixels, and
  // 79 art pixels before x 192 become 85.
  EXPECT_EQ(panelArtX(11), 1080);
  EXPECT_EQ(panelArtX(62), 1135);
  EXPECT_EQ(panelArtX(113), 1190);
  EXPECT_EQ(panelArtX(192), 1275);

  // The arguments are position, start, end and margin, giving -1 within the margin after the start
  // and 1 within the margin before the end. In the span 100..300 that means 100..105 give -1,
  // 106..293 give 0 and 294 on gives 1.
  EXPECT_EQ(edgeZone(100, 100, 300, 6), -1);
  EXPECT_EQ(edgeZone(105, 100, 300, 6), -1);
  EXPECT_EQ(edgeZone(106, 100, 300, 6), 0);
  EXPECT_EQ(edgeZone(293, 100, 300, 6), 0);
  EXPECT_EQ(edgeZone(294, 100, 300, 6), 1);
  // Short spans: zones of a quarter of the span, none when that is 0.
  EXPECT_EQ(edgeZone(101, 100, 112, 6), -1);  // 12 high: zones of 3
  // For the 12-high span the zone is a quarter, 3, because it is smaller than the margin of 6. So
  // 100..102 give -1, 103..108 give 0 and 109 on gives 1.
  EXPECT_EQ(edgeZone(103, 100, 112, 6), 0);
  EXPECT_EQ(edgeZone(109, 100, 112, 6), 1);
  EXPECT_EQ(edgeZone(100, 100, 103, 6), 0);  // 3 high: no zone
  // An empty span, and an end before the start, give 0.
  EXPECT_EQ(edgeZone(100, 100, 100, 6), 0);
  EXPECT_EQ(edgeZone(50, 100, 90, 6), 0);
}

// Each case is maximum, current, whether to show the current value, and the expected text.
TEST(ItemInfoValues, DurabilityAndSignedNumbers) {
  struct Case {
    std::int64_t maximum;
    std::uint32_t current;
    bool showCurrent;
    const char* text;
  };
  const Case cases[] = {
      {100, 37, true, "37/100 (37%)"},
      {3, 1, true, "1/3 (33%)"},
      {3, 2, true, "2/3 (67%)"},
      {50, 80, true, "50/50 (100%)"},
      {0, 5, true, ""},
      {-1, 5, false, ""},
      {40, 7, false, "40"},
      // Values past 2^31: the percentage does not wrap.
      {4294967295LL, 4294967295u, true, "4294967295/4294967295 (100%)"},
      {4000000000LL, 2000000000u, true, "2000000000/4000000000 (50%)"},
  };
  // A current value above the maximum is clamped to it, so 80 of 50 reads 50/50. Percentages round
  // to the nearest whole number: 2/3 is 66.67 and shows as 67. A maximum of 0 or below yields
  // empty text, and without the current value only the maximum is shown. For 4000000000,
  // 2000000000 × 100 exceeds 32 bits, so the sum must be done wider to give 50.
  for (const Case& c : cases) {
    EXPECT_EQ(formatDurability(c.maximum, c.current, c.showCurrent), c.text) << c.maximum << " " << c.current;
  }
  // Zero and positive values get a leading plus sign; negative ones keep their minus sign.
  EXPECT_EQ(formatSignedNumber(0), "+0");
  EXPECT_EQ(formatSignedNumber(12), "+12");
  EXPECT_EQ(formatSignedNumber(-3), "-3");
}

// Builds a metadata entry whose values vector grows to the highest index given and holds each
// value at its index. Positions not named keep their default value.
net::ItemMetadataEntry entryWith(std::initializer_list<std::pair<int, const char*>> values) {
  net::ItemMetadataEntry e;
  e.name = "Thing";
  for (const auto& [index, value] : values) {
    if (e.values.size() <= static_cast<std::size_t>(index)) e.values.resize(static_cast<std::size_t>(index) + 1);
    e.values[static_cast<std::size_t>(index)] = value;
  }
  return e;
}

// A null entry and an entry with nothing showable both give the single "no item data" row.
TEST(ItemInfoRows, BuiltInOrderFromTheMetadata) {
  using Rows = std::vector<ItemInfoRow>;
  const Rows none{{"", "no item data", false}};
  EXPECT_EQ(buildItemInfoRows(nullptr, 5, true), none);
  // A value "0" at index 18 adds no damage row. Class 7 with no level at index 15 adds no
  // requirement row either.
  const net::ItemMetadataEntry empty = entryWith({{18, "0"}, {13, "7"}});
  EXPECT_EQ(buildItemInfoRows(&empty, 5, true), none);

  // The rows come out in a fixed built-in order, not in index order. Durability uses current 37 of
  // maximum 100 for 37%. Index 5's "4" becomes "+4", index 20 gains "+" and "%", and class 2 at
  // index 13 with level 10 at index 15 becomes the single flagged requirement row.
  const net::ItemMetadataEntry sword =
      entryWith({{2, "100"}, {18, "2-5"}, {19, "3-9"}, {5, "4"}, {4, "-2"}, {3, "1"}, {20, "15"},
                 {0, "12"}, {15, "10"}, {13, "2"}});
  const Rows expected{{"Durability", "37/100 (37%)", false}, {"Damage S", "2-5", false}, {"L", "3-9", false},
                      {"Hit", "-2", false},                 {"Damage", "+4", false},    {"Armor", "+1", false},
                      {"Exp Boost", "+15%", false},          {"Might required", "12", false},
                      {"Rogue", "Level 10 Req", true}};
  EXPECT_EQ(buildItemInfoRows(&sword, 37, true), expected);

  struct Case {
    std::initializer_list<std::pair<int, const char*>> values;
    Rows rows;
  };
  // Class 0 reads "Any Class". A class with no level keeps an empty value, and class 7 shows no
  // class name beside its level. Will (index 10) is listed before Grace (index 9). With the
  // current value hidden, durability shows only the maximum.
  const Case requirements[] = {
      {{{13, "0"}, {15, "5"}}, {{"Any Class", "Level 5 Req", true}}},
      {{{13, "3"}}, {{"Mage", "", true}}},
      {{{13, "7"}, {15, "2"}}, {{"", "Level 2 Req", true}}},
      {{{9, "2"}, {10, "1"}}, {{"Will increase", "+1", false}, {"Grace increase", "+2", false}}},
      {{{2, "40"}}, {{"Durability", "40", false}}},
  };
  for (const Case& c : requirements) {
    const net::ItemMetadataEntry e = entryWith(c.values);
    // Current 7 is passed with showCurrent false, so only the durability maximum can appear.
    EXPECT_EQ(buildItemInfoRows(&e, 7, false), c.rows);
  }
}

// In these cases the box sits 14 pixels right of and below the pointer. Where it would not fit, it
// moves to the other side: for a 200-wide box at pointer x 1200 the corner is 958. A box too large
// either way is pinned 6 from the edge.
TEST(ItemInfoBox, BesideThePointerAndInsideTheCanvas) {
  struct Case {
    int mouseX, mouseY, boxW, boxH;
    int x, y;
  };
  const Case cases[] = {
      {100, 100, 200, 50, 114, 114},     // right of and below the pointer
      {1200, 100, 200, 50, 958, 114},    // near the right edge: on the left
      {100, 690, 200, 50, 114, 602},     // near the bottom: above
      {1200, 690, 200, 50, 958, 602},
      {20, 20, 1300, 700, 6, 6},         // too big either way: 6 from the edge
      {1250, 300, 1240, 50, 6, 314},
  };
  // Each axis is checked separately, so the last case shows x pinned to 6 while y stays beside the
  // pointer at 314.
  for (const Case& c : cases) {
    const BoxCorner corner = placeItemInfoBox(c.mouseX, c.mouseY, c.boxW, c.boxH);
    EXPECT_EQ(corner.x, c.x) << c.mouseX << "," << c.mouseY;
    EXPECT_EQ(corner.y, c.y) << c.mouseX << "," << c.mouseY;
  }
}

}  // namespace
}  // namespace tavrin
