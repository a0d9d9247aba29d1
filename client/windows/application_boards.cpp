// The bulletin boards window: the server's boards, the posts of one board
// page by page, one post to read, and a composer for a new post. Every list
// and post comes from the session's records; the window follows their
// change counters and never waits.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/board_windows.h"
#include "client/windows/text_boxes.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// Colours for plain text, for marked posts and the status line, for the selected row's fill and
// text, and for a field's text selection.
constexpr Color kBoardText = rgba(255, 255, 255);
constexpr Color kBoardHighlight = rgba(255, 224, 138);
constexpr Color kBoardSelectedFill = rgba(238, 216, 160);
constexpr Color kBoardSelectedText = rgba(32, 20, 8);
constexpr Color kBoardFieldSelection = rgba(92, 124, 190, 190);
// The four plates match the window's modes 0..3 (board list, post list, reading, writing).
// renderBoards uses the mode as the index into them.
constexpr const char* kPlateSprites[4] = {"DLGBBS01.epf", "DLGBBS02.epf", "DLGBBS03.epf", "DLGBBS04.epf"};
constexpr const char* kPlateKeys[4] = {"board_index", "board_posts", "board_read", "board_write"};
// These arrays are indexed by action number as pressBoardButton takes it: 0 view, 1 write, 2 up, 3
// delete, 4 close, 5 send, 6 cancel. The names form the "mailbtn_" art keys, and the frames pick
// each button's art frame.
constexpr const char* kActionNames[kBoardActions] = {"view", "write", "up", "delete", "close", "send", "cancel"};
constexpr const char* kActionLabels[kBoardActions] = {"View", "Write", "Up", "Delete", "Close", "Send", "Cancel"};
constexpr int kActionFrames[kBoardActions] = {68, 128, 124, 84, 120, 92, 88};

std::string fitBoardText(Application& app, const std::string& text, int width) {
  return fitWindowText(text, width, boardTextMeasurer(app));
}

// Closing also ends every drag, so no scrollbar, text or window drag outlives the window.
void closeBoards(Application& app) {
  app.boards->open = false;
  endDrags(*app.boards);
}

// A selectedRow of -1 means nothing is selected. Any row outside the held posts counts as no
// selection as well.
bool postSelected(const BoardsWindowState& w) {
  return w.selectedRow >= 0 && w.selectedRow < static_cast<int>(w.posts.size());
}

const net::PostList& sessionPostList(const Application& app) {
  static const net::PostList kNone;
  // Without a session, a static empty PostList is returned, so drawButtons reads its flags without
  // a null check.
  return app.session ? app.session->postList : kNone;
}

// The caller must make sure app.session exists. The counter copy is taken before the request, so
// only an answer arriving after it counts as a change in followSession. fromStart asks from the
// beginning and clears morePosts; otherwise a later page is asked.
void askPostList(Application& app, bool fromStart) {
  BoardsWindowState& w = *app.boards;
  w.waiting = true;
  w.replacePosts = fromStart;
  if (fromStart) w.morePosts = false;
  w.seenPostList = app.session->postListCounter;
  app.session->requestPostList(static_cast<std::uint32_t>(w.boardId), fromStart);
}

void askBoardList(Application& app) {
  BoardsWindowState& w = *app.boards;
  w.waiting = true;
  w.seenBoardList = app.session->boardListCounter;
  app.session->requestBoardList();
}

// Opens the selected board (the mailbox board opens the mailbox) or post.
void openBoardEntry(Application& app) {
  // In mode 0, board id 0 hands over to the mailbox window instead of loading a post list. In mode
  // 1, a read request is sent; the reading page appears only once followSession sees postCounter
  // move.
  BoardsWindowState& w = *app.boards;
  if (!app.session || w.selectedRow < 0) return;
  if (w.mode == 0) {
    const std::vector<net::BoardEntry>& boards = app.session->boardList.boards;
    if (w.selectedRow >= static_cast<int>(boards.size())) return;
    const net::BoardEntry& board = boards[static_cast<std::size_t>(w.selectedRow)];
    if (board.boardId == 0) {
      closeBoards(app);
      app.openMail();
      return;
    }
    w.boardId = board.boardId;
    w.boardTitle = board.name;
    w.mode = 1;
    w.selectedRow = -1;
    w.firstRow = 0;
    w.posts.clear();
    w.status.clear();
    askPostList(app, true);
  } else if (w.mode == 1 && postSelected(w)) {
    w.waiting = true;
    w.status.clear();
    w.seenPost = app.session->postCounter;
    app.session->readPost(static_cast<std::uint32_t>(w.boardId),
                          static_cast<std::uint32_t>(w.posts[static_cast<std::size_t>(w.selectedRow)].postId));
  }
}

// Clears both compose fields and resets the body's caret, selection anchor and scroll. It puts
// ring focus and composeField on the subject (group 1, id 0) before switching to mode 3.
void startComposer(BoardsWindowState& w) {
  w.subject.clear();
  w.body.clear();
  w.subjectCaret = TextCaret{};
  w.bodyText.caret = 0;
  w.bodyText.anchor = kNoAnchor;
  w.bodyText.firstLine = 0;
  w.bodyText.textVersion += 1;
  w.subjectScrollX = 0;
  w.status.clear();
  w.composeField = 1;
  w.focus.currentGroup = 1;
  w.focus.currentId = 0;
  w.mode = 3;
}

