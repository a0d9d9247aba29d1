// Fixed numbers of the login screens.
#pragma once

#include <SDL.h>

#include <string>

namespace tavrin::core {

// A login name that may be stored and offered again: 1 to 64 bytes, each
// printable ASCII (32..126).
bool isStorableLoginName(const std::string& name);

// Title menu: six buttons in a column.
inline constexpr int kTitleEntries = 6;
inline constexpr const char* kTitleLabels[kTitleEntries] = {"NEW CHARACTER", "CONTINUE",  "CHANGE PASSWORD",
                                                            "STORY",         "CREDITS",   "LEAVE"};
inline constexpr int kTitleButtonX = 940;
inline constexpr int kTitleButtonY = 260;
inline constexpr int kTitleButtonStep = 68;
inline constexpr int kTitleButtonW = 300;
inline constexpr int kTitleButtonH = 54;
// Title entry under the pointer, or -1 (the gaps between buttons hit nothing).
int titleEntryAt(int x, int y);
// Left edge of the title screen's status line, `textWidth` wide: centred on
// the button column, but moved left as far as needed to end kTitleStatusMargin
// inside the canvas, and never starting left of that margin.
inline constexpr int kTitleStatusMargin = 8;
inline constexpr int kTitleStatusY = 666;
int titleStatusX(int textWidth);

// Login form.
inline constexpr SDL_Rect kLoginFormRect{486, 282, 308, 156};
inline constexpr SDL_Rect kLoginIdField{577, 310, 197, 22};
inline constexpr SDL_Rect kLoginPasswordField{577, 352, 197, 22};
inline constexpr int kLoginFieldPadding = 8;
inline constexpr std::size_t kLoginFieldBytes = 64;

}  // namespace tavrin::core
