// The exchange and item creation rules that work on plain data.
#include "client/windows/trade_windows.h"

#include <algorithm>

#include "client/render/text_fitting.h"

namespace tavrin::core {

// Digits are read left to right and any other character is skipped. Once the value reaches 256 it
// becomes 255 and later digits are ignored, so the int never overflows. For example, "3x00" reads
// 3, 30, 300, which stops at 255; with stackCount 12 the result is 12.
int exchangeCountToSend(const std::string& countText, std::uint32_t stackCount) {
  int count = 0;
  for (char ch : countText) {
    if (ch < '0' || ch > '9') continue;
    count = count * 10 + (ch - '0');
    if (count >= 256) {
      count = 255;
      break;
    }
  }
  // A stackCount of 0 sets no stack limit, so only the 255 cap from the loop applies.
  if (stackCount != 0) count = std::min<int>(count, static_cast<int>(std::min<std::uint32_t>(stackCount, 255)));
  return count;
}

std::uint32_t exchangeGoldToSend(const std::string& goldText, std::uint32_t playerGold) {
  // Whatever parseDigits yields, the result never exceeds the gold the player holds.
  return std::min(parseDigits(goldText, 0xFFFFFFFFu), playerGold);
}

// Both flag 1 and flag 3 must be clear. Flag 2 is not checked here.
bool exchangeCanConfirm(const net::ExchangeState& e) { return e.confirmFlags[1] == 0 && e.confirmFlags[3] == 0; }

// Changing the offer needs everything confirming needs, plus flag 2 clear.
bool exchangeCanChange(const net::ExchangeState& e) { return exchangeCanConfirm(e) && e.confirmFlags[2] == 0; }

std::string exchangeStatusLine(const net::ExchangeState& e) {
  // The server's message is shown when there is one, else the fixed waiting text.
  if (e.confirmFlags[1] != 0 && e.confirmFlags[3] == 0) return e.message.empty() ? "Waiting..." : e.message;
  // This line is reached only when the first case did not apply, and it needs confirming to be
  // still allowed.
  if (e.confirmFlags[2] != 0 && exchangeCanConfirm(e)) return "The other side pressed OK - press OK to confirm.";
  return {};
}

// A linear search that returns the first item whose slot matches. The pointer points into
// `inventory` and is only good until that vector changes.
const net::InventoryItem* findInventorySlot(const std::vector<net::InventoryItem>& inventory, int slot) {
  for (const net::InventoryItem& item : inventory) {
    if (item.slot == slot) return &item;
  }
  return nullptr;
}

namespace {

// Sums every entry for the slot in a long long so that many large counts cannot overflow, then
// caps the total at INT_MAX.
int offeredOf(const CreationWindowState& c, int slot) {
  long long sum = 0;
  for (const OfferEntry& e : c.offers) {
    if (static_cast<int>(e.slot) == slot) sum += e.count;
  }
  return static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
}

// A count of 0 counts as 1 carried. The upper cap keeps the int cast in range.
int carriedCount(const net::InventoryItem& item) {
  return static_cast<int>(std::clamp<std::uint32_t>(item.count, 1, 0x7FFFFFFF));
}

}  // namespace

int remainingToOffer(const CreationWindowState& c, const std::vector<net::InventoryItem>& inventory, int slot) {
  const net::InventoryItem* item = findInventorySlot(inventory, slot);
  if (!item) return 0;
  // Never negative. For example, 5 carried with 3 offered leaves 2; 5 carried with 7 offered
  // leaves 0.
  return std::max(carriedCount(*item) - offeredOf(c, slot), 0);
}

bool addToOffer(CreationWindowState& c, const std::vector<net::InventoryItem>& inventory, int slot, int amount) {
  if (!c.open || !findInventorySlot(inventory, slot)) return false;
  const int room = remainingToOffer(c, inventory, slot);
  if (room <= 0) return false;
  // For example, with room 4 and amount 0, asked is 1 and added is 1; with amount 9, added is 4.
  const int asked = amount <= 0 ? 1 : amount;
  const int added = std::min({room, asked, kMaxOfferAmount});
  for (std::size_t i = 0; i < c.offers.size(); ++i) {
    if (static_cast<int>(c.offers[i].slot) != slot) continue;
    // An entry never holds more than one request record can carry.
    const std::uint32_t grown =
        std::min<std::uint32_t>(c.offers[i].count + static_cast<std::uint32_t>(added), kMaxOfferAmount);
    // An entry already at 255 cannot grow, so this reports that nothing was added.
    if (grown == c.offers[i].count) return false;
    c.offers[i].count = grown;
    c.selectedOffer = static_cast<int>(i);
    return true;
  }
  // A slot not yet offered gets a new entry only while there are fewer than 10 entries.
  if (c.offers.size() >= kMaxOfferEntries) return false;
  c.offers.push_back(OfferEntry{static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(added)});
  c.selectedOffer = static_cast<int>(c.offers.size()) - 1;
  return true;
}

bool revalidateOffer(CreationWindowState& c, const std::vector<net::InventoryItem>& inventory) {
  std::vector<OfferEntry> kept;
  bool changed = false;
  for (const OfferEntry& e : c.offers) {
    const net::InventoryItem* item = findInventorySlot(inventory, static_cast<int>(e.slot));
    if (!item) {
      changed = true;
      continue;
    }
    OfferEntry entry = e;
    const std::uint32_t most = static_cast<std::uint32_t>(carriedCount(*item));
    // A count of 0 is raised to 1. A count above what is carried comes down, for example 5 offered
    // of 3 carried becomes 3.
    if (entry.count == 0) entry.count = 1;
    if (entry.count > most) entry.count = most;
    if (entry.count != e.count) changed = true;
    kept.push_back(entry);
  }
  // The offer is left untouched when every entry is still valid.
  if (!changed) return false;
  c.offers = std::move(kept);
  // Keeps the selection on an existing entry, or at 0 when the offer is now empty.
  c.selectedOffer = std::clamp(c.selectedOffer, 0, std::max(static_cast<int>(c.offers.size()) - 1, 0));
  return true;
}

// The rows keep the inventory's order. Each item is checked against every entry of the offer.
std::vector<int> creationPickerItems(const CreationWindowState& c, const std::vector<net::InventoryItem>& inventory) {
  std::vector<int> rows;
  for (const net::InventoryItem& item : inventory) {
    const bool offered = std::any_of(c.offers.begin(), c.offers.end(),
                                     [&](const OfferEntry& e) { return static_cast<int>(e.slot) == item.slot; });
    if (!offered) rows.push_back(item.slot);
  }
  return rows;
}

namespace {

bool isPicked(const CreationWindowState& c, int slot) {
  return std::find(c.picked.begin(), c.picked.end(), slot) != c.picked.end();
}

bool validRow(const std::vector<int>& rows, int row) { return row >= 0 && row < static_cast<int>(rows.size()); }

}  // namespace

// The old pick is cleared first, so an invalid row leaves nothing picked and no anchor.
void pickOnly(CreationWindowState& c, const std::vector<int>& rows, int row) {
  c.picked.clear();
  c.pickAnchor = 0;
  if (!validRow(rows, row)) return;
  c.picked.push_back(rows[static_cast<std::size_t>(row)]);
  c.pickAnchor = rows[static_cast<std::size_t>(row)];
}

// Both ends are clamped into the rows. For example, with 4 rows, a=5 and b=2 become 3 and 2, which
// picks rows 2 and 3. An existing anchor is kept; otherwise the lowest picked row becomes the
// anchor.
void pickRange(CreationWindowState& c, const std::vector<int>& rows, int a, int b) {
  if (rows.empty()) return;
  const int last = static_cast<int>(rows.size()) - 1;
  a = std::clamp(a, 0, last);
  b = std::clamp(b, 0, last);
  const int lo = std::min(a, b);
  const int hi = std::max(a, b);
  c.picked.clear();
  for (int r = lo; r <= hi; ++r) c.picked.push_back(rows[static_cast<std::size_t>(r)]);
  if (c.pickAnchor == 0) c.pickAnchor = rows[static_cast<std::size_t>(lo)];
}

void togglePick(CreationWindowState& c, const std::vector<int>& rows, int row) {
  if (!validRow(rows, row)) return;
  const int slot = rows[static_cast<std::size_t>(row)];
  if (isPicked(c, slot)) {
    c.picked.erase(std::find(c.picked.begin(), c.picked.end(), slot));
  } else {
    c.picked.push_back(slot);
  }
  // The anchor moves to the toggled slot whether it was added or removed.
  c.pickAnchor = slot;
}

// Returns the anchor's row while the anchor's slot is still listed; otherwise returns the picker
// cursor.
int pickerAnchorIndex(const CreationWindowState& c, const std::vector<int>& rows) {
  if (c.pickAnchor != 0) {
    const auto it = std::find(rows.begin(), rows.end(), c.pickAnchor);
    if (it != rows.end()) return static_cast<int>(it - rows.begin());
  }
  return c.pickerCursor;
}

std::vector<net::ItemCreationOffer> creationRecords(const CreationWindowState& c,
                                                    const std::vector<net::InventoryItem>& inventory) {
  std::vector<net::ItemCreationOffer> records;
  for (const OfferEntry& e : c.offers) {
    const net::InventoryItem* item = findInventorySlot(inventory, static_cast<int>(e.slot));
    // A single missing slot yields no records at all, so the request is never built from part of
    // the offer.
    if (!item) return {};
    net::ItemCreationOffer r;
    r.slot = static_cast<std::int32_t>(e.slot);
    // The count fits the byte: 0 is sent as 1, and anything above 255 is sent as 255.
    r.count = static_cast<std::uint8_t>(e.count == 0 ? 1 : std::min<std::uint32_t>(e.count, 255));
    // Both flags are 0 when extraA is nonzero. At most one of them can be 1.
    r.countless = item->extraA == 0 && item->extraB != 0 ? 1 : 0;
    r.placedLast = item->extraA == 0 && item->extraB == 0 ? 1 : 0;
    records.push_back(r);
  }
  return records;
}

// Placement is left alone, so the window reopens where it was.
void clearCreation(CreationWindowState& c) {
  c.open = false;
  c.offers.clear();
  c.picked.clear();
  c.pendingSlots.clear();
  c.amountText.clear();
  c.pickerOpen = false;
  c.amountOpen = false;
  c.pickAnchor = 0;
  c.pickerCursor = 0;
  c.pickerFirstRow = 0;
  c.pickerCursorSeen = -1;
  c.hoverButton = -1;
  c.selectedOffer = 0;
  c.offerFirstRow = 0;
  c.offerSelectionSeen = -1;
  // Stops any drag, so that later motion cannot move or scroll the now closed window.
  endDrags(c);
  c.focus.currentId = kNoFocusId;
}

}  // namespace tavrin::core
