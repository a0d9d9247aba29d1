// The NPC dialog: the window in which a character speaks (say), offers a
// menu, or asks for an amount or a text; its state, the layout of its four
// kinds, and the art and portrait cache it shares with the merchant window.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/render/focus_ring.h"
#include "client/render/texture.h"
#include "client/windows/window_kit.h"

namespace tavrin::net {
struct DialogPrompt;
}

namespace tavrin::core {

inline constexpr std::uint8_t kDialogSay = 1;
inline constexpr std::uint8_t kDialogMenu = 2;
inline constexpr std::uint8_t kDialogAmount = 3;
inline constexpr std::uint8_t kDialogTextInput = 4;

// Button codes, the pressed value the server gets.
inline constexpr std::uint8_t kDialogButtonPrevious = 0;
inline constexpr std::uint8_t kDialogButtonClose = 1;
inline constexpr std::uint8_t kDialogButtonNext = 2;

// The longest answer the entry line takes, whatever the server allows.
inline constexpr std::size_t kDialogAnswerLimit = 79;

struct NpcDialogButton {
  SDL_Rect rect{0, 0, 0, 0};
  std::uint8_t code = 0;
  bool enabled = false;
  int artKind = 0;  // index into the NPC button art
};

struct NpcDialogState {
  bool open = false;
  int seenCounter = 0;  // the last GameSession::dialogCounter taken over
  std::uint8_t kind = 0;
  std::uint32_t dialogId = 0;
  std::uint8_t portraitKind = 0;  // 0 the NPC's own look, 1 creature sprite, 2 item sprite
  std::uint16_t portraitSprite = 0;
  std::uint8_t portraitColour = 0;
  bool previousEnabled = false;
  bool nextEnabled = false;
  std::string text;
  std::vector<std::string> options;
  std::string prompt;
  std::string defaultAnswer;
  std::uint8_t maxAnswerLength = 0;
  int selectedOption = -1;
  int firstOption = 0;
  std::string answer;
  TextCaret answerCaret;
  int answerScrollX = 0;
  WindowPlacement placement;
  SDL_Rect listRect{0, 0, 0, 0};
  std::array<NpcDialogButton, 3> buttons{};
  int buttonCount = 0;
  int hoveredButton = -1;
  int lineHeight = 0;
  int visibleOptions = 1;
  FocusRing focus;
};

// Art of the dialog, shared with the merchant window: the plates of the four
// kinds (say, menu, text input, amount) and the NPC portraits by
// "npcportrait_<sprite>_<colour>" (null: tried and failed, not tried again).
struct NpcWindowArt {
  std::array<Texture*, 4> dialogPlates{};
  bool loaded = false;
  bool npcArtFailed = false;
  std::unordered_map<std::string, Texture*> portraitCache;
};

// Layout of one dialog kind, in art pixels relative to the window.
struct NpcDialogLayout {
  const char* sprite;
  const char* palette;
  int artWidth, artHeight, scaleNum, scaleDen;
  int textLeft, textRight, textTop, textBottom;
  int listX, listY, listWidth, listHeight;
  int inputX, inputY, inputWidth, inputHeight;
  int buttonsY;
  std::uint8_t showPortrait;
  int portraitX, portraitY, portraitWidth, portraitHeight;
  int xScaleNum, xScaleDen;

  int sy(int v) const { return v * scaleNum / scaleDen; }
  int sx(int v) const {
    return (xScaleNum >= 1 && xScaleDen >= 1) ? v * xScaleNum / xScaleDen : sy(v);
  }
  int width() const { return sx(artWidth); }
  int height() const { return sy(artHeight); }
};

// The layout of a kind; any kind but 2, 3 and 4 takes the say layout.
const NpcDialogLayout& npcDialogLayout(int kind);
// The plate index of a kind in NpcWindowArt::dialogPlates: 0 say, 1 menu,
// 2 text input, 3 amount.
int npcDialogPlateIndex(int kind);

// The answer limit of a server's maximum: 0 and anything above 79 mean 79.
std::size_t npcAnswerLimit(std::uint8_t maxAnswerLength);

// The portrait a record asks for: a value from 0xC000 names an item icon
// (kind 2), one from 0x8000 a creature sprite (kind 1); below that the
// speaking character's own look is used (kind 0).
void portraitFromRecord(std::uint16_t portrait, std::uint8_t& kind, std::uint16_t& sprite);

// Opens the dialog on a received record (see the window's opening rules).
void openNpcDialog(NpcDialogState& d, const net::DialogPrompt& record);
// Back to closed, for a session reset.
void resetNpcDialog(NpcDialogState& d);

// The buttons of a kind at window (x, y, w): say has previous, next and
// close; the others OK and close (amount) or cancel.
int layOutNpcDialogButtons(NpcDialogState& d, const SDL_Rect& window, const NpcDialogLayout& layout);

// Option list scrolling: the selection moved by an arrow (wrapping) and the
// first row following it.
void stepNpcDialogOption(NpcDialogState& d, int step);

}  // namespace tavrin::core

namespace tavrin::core {

class Application;

// The NPC portrait texture: the record's sprite when it names one, else the
// speaking character's own look (`npcId`); an item icon for kind 2, else a
// creature frame, cached under "npcportrait_<sprite>_<colour>". Null when
// there is no picture.
Texture* npcPortraitTexture(Application& app, std::uint8_t kind, std::uint16_t sprite, std::uint8_t colour,
                            std::uint32_t npcId);
// The dialog's and the merchant's art, loaded once; the plates may stay
// null (the plain plate stands in).
void loadNpcWindowArt(Application& app);
// A line of window text, drawn twice one pixel apart when bold.
void drawStyledWindowText(Application& app, const std::string& text, bool bold, int x, int y, Color colour);
// The NPC dialog's entry line and the paper's multi-line box, drawn with the
// interface text.
void drawNpcTextField(Application& app, const std::string& text, const TextCaret& caret, int x, int y, int width,
                      bool caretShown, int& scroll);

}  // namespace tavrin::core

namespace tavrin::core {

// The list scrollbar of the merchant and the paper: the interface art when
// there is some, else a plain track and thumb; the rectangles the mouse
// tests come back in trackOut and thumbOut.
void drawWindowScrollbar(Application& app, const SDL_Rect& track, int totalRows, int visibleRows, int firstRow,
                         int numerator, int denominator, SDL_Rect& trackOut, SDL_Rect& thumbOut);

}  // namespace tavrin::core