void sendBoardPost(Application& app) {
  BoardsWindowState& w = *app.boards;
  // With an empty subject or body, nothing is sent and nothing is shown. A refusal from checkPost,
  // or writePost returning false, shows its text and keeps the composer open.
  if (!app.session || w.boardId < 0 || w.subject.empty() || w.body.empty()) return;
  const std::string joined = joinPostBody(w.body);
  PostRefusal cause = checkPost(app.session->connected, w.subject, joined);
  if (cause == PostRefusal::None &&
      !app.session->writePost(static_cast<std::uint32_t>(w.boardId), w.subject, joined)) {
    cause = PostRefusal::SendFailed;
  }
  if (cause != PostRefusal::None) {
    w.status = postRefusalText(cause);
    return;
  }
  // On success the window returns to the post list and asks for it again from the start.
  // "Posting..." stays as the status until a post result replaces it.
  app.playSound(408);
  w.composeField = 0;
  w.focus.currentId = kNoFocusId;
  w.status = "Posting...";
  w.mode = 1;
  askPostList(app, true);
}

// Mode 0 counts the session's boards; every other mode counts the posts the window holds.
int listCount(const Application& app) {
  const BoardsWindowState& w = *app.boards;
  if (w.mode == 0) return app.session ? static_cast<int>(app.session->boardList.boards.size()) : 0;
  return static_cast<int>(w.posts.size());
}

// Runs each frame from renderBoards before drawing, checking the four counters in order. A new
// board list returns to mode 0 with no selection, and a new post switches to reading from its
// first line. Because these checks run in order, a board list and a post arriving in the same
// frame leave the window in mode 2.
void followSession(Application& app) {
  BoardsWindowState& w = *app.boards;
  if (!app.session) return;
  net::GameSession& s = *app.session;
  if (s.boardListCounter != w.seenBoardList) {
    w.seenBoardList = s.boardListCounter;
    w.mode = 0;
    w.selectedRow = -1;
    w.firstRow = 0;
    w.waiting = false;
  }
  if (s.postListCounter != w.seenPostList) {
    w.seenPostList = s.postListCounter;
    takeBoardPostList(w, s.postList);
  }
  if (s.postCounter != w.seenPost) {
    w.seenPost = s.postCounter;
    w.mode = 2;
    w.readFirstLine = 0;
    w.waiting = false;
  }
  if (s.postResultCounter != w.seenPostResult) {
    w.seenPostResult = s.postResultCounter;
    w.status = s.postResult.message;
  }
}

void loadBoardArt(Application& app) {
  BoardsWindowState& w = *app.boards;
  loadBoardFamilyArt(app, w.artTried, w.plates, kPlateKeys, kPlateSprites, w.buttonArt, kActionNames, kActionFrames);
}

void drawListRows(Application& app) {
  BoardsWindowState& w = *app.boards;
  const SDL_Rect& list = w.listRect;
  const int count = listCount(app);
  const WidthMeasurer measure = boardTextMeasurer(app);
  w.firstRow = clampFirstRow(w.firstRow, count, w.visibleRows);
  // In mode 1, drawing may itself ask for the next page of posts when wantsNextPostPage says so.
  // The first row is clamped to the current count before the rows are drawn.
  if (w.mode == 1 && wantsNextPostPage(w) && app.session) askPostList(app, false);
  for (int i = 0; i < w.visibleRows && w.firstRow + i < count; ++i) {
    const int row = w.firstRow + i;
    const int ry = list.y + i * w.rowHeight;
    const bool selected = row == w.selectedRow;
    if (selected) app.renderer->fillRect(list.x, ry, list.w, w.rowHeight, kBoardSelectedFill);
    if (w.mode == 0) {
      const net::BoardEntry& b = app.session->boardList.boards[static_cast<std::size_t>(row)];
      drawBoardTextLine(app, fitBoardText(app, b.name, 366), list.x + 5, ry,
                      selected ? kBoardSelectedText : kBoardText);
      continue;
    }
    const net::PostEntry& p = w.posts[static_cast<std::size_t>(row)];
    const Color colour = selected ? kBoardSelectedText : (p.marked ? kBoardHighlight : kBoardText);
    // The id ends at x + 34, drawn only when it can be measured.
    const std::string id = std::to_string(p.postId);
    // The id is right-aligned to end at x + 34. A width of 0 means it could not be measured, and
    // then it is left out.
    if (const int width = measure(id); width > 0) drawBoardTextLine(app, id, list.x + 34 - width, ry, colour);
    drawBoardTextLine(app, fitBoardText(app, p.author, 76), list.x + 41, ry, colour);
    char date[16];
    // "%d/%2d" pads the day to two places: month 3, day 7 draws as "3/ 7".
    std::snprintf(date, sizeof date, "%d/%2d", p.month, p.day);
    drawBoardTextLine(app, date, list.x + 121, ry, colour);
    drawBoardTextLine(app, fitBoardText(app, p.subject, list.w - 160), list.x + 153, ry, colour);
  }
  if (count == 0) {
    const char* empty = w.mode == 0 ? "(no boards)" : "(no posts)";
    // When there is nothing to list, "Loading..." shows while a request is pending, and the empty
    // text shows otherwise.
    drawBoardTextLine(app, w.waiting ? "Loading..." : empty, list.x + 7, list.y + 5, kBoardText);
  }
  drawWindowScrollbar(app, SDL_Rect{w.windowRect.x + 413, list.y, 13, w.visibleRows * w.rowHeight}, count,
                      w.visibleRows, w.firstRow, 50, 49, w.listTrack, w.listThumb);
}

