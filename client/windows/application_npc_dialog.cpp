// The NPC dialog window: opening on the server's records, the portrait, the
// four kinds' plates and layouts, keys, mouse, typed answers and the reply.
// The opening and closing of the merchant window and the paper popup sit
// here too, beside the dialog's.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/actors/actors_state.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/render/texture_cache.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/text_boxes.h"
#include "client/windows/window_art_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Labels of the plain buttons, by art kind: ok, cancel, previous, next, close.
constexpr const char* kPlainButtonLabels[kNpcButtonKinds] = {"OK", "CANCEL", "BACK", "NEXT", "CLOSE"};

// Colours of the entry line's caret and selection and of the option list's scrollbar track and
// thumb; the anonymous namespace keeps them to this file.
constexpr Color kEntryCaret = 0xff04121cu;
constexpr Color kEntrySelection = 0xaa5a8296u;
constexpr Color kOptionTrack = 0x5a0e283cu;
constexpr Color kOptionThumb = 0xd2081a28u;

// The caret blinks on a one-second period. It is shown for the first 0.55 of each second of the
// clock; e.g. 3.4 gives 0.4 and is shown, 3.7 gives 0.7 and is hidden.
bool caretBlinkShown(double clock) { return std::fmod(clock, 1.0) < 0.55; }

// Maps the top-row and keypad keys 1 to 9 to their numbers. Every other key, both 0 keys included,
// gives 0, which the caller treats as no digit. The subtraction relies on SDL numbering each
// range's scancodes consecutively.
int digitOf(SDL_Scancode k) {
  if (k >= SDL_SCANCODE_1 && k <= SDL_SCANCODE_9) return 1 + (k - SDL_SCANCODE_1);
  if (k >= SDL_SCANCODE_KP_1 && k <= SDL_SCANCODE_KP_9) return 1 + (k - SDL_SCANCODE_KP_1);
  return 0;
}

// The portrait shown at the dialog's scale inside `box`, cropped about its
// centre when larger.
void drawDialogPortrait(Application& app, Texture& texture, const SDL_Rect& box, const NpcDialogLayout& l) {
  // An empty box draws nothing, which also keeps a zero-sized target out of the arithmetic below.
  if (box.w <= 0 || box.h <= 0) return;
  // The layout's own horizontal scale is used only when both of its parts are at least 1.
  // Otherwise the width uses the common scale, which the height always uses.
  const int xNum = (l.xScaleNum >= 1 && l.xScaleDen >= 1) ? l.xScaleNum : l.scaleNum;
  const int xDen = (l.xScaleNum >= 1 && l.xScaleDen >= 1) ? l.xScaleDen : l.scaleDen;
  // The source is the part of the texture that fills the box at this scale, never larger than the
  // texture and never under one pixel. E.g. a box 80 wide at scale 2/1 takes 40 source columns, or
  // the whole width if the texture is narrower.
  const int srcW = std::max(1, std::min(texture.width(), box.w * xDen / std::max(xNum, 1)));
  const int srcH = std::max(1, std::min(texture.height(), box.h * l.scaleDen / std::max(l.scaleNum, 1)));
  // Centring the source crops equal margins from opposite sides of a texture that is larger than
  // the box.
  const SDL_Rect src{(texture.width() - srcW) / 2, (texture.height() - srcH) / 2, srcW, srcH};
  // The drawn size scales the source back up. A texture smaller than the box is therefore drawn at
  // its scaled size and centred, not stretched to fill.
  const int dw = std::max(1, srcW * xNum / std::max(xDen, 1));
  const int dh = std::max(1, srcH * l.scaleNum / std::max(l.scaleDen, 1));
  const SDL_Rect dst{box.x + (box.w - dw) / 2, box.y + (box.h - dh) / 2, dw, dh};
  app.renderer->copy(texture, &src, &dst);
}

