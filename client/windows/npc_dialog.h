// The NPC dialog: the window in which a character speaks (say), offers a
// menu, or asks for an amount or a text; its state and the layout of its
// four kinds. Its art and portraits, which the merchant window shares, are
// in npc_window_art.h.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/render/focus_ring.h"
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

// The open dialog is being dragged.
inline bool dragUnderWay(const NpcDialogState& d) { return d.open && d.placement.dragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(NpcDialogState& d) { d.placement.dragging = false; }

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
// The plate index of a kind in NpcWindowArt::dialogPlates (npc_window_art.h):
// 0 say, 1 menu, 2 text input, 3 amount.
int npcDialogPlateIndex(int kind);

// The answer limit of a server's maximum: 0 and anything above 79 mean 79.
std::size_t npcAnswerLimit(std::uint8_t maxAnswerLength);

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


class Application;

// The NPC dialog's entry line and the paper's multi-line box, drawn with the
// interface text.
void drawNpcTextField(Application& app, const std::string& text, const TextCaret& caret, int x, int y, int width,
                      bool caretShown, int& scroll);

}  // namespace tavrin::core
