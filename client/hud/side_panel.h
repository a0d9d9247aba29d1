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

// What the tab strip and the right click need of the user look page (tab
// 0). The user look page owns these values: it sets the flags and pages and
// writes the hit areas each frame it draws the own first status page.
// Until it draws, they keep their start values and tab 0 shows its text
// page.
struct UserLookTabState {
  bool lookingAtOtherUser = false;        // another player's look is shown
  bool otherDescriptionDragging = false;  // that look's description drag
  int otherLookPage = 0;
  int userLookPage = 0;
  int legendScroll = 0;  // kLegendScrollToEnd: the legend page shows its end
  // Hit areas of the own first status page, cleared while another tab is
  // shown; `slot` of an equipment button is its equipment slot code.
  bool ownFirstPageShown = false;
  SlotHitRect closeBox;
  std::vector<SlotHitRect> equipmentButtons;
};
inline constexpr int kLegendScrollToEnd = 0x1000000;

// The tab shown after a click on strip row `row` (0..5) while `tab` is
// shown: the row, or -1 when it is the tab already shown; row 4 changes
// nothing. Row 0 leaves another player's look for the own look, and opens
// the own look on its first page with the legend at its end.
int tabStripRowClick(int row, int tab, UserLookTabState& look);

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