// A button is highlighted when hovered or focused, but never while disabled. The plain drawing
// below runs only when drawButtonArt returns false.
void drawNpcButtons(Application& app, const NpcDialogState& d) {
  for (int j = 0; j < d.buttonCount; ++j) {
    const NpcDialogButton& b = d.buttons[static_cast<std::size_t>(j)];
    // Focus entries for buttons carry the button's index, so the focused id is compared with j.
    const bool focused = focusOnButton(d.focus) && d.focus.currentId == j;
    const bool highlighted = b.enabled && (d.hoveredButton == j || focused);
    const ButtonArt& art = app.windowArt->npcButtonArt[static_cast<std::size_t>(b.artKind)];
    if (drawButtonArt(app, art, buttonArtState(!b.enabled, highlighted), b.rect)) continue;
    // Without art: the plain button, dimmed when disabled.
    drawPlainButton(app, b.rect, "", 0);
    // The plain label is centred both ways in the button rectangle.
    const int labelW = app.measureUiText(kPlainButtonLabels[b.artKind]);
    app.drawText(kPlainButtonLabels[b.artKind], b.rect.x + (b.rect.w - labelW) / 2,
                 b.rect.y + (b.rect.h - app.uiFontHeight()) / 2, b.enabled ? kWindowText : 0xff5a7084u);
    // The highlight is a one-pixel frame inset one pixel inside the button.
    if (highlighted) app.renderer->drawRect(b.rect.x + 1, b.rect.y + 1, b.rect.w - 2, b.rect.h - 2, 0xffd6f4ffu);
  }
}

}  // namespace

// Draws a one-line entry in the UI font, with caret and selection as tall as the font. scroll is
// passed through by reference and carries the horizontal offset from frame to frame.
void drawNpcTextField(Application& app, const std::string& text, const TextCaret& caret, int x, int y, int width,
                      bool caretShown, int& scroll) {
  TextBoxDrawers draw;
  draw.text = [&app](const std::string& line, int tx, int ty) { app.drawText(line, tx, ty, kWindowText); };
  draw.selection = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kEntrySelection); };
  draw.caret = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kEntryCaret); };
  draw.selectionHeight = app.uiFontHeight();
  draw.caretHeight = app.uiFontHeight();
  drawTextField(TextBoxShape::NpcField, text, caret.caret, caret.anchor, x, y, width, caretShown, scroll,
                [&app](const std::string& s) { return app.measureUiText(s); }, draw);
}

// A session counter that differs from the window's stored copy means a new record arrived. The
// copy is updated first and the window reopened on that record. The comparison is inequality, so
// any change reopens it, not only an increase.
void Application::updateNpcWindows() {
  if (!session) return;
  if (session->dialogCounter != npcDialog->seenCounter) {
    npcDialog->seenCounter = session->dialogCounter;
    openNpcDialog(*npcDialog, session->dialog);
  }
  if (session->menuCounter != shop->seenCounter) {
    shop->seenCounter = session->menuCounter;
    openShop(*shop, session->menu);
  }
}

// Same counter comparison as the NPC windows, for the paper record.
void Application::updatePaperPopup() {
  if (!session) return;
  if (session->paperCounter != paperPopup->seenCounter) {
    paperPopup->seenCounter = session->paperCounter;
    openPaper(*paperPopup, session->paper);
  }
}

void Application::resetNpcWindows() {
  resetNpcDialog(*npcDialog);
  clearPaper(*paperPopup);
  resetShop(*shop);
}

