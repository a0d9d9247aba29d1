// The mailbox: the letters of board 0 as its last list held them, one letter
// to read, and a composer for a new letter or a reply. A letter is deleted
// only after a confirmation.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/hud/hud_state.h"
#include "client/hud/text_edit.h"
#include "client/hud/text_edit_state.h"
#include "client/net/game_session.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/shell/session_counter_copies.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/text_boxes.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

constexpr Color kMailText = rgba(255, 255, 255);
constexpr Color kMailMarked = rgba(255, 224, 138);
constexpr Color kMailSelectedFill = rgba(238, 216, 160);
constexpr Color kMailSelectedText = rgba(32, 20, 8);
constexpr Color kMailStatus = rgba(255, 210, 120);
constexpr Color kMailFieldSelection = rgba(92, 124, 190, 190);
constexpr Color kMailButtonBorder = rgba(220, 220, 232);
constexpr const char* kPlateSprites[3] = {"DLGBBS05.epf", "DLGBBS06.epf", "DLGBBS07.epf"};
constexpr const char* kPlateKeys[3] = {"mail_list", "mail_read", "mail_write"};
constexpr const char* kActionNames[kMailActions] = {"view", "write", "reply", "delete", "up", "close", "send", "cancel"};
constexpr const char* kActionLabels[kMailActions] = {"View", "Write", "Reply", "Delete", "Up", "Close", "Send", "Cancel"};
constexpr int kActionFrames[kMailActions] = {68, 128, 132, 84, 124, 120, 92, 88};

// Returns the letters of the window's last mailbox list, or a static empty vector when there is no
// session, so callers can count and index without checking the session first.
const std::vector<net::PostEntry>& letters(const Application& app) {
  static const std::vector<net::PostEntry> kNone;
  return app.session ? app.mail->letters.posts : kNone;
}

int letterCount(const Application& app) { return static_cast<int>(letters(app).size()); }

// A row of -1 means nothing is selected. The check against the current count also fails when a
// newer, shorter list arrives while an old index is still held.
bool letterSelected(const Application& app) {
  return app.mail->selectedRow >= 0 && app.mail->selectedRow < letterCount(app);
}

// Puts the TO and SUBJECT carets at the end of their text with no selection, scrolls both fields
// back to their start, and sets the body caret to the body's end. It also raises the body's
// textVersion.
void resetMailComposer(MailWindowState& m) {
  m.toCaret = TextCaret{m.to.size(), kNoAnchor};
  m.subjectCaret = TextCaret{m.subject.size(), kNoAnchor};
  m.bodyText.caret = m.body.size();
  m.bodyText.anchor = kNoAnchor;
  m.toScrollX = 0;
  m.subjectScrollX = 0;
  m.bodyText.firstLine = 0;
  m.bodyText.textVersion += 1;
}

// Empties all three fields, drops keyboard focus and returns to the list page. Used after a send
// succeeds and by Cancel.
void leaveComposer(MailWindowState& m) {
  m.to.clear();
  m.subject.clear();
  m.body.clear();
  resetMailComposer(m);
  m.composeField = 0;
  m.focus.currentId = kNoFocusId;
  m.page = 0;
}

// Requires a session and a valid row; every caller checks both. lettersAsked counts reads still
// unanswered, and followSession accepts a post only while that count is above zero. A read that
// readMail refuses is not counted.
void readLetter(Application& app, int row) {
  app.mail->status.clear();
  if (app.session->readMail(static_cast<std::uint32_t>(letters(app)[static_cast<std::size_t>(row)].postId))) {
    ++app.mail->lettersAsked;
  }
}

// Sends the delete and asks for the list again. The confirmation closes and the window goes back
// to an unselected list page in every case, even without a session.
void confirmDelete(Application& app) {
  MailWindowState& m = *app.mail;
  if (app.session && m.pendingDeleteId >= 0) {
    app.session->deleteMail(static_cast<std::uint32_t>(m.pendingDeleteId));
    app.session->requestMailList(true);
  }
  m.confirmOpen = false;
  m.pendingDeleteId = -1;
  m.selectedRow = -1;
  m.page = 0;
}

