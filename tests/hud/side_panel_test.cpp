// Text page contents, line fitting and group gauge numbers of the side panel.
#include <gtest/gtest.h>

#include "client/hud/side_panel.h"
#include "client/net/game_session.h"

namespace tavrin {
namespace {

TEST(SidePanelText, StatsPageFormatsNumbers) {
  net::GameSession s;
  s.statusValid = true;
  s.statusValues.vita = 1234;
  s.statusValues.maxVita = 5000;
  s.statusValues.exp = 12345;
  s.statusValues.expPercent = 45;
  s.statusValues.gold = -1;
  std::vector<PanelTextLine> lines;
  buildPanelTextLines(&s, 0, lines);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0].text, "(unknown)");
  EXPECT_EQ(lines[3].text, "Vita   1,234 / 5,000");
  EXPECT_EQ(lines[5].text, "Gold   4,294,967,295");
  EXPECT_EQ(lines[6].text, "Exp    12,345  (45%)");
  s.statusValid = false;
  buildPanelTextLines(&s, 0, lines);
  ASSERT_EQ(lines.size(), 2u);
  buildPanelTextLines(nullptr, 0, lines);
  EXPECT_TRUE(lines.empty());
}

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
  EXPECT_EQ(lines[0].text, "Items  1 / 52");
  EXPECT_EQ(lines[1].text, "b  Axe");
  EXPECT_EQ(lines[1].icon, 7);
}

TEST(SidePanelText, FittingCutsWithEllipsis) {
  const auto byBytes = [](const std::string& t) -> std::optional<int> { return static_cast<int>(t.size()); };
  EXPECT_EQ(fitPanelLine("short", 10, byBytes), "short");
  EXPECT_EQ(fitPanelLine("abcdefghij", 6, byBytes), "abc...");
  EXPECT_EQ(fitPanelLine("ab\xC3\xA9xyzw", 7, byBytes), "ab\xC3\xA9...");
  EXPECT_EQ(fitPanelLine("abcdef", 2, byBytes), "");
  const auto failing = [](const std::string&) -> std::optional<int> { return std::nullopt; };
  EXPECT_EQ(fitPanelLine("abcdef", 2, failing), "abcdef");
}

TEST(SidePanelGroup, GaugePercentAndFrame) {
  EXPECT_EQ(groupGaugePercent(0, 0), 0);
  EXPECT_EQ(groupGaugePercent(1, 1000), 1);
  EXPECT_EQ(groupGaugeFrame(1), 0);
  EXPECT_EQ(groupGaugePercent(999, 1000), 99);
  EXPECT_EQ(groupGaugeFrame(99), 35);
  EXPECT_EQ(groupGaugePercent(1500, 1000), 100);
  EXPECT_EQ(groupGaugeFrame(100), 36);
}

}  // namespace
}  // namespace tavrin
