// The exchange window (a trade of items and gold with another player) and
// the item creation window (an offer of inventory items the server turns
// into something new): their state records and the rules that need no
// renderer, so that both can be checked on plain data.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/composite_requests.h"
#include "client/net/session_records.h"
#include "client/render/focus_ring.h"
#include "client/render/texture.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {

inline constexpr int kExchangeWidth = 645;
inline constexpr int kExchangeHeight = 461;
inline constexpr int kExchangeDefaultX = 201;
inline constexpr int kExchangeDefaultY = 104;
// The status line starts at x + kExchangeStatusX and ends at
// y + kExchangeStatusBottom, above the buttons OK, ADD and CANCEL
// (kExchangeButtonW x kExchangeButtonH, the first at x + kExchangeButtonX,
// each next kExchangeButtonStep further right, all at y + kExchangeButtonY):
// its descenders reach a row below the line, and three rows of air stay
// between them and the buttons.
inline constexpr int kExchangeStatusX = 33;
inline constexpr int kExchangeStatusBottom = 410;
inline constexpr int kExchangeButtonX = 206;
inline constexpr int kExchangeButtonStep = 85;
inline constexpr int kExchangeButtonY = 415;
inline constexpr int kExchangeButtonW = 63;
inline constexpr int kExchangeButtonH = 24;
inline constexpr int kCreationWidth = 418;
inline constexpr int kCreationHeight = 385;
inline constexpr int kCreationDefaultX = 315;
inline constexpr int kCreationDefaultY = 142;
inline constexpr std::size_t kMaxOfferEntries = 10;
inline constexpr int kMaxOfferAmount = 255;  // what one offer record carries

struct ExchangeWindowState {
  bool open = false;
  int seenCounter = 0;  // the last GameSession::exchangeCounter taken over
  WindowPlacement placement;
  SDL_Rect windowRect{0, 0, 0, 0};
  std::array<SDL_Rect, 3> buttonRects{};  // OK, ADD, CANCEL
  FocusRing focus;
  int hoveredButton = -1;  // 0..2 main buttons, 3 picker ADD, 4 count OK
  SDL_Rect goldRect{0, 0, 0, 0};
  bool goldEntryOpen = false;
  std::string goldText;  // at most 10 digits
  bool pickerOpen = false;
  int pickerSelected = 0;
  int pickerLastSelected = -1;
  int pickerFirst = 0;
  SDL_Rect pickerRect{0, 0, 0, 0};
  SDL_Rect pickerListRect{0, 0, 0, 0};
  SDL_Rect pickerAddRect{0, 0, 0, 0};
  SDL_Rect pickerTrackRect{0, 0, 0, 0};
  SDL_Rect pickerThumbRect{0, 0, 0, 0};
  bool pickerThumbDragging = false;
  int pickerVisibleRows = 1;
  int pickerRowHeight = 34;
  bool countEntryOpen = false;
  int countSlot = 0;
  std::string countText;  // at most 3 digits
  SDL_Rect countRect{0, 0, 0, 0};
  SDL_Rect countOkRect{0, 0, 0, 0};
  std::array<SDL_Rect, 2> itemListRects{};  // own, partner
  int itemRowHeight = 18;
  Texture* frameTexture = nullptr;
  Texture* pickerTexture = nullptr;
  Texture* amountTexture = nullptr;
  ButtonArt addButtonArt;
  bool artFailed = false;
};

