// The side panel's plain pieces: text page lines and their contents, line
// fitting, the group gauge percentage and the options table. Plain functions
// and records, testable without a window.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/hud/inventory_tab.h"
#include "client/render/color.h"

namespace tavrin::net {
class GameSession;
}

namespace tavrin {

// One line of a text page.
struct PanelTextLine {
  std::string text;
  Color colour = 0;
  std::int32_t icon = -1;  // item icon drawn before the text; -1 none
  std::int32_t iconColour = 0;
};

inline constexpr Color kPanelTitleColour = 0xff96e2ffu;
inline constexpr Color kPanelBodyColour = 0xffd2e8f0u;
inline constexpr Color kPanelDimColour = 0xff879eaau;

void appendPanelLine(std::vector<PanelTextLine>& lines, const std::string& text, Color colour);
// "a  " .. "z  " for slots 1..26, three spaces for any other slot.
std::string slotLetterPrefix(int slot);
// The text page of side panel tab `tab` from the session; empty without one.
void buildPanelTextLines(const net::GameSession* session, int tab, std::vector<PanelTextLine>& lines);

// Cuts `text` to fit `maxWidth` with "..." appended. `measure` gives a
// text's width or nothing when it cannot be measured: a first failure keeps
// the text whole, a later one keeps the shortened text without "...".
std::string fitPanelLine(const std::string& text, int maxWidth,
                         const std::function<std::optional<int>(const std::string&)>& measure);

// Percentage of a group member's gauge and the gauge frame (0..36) for it.
int groupGaugePercent(std::uint32_t current, std::uint32_t maximum);
int groupGaugeFrame(int percent);

// Rows of the options page.
enum class OptionRowKind { Switch, Gap, Music, Sounds, Server };
struct OptionRow {
  OptionRowKind kind;
  int option;  // option index (0..11 local, 12..13 server); -1 otherwise
  const char* label;
};
inline constexpr int kOptionRowCount = 22;
extern const std::array<OptionRow, kOptionRowCount> kOptionRows;
// Server switches: mask in the player flags and the toggle code.
std::uint32_t serverOptionMask(int option);
std::uint8_t serverOptionToggleCode(int option);

}  // namespace tavrin