void drawReadingPage(Application& app) {
  BoardsWindowState& w = *app.boards;
  const int x = w.windowRect.x;
  const int y = w.windowRect.y;
  const net::Post& post = app.session->post;
  drawBoardTextLine(app, fitBoardText(app, post.author, 156), x + 98, y + 83, kBoardText);
  char date[16];
  std::snprintf(date, sizeof date, "%d/%2d", post.month, post.day);
  drawBoardTextLine(app, date, x + 294, y + 83, kBoardText);
  drawBoardTextLine(app, fitBoardText(app, post.subject, 294), x + 98, y + 109, kBoardText);
  // The reading area is 197 pixels tall; with rowHeight 13 it shows 15 lines.
  w.readVisibleLines = std::max(1, 197 / w.rowHeight);
  // The body is wrapped again only when a different post arrived or no lines are held, not on
  // every frame. Each paragraph from splitLines wraps to 373 pixels. An empty paragraph, or one
  // that wraps to nothing, still takes a blank line.
  if (w.seenPost != w.readWrappedFor || w.readLines.empty()) {
    w.readWrappedFor = w.seenPost;
    w.readLines.clear();
    const resource::Font* font = boardWindowFont(app);
    for (const std::string& paragraph : splitLines(post.body)) {
      if (paragraph.empty()) {
        w.readLines.emplace_back();
        continue;
      }
      // A font without a loaded face is passed on as null.
      std::vector<std::string> wrapped = wordWrap(font && font->get() ? font : nullptr, paragraph, 373);
      if (wrapped.empty()) wrapped.emplace_back();
      for (std::string& line : wrapped) w.readLines.push_back(std::move(line));
    }
  }
  const int lines = static_cast<int>(w.readLines.size());
  w.readFirstLine = clampFirstRow(w.readFirstLine, lines, w.readVisibleLines);
  for (int i = 0; i < w.readVisibleLines && w.readFirstLine + i < lines; ++i) {
    drawBoardTextLine(app, w.readLines[static_cast<std::size_t>(w.readFirstLine + i)], x + 22,
                     y + 136 + i * w.rowHeight, kBoardText);
  }
  drawWindowScrollbar(app, SDL_Rect{x + 413, y + 136, 13, w.readVisibleLines * w.rowHeight}, lines,
                      w.readVisibleLines, w.readFirstLine, 50, 49, w.readTrack, w.readThumb);
}

TextBoxDrawers boardDrawers(Application& app, int rowHeight) {
  TextBoxDrawers draw;
  // Each drawer captures app by reference and draws with the board text colours.
  draw.text = [&app](const std::string& line, int tx, int ty) { drawBoardTextLine(app, line, tx, ty, kBoardText); };
  draw.selection = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kBoardFieldSelection); };
  draw.caret = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kBoardText); };
  draw.selectionHeight = rowHeight;
  draw.caretHeight = rowHeight;
  return draw;
}

void drawWritingPage(Application& app) {
  BoardsWindowState& w = *app.boards;
  const int x = w.windowRect.x;
  const int y = w.windowRect.y;
  w.subjectRect = SDL_Rect{x + 98, y + 83, 294, w.rowHeight};
  w.bodyRect = SDL_Rect{x + 22, y + 109, 373, 242};
  // The caret shows during the first half of each second of caretBlinkClock.
  const bool blinkOn = std::fmod(app.textEdit->caretBlinkClock, 1.0) < 0.5;
  const TextBoxDrawers draw = boardDrawers(app, w.rowHeight);
  drawBoardTextField(w.subject, w.subjectCaret.caret, w.subjectCaret.anchor, w.subjectRect.x, w.subjectRect.y,
                     w.subjectRect.w, blinkOn && w.composeField == 1, w.subjectScrollX, boardTextMeasurer(app), draw);
  WrappedText& t = w.bodyText;
  t.textRect = w.bodyRect;
  t.lineHeight = w.rowHeight;
  // The body area is 242 pixels tall; with rowHeight 13 it holds 18 lines.
  t.visibleLines = std::max(1, 242 / w.rowHeight);
  updateWrappedText(w.body, t, boardTextMeasurer(app), 373);
  int first = t.firstLine;
  // The view follows the caret's line only while the body has focus. The first line is then
  // clamped to the number of wrapped lines.
  if (w.composeField == 2) keepRowVisible(static_cast<int>(lineIndexAt(t.lines, t.caret)), t.visibleLines, first);
  t.firstLine = clampFirstRow(first, static_cast<int>(t.lines.size()), t.visibleLines);
  drawBoardTextBox(w.body, t.lines, t.caret, t.anchor, w.bodyRect.x, w.bodyRect.y, w.rowHeight, t.firstLine,
                   t.visibleLines, std::max(3, w.rowHeight / 3), blinkOn && w.composeField == 2,
                   boardTextMeasurer(app), draw);
}