// The open window or its picker's thumb is being dragged.
inline bool dragUnderWay(const ExchangeWindowState& w) {
  return w.open && (w.placement.dragging || w.pickerThumbDragging);
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(ExchangeWindowState& w) { w.placement.dragging = w.pickerThumbDragging = false; }

// One entry of the creation offer.
struct OfferEntry {
  std::uint32_t slot = 0;
  std::uint32_t count = 0;
};

struct CreationWindowState {
  bool open = false;
  std::vector<OfferEntry> offers;  // at most 10, one per slot
  int selectedOffer = 0;
  int offerFirstRow = 0;
  int offerSelectionSeen = -1;
  bool pickerOpen = false;
  int pickerCursor = 0;
  int pickerFirstRow = 0;
  int pickerCursorSeen = -1;
  std::vector<int> picked;  // slots, in choice order
  int pickAnchor = 0;       // 0: none
  std::vector<int> pendingSlots;
  bool amountOpen = false;
  int amountSlot = 0;
  int amountMax = 0;
  std::string amountText;  // at most 3 digits
  int hoverButton = -1;    // 0..3 main, 4..5 picker, 6 prompt OK
  FocusRing focus;
  SDL_Rect windowRect{0, 0, 0, 0};
  SDL_Rect listRect{0, 0, 0, 0};
  std::array<SDL_Rect, 4> buttonRects{};  // ADD, DELETE, OK, CANCEL
  SDL_Rect offerTrack{0, 0, 0, 0};
  SDL_Rect offerThumb{0, 0, 0, 0};
  bool offerThumbDragging = false;
  SDL_Rect pickerRect{0, 0, 0, 0};
  int pickerListX = 0;
  int pickerListY = 0;
  int pickerListW = 0;
  int pickerListH = 0;
  SDL_Rect pickerTrack{0, 0, 0, 0};
  SDL_Rect pickerThumb{0, 0, 0, 0};
  bool pickerThumbDragging = false;
  std::array<SDL_Rect, 2> pickerButtonRects{};  // ADD, CANCEL
  int pickerRowHeight = 34;
  int pickerVisibleRows = 1;
  int offerRowHeight = 30;
  int offerVisibleRows = 1;
  SDL_Rect amountRect{0, 0, 0, 0};
  SDL_Rect amountOkRect{0, 0, 0, 0};
  WindowPlacement placement;  // x, y, placed, dragging, grab offsets
  Texture* frameTexture = nullptr;
  Texture* pickerTexture = nullptr;
  Texture* amountTexture = nullptr;
  ButtonArt addButtonArt;
  ButtonArt deleteButtonArt;
  bool artFailed = false;
};

// The open window or one of its lists' thumbs is being dragged.
inline bool dragUnderWay(const CreationWindowState& c) {
  return c.open && (c.placement.dragging || c.pickerThumbDragging || c.offerThumbDragging);
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(CreationWindowState& c) {
  c.placement.dragging = c.pickerThumbDragging = c.offerThumbDragging = false;
}

// Both windows: the one record the application holds for them.
struct TradeWindowsState {
  ExchangeWindowState exchange;
  CreationWindowState creation;
};

// --- Exchange rules ------------------------------------------------------------
// The count a typed answer sends for a stack of `stackCount` (0: the item
// has no count, or the slot is empty): the digits' value, stopped at 255,
// then no more than the stack and 255. 0 sends nothing.
int exchangeCountToSend(const std::string& countText, std::uint32_t stackCount);
// The gold a typed offer sends: the digits' value, at most the player's gold.
std::uint32_t exchangeGoldToSend(const std::string& goldText, std::uint32_t playerGold);
// Which of the window's actions the exchange's confirmations still allow.
bool exchangeCanConfirm(const net::ExchangeState& e);  // OK, Return
bool exchangeCanChange(const net::ExchangeState& e);   // ADD, Space, G, the gold box
// The status line under the lists; empty when there is none.
std::string exchangeStatusLine(const net::ExchangeState& e);

// --- Creation offer rules -----------------------------------------------------
const net::InventoryItem* findInventorySlot(const std::vector<net::InventoryItem>& inventory, int slot);
// What of a slot is still free to offer: its count (at least 1) less what
// the offer holds of it; 0 for a slot not in the inventory.
int remainingToOffer(const CreationWindowState& c, const std::vector<net::InventoryItem>& inventory, int slot);
// Adds `amount` (1 for 0) of a slot, no more than is left of it and no
// entry above 255; a new slot only while the offer has room. The entry becomes the selection. False when
// nothing was added.
bool addToOffer(CreationWindowState& c, const std::vector<net::InventoryItem>& inventory, int slot, int amount);
// The offer against the current inventory: entries of slots that left go,
// counts above what is carried come down. True when anything changed.
bool revalidateOffer(CreationWindowState& c, const std::vector<net::InventoryItem>& inventory);
// The picker's rows: the inventory's slots not offered yet, in order.
std::vector<int> creationPickerItems(const CreationWindowState& c, const std::vector<net::InventoryItem>& inventory);
void pickOnly(CreationWindowState& c, const std::vector<int>& rows, int row);
void pickRange(CreationWindowState& c, const std::vector<int>& rows, int a, int b);
void togglePick(CreationWindowState& c, const std::vector<int>& rows, int row);
int pickerAnchorIndex(const CreationWindowState& c, const std::vector<int>& rows);
// The request's records; empty when an entry's slot is not carried.
std::vector<net::ItemCreationOffer> creationRecords(const CreationWindowState& c,
                                                    const std::vector<net::InventoryItem>& inventory);
// Back to an empty, closed window (the position is kept).
void clearCreation(CreationWindowState& c);

}  // namespace tavrin::core
