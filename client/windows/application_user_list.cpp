// The user list window: who is online, in five class columns that scroll on
// their own, by tab (everybody or one nation), unsorted or by name, and
// optionally only the marked users. The list is asked for when the window
// opens.
#include <SDL_ttf.h>

#include <algorithm>

#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/draw_geometry.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/status_windows.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Names of entries marked '?' are drawn in kAskingNameColour; all others are white.
constexpr Color kNameColour = 0xffffffffu;
constexpr Color kAskingNameColour = 0xffa8f0b0u;
constexpr Color kCountColour = 0xffffffffu;
constexpr Color kBoxOuter = 0xff0a264au;
constexpr Color kBoxInnerOff = 0xff2e9eecu;
constexpr Color kBoxInnerOn = 0xff66c2f8u;
constexpr Color kBoxMark = 0xff0a203eu;
constexpr Color kMarkedInner = 0xff6896bcu;
constexpr Color kSpareOuter = 0xff4c6480u;
constexpr Color kSpareInner = 0xff7a92aau;
// Art names, after the "mailbtn_" prefix, and first frames of the three buttons, in the same order
// as pressUserListButton's ids: previous tab, next tab, close.
constexpr const char* kButtonNames[3] = {"ulprev", "ulnext", "ulclose"};
constexpr int kButtonFirstFrames[3] = {176, 180, 120};
// Legend icon for class icon 1; icons 1 to 5 map to 32 to 36.
constexpr int kLegendIconFirst = 32;

void resetScrolls(UserListWindowState& w) { w.scroll.fill(0); }

// Only hides the window and stops drags; the tab, sort and columns stay.
void closeUserList(Application& app) {
  UserListWindowState& w = *app.userListWindow;
  w.open = false;
  endDrags(w);
}

// An 11 x 11 box: dark outer edge, 9 x 9 inner fill in the on or off colour, and a 3 x 3 mark in
// the middle when checked.
void drawUserListCheckBox(Application& app, int x, int y, bool checked) {
  app.renderer->fillRect(x, y, 11, 11, kBoxOuter);
  app.renderer->fillRect(x + 1, y + 1, 9, 9, checked ? kBoxInnerOn : kBoxInnerOff);
  if (checked) app.renderer->fillRect(x + 4, y + 4, 3, 3, kBoxMark);
}

int columnSize(const UserListWindowState& w, int c) {
  return static_cast<int>(w.columns[static_cast<std::size_t>(c)].size());
}

// The top row may go from 0 to size minus visible rows, e.g. 0 to 10 for 30 names in 20 rows, and
// stays at 0 when a column fits.
void clampScroll(UserListWindowState& w, int c) {
  int& s = w.scroll[static_cast<std::size_t>(c)];
  s = std::clamp(s, 0, std::max(columnSize(w, c) - w.visibleRows, 0));
}

}  // namespace

// With no UI font the name is returned whole; otherwise fitUserName shortens it to the width using
// the UI text measure.
std::string userListFitName(const Application& app, const std::string& name, int width) {
  if (!app.preferredUiFont()) return name;
  return fitUserName(name, width, [&app](const std::string& t) { return app.measureUiText(t); });
}

// The columns are cleared first, so without a session they stay empty. They hold indexes into the
// session's user list, chosen by the current tab, sort and marked filter, and every column's
// scroll is clamped to its new length.
void rebuildUserListColumns(Application& app) {
  UserListWindowState& w = *app.userListWindow;
  for (std::vector<int>& c : w.columns) c.clear();
  if (!app.session) return;
  w.columns = buildUserListColumns(app.session->userList.users, w.tab, w.sortByName, w.markedOnly);
  for (int c = 0; c < kUserListColumns; ++c) clampScroll(w, c);
}

// Previous and next step the tab within 0 to 2 and go back to the top of every column; a step past
// either end does nothing, not even the sound. Ids other than 0, 1 and 2 are ignored.
void pressUserListButton(Application& app, int button) {
  UserListWindowState& w = *app.userListWindow;
  if (button == 0 || button == 1) {
    const int next = w.tab + (button == 0 ? -1 : 1);
    if (next < 0 || next > 2) return;
    w.tab = next;
    resetScrolls(w);
    app.playSound(408);
  } else if (button == 2) {
    closeUserList(app);
    app.playSound(408);
  }
}

// The game session that filled the window ended: it closes and forgets its
// columns (indexes into that session's list); the tab and the sort stay, as
// between two openings.
void Application::resetUserListWindow() {
  UserListWindowState& w = *userListWindow;
  w.open = false;
  endDrags(w);
  w.loading = false;
  for (std::vector<int>& column : w.columns) column.clear();
  // -1 matches no tab, so the next render rebuilds the columns.
  w.builtForTab = -1;
  w.scroll.fill(0);
}