// Button rectangles and the focus ring are rebuilt on every frame. Rectangles are zeroed first, so
// buttons not drawn in this mode hold no area for handleBoardMouse's hit tests.
void drawButtons(Application& app) {
  BoardsWindowState& w = *app.boards;
  const int x = w.windowRect.x;
  const int y = w.windowRect.y;
  w.buttonRects.fill(SDL_Rect{0, 0, 0, 0});
  w.topButtonRect = SDL_Rect{0, 0, 0, 0};
  const net::PostList& list = sessionPostList(app);
  const bool canWrite = app.session && list.canWrite;
  // secondFlag decides whether Delete is offered, both here and in pressBoardButton's action 3.
  const bool canDelete = app.session && list.secondFlag;
  std::array<bool, kBoardActions> drawn{};
  std::array<bool, kBoardActions> enabled{};
  std::array<int, kBoardActions> offsets{};
  FocusRing& ring = w.focus;
  ring.count = 0;
  const auto entry = [&ring](int group, int id, bool on) {
    ring.entries[static_cast<std::size_t>(ring.count++)] =
        FocusEntry{static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(on)};
  };
  // Mode 0 shows View and Close. Mode 3 puts the two fields in ring group 1, ahead of Send and
  // Cancel. Modes 1 and 2 show the first five actions. View is enabled only on a selected post in
  // mode 1, and Delete only on a selected or open post that the list allows deleting.
  if (w.mode == 0) {
    drawn[0] = drawn[4] = true;
    offsets[0] = kBoardListButtonX[0];
    offsets[4] = kBoardListButtonX[1];
    enabled[0] = w.selectedRow >= 0;
    enabled[4] = true;
    entry(0, 0, enabled[0]);
    entry(0, 4, true);
  } else if (w.mode == 3) {
    drawn[5] = drawn[6] = true;
    offsets[5] = kBoardWriteButtonX[0];
    offsets[6] = kBoardWriteButtonX[1];
    enabled[5] = !w.subject.empty() && !w.body.empty();
    enabled[6] = true;
    entry(1, 0, true);
    entry(1, 1, true);
    entry(0, 5, enabled[5]);
    entry(0, 6, true);
  } else {
    for (int a = 0; a < 5; ++a) {
      drawn[static_cast<std::size_t>(a)] = true;
      offsets[static_cast<std::size_t>(a)] = kBoardPostButtonX[a];
    }
    enabled[0] = postSelected(w) && w.mode == 1;
    enabled[1] = canWrite;
    enabled[2] = true;
    enabled[3] = (postSelected(w) || w.mode == 2) && canDelete;
    enabled[4] = true;
    for (int a = 0; a < 5; ++a) entry(0, a, enabled[static_cast<std::size_t>(a)]);
  }
  dropStaleFocus(ring);
  for (int a = 0; a < kBoardActions; ++a) {
    const std::size_t i = static_cast<std::size_t>(a);
    if (!drawn[i]) continue;
    const SDL_Rect r{x + offsets[i], y + kBoardButtonY, kBoardButtonW, kBoardButtonH};
    w.buttonRects[i] = r;
    const bool focused = focusOnButton(ring) && ring.currentId == a;
    drawBoardActionButton(app, w.buttonArt[i], r, kActionLabels[a], enabled[i], focused);
  }
  if (w.mode == 1 || w.mode == 2) {
    w.topButtonRect = SDL_Rect{x + 340, y + 51, 61, 23};
    // The Top button's art uses state 2 when the view is already at its first row or line, and
    // state 0 otherwise. Without art, a plain "Top" button is drawn.
    const int first = w.mode == 2 ? w.readFirstLine : w.firstRow;
    if (!drawButtonArt(app, w.buttonArt[2], first == 0 ? 2 : 0, w.topButtonRect)) {
      drawPlainButton(app, w.topButtonRect, "Top", 2);
    }
  }
}

// Maps the ring position to a typing field: group 1 id 0 is the subject, group 1 id 1 is the body,
// and anything else is no field.
void followRingField(BoardsWindowState& w) {
  w.composeField = 0;
  if (w.focus.currentGroup == 1 && w.focus.currentId == 0) w.composeField = 1;
  if (w.focus.currentGroup == 1 && w.focus.currentId == 1) w.composeField = 2;
}

