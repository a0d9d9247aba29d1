// The merchant window: goods to buy or the player's slots to sell, chosen
// with the keys or the mouse and sent back to the merchant.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/render/draw_geometry.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/shop_window.h"
#include "client/windows/text_boxes.h"
#include "client/windows/window_art_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr Color kShopText = 0xff04121cu;
constexpr Color kShopPrice = 0xff102a3eu;
// Offsets of the goods list from the window's top-left corner; kListWidth is also the width of the
// selected-row fill.
constexpr int kListX = 26;
constexpr int kListY = 148;
constexpr int kListWidth = 396;

// Only an index into goods counts, so a selection of -1 (what renderShop leaves when goods is
// empty) is rejected here.
bool validRow(const ShopState& s, int row) { return row >= 0 && row < static_cast<int>(s.goods.size()); }

// The portrait drawn whole into a 71 x 116 box, scaled down to fit.
void drawShopPortrait(Application& app, Texture& texture, int x, int y) {
  // Art that fits is drawn at its own size and centred. Larger art is first fitted to the width,
  // then to the height if still too tall: 142 x 116 becomes 71 x 58, drawn 29 pixels below the box
  // top; 50 x 200 gives 71 x 284, so it falls to 29 x 116.
  int w = texture.width();
  int h = texture.height();
  if (w > 71 || h > 116) {
    const int ow = w;
    const int oh = h;
    w = 71;
    h = oh * 71 / std::max(ow, 1);
    if (h > 116) {
      h = 116;
      w = ow * 116 / std::max(oh, 1);
    }
  }
  // Very flat or thin art can round to zero, for instance 400 x 2 gives a height of 2 * 71 / 400 =
  // 0, so both sides are held at one pixel.
  w = std::max(w, 1);
  h = std::max(h, 1);
  app.renderer->drawScaled(texture, x + 36 + (71 - w) / 2, y + 17 + (116 - h) / 2, w, h);
}

}  // namespace

// Returns a default ShopRow for an invalid index. In buy mode every field comes from the goods
// entry. In sell mode the entry only names an inventory slot, so the row is filled from the
// session inventory item in that slot, or stays "Slot N" when no session or no item matches.
ShopRow Application::shopRow(int index) const {
  ShopRow row;
  if (!validRow(*shop, index)) return row;
  const ShopGoods& g = shop->goods[static_cast<std::size_t>(index)];
  if (shop->mode != kShopSell) {
    row.icon = g.icon;
    row.colour = g.colour;
    row.name = g.name;
    row.description = g.description;
    return row;
  }
  row.name = "Slot " + std::to_string(g.slot);
  if (session) {
    for (const net::InventoryItem& item : session->inventory) {
      if (item.slot != g.slot) continue;
      // An item with an empty name shows its text instead.
      row.name = item.name.empty() ? item.text : item.name;
      row.icon = item.icon;
      row.colour = item.colour;
      row.count = item.count;
      break;
    }
  }
  return row;
}

