// The macro window: one page of ten macros at a time (the keys 1..9, 0
// alone, with Ctrl or with Alt), each row with its key, a kind tag that
// cycles spell -> item -> text, and its slot letter and name or its text.
// Every edit is written to the character's macro file at once.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/hud/chat_letters.h"
#include "client/hud/macros.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/net/session_records.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Colours are 0xAABBGGRR.
constexpr Color kRowSelectedFill = 0xffa0d8eeu;  // (238,216,160)
constexpr Color kKindOuter = 0xff143048u;        // (72,48,20)
constexpr Color kKindInner = 0xff548ab0u;        // (176,138,84)
constexpr Color kKindText = 0xffdaf2fcu;         // (252,242,218)
constexpr Color kRowText = 0xff081420u;          // (32,20,8)
constexpr Color kCaret = 0xff10283cu;            // (60,40,16)
// The three tables are indexed by button in the order 0 Prev, 1 OK, 2 Next, as pressMacroButton's
// switch expects. Button k takes four state frames, starting at its first frame.
constexpr const char* kButtonNames[3] = {"mcprev", "mcok", "mcnext"};
constexpr int kButtonFirstFrames[3] = {72, 56, 76};
constexpr const char* kButtonLabels[3] = {"Prev", "OK", "Next"};
// Presses within this many pixels of the window top that hit no control start a window drag.
constexpr int kTitleRows = 44;
constexpr int kClick = 408;

// The page is clamped so that a stored page out of range never indexes past the macro table.
int shownPage(const MacroWindowState& w) { return std::clamp(w.page, 0, kMacroPages - 1); }

// The row must be in 0..kMacroSlots-1; it is not checked here.
MacroSlot& rowMacro(Application& app, int row) {
  return app.macros->table.pages[static_cast<std::size_t>(shownPage(app.macros->window))][static_cast<std::size_t>(row)];
}

// Saves before closing, so edits survive, then ends any drag and clears the selection.
void closeMacroWindow(Application& app) {
  MacroWindowState& w = app.macros->window;
  saveMacros(app);
  w.open = false;
  endDrags(w);
  w.selectedRow = -1;
}

// Keyboard focus follows the clicked row, using group 1 and the row as the id.
void selectRow(MacroWindowState& w, int row) {
  w.selectedRow = row;
  w.focus.currentGroup = 1;
  w.focus.currentId = static_cast<std::uint8_t>(row);
}

// Rows 0..9, then Prev (only past the first page), OK and Next (only before
// the last page).
void rebuildFocus(MacroWindowState& w) {
  // This is rebuilt each render and before every Tab, so the enabled flags of Prev and Next match
  // the page being shown. Group 0 ids 0..2 are the buttons, in pressMacroButton's numbering.
  const int page = shownPage(w);
  w.focus.count = kMacroSlots + 3;
  for (int r = 0; r < kMacroSlots; ++r) {
    w.focus.entries[static_cast<std::size_t>(r)] = FocusEntry{1, static_cast<std::uint8_t>(r), 1};
  }
  w.focus.entries[kMacroSlots] = FocusEntry{0, 0, static_cast<std::uint8_t>(page > 0)};
  w.focus.entries[kMacroSlots + 1] = FocusEntry{0, 1, 1};
  w.focus.entries[kMacroSlots + 2] = FocusEntry{0, 2, static_cast<std::uint8_t>(page < kMacroPages - 1)};
  dropStaleFocus(w.focus);
}

bool focusOnRow(const MacroWindowState& w) {
  return w.focus.currentGroup == 1 && w.focus.currentId < kMacroSlots;
}

// Page 0 has no prefix, page 1 uses Ctrl+ and page 2 uses Alt+. (row + 1) % 10 makes row 9 show
// "0", so page 1, row 9 gives "Ctrl+0".
std::string keyLabel(int page, int row) {
  const char* prefix = page == 1 ? "Ctrl+" : (page == 2 ? "Alt+" : "");
  return std::string(prefix) + std::to_string((row + 1) % 10);
}

// Any kind that is neither item nor text is shown as a spell.
const char* kindTag(int kind) {
  if (kind == kMacroKindItem) return "Itm";
  if (kind == kMacroKindText) return "Txt";
  return "Spl";
}

