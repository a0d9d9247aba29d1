// Text page contents, line fitting and group gauge numbers of the side panel.
#include <gtest/gtest.h>

#include "client/hud/side_panel.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"

namespace tavrin {
namespace {

// Numbers are grouped by thousands with commas; gold at the largest 32-bit unsigned value checks
// that nothing wraps to a negative number.
TEST(SidePanelText, StatsPageFormatsNumbers) {
  net::GameSession s;
  s.statusValid = true;
  s.statusValues.vita = 1234;
  s.statusValues.maxVita = 5000;
  s.statusValues.exp = 12345;
  s.statusValues.expPercent = 45;
  s.statusValues.gold = 0xFFFFFFFFu;
  std::vector<PanelTextLine> lines;
  buildPanelTextLines(&s, 0, lines);
  // A valid status gives fifteen lines, and the name line reads "(unknown)" because the session
  // was given no name.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0].text, "(unknown)");
  EXPECT_EQ(lines[3].text, "Vita   1,234 / 5,000");
  EXPECT_EQ(lines[5].text, "Gold   4,294,967,295");
  EXPECT_EQ(lines[6].text, "Exp    12,345  (45%)");
  // Without a valid status only two lines remain; a null session gives none.
  s.statusValid = false;
  buildPanelTextLines(&s, 0, lines);
  ASSERT_EQ(lines.size(), 2u);
  buildPanelTextLines(nullptr, 0, lines);
  EXPECT_TRUE(lines.empty());
}

// Slots 1 to 26 get a letter and two spaces, and slot 27 gets three blanks, so the item names
// still line up.
TEST(SidePanelText, ItemLinesCarryLettersAndIcons) {
  EXPECT_EQ(slotLetterPrefix(1), "a  ");
  EXPECT_EQ(slotLetterPrefix(26), "z  ");
  EXPECT_EQ(slotLetterPrefix(27), "   ");
  net::GameSession s;
  s.statusValues.inventorySize = 52;
  s.inventory.push_back({});
  s.inventory.back().slot = 2;
  s.inventory.back().icon = 7;
  s.inventory.back().name = "Axe";
  std::vector<PanelTextLine> lines;
  buildPanelTextLines(&s, 1, lines);
  ASSERT_EQ(lines.size(), 2u);
  // The header counts the items held against the inventory size, and slot 2 takes the letter b.
  EXPECT_EQ(lines[0].text, "Items  1 / 52");
  EXPECT_EQ(lines[1].text, "b  Axe");
  EXPECT_EQ(lines[1].icon, 7);
}

TEST(SidePanelText, FittingCutsWithEllipsis) {
  // The measure counts bytes, so a width stands for that many bytes.
  const auto byBytes = [](const std::string& t) -> std::optional<int> { return static_cast<int>(t.size()); };
  EXPECT_EQ(fitPanelLine("short", 10, byBytes), "short");
  // With width 6 the ellipsis takes three bytes, leaving "abc".
  EXPECT_EQ(fitPanelLine("abcdefghij", 6, byBytes), "abc...");
  // The cut keeps the two-byte UTF-8 character whole: "ab" plus its two bytes plus "..." is
  // exactly 7.
  EXPECT_EQ(fitPanelLine("ab\xC3\xA9xyzw", 7, byBytes), "ab\xC3\xA9...");
  // When even the ellipsis does not fit, the line is left empty.
  EXPECT_EQ(fitPanelLine("abcdef", 2, byBytes), "");
  const auto failing = [](const std::string&) -> std::optional<int> { return std::nullopt; };
  // A measure that fails leaves the text uncut.
  EXPECT_EQ(fitPanelLine("abcdef", 2, failing), "abcdef");
}

TEST(SidePanelGroup, GaugePercentAndFrame) {
  // Any value above zero shows at least 1 percent, values just short of the maximum stay below
  // 100, and the result is capped at 100.
  EXPECT_EQ(groupGaugePercent(0, 0), 0);
  EXPECT_EQ(groupGaugePercent(1, 1000), 1);
  EXPECT_EQ(groupGaugeFrame(1), 0);
  EXPECT_EQ(groupGaugePercent(999, 1000), 99);
  EXPECT_EQ(groupGaugeFrame(99), 35);
  EXPECT_EQ(groupGaugePercent(1500, 1000), 100);
  EXPECT_EQ(groupGaugeFrame(100), 36);
}

TEST(SidePanelTabs, StripRowsChooseTheTabAndResetTheUserLook) {
  struct Case {
    const char* what;
    int row;
    int tab;
    bool otherLook;  // another player's look is shown
    int newTab;
    bool looksReset;  // own look on its first page, legend at its end
  };
  const Case cases[] = {
      {"a new tab", 2, 1, false, 2, false},
      {"the tab shown closes the panel", 2, 2, false, -1, false},
      {"from a closed panel", 3, -1, false, 3, false},
      {"row 4 changes nothing", 4, 1, false, 1, false},
      {"row 4 with the panel closed", 4, -1, false, -1, false},
      {"row 0 from another tab", 0, 5, false, 0, true},
      {"row 0 from a closed panel", 0, -1, false, 0, true},
      {"row 0 on the own look closes it", 0, 0, false, -1, false},
      {"row 0 leaves another player's look", 0, 0, true, 0, true},
      {"row 0 leaves it from another tab too", 0, 3, true, 0, true},
      {"another row keeps another player's look", 1, 0, true, 1, false},
  };
  for (const Case& c : cases) {
    core::UserLookState look;
    look.lookingAtOtherUser = c.otherLook;
    look.otherDescDragging = c.otherLook;
    look.otherLookPage = 2;
    look.userLookPage = 3;
    look.legendScroll = 7;
    // A tab of -1 means the panel is closed.
    EXPECT_EQ(core::tabStripRowClick(c.row, c.tab, look), c.newTab) << c.what;
    EXPECT_EQ(look.userLookPage, c.looksReset ? 0 : 3) << c.what;
    EXPECT_EQ(look.legendScroll, c.looksReset ? core::kLegendScrollToEnd : 7) << c.what;
    // Another player's look is left only by row 0, and leaving it also sets that look's page back
    // to 0.
    const bool leftOther = c.otherLook && c.row == 0;
    EXPECT_EQ(look.lookingAtOtherUser, c.otherLook && !leftOther) << c.what;
    EXPECT_EQ(look.otherDescDragging, c.otherLook && !leftOther) << c.what;
    EXPECT_EQ(look.otherLookPage, leftOther ? 0 : 2) << c.what;
  }
}

}  // namespace
}  // namespace tavrin
