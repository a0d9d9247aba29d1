// The exchange window: both sides' names, offered items and gold, the
// confirmations, the inventory picker behind ADD, the count prompt the
// server asks for and the gold box; every change goes to the server as an
// exchange request and comes back in the session's exchange record.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/renderer.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/text_boxes.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_art_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Shows and drives a two-sided exchange window whose contents come from session->exchange. The
// window keeps only local state: open layers, typed text, scroll, hover and focus. Every change
// goes out through session calls for items, counts, gold, confirm and cancel. updateExchangeWindow
// acts only when session->exchangeCounter moves: it opens the window when an exchange turns
// active, opens the count prompt when the session asks for a count, and closes the window with a
// notice when the exchange ends. Input goes to the count prompt first, then the picker, the gold
// box and the main buttons.
constexpr Color kSecondText = 0xff102a3eu;
constexpr Color kGoldEntryFill = 0xbe96ceecu;
constexpr int kListTop = 126;
constexpr int kListWidth = 255;
constexpr int kListHeight = 228;
constexpr int kPickerListHeight = 328;
// These per-side positions, 0 for the player and 1 for the partner, are in a unit that columnX
// scales to pixels.
constexpr int kNameX[2] = {24, 235};
constexpr int kNumberX[2] = {69, 281};
constexpr int kListX[2] = {23, 234};
constexpr int kGoldX[2] = {67, 278};

// Scales by 23/16 with integer division, then adds the window's x. kListX[1] = 234 gives 5382 / 16
// = 336, and kListX[0] = 23 gives 33, matching the plain inner plates at x + 336 and x + 33.
int columnX(int v, int windowX) { return v * 23 / 16 + windowX; }

// Every send is guarded by an active exchange with a nonzero partner id; partnerOf is used only
// after this check or behind a session test.
bool hasPartner(const net::GameSession* s) { return s && s->exchange.active && s->exchange.partnerId != 0; }

std::int32_t partnerOf(const net::GameSession& s) { return static_cast<std::int32_t>(s.exchange.partnerId); }

// Closes all three layers and ends drags, but leaves any typed text in place.
void closeEntries(ExchangeWindowState& w) {
  w.pickerOpen = false;
  w.countEntryOpen = false;
  w.goldEntryOpen = false;
  endDrags(w);
}

// Also clears the session's ask flags; otherwise updateExchangeWindow would reopen the prompt at
// the next counter change while askCount stayed set.
void closeCountEntry(ExchangeWindowState& w, net::GameSession* s) {
  w.countEntryOpen = false;
  w.countText.clear();
  if (s) {
    s->exchange.askCount = false;
    s->exchange.askSlot = 0;
  }
}

// Loads only once, as the creation window does, falling back to a plain plate when the frame
// texture is missing.
void loadExchangeArt(Application& app, ExchangeWindowState& w) {
  if (w.frameTexture || w.artFailed) return;
  if (!app.textures || !ensureUiArchives(app)) {
    w.artFailed = true;
  } else {
    w.pickerTexture = loadUiFrameTexture(app, "exchange_picker", "DLGEXC2.epf", 0, "pal01.pal");
    w.amountTexture = loadUiFrameTexture(app, "exchange_amount", "DLGEXC3.epf", 0, "pal01.pal");
    w.frameTexture = loadUiFrameTexture(app, "exchange_frame", "DLGEXC1.epf", 0, "DLGEXC1.PAL");
    loadNpcWindowArt(app);
    loadButtonArt(app, w.addButtonArt, "excbtn_add", 144);
  }
  if (!w.frameTexture) {
    w.artFailed = true;
    SDL_Log("Milestone 310: DLGEXC1.epf missing from bint1.dat - the exchange window will be drawn as a plain plate");
  }
}

// When the art cannot be drawn, a plain labelled button is drawn instead, and the lit inner frame
// appears only on an enabled button.
void drawWindowButton(Application& app, const ButtonArt& art, const SDL_Rect& r, bool enabled, bool highlighted,
                      const char* label, int inset) {
  if (drawButtonArt(app, art, buttonArtState(!enabled, highlighted && enabled), r)) return;
  drawPlainButton(app, r, label, inset);
  if (highlighted && enabled) app.renderer->drawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, 0xffd6f4ffu);
}