// Called each frame from renderMail. Each session counter is compared with this window's copy, so
// each new list, post or result is handled exactly once.
void followSession(Application& app) {
  MailWindowState& m = *app.mail;
  if (!app.session) return;
  net::GameSession& s = *app.session;
  // Only the mailbox board's lists are letters; another board's list (a
  // late answer to the boards window) is passed over.
  const bool newList = s.postListCounter != m.seenPostList;
  // The copy is updated even for another board's list, so that list is not looked at again next
  // frame.
  m.seenPostList = s.postListCounter;
  if (newList && s.postList.boardId == 0) {
    // The selection and scroll are reset because row indices referred to the old list.
    m.letters = s.postList;
    m.selectedRow = -1;
    m.page = 0;
    m.waiting = false;
    m.firstRow = 0;
    // A further page that came back empty: back to the first page.
    if (m.letters.posts.empty() && m.pagedOn) {
      // pagedOn is set only by Up from the list page. It is cleared here, so a second empty answer
      // does not ask again.
      m.waiting = true;
      m.pagedOn = false;
      s.requestMailList(true);
    }
  }
  // A post is a letter only as the answer to a read of this window; any
  // other (a board's post, answering the boards window) is passed over.
  if (s.postCounter != m.seenPost) {
    m.seenPost = s.postCounter;
    if (m.lettersAsked > 0) {
      --m.lettersAsked;
      // letterTaken records which post is held, so drawLetter rewraps the body only once for each
      // new letter.
      m.letter = s.post;
      m.letterTaken = s.postCounter;
      m.page = 1;
    }
  }
  if (s.postResultCounter != m.seenPostResult) {
    m.seenPostResult = s.postResultCounter;
    // Every result replaces the status line, including an empty one. A non-empty message also
    // joins the notice queue and is shown at once if no notice box is open; otherwise it waits
    // behind the notices already queued.
    m.status = s.postResult.message;
    if (!m.status.empty()) {
      app.confirmations->noticeQueue.push_back(m.status);
      if (!app.confirmations->noticeBoxOpen) app.showNextNotice();
    }
  }
}

void loadMailArt(Application& app) {
  MailWindowState& m = *app.mail;
  loadBoardFamilyArt(app, m.artTried, m.plates, kPlateKeys, kPlateSprites, m.buttonArt, kActionNames, kActionFrames);
}

// Draws the visible rows, with the selected row filled and marked letters in their own colour. It
// also records the scrollbar rectangles that the mouse handlers read.
void drawLetterList(Application& app) {
  MailWindowState& m = *app.mail;
  const SDL_Rect& list = m.listRect;
  const std::vector<net::PostEntry>& all = letters(app);
  const int count = static_cast<int>(all.size());
  // Re-clamped every frame because the count can change and the wheel handler only stops firstRow
  // at 0.
  m.firstRow = clampFirstRow(m.firstRow, count, m.visibleRows);
  for (int i = 0; i < m.visibleRows && m.firstRow + i < count; ++i) {
    const int row = m.firstRow + i;
    const net::PostEntry& p = all[static_cast<std::size_t>(row)];
    const int ry = list.y + i * m.rowHeight;
    const bool selected = row == m.selectedRow;
    if (selected) app.renderer->fillRect(list.x, ry, 381, m.rowHeight, kMailSelectedFill);
    const Color colour = selected ? kMailSelectedText : (p.marked ? kMailMarked : kMailText);
    drawBoardTextLine(app, std::to_string(p.postId), list.x + 5, ry, colour);
    drawBoardTextLine(app, p.author, list.x + 39, ry, colour);
    char date[16];
    // The day is padded to two characters: month 3, day 7 gives "3/ 7".
    std::snprintf(date, sizeof date, "%d/%2d", p.month, p.day);
    drawBoardTextLine(app, date, list.x + 105, ry, colour);
    // The subject starts 148 px in and is fitted to list.w - 155 px, which is 226 px for the 381
    // px list.
    drawBoardTextLine(app, fitWindowText(p.subject, list.w - 155, boardTextMeasurer(app)), list.x + 148, ry, colour);
  }
  // An empty list shows "Loading..." while an answer is awaited, set by openMail and Up.
  if (count == 0) drawBoardTextLine(app, m.waiting ? "Loading..." : "(no mail)", list.x + 7, list.y + 5, kMailText);
  drawWindowScrollbar(app, SDL_Rect{m.windowRect.x + 403, list.y, 13, m.visibleRows * m.rowHeight}, count,
                      m.visibleRows, m.firstRow, 50, 49, m.listTrack, m.listThumb);
}