// Without a session the window does not open. The counter is noted before the request so
// renderUserList can tell when the reply arrives; until then the counts show "...".
void Application::openUserList() {
  if (!session) return;
  UserListWindowState& w = *userListWindow;
  w.open = true;
  w.focus.currentId = kNoFocusId;
  // Cleared so placeWindow lays the window out afresh on the next render.
  w.placement.positioned = false;
  endDrags(w);
  resetScrolls(w);
  w.loading = true;
  w.seenCounter = session->userListCounter;
  w.builtForTab = -1;
  session->requestUserList();
}

void Application::renderUserList() {
  UserListWindowState& w = *userListWindow;
  if (!w.open || !renderer) return;
  // Frame and button art load once; artFailed stops retries when the archives or the frame are
  // missing.
  if (!w.frameTexture && !w.artFailed) {
    if (!ensureUiArchives(*this)) {
      w.artFailed = true;
    } else {
      w.frameTexture = core::loadUiFrameTexture(*this, "ul_frame", "USERLIST.epf", 0, "USERLIST.pal");
      for (int k = 0; k < 3; ++k) {
        loadButtonArt(*this, w.buttonArt[static_cast<std::size_t>(k)], std::string("mailbtn_") + kButtonNames[k],
                      kButtonFirstFrames[k]);
      }
      if (!w.frameTexture) w.artFailed = true;
    }
  }
  // A changed counter means a new list has come in: loading ends and the columns are rebuilt even
  // if the tab, sort and filter did not change.
  if (session && session->userListCounter != w.seenCounter) {
    w.seenCounter = session->userListCounter;
    w.loading = false;
    w.builtForTab = -1;
  }
  placeWindow(w.placement, kUserListW, kUserListH, 286, 135);
  const int x = w.placement.x;
  const int y = w.placement.y;
  // Without its frame art the window stands on the plain plate.
  if (w.frameTexture) {
    renderer->drawScaled(*w.frameTexture, x, y, kUserListW, kUserListH);
  } else {
    drawPlainPlate(*this, w.placement.rect);
  }
  w.rowHeight = kUserListRowHeight;
  w.visibleRows = kUserListVisibleRows;
  // The columns are only rebuilt when the tab, sort or marked filter differ from those they were
  // built for.
  if (w.tab != w.builtForTab || w.sortByName != w.builtForSort || w.markedOnly != w.builtForMarked) {
    w.builtForTab = w.tab;
    w.builtForSort = w.sortByName;
    w.builtForMarked = w.markedOnly;
    rebuildUserListColumns(*this);
  }
  // Without a session the columns index an empty list, so no rows draw.
  static const std::vector<net::UserEntry> kNone;
  const std::vector<net::UserEntry>& users = session ? session->userList.users : kNone;
  int listed = 0;
  for (int c = 0; c < kUserListColumns; ++c) {
    const int o = kUserListColumnOffsets[c];
    w.columnRects[static_cast<std::size_t>(c)] = SDL_Rect{x + o, y + 90, 112, 244};
    clampScroll(w, c);
    const std::vector<int>& column = w.columns[static_cast<std::size_t>(c)];
    const int size = static_cast<int>(column.size());
    listed += size;
    const int first = w.scroll[static_cast<std::size_t>(c)];
    for (int r = 0; r < w.visibleRows && first + r < size; ++r) {
      const int index = column[static_cast<std::size_t>(first + r)];
      // Indexes beyond the user list are skipped rather than read.
      if (index < 0 || index >= static_cast<int>(users.size())) continue;
      const net::UserEntry& e = users[static_cast<std::size_t>(index)];
      const int ry = y + 95 + kUserListRowHeight * r;
      // Only icons 1 to 5 have legend art.
      if (e.icon >= 1 && e.icon <= 5) {
        const LegendIcon* icon = getLegendIcon(kLegendIconFirst + e.icon - 1);
        if (icon && icon->texture && icon->width > 0 && icon->height > 0) {
          renderer->drawScaled(*icon->texture, x + o + 3 + (12 - icon->width) / 2, ry + (12 - icon->height) / 2,
                               icon->width, icon->height);
        }
      }
      const std::string shown = userListFitName(*this, e.name, 72);
      // Names are fitted to 72 pixels and right-aligned to 89 pixels from the column's left edge.
      drawText(shown, x + o + 89 - measureUiText(shown), ry, e.mark == '?' ? kAskingNameColour : kNameColour);
    }
    drawTextInRect(std::to_string(size), SDL_Rect{x + o, y + 340, 112, 20}, kCountColour, 1, false, false);
    SDL_Rect& track = w.trackRects[static_cast<std::size_t>(c)];
    SDL_Rect& thumb = w.thumbRects[static_cast<std::size_t>(c)];
    // Columns longer than the visible rows get their own scrollbar.
    if (size > w.visibleRows) {
      const SDL_Rect place{x + o + 106, y + 90, 13, 244};
      drawScrollbar(place, size, w.visibleRows, first, track, thumb, 1, 1);
      // When drawScrollbar leaves no track, plain boxes stand in. The thumb moves with the scroll:
      // for 30 names in 20 rows at scroll 5, its top sits (244 - h) * 5 / 10 below the track top.
      if (track.w <= 0) {
        // Without scrollbar art: a plain track and thumb that work the same.
        track = place;
        const int h = scrollThumbHeight(place.h, w.visibleRows, size, 16);
        thumb = SDL_Rect{place.x, place.y + (place.h - h) * first / std::max(1, size - w.visibleRows), place.w, h};
        drawRoundedBox(track, 3, kPlainInnerFill, kPlainInnerBorder);
        drawRoundedBox(thumb, 3, kPlainButtonFill, kPlainButtonBorder);
      }
    } else {
      // Zeroed rects keep the mouse handler from grabbing a thumb in this column.
      track = thumb = SDL_Rect{0, 0, 0, 0};
    }
  }
  drawTextInRect(kUserListTabs[std::clamp(w.tab, 0, 2)].label, SDL_Rect{x + 75, y + 386, 88, 18}, kCountColour, 1,
                 false, false);
  // The first count totals all column lengths, the second is the whole user list; both show "..."
  // while loading.
  drawTextInRect(w.loading ? "..." : std::to_string(listed), SDL_Rect{x + 170, y + 386, 94, 18}, kCountColour, 1,
                 false, false);
  drawTextInRect(w.loading ? "..." : std::to_string(users.size()), SDL_Rect{x + 170, y + 414, 94, 21},
                 kCountColour, 1, false, false);

  // Previous is enabled only above tab 0 and next only below tab 2; the rects are stored for the
  // mouse handler.
  drawPagingButtons(*this, w.focus, w.buttonArt, w.buttonRects,
                    {SDL_Rect{x + 5, y + 384, 63, 24}, SDL_Rect{x + 268, y + 384, 63, 24},
                     SDL_Rect{x + 606, y + 410, 63, 24}},
                    w.tab > 0, w.tab < 2, {"<", ">", "Close"});
  // The check box constants are relative to the window; placed moves them to screen positions,
  // which the mouse handler hit-tests.
  const auto placed = [x, y](const SDL_Rect& r) { return SDL_Rect{x + r.x, y + r.y, r.w, r.h}; };
  w.sortOffBox = placed(kUserListSortOffBox);
  w.sortOnBox = placed(kUserListSortOnBox);
  drawUserListCheckBox(*this, w.sortOffBox.x, w.sortOffBox.y, !w.sortByName);
  drawUserListCheckBox(*this, w.sortOnBox.x, w.sortOnBox.y, w.sortByName);
  w.markedBox = placed(kUserListMarkedBox);
  const SDL_Rect& marked = w.markedBox;
  renderer->fillRect(marked.x, marked.y, marked.w, marked.h, kBoxOuter);
  renderer->fillRect(marked.x + 1, marked.y + 1, marked.w - 2, marked.h - 2, kMarkedInner);
  if (w.markedOnly) renderer->fillRect(marked.x + 3, marked.y + 3, marked.w - 6, marked.h - 6, kBoxMark);
  w.spareBox = placed(kUserListSpareBox);
  const SDL_Rect& spare = w.spareBox;
  renderer->fillRect(spare.x, spare.y, spare.w, spare.h, kSpareOuter);
  renderer->fillRect(spare.x + 1, spare.y + 1, spare.w - 2, spare.h - 2, kSpareInner);
}