// The name a spell or item macro's slot stands for; empty when none.
std::string slotName(const Application& app, const MacroSlot& m) {
  if (!app.session) return {};
  if (m.kind == kMacroKindItem) {
    // The first inventory item with the macro's slot wins, and its text is preferred over its name
    // when the text is not empty.
    for (const net::InventoryItem& item : app.session->inventory) {
      if (item.slot == m.value) return item.text.empty() ? item.name : item.text;
    }
    return {};
  }
  for (const net::SpellSlot& spell : app.session->spells) {
    if (spell.slot == m.value) return spell.name;
  }
  return {};
}

// Loading is tried once. artFailed stops retries each frame when the UI archives or the frame
// cannot be loaded. A button texture may still be missing on its own; renderMacroWindow then draws
// a plain button.
void loadMacroArt(Application& app) {
  MacroWindowState& w = app.macros->window;
  if (w.frame || w.artFailed) return;
  if (!ensureUiArchives(app)) {
    w.artFailed = true;
    return;
  }
  w.frame = loadUiFrameTextureNoPalette(app, "macro_frame", "DLGMACRO.epf", 0);
  for (int k = 0; k < 3; ++k) {
    for (int s = 0; s < 4; ++s) {
      w.buttonArt[static_cast<std::size_t>(k)].states[static_cast<std::size_t>(s)] = loadUiFrameTextureNoPalette(
          app, std::string("mailbtn_") + kButtonNames[k] + "_" + std::to_string(s), "butt001.epf",
          kButtonFirstFrames[k] + s);
    }
  }
  if (!w.frame) w.artFailed = true;
}

void drawRow(Application& app, int r, int x, int y) {
  MacroWindowState& w = app.macros->window;
  const int page = shownPage(w);
  const MacroSlot& m = rowMacro(app, r);
  // Rows are 29 px apart, starting 52 px below the window top, and each row rect is kept for hit
  // testing.
  const int top = y + 52 + 29 * r;
  w.rowRects[static_cast<std::size_t>(r)] = SDL_Rect{x + 44, top, 212, 24};
  if (r == w.selectedRow) app.renderer->fillRect(x + 45, top + 1, 210, 22, kRowSelectedFill);

  const std::string label = keyLabel(page, r);
  const int labelWidth = app.measureUiText(label);
  // A label wider than 42 px is right-aligned to x + 90; a narrower one is placed in a fixed 42 px
  // box.
  const SDL_Rect labelRect = labelWidth > 42 ? SDL_Rect{x + 90 - labelWidth, top, labelWidth, 24}
                                             : SDL_Rect{x + 48, top, 42, 24};
  app.drawTextInRect(label, labelRect, kRowText, 1, false, false);

  const SDL_Rect tag{x + 94, y + 55 + 29 * r, 34, 18};
  w.kindRects[static_cast<std::size_t>(r)] = tag;
  app.renderer->fillRect(tag.x, tag.y, tag.w, tag.h, kKindOuter);
  app.renderer->fillRect(tag.x + 1, tag.y + 1, 32, 16, kKindInner);
  app.drawTextInRect(kindTag(m.kind), tag, kKindText, 1, false, false);

  const int lineHeight = app.uiLineHeight();
  // Centres the text in the 24 px row, clamped to 0 when the line is taller than the row.
  const int textY = top + std::max(0, (24 - lineHeight) / 2);
  if (m.kind == kMacroKindText) {
    const std::string shown = app.fitTextEllipsis(m.text, 116);
    app.drawText(shown, x + 134, textY, kRowText);
    double whole = 0.0;
    // The caret shows while the fractional part of the blink clock is below 0.55. It is placed
    // after the width of the shortened text, not the full text.
    if (r == w.selectedRow && std::modf(app.textEdit->caretBlinkClock, &whole) < 0.55) {
      app.renderer->fillRect(x + 135 + app.measureUiText(shown), y + 54 + 29 * r + std::max(0, (24 - lineHeight) / 2),
                             1, std::max(4, lineHeight - 4), kCaret);
    }
    return;
  }
  // Spell and item rows show the slot letter, then the name when the session knows that slot.
  app.drawText(std::string(1, slotToLetter(m.value)) + ":", x + 134, textY, kRowText);
  const std::string name = slotName(app, m);
  if (!name.empty()) app.drawText(app.fitTextEllipsis(name, 96), x + 154, textY, kRowText);
}

}  // namespace

// The click sound plays for both opening and closing.
void toggleMacroWindow(Application& app) {
  if (app.macros->window.open) {
    closeMacroWindow(app);
  } else {
    app.openMacroWindow();
  }
  app.playSound(kClick);
}