// Draws the open letter's author, date and subject, then its wrapped body through a scrollbar over
// a 223 px high area.
void drawLetter(Application& app) {
  MailWindowState& m = *app.mail;
  const int x = m.windowRect.x;
  const int y = m.windowRect.y;
  const net::Post& post = m.letter;
  const WidthMeasurer measure = boardTextMeasurer(app);
  drawBoardTextLine(app, fitWindowText(post.author, 125, measure), x + 92, y + 55, kMailText);
  drawBoardTextLine(app, std::to_string(post.month) + "/" + std::to_string(post.day), x + 303, y + 55, kMailText);
  drawBoardTextLine(app, fitWindowText(post.subject, 300, measure), x + 92, y + 82, kMailText);
  // Wrapping is redone only when a new letter has been taken. Scrolling then starts again from the
  // top.
  if (m.letterTaken != m.readWrappedFor) {
    m.readWrappedFor = m.letterTaken;
    m.readFirstLine = 0;
    m.readLines = wrapMailLines(post.body, measure, 367);
  }
  // How many lines fit in 223 px. At a row height of 16 this is 13 lines, and it is never below 1.
  m.readVisibleLines = std::max(1, 223 / m.rowHeight);
  const int lines = static_cast<int>(m.readLines.size());
  m.readFirstLine = clampFirstRow(m.readFirstLine, lines, m.readVisibleLines);
  for (int i = 0; i < m.readVisibleLines && m.readFirstLine + i < lines; ++i) {
    drawBoardTextLine(app, m.readLines[static_cast<std::size_t>(m.readFirstLine + i)], x + 25,
                    y + 107 + i * m.rowHeight, kMailText);
  }
  drawWindowScrollbar(app, SDL_Rect{x + 403, y + 107, 13, 223}, lines, m.readVisibleLines, m.readFirstLine, 50, 49,
                      m.readTrack, m.readThumb);
}

// plain is true when the page has no plate art, so the labels and inner plates are drawn here
// instead. The field rectangles are stored each frame for mouse hit tests.
void drawComposer(Application& app, bool plain) {
  MailWindowState& m = *app.mail;
  const int x = m.windowRect.x;
  const int y = m.windowRect.y;
  m.toRect = SDL_Rect{x + 86, y + 50, 312, 23};
  m.subjectRect = SDL_Rect{x + 86, y + 77, 312, 23};
  m.bodyRect = SDL_Rect{x + 18, y + 103, 381, 231};
  if (plain) {
    drawBoardTextLine(app, "TO", x + 22, y + 55, kMailText);
    drawBoardTextLine(app, "SUBJECT", x + 22, y + 82, kMailText);
    drawPlainInnerPlate(app, m.toRect);
    drawPlainInnerPlate(app, m.subjectRect);
    drawPlainInnerPlate(app, m.bodyRect);
  }
  // The caret shows while the fractional part of the blink clock is under 0.55. A click on a field
  // resets the clock to 0, so the caret appears straight away.
  const bool blinkOn = std::fmod(app.textEdit->caretBlinkClock, 1.0) < 0.55;
  TextBoxDrawers draw;
  draw.text = [&app](const std::string& line, int tx, int ty) { drawBoardTextLine(app, line, tx, ty, kMailText); };
  draw.selection = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kMailFieldSelection); };
  draw.caret = [&app](const SDL_Rect& r) { app.renderer->fillRect(r.x, r.y, r.w, r.h, kMailText); };
  draw.selectionHeight = m.rowHeight;
  draw.caretHeight = m.rowHeight;
  // The caret is drawn only in the focused field: composeField 1 is TO, 2 is SUBJECT and 3 is the
  // body.
  drawMailTextField(m.to, m.toCaret.caret, m.toCaret.anchor, x + 92, y + 55, 300, blinkOn && m.composeField == 1,
                    m.toScrollX, boardTextMeasurer(app), draw);
  drawMailTextField(m.subject, m.subjectCaret.caret, m.subjectCaret.anchor, x + 92, y + 82, 300,
                    blinkOn && m.composeField == 2, m.subjectScrollX, boardTextMeasurer(app), draw);
  WrappedText& t = m.bodyText;
  t.lineHeight = m.rowHeight;
  t.visibleLines = std::max(1, 223 / m.rowHeight);
  t.textRect = SDL_Rect{x + 25, y + 107, 367, t.visibleLines * m.rowHeight};
  updateWrappedText(m.body, t, boardTextMeasurer(app), 367);
  int first = t.firstLine;
  // Only while the body has focus, the first line is moved so the caret's line stays in view.
  if (m.composeField == 3) keepRowVisible(static_cast<int>(lineIndexAt(t.lines, t.caret)), t.visibleLines, first);
  t.firstLine = clampFirstRow(first, static_cast<int>(t.lines.size()), t.visibleLines);
  drawMailTextBox(m.body, t.lines, t.caret, t.anchor, x + 25, y + 107, m.rowHeight, t.firstLine, t.visibleLines,
                  std::max(3, m.rowHeight / 3), blinkOn && m.composeField == 3, boardTextMeasurer(app), draw);
  // With no field focused, a hint is drawn on the last visible body line.
  if (m.composeField == 0) {
    drawBoardTextLine(app, "(click TO, SUBJECT or the page to type)", x + 25,
                    y + 107 + (t.visibleLines - 1) * m.rowHeight, kMailStatus);
  }
}

