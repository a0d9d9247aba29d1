// The paper popup: a sheet of text from the server (a note, a sign, a book
// page), read-only with a scrollbar, or an editable text of at most 299
// bytes that goes back to the server when the popup closes after a change.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/render/text_layout.h"
#include "client/render/texture.h"
#include "client/windows/window_kit.h"

namespace tavrin::net {
struct PaperText;
}

namespace tavrin::core {

inline constexpr std::uint8_t kPaperReadOnly = 1;
inline constexpr std::uint8_t kPaperEditable = 2;
inline constexpr std::size_t kPaperTextLimit = 299;

struct PaperPopupState {
  bool open = false;
  int seenCounter = 0;  // the last GameSession::paperCounter taken over
  std::uint8_t mode = 0;
  std::uint8_t paperId = 0;
  std::uint8_t columns = 0;
  std::uint8_t rows = 0;
  std::string text;      // as received (read-only display)
  std::string editText;  // the editable copy
  bool edited = false;
  WindowPlacement placement;
  SDL_Rect sheetRect{0, 0, 0, 0};
  int lineHeight = 0;
  int firstLine = 0;
  int visibleLines = 1;
  int totalLines = 0;
  SDL_Rect trackRect{0, 0, 0, 0};
  SDL_Rect thumbRect{0, 0, 0, 0};
  bool thumbDragging = false;
  Texture* sheetTexture = nullptr;
  bool artFailed = false;
  WrappedText wrapped;
};

// The open sheet, its thumb or a selection of its text is being dragged.
inline bool dragUnderWay(const PaperPopupState& p) {
  return p.open && (p.placement.dragging || p.thumbDragging || p.wrapped.dragging);
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(PaperPopupState& p) { p.placement.dragging = p.thumbDragging = p.wrapped.dragging = false; }

// Sheet size in pixels for a paper of `columns` x `rows` characters.
SDL_Point paperSheetSize(int columns, int rows);
// The text area inside a sheet.
SDL_Rect paperTextArea(const SDL_Rect& sheet);
// Wrap width of the text area: room is left for the scrollbar.
int paperWrapWidth(const SDL_Rect& textArea);

// Opens the popup on a received paper; a paper already open is replaced
// and its unsent edits dropped.
void openPaper(PaperPopupState& p, const net::PaperText& record);
// Closed and emptied (also for a session reset).
void clearPaper(PaperPopupState& p);
// Read-only scrolling keys (Home, End, PageUp, PageDown, Up, Down).
void scrollPaperByKey(PaperPopupState& p, SDL_Scancode code);

}  // namespace tavrin::core