// At the first or last page, Prev or Next does nothing and makes no sound. A page change drops the
// focus id. OK saves only if the window was open. Any accepted press clears the selection and
// plays the click; an unknown button returns silently.
void pressMacroButton(Application& app, int button) {
  MacroWindowState& w = app.macros->window;
  const int page = shownPage(w);
  switch (button) {
    case 0:
      if (page == 0) return;
      w.page = page - 1;
      w.focus.currentId = kNoFocusId;
      break;
    case 2:
      if (page == kMacroPages - 1) return;
      w.page = page + 1;
      w.focus.currentId = kNoFocusId;
      break;
    case 1:
      if (w.open) saveMacros(app);
      w.open = false;
      w.placement.dragging = false;
      break;
    default: return;
  }
  w.selectedRow = -1;
  app.playSound(kClick);
}

// Reloads the macros from file on each open and starts on page 0 with no selection and no focus.
void Application::openMacroWindow() {
  loadMacros(*this);
  MacroWindowState& w = macros->window;
  w.open = true;
  w.selectedRow = -1;
  w.page = 0;
  w.focus.currentId = kNoFocusId;
  w.placement.positioned = false;
  endDrags(w);
}

bool Application::handleMacroWindowKey(const SDL_Event& event) {
  MacroWindowState& w = macros->window;
  // While open, every key press is consumed, including keys it ignores, so none reach other
  // handlers. F11 with no modifier closes the window through toggleMacroWindow.
  if (!w.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode code = event.key.keysym.scancode;
  const Uint16 mod = event.key.keysym.mod;
  if (code == SDL_SCANCODE_F11 && (mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0) {
    toggleMacroWindow(*this);
    return true;
  }
  if (code == SDL_SCANCODE_ESCAPE) {
    closeMacroWindow(*this);
    playSound(kClick);
    return true;
  }
  // Focus is rebuilt before cycling so that disabled buttons are skipped; the selected row then
  // follows the focus, or is cleared when a button has focus.
  if (code == SDL_SCANCODE_TAB) {
    rebuildFocus(w);
    cycleFocus(w.focus, (mod & KMOD_SHIFT) != 0);
    w.selectedRow = focusOnRow(w) ? w.focus.currentId : -1;
    return true;
  }
  if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE) &&
      focusOnButton(w.focus)) {
    pressMacroButton(*this, w.focus.currentId);
    return true;
  }
  // Up and Left both move up. With no selection, up picks the last row and down picks the first;
  // moves stop at the ends and do not wrap.
  const bool up = code == SDL_SCANCODE_UP || code == SDL_SCANCODE_LEFT;
  const bool down = code == SDL_SCANCODE_DOWN || code == SDL_SCANCODE_RIGHT;
  if (up || down) {
    if (w.selectedRow < 0) {
      w.selectedRow = up ? kMacroSlots - 1 : 0;
    } else {
      w.selectedRow = std::clamp(w.selectedRow + (up ? -1 : 1), 0, kMacroSlots - 1);
    }
    return true;
  }
  // With no row selected, the remaining keys are swallowed without effect.
  if (w.selectedRow < 0 || w.selectedRow >= kMacroSlots) return true;
  MacroSlot& m = rowMacro(*this, w.selectedRow);
  // A text row takes only Backspace here; typed characters arrive through setMacroText.
  if (m.kind == kMacroKindText) {
    if (code == SDL_SCANCODE_BACKSPACE && !m.text.empty()) {
      m.text.erase(prevCharPos(m.text, m.text.size()));
      saveMacros(*this);
    }
  } else if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    const char lower = static_cast<char>('a' + (code - SDL_SCANCODE_A));
    const char letter = (mod & KMOD_SHIFT) != 0 ? static_cast<char>(lower - 'a' + 'A') : lower;
    m.value = letterToSlot(letter);
    saveMacros(*this);
    playSound(kClick);
  }
  return true;
}

// Appends the typed bytes, dropping any at or below 31, then stores the result through macroText
// and saves after each input.
void Application::setMacroText(const char* typed) {
  MacroWindowState& w = macros->window;
  if (!w.open || typed == nullptr || w.selectedRow < 0 || w.selectedRow >= kMacroSlots) return;
  MacroSlot& m = rowMacro(*this, w.selectedRow);
  if (m.kind != kMacroKindText) return;
  std::string text = m.text;
  for (const char* p = typed; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) > 31) text += *p;
  }
  m.text = macroText(text);
  saveMacros(*this);
}