// Besides drawing, this stores what the input handlers read afterwards: the line height, option
// list rectangle, visible option count, first option, button rectangles and focus ring.
void Application::renderNpcDialog() {
  NpcDialogState& d = *npcDialog;
  if (!d.open || !session || !renderer) return;
  loadNpcWindowArt(*this);
  const NpcDialogLayout& l = npcDialogLayout(d.kind);
  const int w = l.width();
  const int h = l.height();
  // The centred position is only the default handed to placeWindow; the stored placement decides
  // where the window lands.
  placeWindow(d.placement, w, h, centredInViewX(w), centredInViewY(h));
  const SDL_Rect win = d.placement.rect;
  const int x = win.x;
  const int y = win.y;

  // The plate; without art the plain one, with its entry plate.
  Texture* plate = npcArt->npcArtFailed ? nullptr : npcArt->dialogPlates[static_cast<std::size_t>(npcDialogPlateIndex(d.kind))];
  // Layout values go through sx and sy before being added to the window's corner; the entry field
  // rectangle is needed both for the plain inner plate and for the entry line below.
  const SDL_Rect field{x + l.sx(l.inputX), y + l.sy(l.inputY), l.sx(l.inputWidth), l.sy(l.inputHeight)};
  if (plate) {
    renderer->drawScaled(*plate, x, y, w, h);
  } else {
    drawPlainPlate(*this, win);
    // The plain entry plate appears only for layouts with an entry line, marked by a positive
    // input width.
    if (l.inputWidth > 0) drawPlainInnerPlate(*this, field);
  }

  // Stored for the mouse handler, which turns a click in the option list into a row with it.
  d.lineHeight = uiLineHeight();
  // At least 1, so the divisions by line height below cannot divide by zero.
  const int lineHeight = std::max(d.lineHeight, 1);
  const resource::Font* font = preferredUiFont();

  // The portrait is shown only when showPortrait is exactly 1. A missing texture is marked by an
  // outline, but only on the plain plate.
  if (l.showPortrait == 1) {
    const SDL_Rect box{x + l.sx(l.portraitX), y + l.sy(l.portraitY), l.sx(l.portraitWidth), l.sy(l.portraitHeight)};
    if (Texture* portrait = npcPortraitTexture(*this, d.portraitKind, d.portraitSprite, d.portraitColour, d.dialogId)) {
      drawDialogPortrait(*this, *portrait, box, l);
    } else if (!plate) {
      renderer->drawRect(box.x, box.y, box.w, box.h, kPlainPlateBorder);
    }
  }

  // The text: as many lines as the text area holds; it does not scroll.
  const int left = l.showPortrait == 1 ? l.portraitX + l.portraitWidth + 9 : l.textLeft;
  // Lines past this count are dropped. At least one line is always drawn, even when the area is
  // shorter than a line.
  const int visibleText = std::max((l.sy(l.textBottom) - l.sy(l.textTop)) / lineHeight, 1);
  // The width is multiplied by the UI scale before the font-based wrap, as the paper popup also
  // does.
  const int wrapWidth = l.sx(l.textRight - left) * std::max(uiScale, 1);
  const std::vector<StyledLine> lines = wrapStyledLines(font, d.text, wrapWidth);
  for (int i = 0; i < visibleText && i < static_cast<int>(lines.size()); ++i) {
    const StyledLine& line = lines[static_cast<std::size_t>(i)];
    drawStyledWindowText(*this, line.text, line.bold, x + l.sx(left), y + l.sy(l.textTop) + i * lineHeight,
                         kWindowText);
  }

  // The options of a menu.
  d.listRect = SDL_Rect{0, 0, 0, 0};
  // listRect was zeroed just above. For other kinds, or a layout without a list, the mouse
  // handler's option hit test therefore never matches.
  if (d.kind == kDialogMenu && l.listWidth >= 1) {
    d.listRect = SDL_Rect{x + l.sx(l.listX), y + l.sy(l.listY), l.sx(l.listWidth), l.sy(l.listHeight)};
    const SDL_Rect& lr = d.listRect;
    const int count = static_cast<int>(d.options.size());
    // Stored so the mouse wheel can clamp the first row against it.
    d.visibleOptions = std::max(lr.h / lineHeight, 1);
    // Re-clamped every frame, so a wheel step or a shorter option list is pulled back into range.
    d.firstOption = clampFirstRow(d.firstOption, count, d.visibleOptions);
    for (int r = d.firstOption; r < count && r < d.firstOption + d.visibleOptions; ++r) {
      const int top = lr.y + (r - d.firstOption) * lineHeight;
      const bool selected = r == d.selectedOption;
      if (selected) {
        // The selection fill is cut at the list's bottom edge and is at least one pixel tall.
        renderer->fillRect(lr.x, top, lr.w, std::max(std::min(lr.y + lr.h - top, lineHeight), 1), kSelectedRowFill);
      }
      // Only the first line of a multi-line option is drawn, keeping its bold flag.
      const std::vector<StyledLine> parts = splitLinesBold(d.options[static_cast<std::size_t>(r)]);
      if (!parts.empty()) {
        drawStyledWindowText(*this, parts[0].text, parts[0].bold, lr.x + 4, top + (lineHeight - uiFontHeight()) / 2,
                             selected ? kSelectedRowText : kWindowText);
      }
    }
    // A scrollbar appears only when options outnumber the visible rows, which also keeps the
    // divisor count - visibleOptions positive.
    if (count > d.visibleOptions) {
      const int barW = 4 * l.scaleNum / l.scaleDen;
      renderer->fillRect(lr.x + lr.w + 2, lr.y, barW, lr.h, kOptionTrack);
      // The thumb length is proportional to the visible share, with a minimum of 12; e.g. 4 of 10
      // options in a 100-pixel list give 40.
      const int thumbH = std::max(d.visibleOptions * lr.h / count, 12);
      // The thumb runs from the top at first row 0 to the bottom at the last possible first row.
      // E.g. height 100, thumb 40, first row 3 of a maximum 6 gives an offset of 60*3/6 = 30.
      const int thumbY = lr.y + std::max(lr.h - thumbH, 0) * d.firstOption / (count - d.visibleOptions);
      renderer->fillRect(lr.x + lr.w + 2, thumbY, barW, thumbH, kOptionThumb);
    }
  }

  // The entry line of the amount and text input kinds.
  if ((d.kind == kDialogAmount || d.kind == kDialogTextInput) && l.inputWidth > 0) {
    // The prompt sits one line plus 2 pixels above the entry field.
    if (!d.prompt.empty()) drawText(d.prompt, field.x, field.y - lineHeight - 2, kWindowText);
    // The caret blinks only while focus is on the entry line, not on a button.
    const bool caretShown = !focusOnButton(d.focus) && caretBlinkShown(textEdit->caretBlinkClock);
    // The text is inset 4 pixels from each side and centred vertically; the width never drops
    // below 8.
    drawNpcTextField(*this, d.answer, d.answerCaret, field.x + 4, field.y + (field.h - uiFontHeight()) / 2,
                     std::max(field.w - 8, 8), caretShown, d.answerScrollX);
  }

  // Buttons are laid out before drawing and before the focus ring is built, so both use this
  // frame's rectangles.
  layOutNpcDialogButtons(d, win, l);
  drawNpcButtons(*this, d);

  // The focus ring: the entry line first, then the buttons.
  d.focus.count = 0;
  // The focus ring is rebuilt every frame. The entry line, when this kind has one, comes first,
  // then every button in order with its enabled flag.
  if (d.kind == kDialogAmount || d.kind == kDialogTextInput) {
    d.focus.entries[static_cast<std::size_t>(d.focus.count++)] = FocusEntry{1, 0, 1};
  }
  for (int j = 0; j < d.buttonCount; ++j) {
    d.focus.entries[static_cast<std::size_t>(d.focus.count++)] =
        FocusEntry{0, static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(d.buttons[static_cast<std::size_t>(j)].enabled)};
  }
  dropStaleFocus(d.focus);
}

