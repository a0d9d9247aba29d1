// The item creation window: an offer of up to ten inventory items, each with
// an amount, put together through the inventory picker and the amount
// prompt and sent as one item creation request.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/text_boxes.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_art_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Builds and drives an item creation window over the session's inventory. It has three layers: an
// offer list of inventory slots with counts, a picker drawn over it for choosing slots, and an
// amount prompt drawn over the picker. Each render records the rectangles, row heights and visible
// row counts that the key and mouse handlers later hit-test, so input matches the last drawn
// frame. Picked slots are queued by addPickedItems and drained by continueAdding, which pauses at
// the amount prompt until confirmAmount resumes it. OK revalidates the offer and sends its records
// through the session.
constexpr Color kDarkText = rgba(28, 18, 4);
constexpr Color kDisabledText = rgba(106, 90, 64);
constexpr Color kPickedText = rgba(255, 244, 214);
constexpr Color kPickedFill = rgba(92, 60, 20, 190);
constexpr Color kCursorFrame = rgba(232, 220, 136, 200);
constexpr Color kSelectedOfferFill = rgba(232, 220, 136);
constexpr Color kPlateFill = rgba(206, 162, 96, 245);
constexpr Color kPlateBorder = rgba(96, 62, 22);
constexpr Color kInnerFill = rgba(176, 134, 74);
constexpr Color kPanelFill = rgba(212, 166, 100, 250);
constexpr Color kPanelBorder = rgba(78, 48, 18);
constexpr Color kButtonFill = rgba(198, 150, 84);
constexpr Color kButtonBorder = rgba(80, 50, 18);
// List heights in pixels; the visible row count is the height divided by the row height, e.g. 218
// / 30 = 7 offer rows at the minimum row height.
constexpr int kOfferListHeight = 218;
constexpr int kPickerListHeight = 328;

// Without a session this returns a static empty vector, so callers can loop over the result
// without a null check.
const std::vector<net::InventoryItem>& inventoryOf(const Application& app) {
  static const std::vector<net::InventoryItem> none;
  return app.session ? app.session->inventory : none;
}

// Runs its loading only once: after the frame texture loads or artFailed is set, later calls
// return at once. The picker and amount textures can still be null on their own, and each drawing
// branch checks its own texture before falling back to a rounded box.
void loadCreationArt(Application& app, CreationWindowState& c) {
  if (c.frameTexture || c.artFailed) return;
  if (!app.textures || !ensureUiArchives(app)) {
    c.artFailed = true;
  } else {
    c.pickerTexture = loadUiFrameTexture(app, "creation_picker", "DLGEXC2.epf", 0, "pal01.pal");
    c.amountTexture = loadUiFrameTexture(app, "creation_amount", "DLGEXC3.epf", 0, "pal01.pal");
    c.frameTexture = loadUiFrameTexture(app, "creation_frame", "MIXITEM.epf", 0, "MIXITEM.pal");
    loadNpcWindowArt(app);
    loadButtonArt(app, c.addButtonArt, "excbtn_add", 144);
    loadButtonArt(app, c.deleteButtonArt, "mixbtn_del", 84);
  }
  if (!c.frameTexture) {
    c.artFailed = true;
    SDL_Log("Milestone 360: MIXITEM.epf missing from bint2.dat - the creation window will be drawn as a plain plate");
  }
}

// Art state 3 is used when lit and enabled, 0 when only enabled, and 2 when disabled. When
// drawButtonArt returns false, the button is drawn as a rounded box with its label vertically
// centred, plus a one-pixel inner frame when lit.
void drawCreationButton(Application& app, const ButtonArt& art, const SDL_Rect& r, bool enabled, bool lit,
                        const char* label, int inset) {
  if (drawButtonArt(app, art, enabled ? (lit ? 3 : 0) : 2, r)) return;
  app.drawRoundedBox(r, 3, kButtonFill, kButtonBorder);
  app.drawText(label, r.x + inset, r.y + (r.h - app.uiFontHeight()) / 2, enabled ? kDarkText : kDisabledText);
  if (lit && enabled) app.renderer->drawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, kPickedText);
}

// Only the first of the split lines is shown; text that splits into no lines gives an empty
// string.
std::string firstLine(const std::string& text) {
  const std::vector<StyledLine> lines = splitLinesBold(text);
  return lines.empty() ? std::string() : lines[0].text;
}

