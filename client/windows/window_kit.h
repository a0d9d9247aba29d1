// What every game window shares: art loaders for frames of the UI sprites,
// button boxes, bevel borders, single text lines, the styled line wrapper,
// the list scrollbar, the plain plate and button drawn when art is missing,
// button art states, movable-window placement and dragging, and list
// selection steps.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "client/render/color.h"
#include "client/render/focus_ring.h"
#include "client/render/font.h"
#include "client/render/text_layout.h"
#include "client/render/texture.h"

namespace tavrin::core {

class Application;

// The four state textures of one button kind: 0 normal, 1 pressed,
// 2 disabled, 3 highlighted. Any may be null.
struct ButtonArt {
  std::array<Texture*, 4> states{};
};

// Placement of a movable window; `rect` is what the last render drew and
// what every hit test uses.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  bool positioned = false;
  bool dragging = false;
  int grabX = 0;
  int grabY = 0;
  SDL_Rect rect{0, 0, 0, 0};
};

// Colours of the window family.
inline constexpr Color kWindowText = 0xff04121cu;
inline constexpr Color kSelectedRowFill = 0xbe143c5cu;
inline constexpr Color kSelectedRowText = 0xffd6f4ffu;
inline constexpr Color kPlainPlateFill = 0xf560a2ceu;
inline constexpr Color kPlainPlateBorder = 0xff163e60u;
inline constexpr Color kPlainInnerFill = 0xff4a86b0u;
inline constexpr Color kPlainInnerBorder = 0xff163e60u;
inline constexpr Color kPlainButtonFill = 0xff5496c6u;
inline constexpr Color kPlainButtonBorder = 0xff123250u;

// NPC button kinds shared by the NPC dialog, shop, exchange and item
// creation windows, with their texture key names and first frames in
// "butt001.epf".
inline constexpr int kNpcButtonKinds = 5;
inline constexpr const char* kNpcButtonNames[kNpcButtonKinds] = {"ok", "cancel", "previous", "next", "close"};
inline constexpr int kNpcButtonFirstFrames[kNpcButtonKinds] = {56, 88, 72, 76, 60};