// While the dialog is open every key-down is consumed, so no key reaches what lies behind it;
// other event types pass on.
bool Application::handleNpcDialogKey(const SDL_Event& event) {
  NpcDialogState& d = *npcDialog;
  if (!d.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
  // The id bound guards the button index used below against a focus left from a longer button
  // list.
  const bool buttonFocused = focusOnButton(d.focus) && d.focus.currentId < d.buttonCount;
  // Escape first takes focus off a button. Only an Escape with no button focused closes the
  // dialog.
  if (k == SDL_SCANCODE_ESCAPE) {
    if (focusOnButton(d.focus)) {
      d.focus.currentId = kNoFocusId;
    } else {
      answerNpcDialog(kDialogButtonClose);
    }
    return true;
  }
  if (k == SDL_SCANCODE_TAB) {
    cycleFocus(d.focus, shift);
    return true;
  }
  // Return or Space on a focused, enabled button answers with that button's code. On a disabled
  // button Return falls through to the generic handling below, and Space does nothing.
  if ((isReturnKey(k) || k == SDL_SCANCODE_SPACE) && buttonFocused) {
    const NpcDialogButton& b = d.buttons[d.focus.currentId];
    if (b.enabled) {
      answerNpcDialog(b.code);
      return true;
    }
  }
  // Return elsewhere answers Next, except on a say page without a next page, where it closes. For
  // a menu, answerNpcDialog ignores Next when nothing is selected.
  if (isReturnKey(k)) {
    answerNpcDialog(d.kind == kDialogSay && !d.nextEnabled ? kDialogButtonClose : kDialogButtonNext);
    return true;
  }
  if (d.kind == kDialogSay) {
    // Left and right page through a say dialog only in the directions that are enabled.
    if (k == SDL_SCANCODE_LEFT && d.previousEnabled) answerNpcDialog(kDialogButtonPrevious);
    if (k == SDL_SCANCODE_RIGHT && d.nextEnabled) answerNpcDialog(kDialogButtonNext);
  } else if (d.kind == kDialogMenu && !d.options.empty()) {
    // Arrows move the selection. A digit picks that option, counted from 1, and answers at once;
    // digits past the option count are ignored.
    if (isArrowKey(k)) {
      stepNpcDialogOption(d, arrowStep(k));
      playSound(408);
    } else if (const int digit = digitOf(k); digit >= 1 && digit <= static_cast<int>(d.options.size())) {
      d.selectedOption = digit - 1;
      answerNpcDialog(kDialogButtonNext);
    }
  } else if ((d.kind == kDialogAmount || d.kind == kDialogTextInput) && !focusOnButton(d.focus)) {
    // Typed-answer kinds give other keys to the entry field only while it has focus, capped by
    // npcAnswerLimit of the dialog's maximum length.
    handleTextFieldKey(event, d.answer, d.answerCaret, npcAnswerLimit(d.maxAnswerLength), true);
  }
  return true;
}

// Events on the window, or belonging to a drag it started, are claimed so they do not reach what
// lies below.
bool Application::handleNpcDialogMouse(const SDL_Event& event) {
  NpcDialogState& d = *npcDialog;
  if (!d.open) return false;
  const SDL_Rect& win = d.placement.rect;
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const int px = event.motion.x;
      const int py = event.motion.y;
      // Hover is recomputed on every move. Only enabled buttons with a width can be hovered, and
      // the first match in button order wins.
      d.hoveredButton = -1;
      for (int j = 0; j < d.buttonCount; ++j) {
        const NpcDialogButton& b = d.buttons[static_cast<std::size_t>(j)];
        if (b.enabled && b.rect.w > 0 && pointInRect(b.rect, px, py)) {
          d.hoveredButton = j;
          break;
        }
      }
      // An active window drag takes the motion; otherwise the event is claimed only over the
      // window.
      if (dragWindow(d.placement, px, py)) return true;
      return pointInRect(win, px, py);
    }
    case SDL_MOUSEBUTTONDOWN: {
      // Other mouse buttons do nothing but are still swallowed over the window.
      if (event.button.button != SDL_BUTTON_LEFT) return pointInRect(win, event.button.x, event.button.y);
      const int px = event.button.x;
      const int py = event.button.y;
      if (!pointInRect(win, px, py)) return false;
      // Any left click in the window takes focus off the ring, so keys go to the entry line again
      // and Return is handled generically.
      d.focus.currentId = kNoFocusId;
      for (int j = 0; j < d.buttonCount; ++j) {
        const NpcDialogButton& b = d.buttons[static_cast<std::size_t>(j)];
        // A click on a disabled button is swallowed without answering.
        if (b.rect.w > 0 && pointInRect(b.rect, px, py)) {
          if (b.enabled) answerNpcDialog(b.code);
          return true;
        }
      }
      if (d.listRect.w > 0 && pointInRect(d.listRect, px, py)) {
        // Rows come from the line height stored by the last render; e.g. first option 2, a click
        // 35 pixels below the list top with 16-pixel lines gives row 2 + 2 = 4.
        const int row = d.firstOption + (py - d.listRect.y) / std::max(d.lineHeight, 1);
        if (row >= 0 && row < static_cast<int>(d.options.size())) {
          d.selectedOption = row;
          playSound(408);
          // A double click selects and answers in one go.
          if (event.button.clicks >= 2) answerNpcDialog(kDialogButtonNext);
        }
        return true;
      }
      // A left click on any other part of the window starts moving it.
      beginWindowDrag(d.placement, px, py);
      return true;
    }
    case SDL_MOUSEBUTTONUP:
      // A release that ends a drag is claimed even off the window.
      if (endWindowDrag(d.placement)) return true;
      return pointInRect(win, event.button.x, event.button.y);
    case SDL_MOUSEWHEEL:
      // The wheel scrolls only a menu's list, one row per notch against the row count of the last
      // render; it is claimed for every kind.
      if (d.kind == kDialogMenu) {
        d.firstOption = clampFirstRow(d.firstOption - event.wheel.y, static_cast<int>(d.options.size()),
                                      std::max(d.visibleOptions, 1));
      }
      return true;
    default:
      return false;
  }
}