// Resets the cursor and scroll, and sets the last seen cursor to -1 so the next render's
// clampSelectionWindow starts fresh. pickOnly then starts the picks at the first picker row.
void openCreationPicker(Application& app, CreationWindowState& c) {
  c.pickerOpen = true;
  c.pickerCursor = 0;
  c.pickerFirstRow = 0;
  c.pickerCursorSeen = -1;
  pickOnly(c, creationPickerItems(c, inventoryOf(app)), 0);
  app.playSound(408);
}

// Drains pendingSlots front to back. A slot with nothing left to offer is skipped, and a slot with
// exactly one left is added at once. A slot with more opens the amount prompt, capped at
// kMaxOfferAmount, and returns, leaving the rest of the queue for confirmAmount to resume.
// Example: queue {3, 7}, slot 3 has one left and slot 7 has five; slot 3 is added with count 1,
// then the prompt opens for slot 7 with a maximum of min(5, kMaxOfferAmount). An emptied queue
// closes both the prompt and the picker and clears the picks.
void continueAdding(Application& app, CreationWindowState& c) {
  const std::vector<net::InventoryItem>& inventory = inventoryOf(app);
  while (!c.pendingSlots.empty()) {
    const int slot = c.pendingSlots.front();
    // The slot leaves the queue before any prompt opens, so resuming after the prompt never
    // returns to it.
    c.pendingSlots.erase(c.pendingSlots.begin());
    const int left = remainingToOffer(c, inventory, slot);
    if (left <= 0) continue;
    if (left == 1) {
      addToOffer(c, inventory, slot, 1);
      continue;
    }
    c.amountOpen = true;
    c.amountSlot = slot;
    c.amountMax = std::min(left, kMaxOfferAmount);
    c.amountText.clear();
    // Clears the hover so a button lit under the picker does not stay lit once the prompt covers
    // it.
    c.hoverButton = -1;
    app.playSound(408);
    return;
  }
  c.amountOpen = false;
  c.pickerOpen = false;
  c.picked.clear();
  c.pickAnchor = 0;
  app.playSound(408);
}

// Walks the inventory in its own order, so slots are queued in inventory order rather than pick
// order, and picked slots no longer in the inventory are dropped. If nothing is queued, the picker
// stays open.
void addPickedItems(Application& app, CreationWindowState& c) {
  if (!app.session) return;
  c.pendingSlots.clear();
  for (const net::InventoryItem& item : app.session->inventory) {
    if (std::find(c.picked.begin(), c.picked.end(), item.slot) != c.picked.end()) c.pendingSlots.push_back(item.slot);
  }
  if (!c.pendingSlots.empty()) continueAdding(app, c);
}

// Empty text counts as 1. Otherwise parseDigits receives amountMax, but at least 1, as its bound,
// and the result is floored at 1, so typing "0" still adds one item. The prompt is closed before
// continueAdding, which may reopen it for the next queued slot.
void confirmAmount(Application& app, CreationWindowState& c) {
  int amount = 1;
  if (!c.amountText.empty()) {
    amount = static_cast<int>(parseDigits(c.amountText, static_cast<std::uint32_t>(std::max(c.amountMax, 1))));
    amount = std::max(amount, 1);
  }
  c.amountOpen = false;
  c.amountText.clear();
  addToOffer(c, inventoryOf(app), c.amountSlot, amount);
  continueAdding(app, c);
}

// The offer is first revalidated against the current inventory, and nothing is sent if the offer
// or its records come out empty. The window closes only when requestItemCreation returns true; on
// false the offer stays for another try.
void sendCreation(Application& app, CreationWindowState& c) {
  if (!c.open || !app.session) return;
  revalidateOffer(c, app.session->inventory);
  if (c.offers.empty()) return;
  const std::vector<net::ItemCreationOffer> records = creationRecords(c, app.session->inventory);
  if (records.empty()) return;
  if (!app.session->requestItemCreation(records)) return;
  app.playSound(408);
  app.closeCreation();
}