// Besides drawing, this lays out listRect, rowHeight, visibleRows, trackRect, thumbRect and
// buttonRects, which the key and mouse handlers use, so input always works on the geometry of the
// last drawn frame.
void Application::renderShop() {
  ShopState& s = *shop;
  if (!s.open || !session || !renderer) return;
  // The frame is loaded once; artFailed stops a retry every frame when the archives or the frame
  // cannot be loaded.
  if (!s.frameTexture && !s.artFailed) {
    if (ensureUiArchives(*this)) s.frameTexture = ::tavrin::core::loadUiFrameTexture(*this, "shop_frame", "DLGMERC3.epf", 0, "pal01.pal");
    if (!s.frameTexture) s.artFailed = true;
  }
  loadNpcWindowArt(*this);

  placeWindow(s.placement, kShopWidth, kShopHeight, kShopDefaultX, kShopDefaultY);
  s.windowRect = s.placement.rect;
  const int x = s.windowRect.x;
  const int y = s.windowRect.y;
  if (s.frameTexture) {
    renderer->drawScaled(*s.frameTexture, x, y, kShopWidth, kShopHeight);
  } else {
    drawPlainPlate(*this, s.windowRect);
    drawPlainInnerPlate(*this, SDL_Rect{x + 22, y + 143, 404, 182});
    drawPlainInnerPlate(*this, SDL_Rect{x + 22, y + 332, 404, 26});
  }
  // Held at one or more because it divides the title height and feeds the row height.
  const int lineHeight = std::max(uiLineHeight(), 1);
  const resource::Font* font = preferredUiFont();

  if (Texture* portrait = npcPortraitTexture(*this, s.portraitKind, s.portraitSprite, s.portraitColour, s.npcId)) {
    drawShopPortrait(*this, *portrait, x, y);
  } else if (!s.frameTexture) {
    renderer->drawRect(x + 36, y + 17, 71, 116, kPlainPlateBorder);
  }

  // The title wraps at 344 pixels times the UI scale and shows only the lines that fit 114 pixels,
  // e.g. 7 lines at a line height of 16.
  const std::vector<StyledLine> title = wrapStyledParagraphs(font, s.title, 344 * std::max(uiScale, 1));
  const int titleLines = std::max(114 / lineHeight, 1);
  for (int i = 0; i < titleLines && i < static_cast<int>(title.size()); ++i) {
    const StyledLine& line = title[static_cast<std::size_t>(i)];
    drawStyledWindowText(*this, line.text, line.bold, x + 117, y + 23 + i * lineHeight, kShopText);
  }

  // The list.
  const int count = static_cast<int>(s.goods.size());
  s.listRect = SDL_Rect{x + kListX, y + kListY, kListWidth, kShopListHeight};
  s.rowHeight = shopRowHeight(lineHeight);
  s.visibleRows = std::max(kShopListHeight / s.rowHeight, 1);
  // The goods can change between frames, so the first row and the selection are pulled back into
  // range; with no goods the selection becomes -1.
  s.firstRow = clampFirstRow(s.firstRow, count, s.visibleRows);
  if (s.selected >= count) s.selected = count - 1;
  const int iconSize = shopIconSize(lineHeight);
  for (int r = s.firstRow; r < count && r < s.firstRow + s.visibleRows; ++r) {
    const int top = s.listRect.y + (r - s.firstRow) * s.rowHeight;
    const bool selected = r == s.selected;
    if (selected) {
      // The fill is cut at the list bottom so a partly visible last row does not spill past the
      // box.
      renderer->fillRect(s.listRect.x, top, kListWidth,
                         std::max(std::min(kShopListHeight - (top - s.listRect.y), s.rowHeight), 1), kSelectedRowFill);
    }
    const ShopRow row = shopRow(r);
    // Only non-negative icon ids are looked up.
    if (row.icon >= 0) {
      if (ItemIcon* icon = getItemIcon(row.icon, row.colour); icon && icon->texture) {
        int w = icon->texture->width();
        int h = icon->texture->height();
        // Oversized icons shrink by one factor for both sides, e.g. 32 x 24 into a 16-pixel cell
        // gives f = 0.5 and 16 x 12, centred in the row.
        if (w > iconSize || h > iconSize) {
          const double f = std::min(static_cast<double>(iconSize) / std::max(w, 1), static_cast<double>(iconSize) / std::max(h, 1));
          w = std::max(1, static_cast<int>(w * f));
          h = std::max(1, static_cast<int>(h * f));
        }
        renderer->drawScaled(*icon->texture, x + 28 + (iconSize - w) / 2, top + (s.rowHeight - h) / 2, w, h);
      }
    }
    // Only the first line of a multi-line name fits the row.
    const std::vector<StyledLine> name = splitLinesBold(row.name);
    if (!name.empty()) {
      drawStyledWindowText(*this, name[0].text, name[0].bold, x + iconSize + 34,
                           top + (s.rowHeight - uiFontHeight()) / 2, selected ? kSelectedRowText : kShopText);
    }
    // The right column shows the price in buy mode; in sell mode it shows the stack count, and
    // only for stacks of two or more. It is right-aligned to x + 416.
    std::string right;
    if (s.mode != kShopSell) {
      right = std::to_string(s.goods[static_cast<std::size_t>(r)].price);
    } else if (row.count >= 2) {
      right = std::to_string(row.count);
    }
    if (!right.empty()) {
      drawText(right, x + 416 - measureUiText(right), top + (s.rowHeight - uiFontHeight()) / 2,
               selected ? kSelectedRowText : kShopPrice);
    }
  }

  // The scrollbar only appears when rows overflow; otherwise its rects are zeroed so clicks cannot
  // hit a stale track, and any thumb drag stops.
  if (s.visibleRows < count) {
    drawWindowScrollbar(*this, SDL_Rect{x + 434, y + 148, 19, kShopListHeight}, count, s.visibleRows, s.firstRow, 7, 6,
                        s.trackRect, s.thumbRect);
  } else {
    s.trackRect = SDL_Rect{0, 0, 0, 0};
    s.thumbRect = SDL_Rect{0, 0, 0, 0};
    s.thumbDragging = false;
  }

  // The detail line of the selected row.
  if (validRow(s, s.selected)) {
    const ShopRow row = shopRow(s.selected);
    // Buy mode prefers the description and falls back to the name; sell mode always shows the
    // name.
    const std::string& detail = (s.mode != kShopSell && !row.description.empty()) ? row.description : row.name;
    const std::vector<StyledLine> lines = splitLinesBold(detail);
    const int ty = y + 332 + (28 - uiFontHeight()) / 2;
    if (!lines.empty()) drawStyledWindowText(*this, lines[0].text, lines[0].bold, x + 33, ty, kShopText);
    if (s.mode != kShopSell) {
      const std::string price = std::to_string(s.goods[static_cast<std::size_t>(s.selected)].price);
      drawText(price, x + 417 - measureUiText(price), ty, kShopText);
    }
  }

  // OK and CANCEL.
  s.buttonRects[0] = SDL_Rect{x + 164, y + 375, 63, 24};
  s.buttonRects[1] = SDL_Rect{x + 249, y + 375, 63, 24};
  // OK can only be used while a real row is selected; CANCEL always can.
  s.buttonEnabled[0] = validRow(s, s.selected);
  s.buttonEnabled[1] = true;
  const char* labels[2] = {"OK", "CANCEL"};
  const int artKinds[2] = {0, 1};
  for (int j = 0; j < 2; ++j) {
    const bool focused = focusOnButton(s.focus) && s.focus.currentId == j;
    const bool highlighted = s.buttonEnabled[static_cast<std::size_t>(j)] && (s.hoveredButton == j || focused);
    const SDL_Rect& r = s.buttonRects[static_cast<std::size_t>(j)];
    // Button art is used when it draws; otherwise a plain button gets a light outline when
    // highlighted.
    if (drawButtonArt(*this, windowArt->npcButtonArt[static_cast<std::size_t>(artKinds[j])],
                      buttonArtState(!s.buttonEnabled[static_cast<std::size_t>(j)], highlighted), r)) {
      continue;
    }
    drawPlainButton(*this, r, labels[j], 12);
    if (highlighted) renderer->drawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, 0xffd6f4ffu);
  }

  // The focus ring is rebuilt every frame from the two buttons, with OK's entry enabled only as
  // the button is, then focus on an entry that no longer fits is dropped.
  s.focus.count = 2;
  s.focus.entries[0] = FocusEntry{0, 0, static_cast<std::uint8_t>(s.buttonEnabled[0])};
  s.focus.entries[1] = FocusEntry{0, 1, 1};
  dropStaleFocus(s.focus);
}