// Dims the whole window and draws the question with Yes and No buttons. Their rectangles are
// stored for clicks, and the action button rectangles are zeroed so nothing behind the box can be
// pressed.
void drawConfirmation(Application& app) {
  MailWindowState& m = *app.mail;
  const SDL_Rect& f = m.windowRect;
  app.renderer->fillRect(f.x, f.y, f.w, f.h, rgba(0, 0, 0, 150));
  const SDL_Rect box{f.x + 73, f.y + 156, 294, 94};
  app.renderer->fillRect(box.x, box.y, box.w, box.h, rgba(32, 32, 44, 245));
  app.renderer->drawRect(box.x, box.y, box.w, box.h, rgba(200, 200, 214));
  const std::string question = "Are you sure you want to delete this?";
  // The question is centred in the 294 px box: (294 - text width) / 2.
  drawBoardTextLine(app, question, box.x + (box.w - boardTextMeasurer(app)(question)) / 2, box.y + 17, kMailText);
  m.yesRect = SDL_Rect{box.x + 56, box.y + 56, 82, 25};
  m.noRect = SDL_Rect{box.x + 156, box.y + 56, 82, 25};
  const resource::Font* font = boardWindowFont(app);
  drawButtonBox(app, m.yesRect, "Yes (Y)", rgba(56, 104, 60), kMailButtonBorder, font, true);
  drawButtonBox(app, m.noRect, "No (N)", rgba(120, 60, 60), kMailButtonBorder, font, true);
  m.buttonRects.fill(SDL_Rect{0, 0, 0, 0});
}

// Rebuilds the focus ring every frame from the current page and draws the buttons that belong to
// it.
void drawMailButtons(Application& app) {
  MailWindowState& m = *app.mail;
  const net::PostList* list = app.session ? &m.letters : nullptr;
  const bool valid = letterSelected(app);
  std::array<bool, kMailActions> drawn{};
  std::array<bool, kMailActions> enabled{};
  FocusRing& ring = m.focus;
  ring.count = 0;
  if (m.page == 2) {
    // On the composer page, group 1 holds the three fields as ids 0 to 2 (field - 1, as focusField
    // sets them), followed by Send and Cancel in group 0.
    for (int f = 0; f < 3; ++f) ring.entries[static_cast<std::size_t>(ring.count++)] = FocusEntry{1, static_cast<std::uint8_t>(f), 1};
    drawn[6] = drawn[7] = enabled[6] = enabled[7] = true;
    ring.entries[static_cast<std::size_t>(ring.count++)] = FocusEntry{0, 6, 1};
    ring.entries[static_cast<std::size_t>(ring.count++)] = FocusEntry{0, 7, 1};
  } else {
    // View needs a selected letter and is off on the read page. Reply works only on the read page.
    // Delete needs a selection or an open letter, plus the list's secondFlag. Without a session,
    // Write and Delete are off.
    enabled[0] = valid && m.page != 1;
    enabled[1] = list && list->canWrite;
    enabled[2] = m.page == 1;
    enabled[3] = (valid || m.page == 1) && list && list->secondFlag;
    // Up works from the read or composer page, and from the list page only when the list holds at
    // least 20 letters.
    enabled[4] = m.page != 0 || letterCount(app) >= 20;
    enabled[5] = true;
    for (int a = 0; a < 6; ++a) {
      drawn[static_cast<std::size_t>(a)] = true;
      ring.entries[static_cast<std::size_t>(ring.count++)] =
          FocusEntry{0, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(enabled[static_cast<std::size_t>(a)])};
    }
  }
  dropStaleFocus(ring);
  for (int a = 0; a < kMailActions; ++a) {
    const std::size_t i = static_cast<std::size_t>(a);
    if (!drawn[i]) continue;
    const SDL_Rect r{m.windowRect.x + kMailActionOffsets[a].x, m.windowRect.y + kMailActionOffsets[a].y, kBoardButtonW,
                     kBoardButtonH};
    // Buttons are hit-tested through these rectangles whether they are enabled or not. Undrawn
    // buttons keep the zero rectangle set by renderMail.
    m.buttonRects[i] = r;
    const bool focused = focusOnButton(ring) && ring.currentId == a;
    drawBoardActionButton(app, m.buttonArt[i], r, kActionLabels[a], enabled[i], focused);
  }
}