bool Application::handleMacroWindowMouse(const SDL_Event& event) {
  MacroWindowState& w = macros->window;
  if (!w.open) return false;
  const SDL_Rect& rect = w.placement.rect;
  // Events other than presses go to the window's move handling for drags.
  if (event.type != SDL_MOUSEBUTTONDOWN) return movableWindowPointer(w.placement, event, mouseX, mouseY);
  const int px = event.button.x;
  const int py = event.button.y;
  if (!pointInRect(rect, px, py)) return false;
  // Non-left presses inside the window are consumed with no action.
  if (event.button.button != SDL_BUTTON_LEFT) return true;
  // Tags are tested before rows because each tag lies inside its row rect, so a tag press would
  // otherwise only select the row.
  for (int r = 0; r < kMacroSlots; ++r) {
    if (!pointInRect(w.kindRects[static_cast<std::size_t>(r)], px, py)) continue;
    MacroSlot& m = rowMacro(*this, r);
    // The kind cycles spell → item → text → spell, and any other kind becomes spell.
    m.kind = m.kind == kMacroKindSpell ? kMacroKindItem : (m.kind == kMacroKindItem ? kMacroKindText : kMacroKindSpell);
    // When a row becomes spell or item, a slot value outside 1..52 is reset to row + 1; row 4, for
    // example, gets 5.
    if (m.kind != kMacroKindText && (m.value < 1 || m.value > 52)) m.value = r + 1;
    selectRow(w, r);
    saveMacros(*this);
    playSound(kClick);
    return true;
  }
  for (int r = 0; r < kMacroSlots; ++r) {
    if (!pointInRect(w.rowRects[static_cast<std::size_t>(r)], px, py)) continue;
    selectRow(w, r);
    playSound(kClick);
    return true;
  }
  for (int b = 0; b < 3; ++b) {
    if (!pointInRect(w.buttonRects[static_cast<std::size_t>(b)], px, py)) continue;
    pressMacroButton(*this, b);
    return true;
  }
  // Presses on empty areas are consumed; only those in the title rows start a drag.
  if (py < rect.y + kTitleRows) beginWindowDrag(w.placement, px, py);
  return true;
}

void Application::renderMacroWindow() {
  MacroWindowState& w = macros->window;
  // Rects are cleared before the open check, so a closed window leaves no hit areas and clicks
  // match only what was drawn last.
  w.rowRects.fill(SDL_Rect{0, 0, 0, 0});
  w.kindRects.fill(SDL_Rect{0, 0, 0, 0});
  w.buttonRects.fill(SDL_Rect{0, 0, 0, 0});
  if (!w.open || !renderer) return;
  loadMacroArt(*this);
  placeWindow(w.placement, kMacroWindowW, kMacroWindowH, kMacroWindowX, kMacroWindowY);
  const int x = w.placement.x;
  const int y = w.placement.y;
  // The caller's blend mode is saved here and restored at the end.
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer->get(), &previous);
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  if (w.frame) {
    renderer->drawScaled(*w.frame, x, y, kMacroWindowW, kMacroWindowH);
  } else {
    // Without its art the window is still drawn, so that it can be seen
    // and closed.
    drawPlainPlate(*this, w.placement.rect);
  }
  for (int r = 0; r < kMacroSlots; ++r) drawRow(*this, r, x, y);
  // Rebuilt after drawing so that the button focus below matches the current page.
  rebuildFocus(w);
  const int page = shownPage(w);
  const SDL_Rect places[3] = {{x + 16, y + 352, 63, 24}, {x + 112, y + 352, 63, 24}, {x + 208, y + 352, 63, 24}};
  // Prev is disabled on the first page and Next on the last.
  const bool disabled[3] = {page == 0, false, page == kMacroPages - 1};
  for (int b = 0; b < 3; ++b) {
    w.buttonRects[static_cast<std::size_t>(b)] = places[b];
    const bool focused = focusOnButton(w.focus) && w.focus.currentId == b;
    // When drawButtonArt returns false, a plain button with its label is drawn instead.
    if (!drawButtonArt(*this, w.buttonArt[static_cast<std::size_t>(b)], buttonArtState(disabled[b], focused),
                       places[b])) {
      drawPlainButton(*this, places[b], kButtonLabels[b], 2);
    }
  }
  SDL_SetRenderDrawBlendMode(renderer->get(), previous);
}

bool Application::macroWindowDragUnderWay() const { return dragUnderWay(macros->window); }

void Application::endMacroWindowDrags() { endDrags(macros->window); }

bool Application::macroWindowDrawnAt(int x, int y) const {
  return macros->window.open && pointInRect(macros->window.placement.rect, x, y);
}

}  // namespace tavrin::core