// While the window is open every key press is consumed, even keys it does nothing with.
bool Application::handleShopKey(const SDL_Event& event) {
  ShopState& s = *shop;
  if (!s.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  if (k == SDL_SCANCODE_ESCAPE) {
    // A first Escape only takes focus off a button; Escape with no button focused cancels the
    // shop.
    if (focusOnButton(s.focus)) {
      s.focus.currentId = kNoFocusId;
    } else {
      answerShop(false);
    }
    return true;
  }
  if (k == SDL_SCANCODE_TAB) {
    cycleFocus(s.focus, (event.key.keysym.mod & KMOD_SHIFT) != 0);
    return true;
  }
  // The id is checked below 2 before it indexes buttonEnabled; a focused button answers by its id,
  // 0 being OK.
  if ((isReturnKey(k) || k == SDL_SCANCODE_SPACE) && focusOnButton(s.focus) && s.focus.currentId < 2 &&
      s.buttonEnabled[s.focus.currentId]) {
    answerShop(s.focus.currentId == 0);
    return true;
  }
  // Return confirms without button focus; answerShop ignores it when nothing valid is selected.
  if (isReturnKey(k)) {
    answerShop(true);
    return true;
  }
  const int count = static_cast<int>(s.goods.size());
  if (count > 0) {
    if (isArrowKey(k)) {
      stepShopSelection(s, arrowStep(k));
      playSound(408);
    } else if (k == SDL_SCANCODE_PAGEUP || k == SDL_SCANCODE_PAGEDOWN) {
      // Paging moves the view by one screen of rows but leaves the selection where it was.
      const int page = std::max(s.visibleRows, 1);
      s.firstRow = clampFirstRow(s.firstRow + (k == SDL_SCANCODE_PAGEUP ? -page : page), count, s.visibleRows);
    }
  }
  return true;
}

// Returns true when the event belongs to the shop, so other windows only see what it leaves.
bool Application::handleShopMouse(const SDL_Event& event) {
  ShopState& s = *shop;
  if (!s.open) return false;
  const int count = static_cast<int>(s.goods.size());
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const int px = event.motion.x;
      const int py = event.motion.y;
      s.hoveredButton = -1;
      for (int j = 0; j < 2; ++j) {
        if (s.buttonEnabled[static_cast<std::size_t>(j)] && pointInRect(s.buttonRects[static_cast<std::size_t>(j)], px, py)) {
          s.hoveredButton = j;
        }
      }
      // A thumb drag takes the motion before any window drag.
      if (s.thumbDragging) {
        s.firstRow = thumbDragToRow(s.trackRect, s.thumbRect, py, count, s.visibleRows);
        return true;
      }
      if (dragWindow(s.placement, px, py)) return true;
      return pointInRect(s.windowRect, px, py);
    }
    case SDL_MOUSEBUTTONDOWN: {
      const int px = event.button.x;
      const int py = event.button.y;
      // Clicks outside the window go to others; non-left clicks inside are swallowed.
      if (!pointInRect(s.windowRect, px, py)) return false;
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      if (pointInRect(s.buttonRects[0], px, py)) {
        if (s.buttonEnabled[0]) answerShop(true);
        return true;
      }
      if (pointInRect(s.buttonRects[1], px, py)) {
        answerShop(false);
        return true;
      }
      // A press anywhere on the track starts a thumb drag and jumps the view to the pointer.
      if (s.trackRect.w > 0 && pointInRect(s.trackRect, px, py)) {
        s.thumbDragging = true;
        s.firstRow = thumbDragToRow(s.trackRect, s.thumbRect, py, count, s.visibleRows);
        return true;
      }
      if (pointInRect(s.listRect, px, py)) {
        // The clicked row comes from the pointer's distance below the list top in whole rows, plus
        // the first shown row; a double click on a row also confirms it.
        const int row = s.firstRow + (py - s.listRect.y) / std::max(s.rowHeight, 1);
        if (validRow(s, row)) {
          s.selected = row;
          playSound(408);
          if (event.button.clicks >= 2) answerShop(true);
        }
        return true;
      }
      // Any other press inside the window starts moving it.
      beginWindowDrag(s.placement, px, py);
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      const bool thumb = s.thumbDragging;
      s.thumbDragging = false;
      // The release is kept if it ended a window drag or a thumb drag.
      if (endWindowDrag(s.placement) || thumb) return true;
      return pointInRect(s.windowRect, event.button.x, event.button.y);
    }
    case SDL_MOUSEWHEEL:
      // A positive wheel value scrolls up. The wheel is taken wherever the pointer is.
      s.firstRow = clampFirstRow(s.firstRow - event.wheel.y, count, std::max(s.visibleRows, 1));
      return true;
    default:
      return false;
  }
}

// Confirming with no valid selection does nothing and the window stays open. Cancel closes the
// dialog; buying sends the goods name as dialog input; selling picks the option numbered by the
// goods slot.
void Application::answerShop(bool confirm) {
  ShopState& s = *shop;
  if (confirm && !validRow(s, s.selected)) return;
  s.open = false;
  endDrags(s);
  s.hoveredButton = -1;
  playSound(408);
  if (!session) return;
  if (!confirm) {
    session->closeDialog();
  } else if (s.mode != kShopSell) {
    session->sendDialogInput(s.goods[static_cast<std::size_t>(s.selected)].name);
  } else {
    session->selectDialogOption(s.goods[static_cast<std::size_t>(s.selected)].slot);
  }
}

bool Application::shopDragUnderWay() const { return dragUnderWay(*shop); }

void Application::endShopDrags() { endDrags(*shop); }

bool Application::shopDrawnAt(int x, int y) const { return shop->open && pointInRect(shop->windowRect, x, y); }

// Pairs the session's menuCounter with the shop's seenCounter, taken over at reset.
std::span<const CounterCopy> Application::shopCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"menuCounter", &net::GameSession::menuCounter, "the merchant window",
       [](Application& a) -> int& { return a.shop->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