// field runs from 1 to 3 and maps to focus group 1, id field - 1, matching the entries
// drawMailButtons puts in the ring.
void focusField(MailWindowState& m, int field) {
  m.composeField = field;
  m.focus.currentGroup = 1;
  m.focus.currentId = static_cast<std::uint8_t>(field - 1);
}

bool pressMailScrollbar(SDL_Rect track, SDL_Rect thumb, int py, int count, int visible, int& first, int kind,
                        MailWindowState& m) {
  // A zero-width track means no scrollbar was drawn this frame.
  if (track.w <= 0 || py < track.y || py >= track.y + track.h) return false;
  // A press on the thumb starts a drag of the given kind (1 for the list, 2 for the letter),
  // keeping the grab offset so the thumb does not jump.
  if (py >= thumb.y && py < thumb.y + thumb.h) {
    m.thumbDragKind = kind;
    m.thumbGrabY = py - thumb.y;
    return true;
  }
  // A press on the track pages one screen minus a line toward the press: with 17 visible rows,
  // that is 16 rows.
  const int step = visible > 2 ? visible - 1 : 1;
  first = clampFirstRow(first + (py < thumb.y ? -step : step), count, visible);
  return true;
}

}  // namespace

// Closes the boards window and clears everything an earlier opening held.
void Application::openMail() {
  boards->open = false;
  endDrags(*boards);
  MailWindowState& m = *mail;
  // Every opening asks the server afresh: nothing an earlier opening took
  // stays.
  emptyMailWindow(m);
  m.open = true;
  m.placement.positioned = false;
  m.waiting = true;
  m.composeField = 0;
  m.focus.currentId = kNoFocusId;
  m.body.clear();
  m.bodyText.textVersion += 1;
  m.bodyText.caret = 0;
  m.bodyText.anchor = kNoAnchor;
  if (!session) return;
  // The seen counters are set to the session's current values, so lists, posts and results that
  // arrived before this opening are not taken as answers.
  m.seenPostList = session->postListCounter;
  m.seenPost = session->postCounter;
  m.seenPostResult = session->postResultCounter;
  // Without a connection nothing is asked, and the window stays on "Loading...".
  if (session->connected) session->requestMailbox();
}

// action is an index into kActionNames and matches the ids in the focus ring. The click sound
// plays even when the action then does nothing.
void pressMailButton(Application& app, int action) {
  MailWindowState& m = *app.mail;
  app.playSound(408);
  const bool valid = letterSelected(app);
  switch (action) {
    case 0:
      if (app.session && valid) readLetter(app, m.selectedRow);
      return;
    case 1:
      m.to.clear();
      m.subject.clear();
      resetMailComposer(m);
      m.page = 2;
      m.status.clear();
      return;
    case 2:
      if (m.page != 1 || !app.session) return;
      // The reply's TO and SUBJECT are derived from the open letter's author and subject.
      m.to = mailReplyRecipient(m.letter.author);
      m.subject = mailReplySubject(m.letter.subject);
      resetMailComposer(m);
      m.page = 2;
      m.status.clear();
      return;
    case 3: {
      // The id comes from the open letter on the read page, otherwise from the selected row.
      // Deleting happens only after confirmDelete.
      if (!app.session || !m.letters.secondFlag) return;
      int id = -1;
      if (m.page == 1) {
        id = m.letter.postId;
      } else if (valid) {
        id = letters(app)[static_cast<std::size_t>(m.selectedRow)].postId;
      }
      if (id < 0) return;
      m.pendingDeleteId = id;
      m.confirmOpen = true;
      m.status.clear();
      return;
    }
    case 4:
      if (!app.session) return;
      if (m.page == 0 && letterCount(app) < 20) return;
      m.status.clear();
      m.waiting = true;
      // From the list page this asks for a further page and sets pagedOn, so an empty answer leads
      // back to the first page. From the read page it asks with true and clears pagedOn.
      m.pagedOn = m.page != 1;
      app.session->requestMailList(m.page == 1);
      m.page = 0;
      return;
    case 5:
      m.open = false;
      m.placement.dragging = false;
      return;
    case 6:
      if (!app.session) return;
      // The first empty field, checked in the order TO, SUBJECT, body, sets the status and nothing
      // is sent. If sendMail fails, the composer keeps its text.
      if (m.to.empty()) {
        m.status = "Who is it for? Fill in TO.";
      } else if (m.subject.empty()) {
        m.status = "Give it a SUBJECT.";
      } else if (m.body.empty()) {
        m.status = "The letter is empty.";
      } else if (app.session->sendMail(m.to, m.subject, m.body, 0)) {
        leaveComposer(m);
      } else {
        m.status = "Could not send that.";
      }
      return;
    case 7:
      leaveComposer(m);
      m.status.clear();
      return;
    default:
      return;
  }
}