bool composerKey(Application& app, const SDL_Event& event) {
  BoardsWindowState& w = *app.boards;
  const SDL_Scancode k = event.key.keysym.scancode;
  // The focus ring gets the key first. A Tab it used also moves the typing field to follow the
  // ring.
  switch (focusRingKey(w.focus, event.key)) {
    case FocusKey::Used:
      if (k == SDL_SCANCODE_TAB) followRingField(w);
      return true;
    case FocusKey::Press:
      pressBoardButton(app, w.focus.currentId);
      return true;
    case FocusKey::Close:
    case FocusKey::None:
      break;
  }
  // With no field focused, Escape leaves the composer for the post list. With a field focused, it
  // only drops the focus.
  if (k == SDL_SCANCODE_ESCAPE) {
    if (w.composeField == 0) {
      w.mode = 1;
      w.status.clear();
      app.playSound(408);
    } else {
      w.composeField = 0;
      w.focus.currentId = kNoFocusId;
    }
    return true;
  }
  // While the body has focus it takes every remaining key. In the subject, Enter moves to the
  // body. The composer reports every key as handled.
  if (w.composeField == 2) {
    app.handleTextAreaKey(event, w.body, w.bodyText, kPostBodyLimit);
    return true;
  }
  if (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER) {
    w.composeField = 2;
    w.focus.currentGroup = 1;
    w.focus.currentId = 1;
    return true;
  }
  if (w.composeField == 1) app.handleTextFieldKey(event, w.subject, w.subjectCaret, kPostSubjectLimit, true);
  return true;
}

}  // namespace

void loadBoardFamilyArt(Application& app, bool& tried, std::span<Texture*> plates, const char* const* plateKeys,
                        const char* const* plateSprites, std::span<ButtonArt> buttons, const char* const* names,
                        const int* frames) {
  // tried is set before the archives are checked, so loading is attempted only once, even when it
  // fails.
  if (tried) return;
  tried = true;
  if (!ensureUiArchives(app)) return;
  for (std::size_t i = 0; i < plates.size(); ++i) {
    plates[i] = loadUiFrameTextureNoPalette(app, plateKeys[i], plateSprites[i], 0);
  }
  for (std::size_t a = 0; a < buttons.size(); ++a) {
    loadButtonArt(app, buttons[a], std::string("mailbtn_") + names[a], frames[a]);
  }
}

const resource::Font* boardWindowFont(const Application& app) {
  // Fonts are tried in the order pixelFont, uiFontScaled, uiFont; the first with a loaded face is
  // used.
  for (const std::unique_ptr<resource::Font>* font : {&app.pixelFont, &app.uiFontScaled, &app.uiFont}) {
    if (*font && (*font)->get()) return font->get();
  }
  return nullptr;
}

int boardRowHeight(const resource::Font* font, int least) {
  if (!font || !font->get()) return std::max(least, 1);
  TTF_Font* face = font->get();
  // Proportional faces get 2 extra pixels. The result is never below least or 1, so the row
  // divisions in renderBoards never divide by zero. For example, a proportional face 12 pixels
  // high with least 13 gives 14.
  return std::max({least, TTF_FontHeight(face) + (TTF_FontFaceIsFixedWidth(face) ? 0 : 2), 1});
}

WidthMeasurer boardTextMeasurer(const Application& app) { return Application::ukurDenganMuka(boardWindowFont(app)); }

void drawBoardTextLine(Application& app, const std::string& text, int x, int y, Color colour) {
  drawTextLine(app, boardWindowFont(app), text, x, y, colour);
}

void drawBoardActionButton(Application& app, const ButtonArt& art, const SDL_Rect& rect, const char* label,
                           bool enabled, bool focused) {
  // When art is available it is drawn and nothing else. Otherwise a plain button is drawn, shaded
  // dark when disabled.
  if (drawButtonArt(app, art, buttonArtState(!enabled, focused), rect)) return;
  drawPlainButton(app, rect, label, 2);
  if (!enabled) app.renderer->fillRect(rect.x, rect.y, rect.w, rect.h, rgba(0, 0, 0, 110));
}

// The game session that filled them ended: both close with what it sent.
void Application::resetBoardWindows() {
  emptyBoardsWindow(*boards);
  emptyMailWindow(*mail);
}

// Opening closes the mail window and empties this one. Every counter copy is set to the session's
// current value before requestBoardList, so only answers to this opening count. The window waits
// until the board list arrives.
void Application::openBoards() {
  if (!session) return;
  mail->open = false;
  BoardsWindowState& w = *boards;
  // Every opening asks the server afresh: nothing an earlier opening took
  // stays.
  emptyBoardsWindow(w);
  w.placement.positioned = false;
  w.composeField = 0;
  w.focus.currentId = kNoFocusId;
  w.waiting = true;
  w.open = true;
  w.seenBoardList = session->boardListCounter;
  w.seenPostList = session->postListCounter;
  w.seenPost = session->postCounter;
  w.seenPostResult = session->postResultCounter;
  session->requestBoardList();
}

