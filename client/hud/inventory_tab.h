// The inventory page's plain pieces: the slot list, the item name helpers,
// the page layout of the two views, and the item information popup's rows.
// Plain functions, testable without a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/session_records.h"

namespace tavrin::net {
struct ItemMetadataEntry;
}

namespace tavrin {

// One cell of a page's slot grid or list (items, spells), in canvas
// pixels. Slot 1..52.
struct SlotHitRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int slot = 0;
};
// The first cell holding the point (x, y), half-open; a cell without width
// or height never holds one. Null when none does.
const SlotHitRect* slotHitAt(const std::vector<SlotHitRect>& cells, int x, int y);

inline constexpr int kMaxInventorySlots = 52;

// The item in `slot`, or null for an empty slot.
const net::InventoryItem* findInventoryItem(const std::vector<net::InventoryItem>& inventory, int slot);
// The slot numbers 1..count in order; with `all` false only those that hold
// an item.
std::vector<int> listItemSlots(int count, bool all, const std::vector<net::InventoryItem>& inventory);
// "a".."z" for slots 1..26, "A".."Z" for 27..52, empty otherwise; the items
// and spells pages alike.
std::string panelSlotLetter(int slot);

// The text without leading and trailing spaces and tabs.
std::string trimBlanks(const std::string& text);
// "(x5)" of "Potion (x5)": the part from the last "(" when the trimmed name
// ends with ")" and something lies between; otherwise empty.
std::string itemNameQualifier(const std::string& name);
// What the name adds to the item's text, else the name's qualifier.
std::string itemNameRemainder(const std::string& name, const std::string& text);
// The name without what itemNameRemainder gives.
std::string itemBaseName(const std::string& name, const std::string& text);

// The two views of the page, in art pixels.
struct InventoryViewLayout {
  int header = 0;
  int footer = 0;
  int rowHeight = 0;
  int columns = 0;
  int rowLimitCompact = 0;
  int rowLimitExpanded = 0;
  int rowStripY = 0;
  int headerSourceHeight = 0;
  int footerSourceY = 0;
  int footerSourceHeight = 0;
};
const InventoryViewLayout& inventoryViewLayout(bool grid);
// Art height of the page: 287 compact, 564 expanded.
int inventoryPageArtHeight(bool expanded);
// Rows shown at once in the view.
int inventoryRows(bool grid, bool expanded);
// Art to canvas coordinates of the items and spells pages (192 x 287 art
// pixels onto the 207 x 269 page, half away from zero).
int panelArtX(double artX);
int panelArtY(double artY);
// An art width or height (or an offset along it) on the canvas.
int panelArtWidth(double artW);
int panelArtHeight(double artH);

// -1 within `zone` pixels of the top, +1 within it of the bottom, else 0;
// a span shorter than four zones has zones of a quarter of it, and an empty
// span or one too short for a zone has none. Items and spells pages alike.
int edgeZone(int y, int top, int bottom, int zone);

// The item information popup's values.
std::string formatDurability(std::int64_t maximum, std::uint32_t current, bool showCurrent);
std::string formatSignedNumber(std::int64_t value);

struct ItemInfoRow {
  std::string label;
  std::string value;
  bool highlight = false;
  bool operator==(const ItemInfoRow&) const = default;
};
// Top-left corner of the popup box of boxW x boxH for the pointer at
// (mouseX, mouseY): right of and below the pointer unless that runs off the
// canvas, never closer than 6 pixels to its edge.
struct BoxCorner {
  int x = 0;
  int y = 0;
};
BoxCorner placeItemInfoBox(int mouseX, int mouseY, int boxW, int boxH);
// The rows for an item's metadata entry (null: none); never empty.
std::vector<ItemInfoRow> buildItemInfoRows(const net::ItemMetadataEntry* entry, std::uint32_t durability,
                                           bool showCurrent);

}  // namespace tavrin

namespace tavrin {

// The item information popup: which item and where the pointer was.
struct ItemInfoState {
  bool shown = false;
  std::string lookupName;  // the key of the item's metadata
  std::string title;
  std::uint32_t durability = 0;
  bool showCurrent = false;
  int mouseX = 0;
  int mouseY = 0;
};

}  // namespace tavrin
