// The arithmetic of the ranking and user list windows: dates, row counts,
// the columns of each tab, the name order and names cut to their column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/windows/status_windows.h"

namespace tavrin::core {
namespace {

TEST(RankingWindow, DatesAreMonthDayYearWithTheTime) {
  const struct {
    int date;
    int time;
    const char* text;
  } cases[] = {
      {20240131, 93005, "01/31/2024 09:30:05"},
      {0, 0, "00/00/0000 00:00:00"},
      {20241231, 235959, "12/31/2024 23:59:59"},
      {19991001, 5, "10/01/1999 00:00:05"},
      // Out-of-range parts wrap by their field, never past the buffer.
      {2147483647, 2147483647, "36/47/4748 48:36:47"},
      {-20240131, -93005, "-1/-31/-2024 -9:-30:-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatRankingDate(c.date, c.time), c.text) << c.date << " " << c.time;
}

TEST(RankingWindow, RowsThatFitFollowTheLineHeight) {
  const struct {
    int lineHeight;
    int rowHeight;
    int rows;
  } cases[] = {{14, 22, 13}, {10, 18, 16}, {0, 8, 37}, {-20, 1, 298}, {400, 408, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(rankingRowHeight(c.lineHeight), c.rowHeight) << c.lineHeight;
    EXPECT_EQ(rankingVisibleRows(rankingRowHeight(c.lineHeight)), c.rows) << c.lineHeight;
  }
}

net::UserEntry user(const std::string& name, int column, int nation, bool marked = false) {
  net::UserEntry u;
  u.name = name;
  u.column = column;
  u.group = nation;
  u.icon = column;
  u.flagged = marked;
  return u;
}

TEST(UserListWindow, NamesSortIgnoringCaseThenCapitalsFirst) {
  std::vector<std::string> names = {"alice", "Bob", "ALICE", "al", "\xc3\xa9mile", "Zed", "bob"};
  std::stable_sort(names.begin(), names.end(), userNameLess);
  const std::vector<std::string> want = {"al", "ALICE", "alice", "Bob", "bob", "Zed", "\xc3\xa9mile"};
  EXPECT_EQ(names, want);
  EXPECT_FALSE(userNameLess("x", "x"));
}

TEST(UserListWindow, TabsFilterByNationAndColumnsKeepClassesOneToFive) {
  const std::vector<net::UserEntry> users = {
      user("Ana", 1, 1), user("Bo", 2, 2),  user("Cy", 1, 2, true), user("Di", 0, 1),
      user("Ed", 6, 1),  user("Fa", 5, 1, true), user("Gil", 1, 1),
  };
  const auto columns = [&](int tab, bool sorted, bool marked) {
    std::vector<std::vector<int>> out;
    for (const std::vector<int>& c : buildUserListColumns(users, tab, sorted, marked)) out.push_back(c);
    return out;
  };
  using C = std::vector<std::vector<int>>;
  EXPECT_EQ(columns(0, false, false), (C{{0, 2, 6}, {1}, {}, {}, {5}}));  // Neighborhood: everybody
  EXPECT_EQ(columns(1, false, false), (C{{0, 6}, {}, {}, {}, {5}}));      // Kugnae: nation 1
  EXPECT_EQ(columns(2, false, false), (C{{2}, {1}, {}, {}, {}}));         // Buya: nation 2
  EXPECT_EQ(columns(0, false, true), (C{{2}, {}, {}, {}, {5}}));          // marked only
  EXPECT_EQ(columns(9, false, false), columns(2, false, false));          // the tab is clamped
  EXPECT_EQ(columns(-3, false, false), columns(0, false, false));
}

TEST(UserListWindow, SortingIsPerColumnAndStable) {
  const std::vector<net::UserEntry> users = {user("bob", 1, 1), user("Al", 1, 1), user("al", 2, 1),
                                             user("Bob", 1, 1), user("AL", 2, 1)};
  const auto columns = buildUserListColumns(users, 0, true, false);
  EXPECT_EQ(columns[0], (std::vector<int>{1, 3, 0}));  // Al, Bob, bob
  EXPECT_EQ(columns[1], (std::vector<int>{4, 2}));     // AL, al
}

TEST(UserListWindow, LongNamesAreCutByWholeCharactersWithAnEllipsis) {
  // Every byte is 5 pixels wide.
  const auto measure = [](const std::string& t) { return static_cast<int>(t.size()) * 5; };
  const struct {
    std::string name;
    int width;
    std::string shown;
  } cases[] = {
      {"Short", 72, "Short"},
      {"TwentyCharacterNames", 72, "TwentyChara..."},  // 14 bytes = 70 pixels
      {"", 72, ""},
      {"Anything", 0, "Anything"},
      {"Wide", 10, "..."},  // nothing fits with the dots
      // A two-byte letter goes whole: "ab" + its lead byte + "..." would fit.
      {"ab\xc3\xa9" "cdx", 30, "ab..."},
  };
  for (const auto& c : cases) EXPECT_EQ(fitUserName(c.name, c.width, measure), c.shown) << c.name;
}

}  // namespace
}  // namespace tavrin::core