// After erasing, the selection is clamped to the new last entry. Deleting index 2 of three offers
// moves the selection to 1, and deleting the only offer leaves 0 over an empty list.
void deleteSelected(Application& app, CreationWindowState& c) {
  if (c.selectedOffer < 0 || c.selectedOffer >= static_cast<int>(c.offers.size())) return;
  c.offers.erase(c.offers.begin() + c.selectedOffer);
  c.selectedOffer = std::clamp(c.selectedOffer, 0, std::max(static_cast<int>(c.offers.size()) - 1, 0));
  app.playSound(408);
}

// Ids 0 to 3 are the main ADD, DELETE, OK and CANCEL, 4 and 5 are the picker's ADD and CANCEL, and
// 6 is the amount prompt's OK. hoverButton and the focus rings use the same ids. The actions that
// change layers clear focus so the new layer starts unfocused.
void pressCreationButton(Application& app, CreationWindowState& c, int id) {
  switch (id) {
    case 0:
      openCreationPicker(app, c);
      c.focus.currentId = kNoFocusId;
      return;
    case 1:
      deleteSelected(app, c);
      return;
    case 2:
      if (!c.offers.empty()) sendCreation(app, c);
      return;
    case 3:
      app.closeCreation();
      app.playSound(408);
      return;
    case 4:
      addPickedItems(app, c);
      c.focus.currentId = kNoFocusId;
      return;
    case 5:
      c.pickerOpen = false;
      c.focus.currentId = kNoFocusId;
      app.playSound(408);
      return;
    case 6:
      confirmAmount(app, c);
      c.focus.currentId = kNoFocusId;
      return;
    default:
      return;
  }
}

// The picker's cursor moved to `cursor`: with Shift the range from the
// anchor is picked, else the cursor's row alone.
void movePickerCursor(CreationWindowState& c, const std::vector<int>& rows, int cursor, bool shift) {
  c.pickerCursor = cursor;
  if (shift) {
    pickRange(c, rows, pickerAnchorIndex(c, rows), cursor);
  } else {
    pickOnly(c, rows, cursor);
  }
}

// Maps a y position to a row index, with the row height floored at 1 against division by zero.
// Example: first 2, top 100, y 165, row height 30 gives 2 + 65 / 30 = 4. Callers must bounds-check
// the result against the row count.
int rowAt(int first, int top, int y, int rowHeight) { return first + (y - top) / std::max(rowHeight, 1); }

}  // namespace

// Opens only when not already open and the session is connected. clearCreation runs before open is
// set, so no offer or layer carries over from an earlier use.
void Application::openCreation() {
  CreationWindowState& c = trade->creation;
  if (c.open || !session || !session->connected) return;
  clearCreation(c);
  c.open = true;
  playSound(408);
}

void Application::closeCreation() {
  CreationWindowState& c = trade->creation;
  if (!c.open) return;
  clearCreation(c);
}

