// The ranking window and the user list window: their state records and the
// arithmetic of their pages (dates, row counts, the columns of the list),
// kept apart from the drawing so that it can be checked without a window.
#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "client/net/window_records.h"
#include "client/render/focus_ring.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {

// --- Ranking -------------------------------------------------------------------
inline constexpr int kRankingW = 822;
inline constexpr int kRankingH = 556;
inline constexpr int kRankingMaxEvents = 9;
// A page with fewer rows is the last one.
inline constexpr int kRankingPageRows = 10;

struct RankingWindowState {
  bool open = false;
  bool artFailed = false;
  bool loading = false;
  int category = 0;
  int page = 0;
  int seenCounter = 0;
  std::array<ButtonArt, 3> buttonArt{};  // previous, next, close
  std::array<SDL_Rect, kRankingMaxEvents> eventRects{};
  std::array<SDL_Rect, 3> buttonRects{};
  SDL_Rect rewardInfoRect{0, 0, 0, 0};
  SDL_Rect getRewardRect{0, 0, 0, 0};
  FocusRing focus;
  WindowPlacement placement;
  int rowHeight = 0;
};

// The open window is being dragged by its title.
inline bool dragUnderWay(const RankingWindowState& w) { return w.open && w.placement.dragging; }
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(RankingWindowState& w) { w.placement.dragging = false; }

// "MM/DD/YYYY hh:mm:ss" of a yyyymmdd date and an hhmmss time.
std::string formatRankingDate(int date, int time);
// Row height and the rows that fit the list for a line height.
int rankingRowHeight(int lineHeight);
int rankingVisibleRows(int rowHeight);

// --- User list -------------------------------------------------------------------
inline constexpr int kUserListW = 707;
inline constexpr int kUserListH = 450;
inline constexpr int kUserListColumns = 5;
inline constexpr int kUserListRowHeight = 12;
inline constexpr int kUserListVisibleRows = 19;
inline constexpr int kUserListColumnOffsets[kUserListColumns] = {17, 152, 287, 423, 558};
// From the window's top-left: the two order check boxes (unsorted above,
// sorted by name below), the marked-only box and the inert box beside the
// order boxes.
inline constexpr SDL_Rect kUserListSortOffBox{377, 387, 11, 11};
inline constexpr SDL_Rect kUserListSortOnBox{377, 415, 11, 11};
inline constexpr SDL_Rect kUserListMarkedBox{516, 15, 15, 15};
inline constexpr SDL_Rect kUserListSpareBox{532, 387, 15, 15};

struct UserListTab {
  const char* label;
  int nation;  // -1 every nation
};
inline constexpr UserListTab kUserListTabs[3] = {{"Neighborhood", -1}, {"Kugnae", 1}, {"Buya", 2}};

struct UserListWindowState {
  bool open = false;
  bool artFailed = false;
  bool loading = false;
  Texture* frameTexture = nullptr;
  std::array<ButtonArt, 3> buttonArt{};  // previous tab, next tab, close
  int tab = 0;
  bool sortByName = false;
  bool markedOnly = false;
  int seenCounter = 0;
  std::array<std::vector<int>, kUserListColumns> columns;
  int builtForTab = -1;
  bool builtForSort = false;
  bool builtForMarked = false;
  std::array<int, kUserListColumns> scroll{};
  std::array<SDL_Rect, kUserListColumns> columnRects{};
  std::array<SDL_Rect, kUserListColumns> trackRects{};
  std::array<SDL_Rect, kUserListColumns> thumbRects{};
  int thumbColumn = -1;
  int thumbGrabY = 0;
  std::array<SDL_Rect, 3> buttonRects{};
  SDL_Rect sortOffBox{0, 0, 0, 0};
  SDL_Rect sortOnBox{0, 0, 0, 0};
  SDL_Rect markedBox{0, 0, 0, 0};
  SDL_Rect spareBox{0, 0, 0, 0};
  FocusRing focus;
  WindowPlacement placement;
  int rowHeight = kUserListRowHeight;
  int visibleRows = kUserListVisibleRows;
};

// The open window or a column's thumb is being dragged.
inline bool dragUnderWay(const UserListWindowState& w) {
  return w.open && (w.placement.dragging || w.thumbColumn >= 0);
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(UserListWindowState& w) {
  w.placement.dragging = false;
  w.thumbColumn = -1;
}

// Name order of the sorted list: bytes compared after lower-casing, a
// prefix first; names equal but for case in plain byte order.
bool userNameLess(const std::string& a, const std::string& b);
// The five columns (indexes into `users`) of tab `tab` (clamped to 0..2).
std::array<std::vector<int>, kUserListColumns> buildUserListColumns(const std::vector<net::UserEntry>& users,
                                                                    int tab, bool sortByName, bool markedOnly);
// `name` cut by whole UTF-8 characters with "..." until it is at most
// `width` wide by `measure`; unchanged when it fits (or width <= 0).
std::string fitUserName(const std::string& name, int width, const std::function<int(const std::string&)>& measure);

}  // namespace tavrin::core

// The window steps called by the mouse and key handlers (application_ranking.cpp,
// application_user_list.cpp).
namespace tavrin::core {
class Application;
void requestRankingPage(Application& app, int category, int page);
void pressRankingButton(Application& app, int button);
void rebuildUserListColumns(Application& app);
void pressUserListButton(Application& app, int button);
std::string userListFitName(const Application& app, const std::string& name, int width);
}  // namespace tavrin::core