void Application::answerNpcDialog(std::uint8_t code) {
  NpcDialogState& d = *npcDialog;
  // Options are sent counted from 1, so 0 means none. A selection below 0 gives an option of 0 or
  // less, and a menu's Next is then refused, leaving the dialog open.
  const int option = d.kind == kDialogMenu ? d.selectedOption + 1 : 0;
  if (code == kDialogButtonNext && d.kind == kDialogMenu && option <= 0) return;
  d.open = false;
  endDrags(d);
  d.hoveredButton = -1;
  playSound(408);
  // A dialog of kind 0 closes without sending a reply.
  if (session && d.kind != 0) {
    const bool typed = d.kind == kDialogAmount || d.kind == kDialogTextInput;
    session->sendDialogReply(d.kind, d.dialogId, code, static_cast<std::uint8_t>(std::max(option, 0)),
                             typed ? d.answer : std::string(), d.kind == kDialogAmount ? d.prompt : std::string());
  }
  // The status page is asked for four more times, one every 2 seconds.
  timedRequests->statusRequestsPending = 4;
  // Restarting the timer counts the first of those intervals from this answer.
  timedRequests->statusRequestTimer = 0.0;
  // The answer, its caret and its scroll are cleared only after sending, because the reply reads
  // d.answer.
  d.answer.clear();
  d.answerCaret = TextCaret{};
  d.answerScrollX = 0;
}