// True when pointer (x, y) lies in the rectangle (right and bottom edges
// excluded).
inline bool pointInRect(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// --- Art loaders ---------------------------------------------------------------
// The interface art archives of "assets/data", opened on first need; false
// when they cannot be opened (tried again on the next call).
bool ensureUiArchives(Application& app);
// Frame `frame` of a UI sprite as the cached texture `key`; null when the
// frame is missing or empty or the texture cannot be made. The UI archive
// set is created on first need; when that fails every loader answers null.
Texture* loadUiFrameTexture(Application& app, const std::string& key, const std::string& sprite, int frame,
                            const std::string& palette);
Texture* loadUiFrameTextureNoPalette(Application& app, const std::string& key, const std::string& sprite,
                                     int frame);
Texture* loadButtonFrameTexture(Application& app, const std::string& key, int frame);
Texture* loadBarFrameTexture(Application& app, const std::string& key, int frame);
// The states of `art` still missing, loaded from the four button frames
// from `firstFrame` on as "<keyPrefix>_<state>".
void loadButtonArt(Application& app, ButtonArt& art, const std::string& keyPrefix, int firstFrame);
// The four states of NPC button kind `kind` (0..4) as "npcbtn_<name>_<state>".
ButtonArt loadNpcButtonArt(Application& app, int kind);

// --- Drawing -------------------------------------------------------------------
// Filled, outlined box with a white label centred at the text's own size;
// `solid` renders the label without anti-aliasing. Nothing at all for a
// box of width 0 when `skipEmpty`.
void drawButtonBox(Application& app, const SDL_Rect& rect, const std::string& label, Color fill, Color border,
                   const resource::Font* font, bool solid, bool skipEmpty = false);
// `rings` one-pixel rings: light on top and left, dark on bottom and right.
void drawBevelBorder(Application& app, int x, int y, int w, int h, Color light, Color dark, int rings);
// One line of solid text at its own size with its top-left at (x, y).
void drawTextLine(Application& app, const resource::Font* font, const std::string& text, int x, int y,
                  Color colour);
// The width of a text in the interface font.
WidthMeasurer uiTextMeasurer(Application& app);
// Paragraphs (bold ones marked with <b>) wrapped to `width` font pixels.
std::vector<StyledLine> wrapStyledLines(const resource::Font* font, const std::string& text, int width);
// The same, but an empty paragraph stays as one empty line, and without a
// font each paragraph is one line.
std::vector<StyledLine> wrapStyledParagraphs(const resource::Font* font, const std::string& text, int width);
// A line of window text in the interface font, drawn twice one pixel apart
// when bold.
void drawStyledWindowText(Application& app, const std::string& text, bool bold, int x, int y, Color colour);
// The list scrollbar of a window: the interface art when there is some, else
// a plain track and thumb; the rectangles the mouse tests come back in
// trackOut and thumbOut.
void drawWindowScrollbar(Application& app, const SDL_Rect& track, int totalRows, int visibleRows, int firstRow,
                         int numerator, int denominator, SDL_Rect& trackOut, SDL_Rect& thumbOut);
// The plate of a window whose frame art is missing, and an inner plate.
void drawPlainPlate(Application& app, const SDL_Rect& rect);
void drawPlainInnerPlate(Application& app, const SDL_Rect& rect);
// Item icon `icon` in dye `colour` in a square box `boxSize` wide at boxX,
// centred in a row `rowHeight` high from `top`; shrunk (aspect kept) when it
// is larger than the box. Nothing for a negative or unknown icon.
void drawFittedIcon(Application& app, int icon, int colour, int boxX, int boxSize, int top, int rowHeight);
// A button without art: rounded box and its label `inset` pixels in.
void drawPlainButton(Application& app, const SDL_Rect& rect, const std::string& label, int inset);
// State index of a button: 2 disabled, 3 highlighted, else 0.
int buttonArtState(bool disabled, bool highlighted);
// Draws the button's art for `state` (state 0 when that one is missing),
// stretched; false when neither texture exists and nothing was drawn.
bool drawButtonArt(Application& app, const ButtonArt& art, int state, const SDL_Rect& rect);
// The previous, next and close buttons of a list window at `places`: the
// focus ring holds the three (close always enabled), their rectangles go
// to `rects`, and each is drawn from its art for its state or, without art,
// plain with its label.
void drawPagingButtons(Application& app, FocusRing& focus, const std::array<ButtonArt, 3>& art,
                       std::array<SDL_Rect, 3>& rects, const std::array<SDL_Rect, 3>& places, bool previousEnabled,
                       bool nextEnabled, const std::array<const char*, 3>& labels);

// --- Movable windows ---------------------------------------------------------
// Runs before each draw: default position on first use, then kept on the
// canvas; stores the rectangle for the handlers.
void placeWindow(WindowPlacement& placement, int w, int h, int defaultX, int defaultY);
// Centred in the game view.
int centredInViewX(int w);
int centredInViewY(int h);
// A left press that hit no control starts a drag.
void beginWindowDrag(WindowPlacement& placement, int pointerX, int pointerY);
// Motion while dragging moves the window; true when consumed.
bool dragWindow(WindowPlacement& placement, int pointerX, int pointerY);
// A button release ends a drag; true when it did.
bool endWindowDrag(WindowPlacement& placement);
// A movable window's share of a pointer event other than a button press:
// motion moves a dragged window, a release ends the drag, and motion,
// release and the wheel (at the pointer's last place pointerX, pointerY)
// are taken when they fall on the window. True when taken; false for any
// other event; a button press is the caller's.
bool movableWindowPointer(WindowPlacement& placement, const SDL_Event& event, int pointerX, int pointerY);

// --- Focus and lists -----------------------------------------------------------
// After a ring rebuild: a current focus that matches no enabled entry goes.
void dropStaleFocus(FocusRing& ring);
// True while the focus is on an enabled button (group 0).
bool focusOnButton(const FocusRing& ring);
// Selection after an arrow step with wrap-around; from no selection (-1) a
// backward step selects the last row and a forward one the first. -1 for
// an empty list.
int stepListSelection(int selection, int step, int count);
// First visible row kept within [0, max(count - visible, 0)].
int clampFirstRow(int first, int count, int visible);
// The keys of a window whose buttons form a focus ring: Escape drops the
// button focus (Used) or, without one, asks to close the window (Close);
// Tab and Shift+Tab cycle the focus (Used); Return, keypad Enter and Space
// ask to press the focused button (Press). Any other key, and those three
// without a focused button, are None.
enum class FocusKey { None, Used, Close, Press };
// Return or keypad Enter.
inline bool isReturnKey(SDL_Scancode k) { return k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER; }
// A digit key appends its digit to `text` while it is shorter than
// maxDigits, Backspace takes the last character off; true for those keys
// (handled even when nothing changed), false for any other.
bool editDigitText(std::string& text, SDL_Scancode key, std::size_t maxDigits);
FocusKey focusRingKey(FocusRing& ring, const SDL_KeyboardEvent& key);
// An arrow step of the selection in a list of `count` rows of which
// `visible` (at least 1) are shown from row `first`: the selection moves as
// stepListSelection and the list scrolls so that it stays in view. Nothing
// changes in an empty list.
void stepSelectionInView(int& selection, int& first, int step, int count, int visible);

}  // namespace tavrin::core