// Runs each frame: it takes in session changes, then draws the plate, the page's content, the
// status line, and either the confirmation box or the buttons.
void Application::renderMail() {
  MailWindowState& m = *mail;
  // Cleared before the open check, so a closed window leaves no live Yes or No button.
  m.yesRect = m.noRect = SDL_Rect{0, 0, 0, 0};
  if (!m.open || !renderer) return;
  loadMailArt(*this);
  // Followed before drawing, so a new list or letter shows in this same frame.
  followSession(*this);
  placeWindow(m.placement, kBoardWindowW, kBoardWindowH, kBoardFirstX, kBoardFirstY);
  m.windowRect = m.placement.rect;
  const int x = m.windowRect.x;
  const int y = m.windowRect.y;
  Texture* plate = m.plates[static_cast<std::size_t>(std::clamp(m.page, 0, 2))];
  if (!plate) plate = m.plates[0];
  // The draw blend mode is switched to blending for the translucent fills and restored at the end.
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer->get(), &previous);
  SDL_SetRenderDrawBlendMode(renderer->get(), SDL_BLENDMODE_BLEND);
  if (plate) {
    renderer->drawScaled(*plate, x, y, kBoardWindowW, kBoardWindowH);
  } else {
    drawPlainPlate(*this, m.windowRect);
    drawBoardTextLine(*this, "Mailbox", x + 18, y + 22, kMailText);
    if (m.page != 2) drawPlainInnerPlate(*this, SDL_Rect{x + 16, y + 48, 385, 288});
  }
  m.listRect = SDL_Rect{x + 18, y + 50, 381, 284};
  m.rowHeight = boardRowHeight(boardWindowFont(*this), 13);
  m.visibleRows = std::max(1, 284 / m.rowHeight);
  // Zeroed here and set again only by the drawer that draws a scrollbar, so the mouse handlers see
  // only this frame's scrollbars.
  m.listTrack = m.listThumb = m.readTrack = m.readThumb = SDL_Rect{0, 0, 0, 0};
  if (session && m.page == 0) drawLetterList(*this);
  if (session && m.page == 1) drawLetter(*this);
  if (m.page == 2) drawComposer(*this, plate == nullptr);
  if (!m.status.empty()) drawBoardTextLine(*this, m.status, x + kMailStatusX, y + kMailStatusY, kMailStatus);
  if (m.confirmOpen) {
    drawConfirmation(*this);
  } else {
    m.buttonRects.fill(SDL_Rect{0, 0, 0, 0});
    drawMailButtons(*this);
  }
  SDL_SetRenderDrawBlendMode(renderer->get(), previous);
}