void pressBoardButton(Application& app, int action) {
  BoardsWindowState& w = *app.boards;
  // Write needs a session, a list that allows writing, and a mode other than 0. Up goes from
  // reading back to the list, or from the list asks for the board list, which returns to mode 0
  // when followSession sees it arrive.
  switch (action) {
    case 0:
      openBoardEntry(app);
      app.playSound(408);
      return;
    case 1:
      if (!app.session || !app.session->postList.canWrite || w.mode == 0) return;
      startComposer(w);
      app.playSound(408);
      return;
    case 2:
      if (w.mode == 2) {
        w.mode = 1;
        w.status.clear();
      } else if (w.mode == 1 && app.session) {
        w.status.clear();
        askBoardList(app);
      }
      app.playSound(408);
      return;
    case 3: {
      if (!app.session || w.boardId < 0 || !app.session->postList.secondFlag) return;
      int id = -1;
      // Delete removes the post being read in mode 2, or else the selected post. The result copy
      // is taken before the request, so the server's answer becomes the status line. The list is
      // then asked again from the start.
      if (w.mode == 2) {
        id = app.session->post.postId;
      } else if (postSelected(w)) {
        id = w.posts[static_cast<std::size_t>(w.selectedRow)].postId;
      }
      if (id < 0) return;
      w.seenPostResult = app.session->postResultCounter;
      app.session->deletePost(static_cast<std::uint32_t>(w.boardId), static_cast<std::uint32_t>(id));
      askPostList(app, true);
      w.mode = 1;
      app.playSound(408);
      return;
    }
    case 4:
      closeBoards(app);
      app.playSound(408);
      return;
    case 5:
      sendBoardPost(app);
      return;
    case 6:
      w.focus.currentId = kNoFocusId;
      w.composeField = 0;
      w.mode = 1;
      w.status.clear();
      app.playSound(408);
      return;
    default:
      return;
  }
}

void Application::renderBoards() {
  BoardsWindowState& w = *boards;
  // Each frame runs these steps in order: art (once), following the session, placement, the plate
  // for the mode (falling back to plate 0, then to plain plates), the list, reading or writing
  // page, the status line, and the buttons. The render draw blend mode is saved here and restored
  // at the end.
  if (!w.open || !renderer) return;
  loadBoardArt(*this);
  followSession(*this);
  placeWindow(w.placement, kBoardWindowW, kBoardWindowH, kBoardFirstX, kBoardFirstY);
  w.windowRect = w.placement.rect;
  const int x = w.windowRect.x;
  const int y = w.windowRect.y;
  Texture* plate = w.plates[static_cast<std::size_t>(std::clamp(w.mode, 0, 3))];
  if (!plate) plate = w.plates[0];
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer->get(), &previous);
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  if (plate) {
    renderer->drawScaled(*plate, x, y, kBoardWindowW, kBoardWindowH);
  } else {
    // Without the plates the window is a plain plate with its own fields.
    drawPlainPlate(*this, w.windowRect);
    if (w.mode != 3) drawPlainInnerPlate(*this, SDL_Rect{x + 16, y + (w.mode == 0 ? 48 : 75), 385, 279});
  }
  w.listRect = w.mode == 0 ? SDL_Rect{x + 18, y + 50, 381, 301} : SDL_Rect{x + 18, y + 77, 381, 275};
  // Row height is at least 14 in mode 0 and 13 otherwise. For example, the 301-pixel board list at
  // 14 pixels shows 21 rows.
  w.rowHeight = boardRowHeight(boardWindowFont(*this), w.mode == 0 ? 14 : 13);
  w.visibleRows = std::max(1, w.listRect.h / w.rowHeight);
  // Scrollbar rectangles are cleared so that only bars drawn in this frame can be grabbed.
  w.listTrack = w.listThumb = w.readTrack = w.readThumb = SDL_Rect{0, 0, 0, 0};
  if (w.mode >= 1) drawBoardTextLine(*this, fitBoardText(*this, w.boardTitle, 235), x + 98, y + 56, kBoardText);
  if (!plate && w.mode == 3) {
    drawPlainInnerPlate(*this, SDL_Rect{x + 96, y + 81, 298, w.rowHeight + 4});
    drawPlainInnerPlate(*this, SDL_Rect{x + 20, y + 107, 377, 246});
  }
  // The lists and the reading page need a session; the writing page does not.
  if (session && (w.mode == 0 || w.mode == 1)) drawListRows(*this);
  if (session && w.mode == 2) drawReadingPage(*this);
  if (w.mode == 3) drawWritingPage(*this);
  if (!w.status.empty()) {
    drawBoardTextLine(*this, fitBoardText(*this, w.status, kBoardStatusWidth), x + kBoardStatusX, y + kBoardStatusY,
                      kBoardHighlight);
  }
  drawButtons(*this);
  SDL_SetRenderDrawBlendMode(renderer->get(), previous);
}

