// Macros and hotkeys: the 30 macros behind the number keys (three pages of
// ten: no modifier, Ctrl, Alt), their small text file per character, the
// held-hotkey repetition, and the macro window that edits them.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "client/render/focus_ring.h"
#include "client/render/texture.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {

class Application;

inline constexpr int kMacroPages = 3;
inline constexpr int kMacroSlots = 10;
inline constexpr int kMacroKindSpell = 0;
inline constexpr int kMacroKindItem = 1;
inline constexpr int kMacroKindText = 2;
inline constexpr std::size_t kMacroTextMaxBytes = 96;

struct MacroSlot {
  int kind = kMacroKindSpell;  // 0 spell, 1 item, 2 text
  int value = 1;               // spell or item slot 1..52; 0 for a text
  std::string text;            // a text macro's line
  bool operator==(const MacroSlot&) const = default;
};

// Page 0 no modifier, 1 Ctrl, 2 Alt; slot 0..9 for the keys 1..9, 0.
struct MacroTable {
  std::array<std::array<MacroSlot, kMacroSlots>, kMacroPages> pages;
  MacroTable();  // every slot s casts spell slot s + 1
  bool operator==(const MacroTable&) const = default;
};

// --- The macro file --------------------------------------------------------------
// Skips spaces at `pos`, then reads an optional '-' and decimal digits.
// False when no digit follows or the number does not fit an int; `pos` is
// then past what was read.
bool parseIntAfterSpaces(std::string_view line, std::size_t& pos, int& out);
// Lines "page slot kind value [text]" in any order; bad lines are skipped.
// `out` starts from the default table; true when at least one line was
// taken. Never throws on any input.
bool parseMacroFile(const std::string& fileText, MacroTable& out);
// The 30 lines of the table, page by page, slot by slot, each ended by LF.
std::string formatMacroFile(const MacroTable& table);
// A text as it is stored: bytes below 32 dropped, cut at the last whole
// UTF-8 character within 96 bytes.
std::string macroText(const std::string& text);
// "macros/<name>.txt" with only the name's ASCII letters, digits, '_' and
// '-'; "player" when nothing is left.
std::string macroFilePathFor(const std::string& ownName);
// Writes the bytes to a temporary file in the same folder and moves it over
// `path`, creating the folder first; false on any failure (the old file is
// then untouched).
bool writeMacroFile(const std::string& path, const std::string& bytes);

// --- State ---------------------------------------------------------------------
inline constexpr int kMacroWindowW = 287;
inline constexpr int kMacroWindowH = 397;
inline constexpr int kMacroWindowX = 496;
inline constexpr int kMacroWindowY = 161;

struct MacroWindowState {
  bool open = false;
  bool artFailed = false;
  Texture* frame = nullptr;              // "macro_frame"
  std::array<ButtonArt, 3> buttonArt{};  // Prev, OK, Next
  int page = 0;
  int selectedRow = -1;
  FocusRing focus;  // rows 0..9 (group 1), buttons Prev, OK, Next (group 0)
  WindowPlacement placement;
  std::array<SDL_Rect, kMacroSlots> rowRects{};
  std::array<SDL_Rect, kMacroSlots> kindRects{};
  std::array<SDL_Rect, 3> buttonRects{};
};

// The open window is being dragged by its title.
inline bool dragUnderWay(const MacroWindowState& w) { return w.open && w.placement.dragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(MacroWindowState& w) { w.placement.dragging = false; }

struct MacroState {
  MacroTable table;
  bool loaded = false;       // a macro file path has been loaded
  std::string pathLoaded;    // the path the table belongs to
  int heldScancode = 0;      // the held hotkey; 0 none
  int heldSlot = 0;          // its slot 1..10; 0 for a held item letter
  char heldLetter = 0;       // the held item letter a..z; 0 none
  int heldRow = 0;           // 0 none, 1 Ctrl, 2 Alt
  double repeatTimer = 0.0;  // seconds until the next repetition
  MacroWindowState window;
};

// --- Helpers over the application --------------------------------------------------
std::string macroFilePath(const Application& app);
// Makes sure the table belongs to the current character's file.
void loadMacros(Application& app);
// Writes the table to its file; failures are ignored.
void saveMacros(Application& app);
// 0 Prev, 1 OK, 2 Next.
void pressMacroButton(Application& app, int button);
// F11: saves and closes the open window, else opens it; click sound.
void toggleMacroWindow(Application& app);

}  // namespace tavrin::core