bool Application::handleUserListMouse(const SDL_Event& event) {
  UserListWindowState& w = *userListWindow;
  if (!w.open) return false;
  const SDL_Rect& rect = w.placement.rect;
  switch (event.type) {
    // The wheel is tested at the last known pointer position, not at the event's own. Any value
    // below 1 scrolls the column under the pointer down one row and a positive one scrolls it up;
    // it is taken anywhere in the window.
    case SDL_MOUSEWHEEL: {
      if (!pointInRect(rect, mouseX, mouseY)) return false;
      for (int c = 0; c < kUserListColumns; ++c) {
        if (!pointInRect(w.columnRects[static_cast<std::size_t>(c)], mouseX, mouseY)) continue;
        w.scroll[static_cast<std::size_t>(c)] += event.wheel.y < 1 ? 1 : -1;
        clampScroll(w, c);
        break;
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (w.thumbColumn >= 0 && w.thumbColumn < kUserListColumns) {
        const auto c = static_cast<std::size_t>(w.thumbColumn);
        const SDL_Rect& thumb = w.thumbRects[c];
        // Subtracting the grab offset keeps the point where the thumb was caught under the
        // pointer.
        w.scroll[c] = thumbDragToRow(w.trackRects[c], thumb, event.motion.y - w.thumbGrabY,
                                     columnSize(w, w.thumbColumn), w.visibleRows);
        clampScroll(w, w.thumbColumn);
        return true;
      }
      if (dragWindow(w.placement, event.motion.x, event.motion.y)) return true;
      return pointInRect(rect, event.motion.x, event.motion.y);
    // Releasing ends a window drag and a thumb drag together.
    case SDL_MOUSEBUTTONUP:
      w.placement.dragging = false;
      w.thumbColumn = -1;
      return pointInRect(rect, event.button.x, event.button.y);
    case SDL_MOUSEBUTTONDOWN: {
      const int px = event.button.x;
      const int py = event.button.y;
      if (event.button.button != SDL_BUTTON_LEFT || !pointInRect(rect, px, py)) return false;
      // Thumbs are tested first; a press on a track outside its thumb does not scroll.
      for (int c = 0; c < kUserListColumns; ++c) {
        const SDL_Rect& thumb = w.thumbRects[static_cast<std::size_t>(c)];
        if (thumb.w > 0 && pointInRect(thumb, px, py)) {
          w.thumbColumn = c;
          w.thumbGrabY = py - thumb.y;
          return true;
        }
      }
      for (int b = 0; b < 3; ++b) {
        if (!pointInRect(w.buttonRects[static_cast<std::size_t>(b)], px, py)) continue;
        pressUserListButton(*this, b);
        return true;
      }
      // The two sort boxes act as a pair: pressing the one already on does nothing. A change makes
      // the next render rebuild the columns, with the scrolls only clamped.
      if (pointInRect(w.sortOffBox, px, py)) {
        if (w.sortByName) {
          w.sortByName = false;
          playSound(408);
        }
        return true;
      }
      if (pointInRect(w.sortOnBox, px, py)) {
        if (!w.sortByName) {
          w.sortByName = true;
          playSound(408);
        }
        return true;
      }
      // Toggling the marked filter also sends every column back to the top.
      if (pointInRect(w.markedBox, px, py)) {
        w.markedOnly = !w.markedOnly;
        resetScrolls(w);
        playSound(408);
        return true;
      }
      // Presses on the spare box are swallowed with no effect.
      if (pointInRect(w.spareBox, px, py)) return true;
      // The window can only be dragged from the band 42 pixels below its top edge.
      if (py - rect.y < 42) beginWindowDrag(w.placement, px, py);
      return true;
    }
    default: return false;
  }
}

bool Application::handleUserListKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  UserListWindowState& w = *userListWindow;
  const SDL_Scancode code = event.key.keysym.scancode;
  const Uint16 mod = event.key.keysym.mod;
  // Ctrl+W, without Shift or Alt, opens or closes the list even while it is closed.
  if (code == SDL_SCANCODE_W && (mod & KMOD_CTRL) != 0 && (mod & (KMOD_SHIFT | KMOD_ALT)) == 0) {
    if (w.open) {
      closeUserList(*this);
    } else {
      openUserList();
    }
    playSound(408);
    return true;
  }
  if (!w.open) return false;
  // With the window open, focusRingKey decides whether the key closes the list, presses the
  // focused button or is simply used.
  switch (focusRingKey(w.focus, event.key)) {
    case FocusKey::Close:
      closeUserList(*this);
      playSound(408);
      return true;
    case FocusKey::Press: pressUserListButton(*this, w.focus.currentId); return true;
    case FocusKey::Used: return true;
    case FocusKey::None: return false;
  }
  return false;
}

bool Application::userListDragUnderWay() const { return dragUnderWay(*userListWindow); }

void Application::endUserListDrags() { endDrags(*userListWindow); }

bool Application::userListDrawnAt(int x, int y) const {
  return userListWindow->open && pointInRect(userListWindow->placement.rect, x, y);
}

// Pairs the session's userListCounter with the window's seenCounter, taken over at reset.
std::span<const CounterCopy> Application::userListCounterCopies() {
  static const CounterCopy kCopies[] = {
      {"userListCounter", &net::GameSession::userListCounter, "the user list",
       [](Application& a) -> int& { return a.userListWindow->seenCounter; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