bool Application::handleBoardKey(const SDL_Event& event) {
  BoardsWindowState& w = *boards;
  // Only key presses while the window is open are taken, and mode 3 goes wholly to the composer.
  if (!w.open || event.type != SDL_KEYDOWN) return false;
  if (w.mode == 3) return composerKey(*this, event);
  const SDL_Scancode k = event.key.keysym.scancode;
  switch (focusRingKey(w.focus, event.key)) {
    case FocusKey::Used:
      return true;
    case FocusKey::Press:
      pressBoardButton(*this, w.focus.currentId);
      return true;
    case FocusKey::Close:
    case FocusKey::None:
      break;
  }
  // Escape steps back one level: from reading to the list, from the list to asking for the board
  // list, and otherwise it closes the window.
  if (k == SDL_SCANCODE_ESCAPE) {
    playSound(408);
    if (w.mode == 2) {
      w.mode = 1;
    } else if (w.mode == 1 && session) {
      askBoardList(*this);
    } else {
      closeBoards(*this);
    }
    return true;
  }
  if (w.mode == 2) {
    const int lines = static_cast<int>(w.readLines.size());
    int step = 0;
    // Up and Down move one line and the page keys move a page. Any other key does nothing here but
    // is still taken.
    if (k == SDL_SCANCODE_DOWN) step = 1;
    if (k == SDL_SCANCODE_UP) step = -1;
    if (k == SDL_SCANCODE_PAGEDOWN) step = w.readVisibleLines;
    if (k == SDL_SCANCODE_PAGEUP) step = -w.readVisibleLines;
    w.readFirstLine = clampFirstRow(w.readFirstLine + step, lines, w.readVisibleLines);
    return true;
  }
  const int count = listCount(*this);
  if (isArrowKey(k)) {
    if (count > 0) {
      // Arrow keys move the selection, and the view scrolls to keep it on screen. For example,
      // with 21 visible rows and firstRow 0, moving to row 25 sets firstRow to 5.
      w.selectedRow = stepClampedSelection(w.selectedRow, arrowStep(k), count);
      if (w.selectedRow < w.firstRow) w.firstRow = w.selectedRow;
      w.firstRow = std::max(w.firstRow, w.selectedRow - w.visibleRows + 1);
      w.firstRow = clampFirstRow(w.firstRow, count, w.visibleRows);
      playSound(408);
    }
    return true;
  }
  if (k == SDL_SCANCODE_PAGEDOWN || k == SDL_SCANCODE_PAGEUP) {
    w.firstRow = clampFirstRow(w.firstRow + (k == SDL_SCANCODE_PAGEDOWN ? w.visibleRows : -w.visibleRows), count,
                               w.visibleRows);
    return true;
  }
  // Enter acts as View. Every other key is taken while the window is open.
  if (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER) pressBoardButton(*this, 0);
  return true;
}