// Besides drawing, this stores the layout the input handlers depend on. The offer is revalidated
// against the inventory each frame, so entries whose items have left are gone before rows are
// counted.
void Application::renderCreation() {
  CreationWindowState& c = trade->creation;
  if (!c.open || !session || !renderer) return;
  loadCreationArt(*this, c);
  const std::vector<net::InventoryItem>& inventory = session->inventory;
  revalidateOffer(c, inventory);

  placeWindow(c.placement, kCreationWidth, kCreationHeight, kCreationDefaultX, kCreationDefaultY);
  c.windowRect = c.placement.rect;
  const int x = c.windowRect.x;
  const int y = c.windowRect.y;
  if (c.frameTexture) {
    renderer->drawScaled(*c.frameTexture, x, y, kCreationWidth, kCreationHeight);
  } else {
    drawRoundedBox(c.windowRect, 6, kPlateFill, kPlateBorder);
    drawRoundedBox(SDL_Rect{x + 37, y + 70, 311, 235}, 3, kInnerFill, kPlateBorder);
  }
  const int h = std::max(uiLineHeight(), 1);
  const int fontHeight = uiFontHeight();

  // The offer list.
  const int entries = static_cast<int>(c.offers.size());
  // Rows are at least 30 pixels high and grow with the UI line height.
  c.offerRowHeight = std::max(30, h + 1);
  c.listRect = SDL_Rect{x + 53, y + 85, 245, kOfferListHeight};
  c.offerVisibleRows = std::max(1, kOfferListHeight / c.offerRowHeight);
  c.selectedOffer = std::clamp(c.selectedOffer, 0, std::max(entries - 1, 0));
  // Receives last frame's first row and the selection seen then. Storing this frame's selection
  // afterwards gives the next call its comparison point.
  const ListWindow lw = clampSelectionWindow(ListWindow{c.offerFirstRow, c.offerSelectionSeen}, c.selectedOffer,
                                             c.offerVisibleRows, entries);
  c.offerFirstRow = lw.first;
  c.offerSelectionSeen = c.selectedOffer;
  // At the minimum row height the icon box is 26 and the label starts at x + 105. With taller rows
  // both follow h, matching the switch in the label's x position below.
  const int iconBox = h + 1 < 30 ? 26 : h - 3;
  for (int r = c.offerFirstRow; r < entries && r < c.offerFirstRow + c.offerVisibleRows; ++r) {
    const OfferEntry& e = c.offers[static_cast<std::size_t>(r)];
    const int top = c.listRect.y + (r - c.offerFirstRow) * c.offerRowHeight;
    if (r == c.selectedOffer) {
      // The highlight height is clipped at the list's bottom edge and never drops below 1 pixel.
      renderer->fillRect(x + 53, top, 245,
                         std::max(std::min(c.offerRowHeight, kOfferListHeight - (top - c.listRect.y)), 1),
                         kSelectedOfferFill);
    }
    const net::InventoryItem* item = findInventorySlot(inventory, static_cast<int>(e.slot));
    // An entry whose slot is not found keeps its highlight but gets no icon or label.
    if (!item) continue;
    drawFittedIcon(*this, item->icon, item->colour, x + 74, iconBox, top, c.offerRowHeight);
    std::string label = firstLine(item->text.empty() ? item->name : item->text);
    // Counts above one are shown after the name, e.g. "Potion (3)".
    if (e.count > 1) label += " (" + std::to_string(e.count) + ")";
    drawText(label, h + 1 >= 30 ? x + h + 76 : x + 105, top + (c.offerRowHeight - fontHeight) / 2, kDarkText);
  }
  // The scrollbar is drawn only when the offers overflow. Otherwise its rects are zeroed, so the
  // mouse handler's track width test fails and any thumb drag ends.
  if (entries > c.offerVisibleRows) {
    drawWindowScrollbar(*this, SDL_Rect{x + 304, y + 85, 37, kOfferListHeight}, entries, c.offerVisibleRows,
                        c.offerFirstRow, 4, 5, c.offerTrack, c.offerThumb);
  } else {
    c.offerTrack = c.offerThumb = SDL_Rect{0, 0, 0, 0};
    c.offerThumbDragging = false;
  }

  // ADD, DELETE, OK, CANCEL.
  const bool enabled[4] = {true, entries > 0, entries > 0, true};
  const char* labels[4] = {"ADD", "DELETE", "OK", "CANCEL"};
  const ButtonArt* arts[4] = {&c.addButtonArt, &c.deleteButtonArt, &windowArt->npcButtonArt[0], &windowArt->npcButtonArt[1]};
  // The main buttons light up only when neither the picker nor the prompt covers them.
  const bool onTop = !c.pickerOpen && !c.amountOpen;
  for (int i = 0; i < 4; ++i) {
    SDL_Rect& r = c.buttonRects[static_cast<std::size_t>(i)];
    r = SDL_Rect{x + 50 + 85 * i, y + 343, 63, 24};
    const bool lit = onTop && (c.hoverButton == i || (focusOnButton(c.focus) && c.focus.currentId == i));
    drawCreationButton(*this, *arts[i], r, enabled[i], lit, labels[i], 6);
  }

  // The picker.
  const std::vector<int> rows = creationPickerItems(c, inventory);
  const int rowCount = static_cast<int>(rows.size());
  if (c.pickerOpen) {
    // The picker sits 18 pixels above the window, which is why creationDrawnAt tests its rect
    // separately.
    c.pickerRect = SDL_Rect{x + 38, y - 18, 342, 422};
    const SDL_Rect& p = c.pickerRect;
    if (c.pickerTexture) {
      renderer->drawScaled(*c.pickerTexture, p.x, p.y, p.w, p.h);
    } else {
      drawRoundedBox(p, 6, kPanelFill, kPanelBorder);
    }
    c.pickerListX = p.x + 25;
    c.pickerListY = p.y + 22;
    c.pickerListW = 257;
    c.pickerListH = kPickerListHeight;
    c.pickerRowHeight = std::max(34, h + 4);
    c.pickerVisibleRows = std::max(1, kPickerListHeight / c.pickerRowHeight);
    // The cursor is clamped into the current rows and set to 0 when there are none.
    c.pickerCursor = rowCount == 0 ? 0 : std::clamp(c.pickerCursor, 0, rowCount - 1);
    const ListWindow pw = clampSelectionWindow(ListWindow{c.pickerFirstRow, c.pickerCursorSeen}, c.pickerCursor,
                                               c.pickerVisibleRows, rowCount);
    c.pickerFirstRow = pw.first;
    c.pickerCursorSeen = c.pickerCursor;
    const int box = h + 4 < 34 ? 30 : h;
    for (int r = c.pickerFirstRow; r < rowCount && r < c.pickerFirstRow + c.pickerVisibleRows; ++r) {
      const int slot = rows[static_cast<std::size_t>(r)];
      const int top = c.pickerListY + (r - c.pickerFirstRow) * c.pickerRowHeight;
      const int drawnH = std::max(std::min(c.pickerRowHeight, kPickerListHeight - (top - c.pickerListY)), 1);
      const bool picked = std::find(c.picked.begin(), c.picked.end(), slot) != c.picked.end();
      if (picked) renderer->fillRect(c.pickerListX, top, 257, drawnH, kPickedFill);
      if (r == c.pickerCursor) {
        renderer->fillRect(c.pickerListX, top, 257, 1, kCursorFrame);
        renderer->fillRect(c.pickerListX, top + drawnH - 1, 257, 1, kCursorFrame);
        renderer->fillRect(c.pickerListX, top, 1, drawnH, kCursorFrame);
        // The right edge of the cursor frame at p.x + 281 is pickerListX + 256, the last column of
        // the 257-wide row.
        renderer->fillRect(p.x + 281, top, 1, drawnH, kCursorFrame);
      }
      const net::InventoryItem* item = findInventorySlot(inventory, slot);
      if (!item) continue;
      drawFittedIcon(*this, item->icon, item->colour, c.pickerListX + 2, box, top, c.pickerRowHeight);
      // The picker prefers the item's name and falls back to its text, while the offer list and
      // prompt prefer text first.
      drawText(firstLine(item->name.empty() ? item->text : item->name), c.pickerListX + box + 8,
               top + (c.pickerRowHeight - fontHeight) / 2, picked ? kPickedText : kDarkText);
    }
    const bool pickerOnTop = !c.amountOpen;
    for (int i = 0; i < 2; ++i) {
      SDL_Rect& r = c.pickerButtonRects[static_cast<std::size_t>(i)];
      r = SDL_Rect{p.x + 97 + 85 * i, p.y + 360, 63, 24};
      // The picker's ADD is enabled only with something picked; its CANCEL is always enabled.
      const bool en = i == 1 || !c.picked.empty();
      const bool lit =
          pickerOnTop && (c.hoverButton == 4 + i || (focusOnButton(c.focus) && c.focus.currentId == 4 + i));
      drawCreationButton(*this, i == 0 ? c.addButtonArt : windowArt->npcButtonArt[1], r, en, lit, i == 0 ? "ADD" : "CANCEL", 10);
    }
    if (rowCount > c.pickerVisibleRows) {
      drawWindowScrollbar(*this, SDL_Rect{p.x + 287, p.y + 22, 31, kPickerListHeight}, rowCount, c.pickerVisibleRows,
                          c.pickerFirstRow, 4, 5, c.pickerTrack, c.pickerThumb);
    } else {
      c.pickerTrack = c.pickerThumb = SDL_Rect{0, 0, 0, 0};
      c.pickerThumbDragging = false;
    }
  } else {
    // While the picker is closed its rects and list bounds are zeroed, so no hit test can match a
    // stale area.
    c.pickerRect = c.pickerTrack = c.pickerThumb = SDL_Rect{0, 0, 0, 0};
    c.pickerButtonRects = {};
    c.pickerListX = c.pickerListY = c.pickerListW = c.pickerListH = 0;
  }

  // The amount prompt.
  if (c.amountOpen) {
    c.amountRect = SDL_Rect{x + 38, y + 78, 342, 228};
    const SDL_Rect& a = c.amountRect;
    if (c.amountTexture) {
      renderer->drawScaled(*c.amountTexture, a.x, a.y, a.w, a.h);
    } else {
      drawRoundedBox(a, 6, kPanelFill, kPanelBorder);
    }
    std::string question = "How many?";
    if (const net::InventoryItem* item = findInventorySlot(inventory, c.amountSlot)) {
      question = "How many " + firstLine(item->text.empty() ? item->name : item->text) + "?";
    }
    // The question ends with the allowed range, e.g. "  (1-20)" when amountMax is 20.
    question += "  (1-" + std::to_string(c.amountMax) + ")";
    drawText(question, a.x + 31, a.y + 70 + (30 - fontHeight) / 2, kDarkText);
    // The trailing underscore is the caret after the typed digits.
    drawText(c.amountText + "_", a.x + 39, a.y + 130 + (31 - fontHeight) / 2, kDarkText);
    c.amountOkRect = SDL_Rect{a.x + 139, a.y + 170, 63, 24};
    const bool lit = c.hoverButton == 6 || (focusOnButton(c.focus) && c.focus.currentId == 6);
    drawCreationButton(*this, windowArt->npcButtonArt[0], c.amountOkRect, true, lit, "OK", 20);
  } else {
    c.amountRect = c.amountOkRect = SDL_Rect{0, 0, 0, 0};
  }

  // The focus ring is rebuilt each frame for whichever layer is on top. The prompt has two
  // entries, the second being OK (6). The picker has ADD (4), enabled only with picks, and CANCEL
  // (5). The main layer has the four buttons with their enabled flags. dropStaleFocus runs after
  // the ring is rebuilt.
  FocusRing& f = c.focus;
  if (c.amountOpen) {
    f.count = 2;
    f.entries[0] = FocusEntry{1, 0, 1};
    f.entries[1] = FocusEntry{0, 6, 1};
  } else if (c.pickerOpen) {
    f.count = 2;
    f.entries[0] = FocusEntry{0, 4, static_cast<std::uint8_t>(!c.picked.empty())};
    f.entries[1] = FocusEntry{0, 5, 1};
  } else {
    f.count = 4;
    for (int i = 0; i < 4; ++i)
      f.entries[static_cast<std::size_t>(i)] = FocusEntry{0, static_cast<std::uint8_t>(i), enabled[i]};
  }
  dropStaleFocus(f);
}

