/*
 * Shared helpers for the game windows. The UI art archives are opened lazily on the Application,
 * and sprite frames are loaded through it as cached textures, with button art held as four state
 * textures. The drawing helpers fall back to plain boxes, tracks and text when art or a font is
 * missing, so that every control stays visible. For a movable window, placeWindow runs before each
 * draw and stores the rectangle the pointer handlers test. beginWindowDrag records the grab
 * offset, dragWindow moves the window by it, and endWindowDrag stops the drag. Focus-ring and list
 * helpers turn keys into focus moves, presses and wrapped selection steps.
 */
#include "client/windows/window_kit.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "client/assets/ui_archive_set.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/render/text_fitting.h"
#include "client/shell/application.h"

namespace tavrin::core {
namespace {

constexpr const char* kUiArtFolder = "assets/data";

}  // namespace

// Once the archive set exists it is reused. A constructor that throws leaves the pointer null, so
// the next call tries again.
bool ensureUiArchives(Application& app) {
  if (app.uiArchives) return true;
  try {
    app.uiArchives = std::make_unique<UiArchiveSet>(kUiArtFolder);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

Texture* loadUiFrameTexture(Application& app, const std::string& key, const std::string& sprite, int frame,
                            const std::string& palette) {
  if (!ensureUiArchives(app)) return nullptr;
  return app.loadUiFrameTexture(key, sprite, frame, palette);
}

Texture* loadUiFrameTextureNoPalette(Application& app, const std::string& key, const std::string& sprite,
                                     int frame) {
  return loadUiFrameTexture(app, key, sprite, frame, "");
}

Texture* loadButtonFrameTexture(Application& app, const std::string& key, int frame) {
  return loadUiFrameTexture(app, key, "butt001.epf", frame, "");
}

Texture* loadBarFrameTexture(Application& app, const std::string& key, int frame) {
  return loadUiFrameTexture(app, key, "bar.epf", frame, "");
}

// Only states that are still null are loaded, so a repeat call fills just the gaps. For example,
// prefix "npcbtn_ok" with first frame 56 loads frames 56 to 59 as "npcbtn_ok_0" to "npcbtn_ok_3".
void loadButtonArt(Application& app, ButtonArt& art, const std::string& keyPrefix, int firstFrame) {
  for (int state = 0; state < 4; ++state) {
    Texture*& texture = art.states[static_cast<std::size_t>(state)];
    if (!texture) texture = loadButtonFrameTexture(app, keyPrefix + "_" + std::to_string(state), firstFrame + state);
  }
}

ButtonArt loadNpcButtonArt(Application& app, int kind) {
  ButtonArt art;
  // A kind outside 0..4 gives art with all four states null.
  if (kind < 0 || kind >= kNpcButtonKinds) return art;
  loadButtonArt(app, art, std::string("npcbtn_") + kNpcButtonNames[kind], kNpcButtonFirstFrames[kind]);
  return art;
}

void drawButtonBox(Application& app, const SDL_Rect& rect, const std::string& label, Color fill, Color border,
                   const resource::Font* font, bool solid, bool skipEmpty) {
  if (!app.renderer) return;
  // The box is drawn before the font and label checks, so it still appears without a label.
  if (skipEmpty && rect.w == 0) return;
  app.renderer->fillRect(rect.x, rect.y, rect.w, rect.h, fill);
  app.renderer->drawRect(rect.x, rect.y, rect.w, rect.h, border);
  if (!font || !font->get() || label.empty()) return;
  // A label that cannot be drawn leaves the box without it.
  const Texture* text = solid ? app.renderer->textSolid(*font, label, 0xffffffffu)
                              : app.renderer->text(*font, label, 0xffffffffu);
  // Centred at the label's own size. For example, a 63-wide box with a 40-wide label puts the
  // label 11 pixels in.
  if (text) app.renderer->draw(*text, rect.x + (rect.w - text->width()) / 2, rect.y + (rect.h - text->height()) / 2);
}

void drawBevelBorder(Application& app, int x, int y, int w, int h, Color light, Color dark, int rings) {
  if (!app.renderer) return;
  // Ring i is inset i pixels on every side. The dark edges are drawn after the light ones, so they
  // cover the top-right and bottom-left corner pixels.
  for (int i = 0; i < rings; ++i) {
    app.renderer->fillRect(x + i, y + i, w - 2 * i, 1, light);
    app.renderer->fillRect(x + i, y + i, 1, h - 2 * i, light);
    app.renderer->fillRect(x + i, y + h - i - 1, w - 2 * i, 1, dark);
    app.renderer->fillRect(x + w - i - 1, y + i, 1, h - 2 * i, dark);
  }
}

void drawTextLine(Application& app, const resource::Font* font, const std::string& text, int x, int y,
                  Color colour) {
  if (text.empty() || !app.renderer || !font || !font->get()) return;
  if (const Texture* texture = app.renderer->textSolid(*font, text, colour)) app.renderer->draw(*texture, x, y);
}

std::vector<StyledLine> wrapStyledLines(const resource::Font* font, const std::string& text, int width) {
  std::vector<StyledLine> lines;
  // Without a usable font the whole text stays one unwrapped, non-bold line, and empty text gives
  // no lines.
  if (!font || !font->get()) {
    if (!text.empty()) lines.push_back({text, false});
    return lines;
  }
  for (const StyledLine& paragraph : splitLinesBold(text)) {
    // Empty paragraphs are dropped here, unlike in wrapStyledParagraphs.
    if (paragraph.text.empty()) continue;
    for (std::string& line : wordWrap(paragraph.bold ? &font->bold() : font, paragraph.text, width)) {
      lines.push_back({std::move(line), paragraph.bold});
    }
  }
  return lines;
}

std::vector<StyledLine> wrapStyledParagraphs(const resource::Font* font, const std::string& text, int width) {
  std::vector<StyledLine> lines;
  const resource::Font* open = font && font->get() ? font : nullptr;
  for (const StyledLine& paragraph : splitLinesBold(text)) {
    // Each paragraph, empty ones included, goes to wordWrap. The font is null when it is unusable.
    const resource::Font* in = open && paragraph.bold ? &open->bold() : open;
    for (std::string& line : wordWrap(in, paragraph.text, width)) {
      lines.push_back({std::move(line), paragraph.bold});
    }
  }
  return lines;
}

void drawStyledWindowText(Application& app, const std::string& text, bool bold, int x, int y, Color colour) {
  app.drawText(text, x, y, colour);
  // Bold is imitated by drawing the text a second time one pixel to the right.
  if (bold) app.drawText(text, x + 1, y, colour);
}

void drawWindowScrollbar(Application& app, const SDL_Rect& track, int totalRows, int visibleRows, int firstRow,
                         int numerator, int denominator, SDL_Rect& trackOut, SDL_Rect& thumbOut) {
  app.drawScrollbar(track, totalRows, visibleRows, firstRow, trackOut, thumbOut, numerator, denominator);
  // The plain fallback is drawn only when the art call produced no track, the track has area, and
  // the rows overflow the view.
  if (trackOut.w > 0 || track.w <= 0 || track.h <= 0 || totalRows <= visibleRows || !app.renderer) return;
  // No scrollbar art: a plain track and thumb.
  const int range = std::max(totalRows - visibleRows, 1);
  // For example, a track 100 high with 5 of 20 rows visible gives a thumb 25 high. With a range of
  // 15 and firstRow 15, the thumb sits 75 pixels down.
  const int thumbH = std::clamp(track.h * std::max(visibleRows, 1) / std::max(totalRows, 1), 12, track.h);
  const int thumbY = track.y + (track.h - thumbH) * std::clamp(firstRow, 0, range) / range;
  trackOut = track;
  thumbOut = SDL_Rect{track.x, thumbY, track.w, thumbH};
  app.renderer->fillRect(track.x, track.y, track.w, track.h, 0x5a0e283cu);
  app.renderer->fillRect(thumbOut.x, thumbOut.y, thumbOut.w, thumbOut.h, 0xd2081a28u);
}

void drawPlainPlate(Application& app, const SDL_Rect& rect) {
  app.drawRoundedBox(rect, 6, kPlainPlateFill, kPlainPlateBorder);
}

void drawPlainInnerPlate(Application& app, const SDL_Rect& rect) {
  app.drawRoundedBox(rect, 3, kPlainInnerFill, kPlainInnerBorder);
}

WidthMeasurer uiTextMeasurer(Application& app) {
  // The lambda holds `app` by reference, so the measurer must not outlive the application.
  return [&app](const std::string& s) { return app.measureUiText(s); };
}

void drawFittedIcon(Application& app, int icon, int colour, int boxX, int boxSize, int top, int rowHeight) {
  if (icon < 0 || !app.renderer) return;
  ItemIcon* item = app.getItemIcon(icon, colour);
  if (!item || !item->texture) return;
  int w = item->texture->width();
  int h = item->texture->height();
  // Only icons larger than the box shrink, and by one factor for both sides. For example, 48x24 in
  // a 32 box scales by 2/3 to 32x16. Each side stays at least 1 pixel.
  if (w > boxSize || h > boxSize) {
    const double f =
        std::min(static_cast<double>(boxSize) / std::max(w, 1), static_cast<double>(boxSize) / std::max(h, 1));
    w = std::max(1, static_cast<int>(w * f));
    h = std::max(1, static_cast<int>(h * f));
  }
  app.renderer->drawScaled(*item->texture, boxX + (boxSize - w) / 2, top + (rowHeight - h) / 2, w, h);
}

void drawPlainButton(Application& app, const SDL_Rect& rect, const std::string& label, int inset) {
  app.drawRoundedBox(rect, 3, kPlainButtonFill, kPlainButtonBorder);
  if (!label.empty()) app.drawText(label, rect.x + inset, rect.y + (rect.h - app.uiFontHeight()) / 2, kWindowText);
}

// The pressed state (1) is never chosen here.
int buttonArtState(bool disabled, bool highlighted) {
  if (disabled) return 2;
  return highlighted ? 3 : 0;
}

bool drawButtonArt(Application& app, const ButtonArt& art, int state, const SDL_Rect& rect) {
  if (!app.renderer) return false;
  Texture* texture = (state >= 0 && state < 4) ? art.states[static_cast<std::size_t>(state)] : nullptr;
  // A missing state texture falls back to the normal one.
  if (!texture) texture = art.states[0];
  if (!texture) return false;
  app.renderer->drawScaled(*texture, rect.x, rect.y, rect.w, rect.h);
  return true;
}

void placeWindow(WindowPlacement& placement, int w, int h, int defaultX, int defaultY) {
  // The default position applies only the first time. After that the stored position, including
  // one left by a drag, is kept.
  if (!placement.positioned) {
    placement.x = defaultX;
    placement.y = defaultY;
    placement.positioned = true;
  }
  // Clamped on every placement, so a window dragged off the canvas comes back at the next render.
  // A window larger than the canvas is pinned at 0.
  placement.x = std::clamp(placement.x, 0, std::max(0, kCanvasWidth - w));
  placement.y = std::clamp(placement.y, 0, std::max(0, kCanvasHeight - h));
  placement.rect = SDL_Rect{placement.x, placement.y, w, h};
}

int centredInViewX(int w) { return (kGameView.w - w) / 2; }
int centredInViewY(int h) { return (kGameView.h - h) / 2; }

void beginWindowDrag(WindowPlacement& placement, int pointerX, int pointerY) {
  placement.dragging = true;
  // The offset from the window's corner to the pointer keeps the grabbed point under the pointer
  // while dragging.
  placement.grabX = pointerX - placement.x;
  placement.grabY = pointerY - placement.y;
}

bool dragWindow(WindowPlacement& placement, int pointerX, int pointerY) {
  if (!placement.dragging) return false;
  // The window is not clamped here; placeWindow does that before the next draw.
  placement.x = pointerX - placement.grabX;
  placement.y = pointerY - placement.grabY;
  return true;
}

bool endWindowDrag(WindowPlacement& placement) {
  const bool was = placement.dragging;
  placement.dragging = false;
  return was;
}

bool movableWindowPointer(WindowPlacement& placement, const SDL_Event& event, int pointerX, int pointerY) {
  const SDL_Rect& rect = placement.rect;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Motion during a drag is taken even when it leaves the rectangle.
      if (dragWindow(placement, event.motion.x, event.motion.y)) return true;
      return pointInRect(rect, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONUP:
      endWindowDrag(placement);
      return pointInRect(rect, event.button.x, event.button.y);
    case SDL_MOUSEWHEEL:
      // The wheel is tested at the caller's last pointer position rather than at a position from
      // the event.
      return pointInRect(rect, pointerX, pointerY);
    default:
      return false;
  }
}

void dropStaleFocus(FocusRing& ring) {
  // A focus id with bit 0x80 set is kept without a check. Otherwise the focus must match an
  // enabled entry in the current group.
  if (ring.currentId & 0x80) return;
  // Only the first `count` entries are checked, and never more than the array holds.
  for (int i = 0; i < ring.count && i < static_cast<int>(ring.entries.size()); ++i) {
    const FocusEntry& e = ring.entries[static_cast<std::size_t>(i)];
    if (e.enabled && e.group == ring.currentGroup && e.id == ring.currentId) return;
  }
  ring.currentId = kNoFocusId;
}

bool focusOnButton(const FocusRing& ring) { return (ring.currentId & 0x80) == 0 && ring.currentGroup == 0; }

bool editDigitText(std::string& text, SDL_Scancode key, std::size_t maxDigits) {
  const char digit = digitForScancode(static_cast<std::uint32_t>(key));
  if (digit != 0) {
    // A full text ignores the digit but still reports the key as handled.
    if (text.size() < maxDigits) text.push_back(digit);
    return true;
  }
  if (key == SDL_SCANCODE_BACKSPACE) {
    if (!text.empty()) text.pop_back();
    return true;
  }
  return false;
}

int stepListSelection(int selection, int step, int count) {
  if (count <= 0) return -1;
  if (selection < 0 || selection >= count) return step < 0 ? count - 1 : 0;
  // Adding `count` before the second modulo keeps a negative step in range. For example, with 5
  // rows, selection 0 and step -1, the result is 4.
  return ((selection + step) % count + count) % count;
}

void drawPagingButtons(Application& app, FocusRing& focus, const std::array<ButtonArt, 3>& art,
                       std::array<SDL_Rect, 3>& rects, const std::array<SDL_Rect, 3>& places, bool previousEnabled,
                       bool nextEnabled, const std::array<const char*, 3>& labels) {
  focus.count = 3;
  focus.entries[0] = FocusEntry{0, 0, static_cast<std::uint8_t>(previousEnabled)};
  focus.entries[1] = FocusEntry{0, 1, static_cast<std::uint8_t>(nextEnabled)};
  focus.entries[2] = FocusEntry{0, 2, 1};
  // The focus is checked after the entries are rebuilt, so a focus on a button that is now
  // disabled is dropped.
  dropStaleFocus(focus);
  const bool enabled[3] = {previousEnabled, nextEnabled, true};
  for (std::size_t k = 0; k < 3; ++k) {
    rects[k] = places[k];
    const bool focused = focusOnButton(focus) && focus.currentId == static_cast<int>(k);
    if (!drawButtonArt(app, art[k], buttonArtState(!enabled[k], focused), places[k])) {
      // Without art the button is drawn plain, so that it can be found.
      drawPlainButton(app, places[k], labels[k], 2);
    }
  }
}

FocusKey focusRingKey(FocusRing& ring, const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  if (code == SDL_SCANCODE_ESCAPE) {
    // Escape first drops a button focus; only a press with no button focus asks to close.
    if (!focusOnButton(ring)) return FocusKey::Close;
    ring.currentId = kNoFocusId;
    return FocusKey::Used;
  }
  if (code == SDL_SCANCODE_TAB) {
    cycleFocus(ring, (key.keysym.mod & KMOD_SHIFT) != 0);
    return FocusKey::Used;
  }
  if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE) {
    return focusOnButton(ring) ? FocusKey::Press : FocusKey::None;
  }
  return FocusKey::None;
}

// For example, with 10 rows and 4 visible, first 8 becomes 6. When everything fits, first is 0.
int clampFirstRow(int first, int count, int visible) { return std::clamp(first, 0, std::max(count - visible, 0)); }

void stepSelectionInView(int& selection, int& first, int step, int count, int visible) {
  if (count <= 0) return;
  selection = stepListSelection(selection, step, count);
  visible = std::max(visible, 1);
  // The view scrolls by the least amount that shows the selection. For example, with 4 visible
  // from row 2, selecting row 7 makes row 4 the first.
  if (selection < first) {
    first = selection;
  } else if (selection >= first + visible) {
    first = selection - visible + 1;
  }
  first = clampFirstRow(first, count, visible);
}

}  // namespace tavrin::core