bool Application::handleBoardMouse(const SDL_Event& event) {
  BoardsWindowState& w = *boards;
  if (!w.open) return false;
  const SDL_Rect& rect = w.windowRect;
  switch (event.type) {
    case SDL_MOUSEWHEEL: {
      if (!pointInRect(rect, mouseX, mouseY)) return false;
      // Wheel up scrolls toward the top. Only the lower bound is kept here; the next frame's draw
      // clamps against the row count.
      const int step = event.wheel.y > 0 ? -1 : (event.wheel.y < 0 ? 1 : 0);
      if (w.mode == 2) {
        w.readFirstLine = std::max(0, w.readFirstLine + step);
      } else {
        w.firstRow = std::max(0, w.firstRow + step);
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      const int mx = event.motion.x;
      const int my = event.motion.y;
      // An active text drag is served first, then a scrollbar thumb drag, then a window drag.
      // Motion over the window is taken even without a drag.
      if (w.bodyText.dragging) return handleTextAreaMouse(event, w.body, w.bodyText, boardTextMeasurer(*this));
      if (w.thumbDragging) {
        if (w.mode == 2) {
          w.readFirstLine = thumbDragToRow(w.readTrack, w.readThumb, my - w.thumbGrabY,
                                           static_cast<int>(w.readLines.size()), w.readVisibleLines);
        } else {
          w.firstRow = thumbDragToRow(w.listTrack, w.listThumb, my - w.thumbGrabY, listCount(*this), w.visibleRows);
        }
        return true;
      }
      if (dragWindow(w.placement, mx, my)) return true;
      return pointInRect(rect, mx, my);
    }
    case SDL_MOUSEBUTTONUP: {
      // Releasing the button ends every drag. The event is taken if a drag was active or the
      // pointer is over the window.
      const bool active = w.bodyText.dragging || w.thumbDragging || w.placement.dragging;
      w.bodyText.dragging = false;
      w.thumbDragging = false;
      endWindowDrag(w.placement);
      return active || pointInRect(rect, event.button.x, event.button.y);
    }
    case SDL_MOUSEBUTTONDOWN:
      break;
    default:
      return false;
  }
  const int px = event.button.x;
  const int py = event.button.y;
  // Only left clicks inside the window are handled. They are tried in this order: thumb, Top
  // button, subject, body, action buttons, list rows, and last the title strip.
  if (event.button.button != SDL_BUTTON_LEFT || !pointInRect(rect, px, py)) return false;
  const SDL_Rect& thumb = w.mode == 2 ? w.readThumb : w.listThumb;
  if (thumb.w > 0 && pointInRect(thumb, px, py)) {
    w.thumbDragging = true;
    // The grab offset is kept so the thumb moves with the pointer from the point where it was
    // taken.
    w.thumbGrabY = py - thumb.y;
    return true;
  }
  if (pointInRect(w.topButtonRect, px, py)) {
    bool changed = false;
    if (w.mode == 2 && w.readFirstLine >= 1) {
      w.readFirstLine = 0;
      changed = true;
    } else if (w.mode == 1 && w.firstRow >= 1) {
      w.firstRow = 0;
      w.selectedRow = -1;
      changed = true;
    }
    if (changed) playSound(408);
    return true;
  }
  if (w.mode == 3 && pointInRect(w.subjectRect, px, py)) {
    w.composeField = 1;
    w.focus.currentGroup = 1;
    w.focus.currentId = 0;
    // Whether Shift is held is passed on to placeFieldCaret. Resetting the blink clock shows the
    // caret at once.
    placeFieldCaret(w.subject, w.subjectCaret, w.subjectScrollX, px - w.subjectRect.x,
                    (SDL_GetModState() & KMOD_SHIFT) != 0, boardTextMeasurer(*this));
    textEdit->caretBlinkClock = 0.0;
    return true;
  }
  if (w.mode == 3 && pointInRect(w.bodyRect, px, py)) {
    w.composeField = 2;
    w.focus.currentGroup = 1;
    w.focus.currentId = 1;
    handleTextAreaMouse(event, w.body, w.bodyText, boardTextMeasurer(*this));
    return true;
  }
  for (int a = 0; a < kBoardActions; ++a) {
    if (!pointInRect(w.buttonRects[static_cast<std::size_t>(a)], px, py)) continue;
    pressBoardButton(*this, a);
    return true;
  }
  if ((w.mode == 0 || w.mode == 1) && w.rowHeight > 0 && pointInRect(w.listRect, px, py)) {
    // For example, with rowHeight 13 and firstRow 4, a click 30 pixels below the list top gives
    // row 6. Clicks past the last post or past the visible rows select nothing.
    const int row = (py - w.listRect.y) / w.rowHeight + w.firstRow;
    if (row >= listCount(*this) || row - w.firstRow >= w.visibleRows) return true;
    w.selectedRow = row;
    // A double click in mode 0 opens the board. In mode 1 it sends the read request itself, taking
    // the post copy first so that only the answer switches to reading.
    if (event.button.clicks >= 2 && session) {
      if (w.mode == 0) {
        pressBoardButton(*this, 0);
      } else {
        w.seenPost = session->postCounter;
        session->readPost(static_cast<std::uint32_t>(w.boardId),
                          static_cast<std::uint32_t>(w.posts[static_cast<std::size_t>(row)].postId));
        playSound(408);
      }
    }
    return true;
  }
  // A press within the top 50 pixels starts a window drag. Every other left click inside the
  // window is taken.
  if (py - rect.y < 50) beginWindowDrag(w.placement, px, py);
  return true;
}

// Text goes to the boards composer first, then to the mail window's compose page (page 2). There,
// field 1 is the recipient, field 2 the subject, and any other the body. Single-line fields are
// sanitised and capped, while the body is bounded by kPostBodyLimit.
bool Application::takeBoardWindowText(const std::string& text) {
  BoardsWindowState& b = *boards;
  if (b.open && b.mode == 3 && b.composeField == 1) {
    insertFieldText(b.subject, b.subjectCaret, sanitizeText(text, false, kPostSubjectLimit), kPostSubjectLimit);
    return true;
  }
  if (b.open && b.mode == 3 && b.composeField == 2) {
    insertAreaText(b.body, b.bodyText, text, kPostBodyLimit);
    return true;
  }
  MailWindowState& m = *mail;
  if (!m.open || m.page != 2 || m.composeField == 0) return false;
  if (m.composeField == 1) {
    insertFieldText(m.to, m.toCaret, sanitizeText(text, false, kMailRecipientLimit), kMailRecipientLimit);
  } else if (m.composeField == 2) {
    insertFieldText(m.subject, m.subjectCaret, sanitizeText(text, false, kPostSubjectLimit), kPostSubjectLimit);
  } else {
    insertAreaText(m.body, m.bodyText, text, kPostBodyLimit);
  }
  return true;
}

bool Application::boardsDragUnderWay() const { return dragUnderWay(*boards); }

void Application::endBoardsDrags() { endDrags(*boards); }

bool Application::boardsDrawnAt(int x, int y) const { return boards->open && pointInRect(boards->windowRect, x, y); }

std::span<const CounterCopy> Application::boardsCounterCopies() {
  // All four copies take the session's value at a reset, so the window sees nothing the ended
  // session sent as news. sessionCounterCopies gathers them with the other windows' copies.
  static const CounterCopy kCopies[] = {
      {"boardListCounter", &net::GameSession::boardListCounter, "the boards window",
       [](Application& a) -> int& { return a.boards->seenBoardList; }, CopyAtReset::TakeOver},
      {"postListCounter", &net::GameSession::postListCounter, "the boards window",
       [](Application& a) -> int& { return a.boards->seenPostList; }, CopyAtReset::TakeOver},
      {"postCounter", &net::GameSession::postCounter, "the boards window",
       [](Application& a) -> int& { return a.boards->seenPost; }, CopyAtReset::TakeOver},
      {"postResultCounter", &net::GameSession::postResultCounter, "the boards window",
       [](Application& a) -> int& { return a.boards->seenPostResult; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