// Opening the picker closes the gold box and clears focus. The last selected index of -1 lets the
// next render's clampSelectionWindow start fresh.
void openPicker(Application& app, ExchangeWindowState& w) {
  w.pickerOpen = true;
  w.pickerSelected = 0;
  w.pickerFirst = 0;
  w.pickerLastSelected = -1;
  w.goldEntryOpen = false;
  w.focus.currentId = kNoFocusId;
  app.playSound(408);
}

void openGoldEntry(Application& app, ExchangeWindowState& w) {
  w.goldEntryOpen = true;
  w.goldText.clear();
  app.playSound(408);
}

// Sends the typed gold when there is some; the entry closes.
void sendGold(Application& app, ExchangeWindowState& w) {
  w.goldEntryOpen = false;
  if (w.goldText.empty() || !app.session) return;
  // exchangeGoldToSend derives the amount from the typed text and the player's current gold. The
  // text is cleared even when there is no partner to send to.
  const std::uint32_t amount = exchangeGoldToSend(w.goldText, app.session->statusValues.gold);
  w.goldText.clear();
  if (hasPartner(app.session.get())) app.session->exchangeAddGold(partnerOf(*app.session), amount);
}

// The picker closes only when exchangeAddItem returns true, so after a failed send it stays open
// with its selection.
void addItem(Application& app, ExchangeWindowState& w, int slot) {
  if (!hasPartner(app.session.get())) return;
  if (!app.session->exchangeAddItem(partnerOf(*app.session), slot)) return;
  w.pickerOpen = false;
  app.playSound(408);
}

// The stack size is the count of the item in the asked slot, or 0 if the slot is not found, and
// exchangeCountToSend combines it with the typed text. The prompt closes, clearing the ask flags,
// before anything is sent. Counts of 0 or below send nothing.
void confirmCount(Application& app, ExchangeWindowState& w) {
  if (!w.countEntryOpen) return;
  std::uint32_t stack = 0;
  if (app.session) {
    if (const net::InventoryItem* item = findInventorySlot(app.session->inventory, w.countSlot)) stack = item->count;
  }
  const int count = exchangeCountToSend(w.countText, stack);
  const int slot = w.countSlot;
  closeCountEntry(w, app.session.get());
  if (count > 0 && hasPartner(app.session.get())) {
    app.session->exchangeAddItemCount(partnerOf(*app.session), slot, count);
    app.playSound(408);
  }
}

// Ids are 0 OK, 1 ADD, 2 CANCEL, 3 picker ADD and 4 count OK, the same ids used by hover and
// focus. OK and ADD check the exchange state only when a session exists.
void pressButton(Application& app, ExchangeWindowState& w, int action) {
  net::GameSession* s = app.session.get();
  switch (action) {
    case 0:
      if (s && !exchangeCanConfirm(s->exchange)) return;
      // Typed gold still in the box is sent before the confirmation, so the confirmation covers
      // it.
      if (w.goldEntryOpen) sendGold(app, w);
      if (s) s->exchangeConfirm(partnerOf(*s));
      app.playSound(408);
      return;
    case 1:
      if (s && !exchangeCanChange(s->exchange)) return;
      openPicker(app, w);
      return;
    case 2:
      app.closeExchange(true);
      app.playSound(408);
      return;
    case 3:
      // pickerSelected is an index into the inventory vector, not a slot number, so it is turned
      // into that item's slot here.
      if (s && w.pickerSelected >= 0 && w.pickerSelected < static_cast<int>(s->inventory.size())) {
        addItem(app, w, s->inventory[static_cast<std::size_t>(w.pickerSelected)].slot);
      }
      return;
    case 4:
      confirmCount(app, w);
      return;
    default:
      return;
  }
}

}  // namespace

