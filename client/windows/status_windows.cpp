/*
 * Arithmetic for the ranking and user list windows: turning numeric dates into text, counting
 * rows, ordering names without regard to case, splitting users into five columns, and trimming
 * names to a width. buildUserListColumns filters by the tab's nation, the marked flag and the
 * column number, then optionally sorts each column with userNameLess. fitUserName measures through
 * the caller's function, so it needs no font.
 */
#include "client/windows/status_windows.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tavrin::core {

std::string formatRankingDate(int date, int time) {
  char text[64];
  // Month is the hundreds pair of the date, day its last two digits and year the leading four;
  // hours, minutes and seconds are the time's digit pairs.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", date / 100 % 100, date % 100,
                date / 10000 % 10000, time / 10000 % 100, time / 100 % 100, time % 100);
  return text;
}

int rankingRowHeight(int lineHeight) { return std::max(lineHeight + 8, 1); }

// 298 px of list height: a row height of 20 gives 14 rows; a row height below 1 is treated as 1.
int rankingVisibleRows(int rowHeight) { return 298 / std::max(1, rowHeight); }

bool userNameLess(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    // The first lower-cased byte that differs decides, compared unsigned so bytes from 0x80 sort
    // after ASCII.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  // Equal up to the shorter length: the shorter name, a prefix of the other, comes first.
  if (a.size() != b.size()) return a.size() < b.size();
  // Same length and equal but for case: plain unsigned byte order, so "Bob" sorts before "bob".
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::array<std::vector<int>, kUserListColumns> buildUserListColumns(const std::vector<net::UserEntry>& users,
                                                                    int tab, bool sortByName, bool markedOnly) {
  std::array<std::vector<int>, kUserListColumns> columns;
  // A nation of -1 keeps everyone.
  const int filter = kUserListTabs[std::clamp(tab, 0, 2)].nation;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const net::UserEntry& u = users[i];
    if (filter >= 0 && u.group != filter) continue;
    if (markedOnly && !u.flagged) continue;
    // Only columns 1 to 5 are kept; entries naming any other column are dropped.
    if (u.column < 1 || u.column > kUserListColumns) continue;
    columns[static_cast<std::size_t>(u.column - 1)].push_back(static_cast<int>(i));
  }
  if (sortByName) {
    for (std::vector<int>& column : columns) {
      // A stable sort keeps the received order among names that compare equal.
      std::stable_sort(column.begin(), column.end(), [&users](int a, int b) {
        return userNameLess(users[static_cast<std::size_t>(a)].name, users[static_cast<std::size_t>(b)].name);
      });
    }
  }
  return columns;
}

std::string fitUserName(const std::string& name, int width, const std::function<int(const std::string&)>& measure) {
  // An empty name, no width or a name that already fits comes back unchanged.
  if (name.empty() || width <= 0 || measure(name) <= width) return name;
  std::string rest = name;
  while (!rest.empty()) {
    // Drop the last character with its continuation bytes.
    std::size_t end = rest.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) --end;
    rest.erase(end);
    if (rest.empty()) break;
    const std::string candidate = rest + "...";
    if (measure(candidate) <= width) return candidate;
  }
  // When even one character plus "..." is too wide, only "..." is left.
  return "...";
}

}  // namespace tavrin::core
