/*
 * Helpers for the items and spells pages, needing no window. It covers the slot lookup and
 * listing, slot letters, splitting an item name into a base name and a remainder, the two view
 * layouts, and the art-to-canvas mapping. It also holds the edge-scroll zones and the item
 * information popup's placement and rows. The name helpers all trim blanks first. They treat the
 * item's text as a prefix of its name, and otherwise fall back to a trailing parenthesised
 * qualifier. Page art of 192 x 287 is scaled by kArtScaleX and kArtScaleY onto the 207 x 269
 * canvas page.
 */
#include "client/hud/inventory_tab.h"

#include <algorithm>
#include <cmath>

#include "client/net/item_metadata.h"
#include "client/net/session_queries.h"

namespace tavrin {
namespace {

// Field order: header, footer, rowHeight, columns, compact and expanded row limits, rowStripY,
// header source height, footer source y and height.
constexpr InventoryViewLayout kListLayout{13, 9, 20, 1, 13, 52, 213, 12, 275, 12};
constexpr InventoryViewLayout kGridLayout{18, 14, 51, 3, 5, 11, 171, 18, 273, 14};
// 192 * 1.078125 = 207 and 287 * 269 / 287 = 269.
constexpr double kArtScaleX = 1.078125;
constexpr double kArtScaleY = 269.0 / 287.0;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// When the trimmed text is a proper, non-empty beginning of the trimmed
// name, the trimmed rest of the name; else nothing.
bool restAfterText(const std::string& n, const std::string& t, std::string& rest) {
  // The text must be strictly shorter than the name, so an identical text yields nothing. Name
  // "Potion (x5)" with text "Potion" gives rest "(x5)".
  if (t.empty() || t.size() >= n.size() || n.compare(0, t.size(), t) != 0) return false;
  rest = trimBlanks(n.substr(t.size()));
  return true;
}

}  // namespace

// Cells are tested in vector order; the first hit wins where cells overlap.
const SlotHitRect* slotHitAt(const std::vector<SlotHitRect>& cells, int x, int y) {
  for (const SlotHitRect& c : cells) {
    if (c.w > 0 && c.h > 0 && x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h) return &c;
  }
  return nullptr;
}

const net::InventoryItem* findInventoryItem(const std::vector<net::InventoryItem>& inventory, int slot) {
  for (const net::InventoryItem& item : inventory) {
    // With duplicate slot numbers the first item in the vector wins.
    if (item.slot == slot) return &item;
  }
  return nullptr;
}

// Each slot costs one linear search of the inventory; a count below 1 gives an empty list.
std::vector<int> listItemSlots(int count, bool all, const std::vector<net::InventoryItem>& inventory) {
  std::vector<int> slots;
  for (int slot = 1; slot <= count; ++slot) {
    if (all || findInventoryItem(inventory, slot)) slots.push_back(slot);
  }
  return slots;
}

std::string panelSlotLetter(int slot) {
  if (slot >= 1 && slot <= 26) return std::string(1, static_cast<char>('a' + slot - 1));
  if (slot >= 27 && slot <= 52) return std::string(1, static_cast<char>('A' + slot - 27));
  return {};
}

std::string trimBlanks(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string itemNameQualifier(const std::string& name) {
  const std::string n = trimBlanks(name);
  // At least "(", one character and ")"; rfind finds the last "(". "Potion (x5)" has "(" at 7, and
  // 7 + 2 <= 10, so it gives "(x5)"; "Bag ()" gives nothing.
  if (n.size() < 3 || n.back() != ')') return {};
  const std::size_t open = n.rfind('(', n.size() - 1);
  if (open == std::string::npos || open + 2 > n.size() - 1) return {};
  return n.substr(open);
}

std::string itemNameRemainder(const std::string& name, const std::string& text) {
  const std::string n = trimBlanks(name);
  std::string rest;
  // A text prefix of the name takes precedence over the qualifier.
  if (restAfterText(n, trimBlanks(text), rest)) return rest;
  return itemNameQualifier(n);
}

std::string itemBaseName(const std::string& name, const std::string& text) {
  const std::string n = trimBlanks(name);
  const std::string t = trimBlanks(text);
  std::string rest;
  // When the text is a proper prefix, the base name comes from the trimmed text and name.
  if (restAfterText(n, t, rest)) return rest.empty() ? n : t;
  const std::string q = itemNameQualifier(n);
  // A qualifier that is the whole name, such as "(x5)", leaves the name whole; "Potion (x5)" gives
  // "Potion".
  if (q.empty() || q.size() >= n.size()) return n;
  return trimBlanks(n.substr(0, n.size() - q.size()));
}

const InventoryViewLayout& inventoryViewLayout(bool grid) { return grid ? kGridLayout : kListLayout; }

int inventoryPageArtHeight(bool expanded) {
  // 269 / kArtScaleY is 287; 529 * 287 / 269 is about 564.4, rounded to 564.
  return static_cast<int>(std::lround((expanded ? 529.0 : 269.0) / kArtScaleY));
}

int inventoryRows(bool grid, bool expanded) {
  const InventoryViewLayout& v = inventoryViewLayout(grid);
  // List compact: (287 - 9 - 13) / 20 = 13, limit 13. Grid compact: 255 / 51 = 5. List expanded:
  // 542 / 20 = 27, under 52. Grid expanded: 532 / 51 = 10, under 11.
  const int rows = std::max(1, (inventoryPageArtHeight(expanded) - v.footer - v.header) / v.rowHeight);
  return std::min(rows, expanded ? v.rowLimitExpanded : v.rowLimitCompact);
}

// std::lround rounds halves away from zero; panelArtX(0) is 1068 and panelArtY(287) is 344.
int panelArtWidth(double artW) { return static_cast<int>(std::lround(artW * kArtScaleX)); }
int panelArtHeight(double artH) { return static_cast<int>(std::lround(artH * kArtScaleY)); }
int panelArtX(double artX) { return 1068 + panelArtWidth(artX); }
int panelArtY(double artY) { return 75 + panelArtHeight(artY); }

int edgeZone(int y, int top, int bottom, int zone) {
  // An empty or inverted span has no zones.
  if (bottom <= top) return 0;
  // A span shorter than four zones gets zones of a quarter of it.
  if (bottom - top < 4 * zone) zone = (bottom - top) / 4;
  // Spans under 4 pixels leave a zone of 0. Top 100, bottom 140, zone 20: the span 40 is under 80,
  // so the zone becomes 10; y 105 gives -1 and y 131 gives +1.
  if (zone <= 0) return 0;
  if (y < top + zone) return -1;
  if (y >= bottom - zone) return 1;
  return 0;
}

std::string formatDurability(std::int64_t maximum, std::uint32_t current, bool showCurrent) {
  if (maximum <= 0) return {};
  if (!showCurrent) return std::to_string(maximum);
  // The current value is capped at the maximum, and the percentage rounds half up: 7 of 9 gives
  // (700 + 4) / 9 = 78, "7/9 (78%)".
  const std::int64_t c = std::min<std::int64_t>(current, maximum);
  // 64 bits: a durability near 2^32 times 100 does not wrap.
  const std::int64_t percent = (c * 100 + maximum / 2) / maximum;
  return std::to_string(c) + "/" + std::to_string(maximum) + " (" + std::to_string(percent) + "%)";
}

std::string formatSignedNumber(std::int64_t value) {
  // Zero shows as "+0".
  return value >= 0 ? "+" + std::to_string(value) : std::to_string(value);
}

BoxCorner placeItemInfoBox(int mouseX, int mouseY, int boxW, int boxH) {
  int x = mouseX + 14;
  // The box flips to the pointer's left, and separately above it, when it would pass canvas x 1274
  // or y 714. Pointer (1200, 100) with a 150x80 box gives x 1008, y 114. The final clamp keeps a
  // 6-pixel margin, and the max keeps its range valid for boxes too large to fit.
  if (x + boxW + 42 > 1274) x = mouseX - boxW - 42;
  int y = mouseY + 14;
  if (y + boxH + 38 > 714) y = mouseY - boxH - 38;
  return {std::clamp(x, 6, std::max(1246 - boxW, 6)), std::clamp(y, 6, std::max(690 - boxH, 6))};
}

std::vector<ItemInfoRow> buildItemInfoRows(const net::ItemMetadataEntry* entry, std::uint32_t durability,
                                           bool showCurrent) {
  std::vector<ItemInfoRow> rows;
  if (entry) {
    // Reads the integer property at an index, passing 0 as the second argument; rows below skip
    // zero values.
    const auto num = [entry](int index) { return entry->intProperty(index, 0); };
    const std::string dur = formatDurability(num(2), durability, showCurrent);
    if (!dur.empty()) rows.push_back({"Durability", dur, false});
    // Properties 18 and 19 are shown as their raw text unless empty or "0".
    for (const auto& [index, label] : {std::pair<int, const char*>{18, "Damage S"}, {19, "L"}}) {
      const std::string& text = entry->property(index);
      if (!text.empty() && text != "0") rows.push_back({label, text, false});
    }
    // Rows come out in this table's order, not in index order.
    static constexpr std::pair<int, const char*> kSigned[] = {
        {4, "Hit"},           {5, "Damage"},         {3, "Armor"},          {6, "Vitality increase"},
        {7, "Mana increase"}, {8, "Might increase"}, {10, "Will increase"}, {9, "Grace increase"},
        {11, "Wisdom increase"}, {16, "Healing"},    {17, "Protection"}};
    for (const auto& [index, label] : kSigned) {
      const std::int64_t v = num(index);
      if (v != 0) rows.push_back({label, formatSignedNumber(v), false});
    }
    if (const std::int64_t boost = num(20); boost != 0) {
      rows.push_back({"Exp Boost", formatSignedNumber(boost) + "%", false});
    }
    const std::int64_t level = num(15);
    const std::int64_t might = num(0);
    if (might >= 1) rows.push_back({"Might required", std::to_string(might), false});
    const std::int64_t cls = num(13);
    // The class and level row is highlighted. It appears for a level of at least 1 or a class of
    // 1..4. Only classes 0..4 are looked up by name, and the label is empty otherwise.
    if (level >= 1 || (cls >= 1 && cls <= 4)) {
      const char* name = cls >= 0 && cls <= 4 ? net::className(static_cast<int>(cls)) : nullptr;
      rows.push_back({name ? name : "", level >= 1 ? "Level " + std::to_string(level) + " Req" : "", true});
    }
  }
  // An item without metadata, or with none worth showing, still gets one row.
  if (rows.empty()) rows.push_back({"", "no item data", false});
  return rows;
}

}  // namespace tavrin