// Text goes first to an open editable paper, then to a typed-answer dialog whose entry line has
// focus. A false result leaves the text for other receivers.
bool Application::takeNpcWindowText(const std::string& text) {
  if (paperPopup->open && paperPopup->mode == kPaperEditable) {
    // Compared whole: typing over a selection of the same length changes
    // the text without changing its length.
    const std::string before = paperPopup->editText;
    insertAreaText(paperPopup->editText, paperPopup->wrapped, text, kPaperTextLimit);
    if (paperPopup->editText != before) paperPopup->edited = true;
    return true;
  }
  NpcDialogState& d = *npcDialog;
  if (d.open && (d.kind == kDialogAmount || d.kind == kDialogTextInput) && !focusOnButton(d.focus)) {
    const std::size_t limit = npcAnswerLimit(d.maxAnswerLength);
    // The incoming text is sanitized to the limit, and the same limit is passed again for the
    // answer as a whole.
    insertFieldText(d.answer, d.answerCaret, sanitizeText(text, false, limit), limit);
    return true;
  }
  return false;
}

bool Application::npcDialogDragUnderWay() const { return dragUnderWay(*npcDialog); }

void Application::endNpcDialogDrags() { endDrags(*npcDialog); }

// A closed dialog covers no point, although its last rectangle remains stored.
bool Application::npcDialogDrawnAt(int x, int y) const {
  return npcDialog->open && pointInRect(npcDialog->placement.rect, x, y);
}

// Lists the one session counter this window mirrors, with a label and an accessor for the copy
// that updateNpcWindows compares against.
std::span<const CounterCopy> Application::npcDialogCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"dialogCounter", &net::GameSession::dialogCounter, "the NPC dialog",
       [](Application& a) -> int& { return a.npcDialog->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