// Does nothing until exchangeCounter differs from the counter last seen. When the exchange turns
// active on a closed window, the creation window is closed, the layers, text, scroll and hover are
// reset, and the placement is marked unpositioned.
void Application::updateExchangeWindow() {
  if (!session) return;
  ExchangeWindowState& w = trade->exchange;
  if (session->exchangeCounter == w.seenCounter) return;
  w.seenCounter = session->exchangeCounter;
  const net::ExchangeState& e = session->exchange;
  if (e.active) {
    if (!w.open) {
      closeCreation();
      w.open = true;
      w.focus.currentId = kNoFocusId;
      closeEntries(w);
      w.countText.clear();
      w.goldText.clear();
      w.pickerSelected = 0;
      w.pickerFirst = 0;
      w.pickerLastSelected = -1;
      w.hoveredButton = -1;
      w.placement.positioned = false;
      playSound(408);
    }
    // The count prompt closes the picker; typed gold stays in its box.
    if (e.askCount && !w.countEntryOpen) {
      w.countEntryOpen = true;
      w.countSlot = e.askSlot;
      w.countText.clear();
      w.pickerOpen = false;
    }
    return;
  }
  // An ended exchange closes the window. A non-empty message is queued as a notice, and the notice
  // box opens only if none is already showing.
  if (!w.open) return;
  w.open = false;
  closeEntries(w);
  w.pickerAddRect = SDL_Rect{0, 0, 0, 0};
  w.countOkRect = SDL_Rect{0, 0, 0, 0};
  if (!e.message.empty()) {
    confirmations->noticeQueue.push_back(e.message);
    if (!confirmations->noticeBoxOpen) showNextNotice();
  }
}

// Closes both trade windows locally without sending a cancel.
void Application::resetTradeWindows() {
  ExchangeWindowState& w = trade->exchange;
  w.open = false;
  closeEntries(w);
  w.goldText.clear();
  w.countText.clear();
  clearCreation(trade->creation);
}

// The cancel is sent only when asked for and a partner exists. Resetting the session's exchange
// and bumping the counter while copying it into seenCounter means updateExchangeWindow sees no
// change, so it neither reopens the window nor queues a notice.
void Application::closeExchange(bool sendCancel) {
  ExchangeWindowState& w = trade->exchange;
  if (sendCancel && hasPartner(session.get())) session->exchangeCancel(partnerOf(*session));
  w.open = false;
  closeEntries(w);
  w.goldText.clear();
  if (session) {
    session->exchange.reset();
    ++session->exchangeCounter;
    w.seenCounter = session->exchangeCounter;
  }
}