bool handleMailFocusKey(Application& app, const SDL_Event& event) {
  MailWindowState& m = *app.mail;
  if (!m.open || event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  const bool enter = isReturnKey(k);
  // While the confirmation is open, every key is swallowed. Y or Return deletes; N or Escape
  // cancels.
  if (m.confirmOpen) {
    if (k == SDL_SCANCODE_Y || enter) {
      confirmDelete(app);
      app.playSound(408);
    } else if (k == SDL_SCANCODE_N || k == SDL_SCANCODE_ESCAPE) {
      m.confirmOpen = false;
      m.pendingDeleteId = -1;
      app.playSound(408);
    }
    return true;
  }
  switch (focusRingKey(m.focus, event.key)) {
    case FocusKey::Used:
      if (k == SDL_SCANCODE_TAB) {
        // After Tab, composeField follows the ring: group 1 ids 0 to 2 become fields 1 to 3. Focus
        // on a button means no field is focused.
        m.composeField = m.focus.currentGroup == 1 && m.focus.currentId <= 2 ? m.focus.currentId + 1 : 0;
      }
      return true;
    case FocusKey::Press:
      pressMailButton(app, m.focus.currentId);
      return true;
    case FocusKey::Close:
    case FocusKey::None:
      break;
  }
  // Typing goes to a field only on the composer page with a field focused. The body is checked
  // before Enter, so Enter there goes into the text. In TO or SUBJECT, Enter moves to the next
  // field.
  if (m.page != 2 || m.composeField == 0) return false;
  if (k == SDL_SCANCODE_ESCAPE) {
    m.composeField = 0;
    m.focus.currentId = kNoFocusId;
  } else if (m.composeField == 3) {
    app.handleTextAreaKey(event, m.body, m.bodyText, kPostBodyLimit);
  } else if (enter) {
    focusField(m, m.composeField + 1);
  } else if (m.composeField == 1) {
    app.handleTextFieldKey(event, m.to, m.toCaret, kMailRecipientLimit, true);
  } else {
    app.handleTextFieldKey(event, m.subject, m.subjectCaret, kPostSubjectLimit, true);
  }
  // Every key is consumed while a composer field has focus.
  return true;
}

bool handleBoardMailHotkey(Application& app, const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Scancode k = event.key.keysym.scancode;
  const Uint16 mod = event.key.keysym.mod;
  const bool anyMod = (mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) != 0;
  MailWindowState& m = *app.mail;
  if (k == SDL_SCANCODE_B && !anyMod) {
    app.openBoards();
    app.playSound(408);
    return true;
  }
  // Escape closes the HUD menu first, and only if it is not open does it close the mail window.
  if (k == SDL_SCANCODE_ESCAPE && (app.hud->hudMenuOpen || m.open)) {
    if (app.hud->hudMenuOpen) {
      app.hud->hudMenuOpen = false;
    } else {
      m.open = false;
      endDrags(m);
    }
    app.playSound(408);
    return true;
  }
  const bool enter = isReturnKey(k);
  if (m.open && m.page == 0 && app.session && (k == SDL_SCANCODE_UP || k == SDL_SCANCODE_DOWN || enter)) {
    const int count = letterCount(app);
    // With no letters, the keys are swallowed and nothing happens.
    if (count < 1) return true;
    if (enter) {
      if (!letterSelected(app)) return true;
      readLetter(app, m.selectedRow);
    } else {
      m.selectedRow = stepClampedSelection(m.selectedRow, k == SDL_SCANCODE_DOWN ? 1 : -1, count);
      if (m.selectedRow < m.firstRow) m.firstRow = m.selectedRow;
      // Keeps the selection visible. With 17 visible rows, selection 20 and firstRow 0, firstRow
      // becomes max(0, 20 - 16) = 4, showing rows 4 to 20.
      m.firstRow = clampFirstRow(std::max(m.firstRow, m.selectedRow - m.visibleRows + 1), count, m.visibleRows);
    }
    app.playSound(408);
    return true;
  }
  // Shift+M without Ctrl or Alt reopens the mailbox, which clears the window and asks again.
  if (k == SDL_SCANCODE_M && (mod & KMOD_SHIFT) != 0 && (mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
    app.openMail();
    app.playSound(408);
    return true;
  }
  return false;
}

bool Application::handleMailMouse(const SDL_Event& event) {
  MailWindowState& m = *mail;
  if (!m.open) return false;
  switch (event.type) {
    case SDL_MOUSEWHEEL:
      // Only the floor at 0 is applied here; clampFirstRow limits the other end at the next draw.
      if (m.page == 0) m.firstRow = std::max(0, m.firstRow - event.wheel.y);
      if (m.page == 1) m.readFirstLine = std::max(0, m.readFirstLine - event.wheel.y);
      return true;
    case SDL_MOUSEMOTION: {
      const int my = event.motion.y;
      // An active thumb drag takes priority, then a body selection drag, then a window drag.
      if (m.thumbDragKind == 1 && m.listTrack.w > 0) {
        m.firstRow = thumbDragToRow(m.listTrack, m.listThumb, my - m.thumbGrabY, letterCount(*this), m.visibleRows);
        return true;
      }
      if (m.thumbDragKind == 2 && m.readTrack.w > 0) {
        m.readFirstLine = thumbDragToRow(m.readTrack, m.readThumb, my - m.thumbGrabY,
                                         static_cast<int>(m.readLines.size()), m.readVisibleLines);
        return true;
      }
      if (m.bodyText.dragging) return handleTextAreaMouse(event, m.body, m.bodyText, boardTextMeasurer(*this));
      return dragWindow(m.placement, event.motion.x, my);
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return false;
      // Each release ends at most one kind of drag, checked in the same order as motion.
      if (m.bodyText.dragging) {
        m.bodyText.dragging = false;
        return true;
      }
      if (m.thumbDragKind != 0) {
        m.thumbDragKind = 0;
        return true;
      }
      return endWindowDrag(m.placement);
    }
    case SDL_MOUSEBUTTONDOWN:
      break;
    default:
      return false;
  }
  if (event.button.button != SDL_BUTTON_LEFT) return false;
  const int px = event.button.x;
  const int py = event.button.y;
  // While the confirmation is open, every left click is consumed, even one outside Yes and No.
  if (m.confirmOpen) {
    if (pointInRect(m.yesRect, px, py)) {
      playSound(408);
      confirmDelete(*this);
    } else if (pointInRect(m.noRect, px, py)) {
      playSound(408);
      m.confirmOpen = false;
      m.pendingDeleteId = -1;
    }
    return true;
  }
  // Scrollbars are tested before the buttons and the list.
  if (m.page == 0 && session && pointInRect(m.listTrack, px, py) &&
      pressMailScrollbar(m.listTrack, m.listThumb, py, letterCount(*this), m.visibleRows, m.firstRow, 1, m)) {
    return true;
  }
  if (m.page == 1 && session && pointInRect(m.readTrack, px, py) &&
      pressMailScrollbar(m.readTrack, m.readThumb, py, static_cast<int>(m.readLines.size()), m.readVisibleLines,
                         m.readFirstLine, 2, m)) {
    return true;
  }
  if (m.page == 2) {
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    if (pointInRect(m.bodyRect, px, py)) {
      focusField(m, 3);
      handleTextAreaMouse(event, m.body, m.bodyText, boardTextMeasurer(*this));
      return true;
    }
    if (pointInRect(m.toRect, px, py) || pointInRect(m.subjectRect, px, py)) {
      const bool to = pointInRect(m.toRect, px, py);
      focusField(m, to ? 1 : 2);
      const SDL_Rect& field = to ? m.toRect : m.subjectRect;
      // The field text is drawn 6 px right of its rectangle, so the click is turned into a text
      // offset: a click at toRect.x + 40 lands 34 px into the text. Shift extends the selection.
      placeFieldCaret(to ? m.to : m.subject, to ? m.toCaret : m.subjectCaret, to ? m.toScrollX : m.subjectScrollX,
                      px - field.x - 6, shift, boardTextMeasurer(*this));
      textEdit->caretBlinkClock = 0.0;
      return true;
    }
  }
  // The top 50 px of the window act as the drag strip, tested before the buttons.
  if (pointInRect(m.windowRect, px, py) && py - m.windowRect.y < 50) {
    beginWindowDrag(m.placement, px, py);
    return true;
  }
  for (int a = 0; a < kMailActions; ++a) {
    if (!pointInRect(m.buttonRects[static_cast<std::size_t>(a)], px, py)) continue;
    pressMailButton(*this, a);
    return true;
  }
  if (m.page == 0 && session && pointInRect(m.listRect, px, py)) {
    // For example, with a row height of 16, a click 40 px below the list top is visible row 2;
    // with firstRow 5 that is letter 7. A row past the visible rows or past the last letter clears
    // the selection.
    const int visibleRow = (py - m.listRect.y) / std::max(1, m.rowHeight);
    const int row = visibleRow + m.firstRow;
    m.selectedRow = visibleRow >= m.visibleRows || row >= letterCount(*this) ? -1 : row;
    if (m.selectedRow >= 0 && event.button.clicks >= 2) {
      playSound(408);
      readLetter(*this, m.selectedRow);
    }
    return true;
  }
  // Any other click inside the window is consumed.
  return pointInRect(m.windowRect, px, py);
}

bool Application::mailDragUnderWay() const { return dragUnderWay(*mail); }

void Application::endMailDrags() { endDrags(*mail); }

bool Application::mailDrawnAt(int x, int y) const { return mail->open && pointInRect(mail->windowRect, x, y); }

std::span<const CounterCopy> Application::mailCounterCopies() {
  // Pairs each session counter this window follows with the window's own seen copy, each marked
  // TakeOver.
  static const CounterCopy kCopies[] = {
      {"postListCounter", &net::GameSession::postListCounter, "the mailbox",
       [](Application& a) -> int& { return a.mail->seenPostList; }, CopyAtReset::TakeOver},
      {"postCounter", &net::GameSession::postCounter, "the mailbox",
       [](Application& a) -> int& { return a.mail->seenPost; }, CopyAtReset::TakeOver},
      {"postResultCounter", &net::GameSession::postResultCounter, "the mailbox",
       [](Application& a) -> int& { return a.mail->seenPostResult; }, CopyAtReset::TakeOver},
  };
  return kCopies;
}

}  // namespace tavrin::core