bool Application::handleCreationKey(const SDL_Event& event) {
  CreationWindowState& c = trade->creation;
  if (!c.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  const Uint16 mod = event.key.keysym.mod;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  if (k == SDL_SCANCODE_I && shift && !ctrl && (mod & KMOD_ALT) == 0) {
    closeCreation();
    playSound(408);
    return true;
  }
  if (k == SDL_SCANCODE_TAB) {
    cycleFocus(c.focus, shift);
    return true;
  }
  if (k == SDL_SCANCODE_ESCAPE && focusOnButton(c.focus)) {
    c.focus.currentId = kNoFocusId;
    return true;
  }
  if ((isReturnKey(k) || k == SDL_SCANCODE_SPACE) && focusOnButton(c.focus)) {
    pressCreationButton(*this, c, c.focus.currentId);
    return true;
  }
  if (c.amountOpen) {
    if (k == SDL_SCANCODE_ESCAPE) {
      c.amountOpen = false;
      c.amountText.clear();
      c.pendingSlots.clear();
    } else if (!editDigitText(c.amountText, k, 3) && isReturnKey(k)) {
      confirmAmount(*this, c);
    }
    return true;
  }
  const int entries = static_cast<int>(c.offers.size());
  if (!c.pickerOpen) {
    if (k == SDL_SCANCODE_ESCAPE) {
      closeCreation();
      playSound(408);
    } else if (k == SDL_SCANCODE_SPACE) {
      openCreationPicker(*this, c);
    } else if (entries > 0 && isArrowKey(k)) {
      // Arrow keys step the offer selection, but only when at least one offer exists.
      c.selectedOffer = stepListSelection(c.selectedOffer, arrowStep(k), entries);
      playSound(408);
    } else if (entries > 0 && (k == SDL_SCANCODE_DELETE || k == SDL_SCANCODE_BACKSPACE)) {
      deleteSelected(*this, c);
    } else if (entries > 0 && isReturnKey(k)) {
      sendCreation(*this, c);
    }
    return true;
  }
  // Picker rows are recomputed from the live inventory, so the cursor indexes the same list the
  // render drew.
  const std::vector<int> rows = creationPickerItems(c, inventoryOf(*this));
  const int count = static_cast<int>(rows.size());
  if (k == SDL_SCANCODE_ESCAPE) {
    c.pickerOpen = false;
    playSound(408);
    return true;
  }
  // With no rows, every key but Escape is swallowed.
  if (count == 0) return true;
  if (isArrowKey(k)) {
    const int moved = c.pickerCursor + arrowStep(k);
    // Plain arrows wrap around. With 5 rows, a step of -1 from row 0 gives ((-1 % 5) + 5) % 5 = 4.
    // Shift arrows clamp at the ends, so a range never wraps.
    movePickerCursor(c, rows, shift ? std::clamp(moved, 0, count - 1) : (moved % count + count) % count, shift);
    playSound(408);
  } else if (k == SDL_SCANCODE_PAGEUP || k == SDL_SCANCODE_PAGEDOWN) {
    // A page is the number of visible rows, at least 1, and the cursor is clamped to the list.
    const int page = std::max(1, c.pickerVisibleRows);
    movePickerCursor(c, rows, std::clamp(c.pickerCursor + (k == SDL_SCANCODE_PAGEUP ? -page : page), 0, count - 1),
                     shift);
  } else if (k == SDL_SCANCODE_A && ctrl) {
    // Ctrl+A picks every row.
    c.picked = rows;
    playSound(408);
  } else if (k == SDL_SCANCODE_SPACE) {
    togglePick(c, rows, c.pickerCursor);
    playSound(408);
  } else if (isReturnKey(k)) {
    addPickedItems(*this, c);
  }
  return true;
}

// Returns true when the window consumes the event. The rows are computed up front for the picker's
// hit tests and thumb mapping.
bool Application::handleCreationMouse(const SDL_Event& event) {
  CreationWindowState& c = trade->creation;
  if (!c.open) return false;
  const std::vector<int> rows = creationPickerItems(c, inventoryOf(*this));
  const int rowCount = static_cast<int>(rows.size());
  const int entries = static_cast<int>(c.offers.size());
  switch (event.type) {
    case SDL_MOUSEWHEEL:
      // The wheel does nothing while the prompt is open. A positive wheel.y lowers the first row,
      // scrolling up.
      if (c.amountOpen) return true;
      if (c.pickerOpen) {
        c.pickerFirstRow = clampFirstRow(c.pickerFirstRow - event.wheel.y, rowCount, c.pickerVisibleRows);
      } else {
        c.offerFirstRow = clampFirstRow(c.offerFirstRow - event.wheel.y, entries, c.offerVisibleRows);
      }
      return true;
    case SDL_MOUSEMOTION: {
      const int px = event.motion.x;
      const int py = event.motion.y;
      // The hover is recomputed against the top layer's buttons only.
      c.hoverButton = -1;
      if (c.amountOpen) {
        if (pointInRect(c.amountOkRect, px, py)) c.hoverButton = 6;
      } else if (c.pickerOpen) {
        for (int i = 0; i < 2; ++i) {
          if (pointInRect(c.pickerButtonRects[static_cast<std::size_t>(i)], px, py)) c.hoverButton = 4 + i;
        }
      } else {
        for (int i = 0; i < 4; ++i) {
          if (pointInRect(c.buttonRects[static_cast<std::size_t>(i)], px, py)) c.hoverButton = i;
        }
      }
      // A thumb drag takes precedence over a window drag while the button is held.
      if (c.pickerThumbDragging) {
        c.pickerFirstRow = thumbDragToRow(c.pickerTrack, c.pickerThumb, py, rowCount, c.pickerVisibleRows);
        return true;
      }
      if (c.offerThumbDragging) {
        c.offerFirstRow = thumbDragToRow(c.offerTrack, c.offerThumb, py, entries, c.offerVisibleRows);
        return true;
      }
      if (dragWindow(c.placement, px, py)) return true;
      return pointInRect(c.windowRect, px, py);
    }
    case SDL_MOUSEBUTTONUP: {
      // Releasing the button ends both thumb drags, and the release is consumed if any drag was
      // under way.
      const bool thumb = c.pickerThumbDragging || c.offerThumbDragging;
      c.pickerThumbDragging = false;
      c.offerThumbDragging = false;
      if (endWindowDrag(c.placement) || thumb) return true;
      return pointInRect(c.windowRect, event.button.x, event.button.y);
    }
    case SDL_MOUSEBUTTONDOWN: {
      const int px = event.button.x;
      const int py = event.button.y;
      const bool left = event.button.button == SDL_BUTTON_LEFT;
      // The prompt is modal: every press is consumed, and only a left click on OK acts.
      if (c.amountOpen) {
        if (left && pointInRect(c.amountOkRect, px, py)) confirmAmount(*this, c);
        return true;
      }
      if (c.pickerOpen) {
        if (!left) return true;
        const SDL_Rect list{c.pickerListX, c.pickerListY, c.pickerListW, c.pickerListH};
        if (pointInRect(c.pickerButtonRects[0], px, py)) {
          addPickedItems(*this, c);
          c.focus.currentId = kNoFocusId;
        } else if (pointInRect(c.pickerButtonRects[1], px, py)) {
          pressCreationButton(*this, c, 5);
        } else if (c.pickerTrack.w > 0 && pointInRect(c.pickerTrack, px, py)) {
          c.pickerThumbDragging = true;
          c.pickerFirstRow = thumbDragToRow(c.pickerTrack, c.pickerThumb, py, rowCount, c.pickerVisibleRows);
        } else if (!pointInRect(list, px, py)) {
          // A click inside the picker frame but off the list and buttons does nothing; a click
          // outside the frame closes the picker.
          if (!pointInRect(c.pickerRect, px, py)) c.pickerOpen = false;
        } else {
          const int row = rowAt(c.pickerFirstRow, c.pickerListY, py, c.pickerRowHeight);
          if (row >= 0 && row < rowCount && session) {
            // The modifier state is read from SDL_GetModState at click time. Shift picks the range
            // from the anchor, Ctrl toggles the row, and a plain click picks that row alone,
            // adding the picks at once on a double click.
            const Uint16 mod = SDL_GetModState();
            c.pickerCursor = row;
            if ((mod & KMOD_SHIFT) != 0) {
              pickRange(c, rows, pickerAnchorIndex(c, rows), row);
            } else if ((mod & KMOD_CTRL) != 0) {
              togglePick(c, rows, row);
            } else {
              pickOnly(c, rows, row);
              if (event.button.clicks >= 2) addPickedItems(*this, c);
            }
            playSound(408);
          }
        }
        return true;
      }
      // Clicks outside the window are not consumed, so they reach the handlers behind it.
      if (!pointInRect(c.windowRect, px, py)) return false;
      if (!left) return true;
      for (int i = 0; i < 4; ++i) {
        if (pointInRect(c.buttonRects[static_cast<std::size_t>(i)], px, py)) {
          // DELETE and OK are ignored with no offers, matching their disabled drawing.
          if (i == 0 || i == 3 || entries > 0) pressCreationButton(*this, c, i);
          return true;
        }
      }
      if (c.offerTrack.w > 0 && pointInRect(c.offerTrack, px, py)) {
        c.offerThumbDragging = true;
        c.offerFirstRow = thumbDragToRow(c.offerTrack, c.offerThumb, py, entries, c.offerVisibleRows);
        return true;
      }
      if (pointInRect(c.listRect, px, py)) {
        const int row = rowAt(c.offerFirstRow, c.listRect.y, py, c.offerRowHeight);
        if (row >= 0 && row < entries) {
          c.selectedOffer = row;
          playSound(408);
        }
        return true;
      }
      // A left press on any other part of the window starts a window drag.
      beginWindowDrag(c.placement, px, py);
      return true;
    }
    default:
      return false;
  }
}

bool Application::creationDragUnderWay() const { return dragUnderWay(trade->creation); }

void Application::endCreationDrags() { endDrags(trade->creation); }

// The picker and prompt count as drawn only while open, and the picker reaches above the window
// rect.
bool Application::creationDrawnAt(int x, int y) const {
  const CreationWindowState& c = trade->creation;
  return c.open && (pointInRect(c.windowRect, x, y) || (c.pickerOpen && pointInRect(c.pickerRect, x, y)) ||
                    (c.amountOpen && pointInRect(c.amountRect, x, y)));
}

}  // namespace tavrin::core