void Application::renderExchange() {
  ExchangeWindowState& w = trade->exchange;
  if (!w.open || !session || !renderer) return;
  loadExchangeArt(*this, w);
  const net::ExchangeState& e = session->exchange;

  placeWindow(w.placement, kExchangeWidth, kExchangeHeight, kExchangeDefaultX, kExchangeDefaultY);
  w.windowRect = w.placement.rect;
  const int x = w.windowRect.x;
  const int y = w.windowRect.y;
  if (w.frameTexture) {
    renderer->drawScaled(*w.frameTexture, x, y, kExchangeWidth, kExchangeHeight);
  } else {
    drawPlainPlate(*this, w.windowRect);
    drawPlainInnerPlate(*this, SDL_Rect{x + 33, y + kListTop, kListWidth, kListHeight});
    drawPlainInnerPlate(*this, SDL_Rect{x + 336, y + kListTop, kListWidth, kListHeight});
  }
  const int lineHeight = std::max(uiLineHeight(), 1);
  const int fontHeight = uiFontHeight();
  // Rows are at least 18 pixels high. The icon is 16 at that minimum and lineHeight - 1 above it,
  // and the text x follows the same switch.
  w.itemRowHeight = std::max(lineHeight + 1, 18);
  const int visibleRows = std::max(kListHeight / w.itemRowHeight, 1);
  const int iconSize = lineHeight + 1 < 18 ? 16 : lineHeight - 1;

  std::string ownName = session->ownName;
  // The player's name gets the status page's tag text in parentheses when there is one.
  if (session->statusPage.valid && !session->statusPage.tagText.empty()) {
    ownName += "(" + session->statusPage.tagText + ")";
  }
  const std::string names[2] = {ownName, e.partnerName};
  const std::string numbers[2] = {std::to_string(session->statusValues.level), std::to_string(e.partnerLevel)};
  const std::vector<net::ExchangeItem>* items[2] = {&e.ownItems, &e.partnerItems};
  for (int c = 0; c < 2; ++c) {
    drawText(names[c], columnX(kNameX[c], x) + 5, y + 67 + (28 - fontHeight) / 2, kWindowText);
    drawText(numbers[c], columnX(kNumberX[c], x) + 5, y + 100 + (22 - fontHeight) / 2, kWindowText);
    const int listX = columnX(kListX[c], x);
    w.itemListRects[static_cast<std::size_t>(c)] = SDL_Rect{listX, y + kListTop, kListWidth, kListHeight};
    // Only the first visible rows of each side are drawn, and these lists have no scrolling; at
    // 18-pixel rows that is 228 / 18 = 12 items.
    const int shown = std::min(static_cast<int>(items[c]->size()), visibleRows);
    for (int i = 0; i < shown; ++i) {
      const net::ExchangeItem& item = (*items[c])[static_cast<std::size_t>(i)];
      const int top = y + kListTop + i * w.itemRowHeight;
      drawFittedIcon(*this, item.icon, item.colour, listX + 1, iconSize, top, w.itemRowHeight);
      // Items with a negative icon get no icon space, and their text starts 4 pixels in.
      const int textX = item.icon >= 0 ? (lineHeight + 1 >= 18 ? listX + lineHeight + 3 : listX + 20) : listX + 4;
      drawText(item.name, textX, top + (w.itemRowHeight - fontHeight) / 2, kWindowText);
    }
  }

  // Gold: the own box takes typed digits.
  w.goldRect = SDL_Rect{columnX(kGoldX[0], x), y + 361, 192, 30};
  std::string ownGold;
  // While the gold box is open, the player's side shows the typed digits and a caret on a filled
  // box instead of the session's gold value.
  if (w.goldEntryOpen) {
    renderer->fillRect(w.goldRect.x, w.goldRect.y, w.goldRect.w, w.goldRect.h, kGoldEntryFill);
    ownGold = w.goldText + "_";
  } else {
    ownGold = formatThousandsComma(e.ownGold);
  }
  const std::string partnerGold = formatThousandsComma(e.partnerGold);
  const int goldY = y + 361 + (30 - fontHeight) / 2;
  // Both gold amounts are right-aligned to 187 pixels past their column start.
  drawText(ownGold, columnX(kGoldX[0], x) + 187 - measureUiText(ownGold), goldY, kWindowText);
  drawText(partnerGold, columnX(kGoldX[1], x) + 187 - measureUiText(partnerGold), goldY, kSecondText);

  // OK, ADD, CANCEL.
  const bool enabled[3] = {exchangeCanConfirm(e), exchangeCanChange(e), true};
  const char* labels[3] = {"OK", "ADD", "CANCEL"};
  const ButtonArt* arts[3] = {&windowArt->npcButtonArt[0], &w.addButtonArt, &windowArt->npcButtonArt[1]};
  for (int j = 0; j < 3; ++j) {
    SDL_Rect& r = w.buttonRects[static_cast<std::size_t>(j)];
    r = SDL_Rect{x + kExchangeButtonX + kExchangeButtonStep * j, y + kExchangeButtonY, kExchangeButtonW,
                 kExchangeButtonH};
    const bool focused = focusOnButton(w.focus) && w.focus.currentId == j;
    drawWindowButton(*this, *arts[j], r, enabled[j], w.hoveredButton == j || focused, labels[j], 8);
  }
  const std::string status = exchangeStatusLine(e);
  if (!status.empty()) drawText(status, x + kExchangeStatusX, y + kExchangeStatusBottom - lineHeight, kWindowText);

  // The picker over the player's inventory.
  const std::vector<net::InventoryItem>& inventory = session->inventory;
  // Picker rows are the inventory in vector order, with no filtering.
  const int count = static_cast<int>(inventory.size());
  if (w.pickerOpen) {
    w.pickerRect = SDL_Rect{x + 151, y + 19, 342, 422};
    const SDL_Rect& p = w.pickerRect;
    if (w.pickerTexture) {
      renderer->drawScaled(*w.pickerTexture, p.x, p.y, p.w, p.h);
    } else {
      drawRoundedBox(p, 6, 0xfa64a6d4u, 0xff12304eu);
    }
    w.pickerListRect = SDL_Rect{p.x + 25, p.y + 22, 257, kPickerListHeight};
    w.pickerRowHeight = std::max(lineHeight + 4, 34);
    w.pickerVisibleRows = std::max(kPickerListHeight / w.pickerRowHeight, 1);
    w.pickerSelected = count == 0 ? 0 : std::clamp(w.pickerSelected, 0, count - 1);
    const ListWindow lw = clampSelectionWindow(ListWindow{w.pickerFirst, w.pickerLastSelected}, w.pickerSelected,
                                               w.pickerVisibleRows, count);
    w.pickerFirst = lw.first;
    w.pickerLastSelected = lw.selected;
    const int rowIcon = lineHeight + 4 >= 34 ? lineHeight : 30;
    const int listX = w.pickerListRect.x;
    const int listY = w.pickerListRect.y;
    for (int r = w.pickerFirst; r < count && r < w.pickerFirst + w.pickerVisibleRows; ++r) {
      const net::InventoryItem& item = inventory[static_cast<std::size_t>(r)];
      const int top = listY + (r - w.pickerFirst) * w.pickerRowHeight;
      const bool selected = r == w.pickerSelected;
      if (selected) {
        // The selected row's fill is clipped at the list's bottom edge and is never less than 1
        // pixel high.
        renderer->fillRect(listX, top, 257, std::max(std::min(kPickerListHeight - (top - listY), w.pickerRowHeight), 1),
                           kSelectedRowFill);
      }
      drawFittedIcon(*this, item.icon, item.colour, listX + 2, rowIcon, top, w.pickerRowHeight);
      const std::vector<StyledLine> name = splitLinesBold(item.name.empty() ? item.text : item.name);
      if (!name.empty()) {
        drawStyledWindowText(*this, name[0].text, name[0].bold, listX + rowIcon + 8,
                             top + (w.pickerRowHeight - fontHeight) / 2, selected ? kSelectedRowText : kWindowText);
      }
    }
    w.pickerAddRect = SDL_Rect{p.x + 139, p.y + 360, 63, 24};
    const bool focusedAdd = focusOnButton(w.focus) && w.focus.currentId == 3;
    drawWindowButton(*this, w.addButtonArt, w.pickerAddRect, count > 0, w.hoveredButton == 3 || focusedAdd, "ADD", 14);
    if (count > w.pickerVisibleRows) {
      drawWindowScrollbar(*this, SDL_Rect{p.x + 287, p.y + 22, 31, kPickerListHeight}, count, w.pickerVisibleRows,
                          w.pickerFirst, 5, 4, w.pickerTrackRect, w.pickerThumbRect);
    } else {
      w.pickerTrackRect = w.pickerThumbRect = SDL_Rect{0, 0, 0, 0};
      w.pickerThumbDragging = false;
    }
  } else {
    w.pickerRect = w.pickerListRect = w.pickerAddRect = SDL_Rect{0, 0, 0, 0};
    w.pickerTrackRect = w.pickerThumbRect = SDL_Rect{0, 0, 0, 0};
  }

  // The count prompt the server asked for.
  if (w.countEntryOpen) {
    w.countRect = SDL_Rect{x + 151, y + 116, 342, 228};
    const SDL_Rect& c = w.countRect;
    if (w.amountTexture) {
      renderer->drawScaled(*w.amountTexture, c.x, c.y, c.w, c.h);
    } else {
      drawRoundedBox(c, 6, 0xfa64a6d4u, 0xff12304eu);
    }
    std::string label = "How many?";
    if (const net::InventoryItem* item = findInventorySlot(inventory, w.countSlot)) {
      const std::string& name = item->name.empty() ? item->text : item->name;
      if (!name.empty()) label = "How many " + name + "?";
    }
    drawText(label, c.x + 31, c.y + 70 + (30 - fontHeight) / 2, kWindowText);
    drawText(w.countText + "_", c.x + 39, c.y + 130 + (31 - fontHeight) / 2, kWindowText);
    w.countOkRect = SDL_Rect{c.x + 139, c.y + 170, 63, 24};
    const bool focusedOk = focusOnButton(w.focus) && w.focus.currentId == 4;
    const bool lit = w.hoveredButton == 4 || focusedOk;
    // The count OK button tries the NPC art with state 3 or 0 first, and only falls back to
    // drawWindowButton with a default ButtonArt when that fails.
    if (!drawButtonArt(*this, windowArt->npcButtonArt[0], lit ? 3 : 0, w.countOkRect)) {
      drawWindowButton(*this, ButtonArt{}, w.countOkRect, true, lit, "OK", 20);
    }
  } else {
    w.countRect = w.countOkRect = SDL_Rect{0, 0, 0, 0};
  }

  // The focus ring of the layer on top.
  FocusRing& f = w.focus;
  // The count prompt's ring has two entries, the second being OK (4). The picker's ring holds only
  // its ADD (3), enabled with a non-empty inventory. The main ring holds the three buttons; the
  // gold box has no ring of its own.
  if (w.countEntryOpen) {
    f.count = 2;
    f.entries[0] = FocusEntry{1, 0, 1};
    f.entries[1] = FocusEntry{0, 4, 1};
  } else if (!w.pickerOpen) {
    f.count = 3;
    for (int j = 0; j < 3; ++j)
      f.entries[static_cast<std::size_t>(j)] = FocusEntry{0, static_cast<std::uint8_t>(j), enabled[j]};
  } else {
    f.count = 1;
    f.entries[0] = FocusEntry{0, 3, static_cast<std::uint8_t>(count > 0)};
  }
  dropStaleFocus(f);
}

// Escape over a focused button clears focus first, then Tab cycles and Return or Space press the
// focused button. After that the count prompt, picker, gold box and main layer are tried in that
// order. Every key-down is consumed while the window is open.
bool Application::handleExchangeKey(const SDL_Event& event) {
  ExchangeWindowState& w = trade->exchange;
  if (!w.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  net::GameSession* s = session.get();
  if (k == SDL_SCANCODE_ESCAPE && focusOnButton(w.focus)) {
    w.focus.currentId = kNoFocusId;
    return true;
  }
  if (k == SDL_SCANCODE_TAB) {
    cycleFocus(w.focus, (event.key.keysym.mod & KMOD_SHIFT) != 0);
    return true;
  }
  if ((isReturnKey(k) || k == SDL_SCANCODE_SPACE) && focusOnButton(w.focus)) {
    pressButton(*this, w, w.focus.currentId);
    return true;
  }
  if (w.countEntryOpen) {
    // Count digits are capped at 3 and gold digits at 10, and Return acts only when the editor did
    // not consume the key.
    if (editDigitText(w.countText, k, 3)) return true;
    if (isReturnKey(k)) {
      confirmCount(*this, w);
    } else if (k == SDL_SCANCODE_ESCAPE) {
      closeCountEntry(w, s);
      w.focus.currentId = kNoFocusId;
    }
    return true;
  }
  if (w.pickerOpen) {
    const int count = s ? static_cast<int>(s->inventory.size()) : 0;
    if (k == SDL_SCANCODE_ESCAPE) {
      w.pickerOpen = false;
      w.focus.currentId = kNoFocusId;
      playSound(408);
    } else if (count > 0 && isArrowKey(k)) {
      w.pickerSelected = stepListSelection(w.pickerSelected, arrowStep(k), count);
      playSound(408);
    } else if (count > 0 && (k == SDL_SCANCODE_PAGEUP || k == SDL_SCANCODE_PAGEDOWN)) {
      const int page = std::max(w.pickerVisibleRows, 1);
      w.pickerSelected = std::clamp(w.pickerSelected + (k == SDL_SCANCODE_PAGEUP ? -page : page), 0, count - 1);
    } else if (count > 0 && isReturnKey(k)) {
      // Return in the picker presses the picker's ADD for the selected row.
      pressButton(*this, w, 3);
    }
    return true;
  }
  if (w.goldEntryOpen) {
    if (editDigitText(w.goldText, k, 10)) return true;
    if (isReturnKey(k)) {
      sendGold(*this, w);
    } else if (k == SDL_SCANCODE_ESCAPE) {
      w.goldEntryOpen = false;
      w.goldText.clear();
    }
    return true;
  }
  // Without a session, changing is treated as allowed.
  const bool canChange = !s || exchangeCanChange(s->exchange);
  if (k == SDL_SCANCODE_ESCAPE) {
    // Escape in the main layer closes the exchange and sends a cancel.
    closeExchange(true);
  } else if (k == SDL_SCANCODE_G) {
    if (canChange) openGoldEntry(*this, w);
  } else if (isReturnKey(k)) {
    if (s && exchangeCanConfirm(s->exchange)) {
      s->exchangeConfirm(partnerOf(*s));
      playSound(408);
    }
  } else if (k == SDL_SCANCODE_SPACE) {
    if (canChange) openPicker(*this, w);
  }
  return true;
}

bool Application::handleExchangeMouse(const SDL_Event& event) {
  ExchangeWindowState& w = trade->exchange;
  if (!w.open) return false;
  const int count = session ? static_cast<int>(session->inventory.size()) : 0;
  switch (event.type) {
    case SDL_MOUSEWHEEL: {
      if (w.pickerOpen) {
        w.pickerFirst = clampFirstRow(w.pickerFirst - event.wheel.y, count, std::max(w.pickerVisibleRows, 1));
        return true;
      }
      // Over the main window the wheel does nothing, but it is consumed when the application's
      // stored mouse position is inside the window.
      return pointInRect(w.windowRect, mouseX, mouseY);
    }
    case SDL_MOUSEMOTION: {
      const int px = event.motion.x;
      const int py = event.motion.y;
      w.hoveredButton = -1;
      if (w.countEntryOpen) {
        if (pointInRect(w.countOkRect, px, py)) w.hoveredButton = 4;
      } else if (w.pickerOpen) {
        if (pointInRect(w.pickerAddRect, px, py)) w.hoveredButton = 3;
      } else {
        for (int j = 0; j < 3; ++j) {
          if (pointInRect(w.buttonRects[static_cast<std::size_t>(j)], px, py)) w.hoveredButton = j;
        }
      }
      // A thumb drag takes precedence over a window drag.
      if (w.pickerThumbDragging) {
        w.pickerFirst = thumbDragToRow(w.pickerTrackRect, w.pickerThumbRect, py, count, w.pickerVisibleRows);
        return true;
      }
      if (dragWindow(w.placement, px, py)) return true;
      return pointInRect(w.windowRect, px, py);
    }
    case SDL_MOUSEBUTTONUP: {
      const bool thumb = w.pickerThumbDragging;
      w.pickerThumbDragging = false;
      if (endWindowDrag(w.placement) || thumb) return true;
      return pointInRect(w.windowRect, event.button.x, event.button.y);
    }
    case SDL_MOUSEBUTTONDOWN: {
      const int px = event.button.x;
      const int py = event.button.y;
      const bool left = event.button.button == SDL_BUTTON_LEFT;
      if (w.countEntryOpen) {
        if (left && pointInRect(w.countOkRect, px, py)) confirmCount(*this, w);
        return true;
      }
      if (w.pickerOpen) {
        if (!left) return true;
        if (pointInRect(w.pickerAddRect, px, py)) {
          pressButton(*this, w, 3);
        } else if (w.pickerTrackRect.w > 0 && pointInRect(w.pickerTrackRect, px, py)) {
          w.pickerThumbDragging = true;
          w.pickerFirst = thumbDragToRow(w.pickerTrackRect, w.pickerThumbRect, py, count, w.pickerVisibleRows);
        } else if (pointInRect(w.pickerListRect, px, py)) {
          // Turns y into a row index, as rowAt does in the creation window; row height 34 with the
          // list top at 200 and y 275 gives pickerFirst + 2.
          const int row = w.pickerFirst + (py - w.pickerListRect.y) / std::max(w.pickerRowHeight, 1);
          if (row >= 0 && row < count) {
            w.pickerSelected = row;
            playSound(408);
            if (event.button.clicks >= 2) pressButton(*this, w, 3);
          }
        } else if (!pointInRect(w.pickerRect, px, py)) {
          w.pickerOpen = false;
        }
        return true;
      }
      // Clicks outside the window are not consumed, so they reach the handlers behind it.
      if (!pointInRect(w.windowRect, px, py)) return false;
      if (!left) return true;
      for (int j = 0; j < 3; ++j) {
        if (pointInRect(w.buttonRects[static_cast<std::size_t>(j)], px, py)) {
          // pressButton applies the confirm and change checks itself, so disabled OK and ADD
          // buttons do nothing.
          pressButton(*this, w, j);
          return true;
        }
      }
      if (pointInRect(w.goldRect, px, py)) {
        // The gold box answers as the G key does: nothing opens once the
        // confirmations have locked the offer.
        if (!session || exchangeCanChange(session->exchange)) openGoldEntry(*this, w);
        return true;
      }
      beginWindowDrag(w.placement, px, py);
      return true;
    }
    default:
      return false;
  }
}

bool Application::exchangeDragUnderWay() const { return dragUnderWay(trade->exchange); }

void Application::endExchangeDrags() { endDrags(trade->exchange); }

bool Application::exchangeDrawnAt(int x, int y) const {
  const ExchangeWindowState& w = trade->exchange;
  return w.open && (pointInRect(w.windowRect, x, y) || (w.pickerOpen && pointInRect(w.pickerRect, x, y)) ||
                    (w.countEntryOpen && pointInRect(w.countRect, x, y)));
}

// A single entry pairs the session's exchangeCounter with this window's seenCounter, marked
// CopyAtReset::TakeOver. The array is static, so the returned span stays valid.
std::span<const CounterCopy> Application::exchangeCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"exchangeCounter", &net::GameSession::exchangeCounter, "the exchange window",
       [](Application& a) -> int& { return a.trade->exchange.seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
