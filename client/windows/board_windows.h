// The bulletin boards window and the mailbox window: their state records and
// the parts of their behaviour that need no renderer (taking a post list,
// paging, the post body as it is sent, reply fields, the mailbox's wrap,
// why a post was refused). The drawing and input live in
// application_boards.cpp and application_mail.cpp.
#pragma once

#include <SDL.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/net/window_records.h"
#include "client/render/focus_ring.h"
#include "client/render/text_layout.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {

inline constexpr int kBoardWindowW = 440;
inline constexpr int kBoardWindowH = 407;
inline constexpr int kBoardFirstX = 420;
inline constexpr int kBoardFirstY = 156;
// A post list of more entries than this may have a further page.
inline constexpr int kPostPageFullAbove = 19;
inline constexpr std::size_t kPostSubjectLimit = 52;
inline constexpr std::size_t kPostBodyLimit = 4000;
inline constexpr std::size_t kMailRecipientLimit = 16;
inline constexpr int kBoardActions = 7;  // view, write, up, delete, close, send, cancel
inline constexpr int kMailActions = 8;   // view, write, reply, delete, up, close, send, cancel

// The buttons of both windows are kBoardButtonW x kBoardButtonH. The boards
// window's stand at y + kBoardButtonY, at these x offsets by page, and its
// status line at (x + kBoardStatusX, y + kBoardStatusY), fitted to
// kBoardStatusWidth.
inline constexpr int kBoardButtonW = 61;
inline constexpr int kBoardButtonH = 23;
inline constexpr int kBoardButtonY = 373;
inline constexpr int kBoardListButtonX[2] = {151, 225};              // view, close
inline constexpr int kBoardPostButtonX[5] = {35, 108, 182, 255, 329};  // view, write, up, delete, close
inline constexpr int kBoardWriteButtonX[2] = {146, 231};             // send, cancel
inline constexpr int kBoardStatusX = 22;
inline constexpr int kBoardStatusY = 354;
inline constexpr int kBoardStatusWidth = 381;
// The mailbox's buttons by action (VIEW .. UP in a row, CLOSE under UP's
// neighbour, SEND and CANCEL on the writing page) and its status line, which
// is not shortened: its lettering, descenders included, keeps three rows of
// air above the VIEW .. UP row.
inline constexpr SDL_Point kMailActionOffsets[kMailActions] = {{44, 350},  {116, 350}, {189, 350}, {261, 350},
                                                               {334, 350}, {189, 380}, {146, 369}, {231, 369}};
inline constexpr int kMailStatusX = 23;
inline constexpr int kMailStatusY = 333;

struct BoardsWindowState {
  bool open = false;
  int mode = 0;  // 0 board list, 1 post list, 2 reading, 3 writing
  bool artTried = false;
  std::array<Texture*, 4> plates{};
  std::array<ButtonArt, kBoardActions> buttonArt{};
  int boardId = -1;
  std::string boardTitle;
  int selectedRow = -1;
  int firstRow = 0;
  std::vector<net::PostEntry> posts;  // the pages received so far
  bool replacePosts = true;
  bool morePosts = false;
  int seenBoardList = 0;
  int seenPostList = 0;
  int seenPost = 0;
  int seenPostResult = 0;
  bool waiting = false;
  std::string status;
  SDL_Rect windowRect{0, 0, 0, 0};
  SDL_Rect listRect{0, 0, 0, 0};
  std::array<SDL_Rect, kBoardActions> buttonRects{};
  SDL_Rect topButtonRect{0, 0, 0, 0};
  FocusRing focus;
  SDL_Rect listTrack{0, 0, 0, 0};
  SDL_Rect listThumb{0, 0, 0, 0};
  SDL_Rect readTrack{0, 0, 0, 0};
  SDL_Rect readThumb{0, 0, 0, 0};
  bool thumbDragging = false;
  int thumbGrabY = 0;
  int rowHeight = 1;
  int visibleRows = 1;
  WindowPlacement placement;
  int composeField = 0;  // 0 none, 1 subject, 2 body
  std::string subject;
  TextCaret subjectCaret;
  int subjectScrollX = 0;
  SDL_Rect subjectRect{0, 0, 0, 0};
  SDL_Rect bodyRect{0, 0, 0, 0};
  std::string body;
  WrappedText bodyText;
  std::vector<std::string> readLines;
  int readFirstLine = 0;
  int readVisibleLines = 1;
  int readWrappedFor = 0;
};

// The open window, its thumb or a selection of the post's text is being
// dragged.
inline bool dragUnderWay(const BoardsWindowState& w) {
  return w.open && (w.placement.dragging || w.thumbDragging || w.bodyText.dragging);
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(BoardsWindowState& w) { w.placement.dragging = w.thumbDragging = w.bodyText.dragging = false; }

struct MailWindowState {
  bool open = false;
  int page = 0;  // 0 letter list, 1 reading, 2 writing
  // The last list of the mailbox board (board 0) since the window opened;
  // the session's record may since hold another board's list.
  net::PostList letters;
  bool artTried = false;
  std::array<Texture*, 3> plates{};
  std::array<ButtonArt, kMailActions> buttonArt{};
  int selectedRow = -1;
  int firstRow = 0;
  int seenPostList = 0;
  int seenPost = 0;
  int seenPostResult = 0;
  std::string status;
  SDL_Rect windowRect{0, 0, 0, 0};
  SDL_Rect listRect{0, 0, 0, 0};
  std::array<SDL_Rect, kMailActions> buttonRects{};
  FocusRing focus;
  // The letter on the reading page, taken from the session only as the
  // answer to one of this window's own reads (`lettersAsked` of them are
  // still unanswered): a board's post that arrives meanwhile is no letter.
  // `letterTaken` is the session's post counter when it was taken.
  net::Post letter;
  int lettersAsked = 0;
  int letterTaken = 0;
  std::vector<std::string> readLines;
  int readFirstLine = 0;
  int readVisibleLines = 1;
  int readWrappedFor = 0;  // the `letterTaken` that readLines was wrapped for
  bool waiting = false;
  bool pagedOn = false;
  SDL_Rect listTrack{0, 0, 0, 0};
  SDL_Rect listThumb{0, 0, 0, 0};
  SDL_Rect readTrack{0, 0, 0, 0};
  SDL_Rect readThumb{0, 0, 0, 0};
  int thumbDragKind = 0;  // 0 none, 1 list, 2 reading page
  int thumbGrabY = 0;
  int visibleRows = 20;
  int rowHeight = 14;
  int composeField = 0;  // 0 none, 1 TO, 2 SUBJECT, 3 body
  std::string to;
  std::string subject;
  std::string body;
  SDL_Rect toRect{0, 0, 0, 0};
  SDL_Rect subjectRect{0, 0, 0, 0};
  SDL_Rect bodyRect{0, 0, 0, 0};
  TextCaret toCaret;
  TextCaret subjectCaret;
  int toScrollX = 0;
  int subjectScrollX = 0;
  WrappedText bodyText;
  WindowPlacement placement;
  bool confirmOpen = false;
  int pendingDeleteId = -1;
  SDL_Rect yesRect{0, 0, 0, 0};
  SDL_Rect noRect{0, 0, 0, 0};
};

// The open window, a thumb or a selection of the letter's text is being
// dragged.
inline bool dragUnderWay(const MailWindowState& m) {
  return m.open && (m.placement.dragging || m.thumbDragKind != 0 || m.bodyText.dragging);
}
// Ends them all: at a release, when their owner closes, at the session reset.
inline void endDrags(MailWindowState& m) {
  m.placement.dragging = m.bodyText.dragging = false;
  m.thumbDragKind = 0;
}

// --- Rules without a renderer ---------------------------------------------------

// The window closes and forgets what a server sent into it (boards, posts,
// letters, result lines, a read or delete still waiting): when the game
// session that filled it ends, and at each opening, which asks the server
// afresh. What the player typed stays, as it does between two openings.
void emptyBoardsWindow(BoardsWindowState& w);
void emptyMailWindow(MailWindowState& m);

// A post list arriving in the boards window: a first page replaces the
// window's copy, a further page is appended; whether another page may
// follow is decided by every answer.
void takeBoardPostList(BoardsWindowState& w, const net::PostList& list);
// True when the post list shows its last rows, a further page may exist and
// none is being asked for.
bool wantsNextPostPage(const BoardsWindowState& w);

// The post body as it is sent: lines joined by CR, empty lines before the
// first text left out, a trailing line break kept as one CR.
std::string joinPostBody(const std::string& body);

// Why a post is not sent; None when it may go.
enum class PostRefusal { None, NotConnected, TooLong, SendFailed };
PostRefusal checkPost(bool connected, const std::string& subject, const std::string& joinedBody);
// The status line of a refused post.
const char* postRefusalText(PostRefusal cause);

// TO and SUBJECT of a reply to a letter from `author` about `subject`.
std::string mailReplyRecipient(const std::string& author);
std::string mailReplySubject(const std::string& subject);

// The mailbox's wrap of a letter: CR, LF and CRLF end lines, a line wider
// than `width` is cut at its last space (not at its first byte), else before
// its last character.
std::vector<std::string> wrapMailLines(const std::string& body, const WidthMeasurer& measure, int width);

// `text` shortened from its end by whole characters with "..." appended
// until it fits `width`; unchanged when it fits or cannot be measured.
std::string fitWindowText(const std::string& text, int width, const WidthMeasurer& measure);

// A press `dx` pixels from a one-line field's left edge: the caret goes to
// the character boundary nearest to it (the first on ties), the selection
// extended from the old caret with `extend`, else dropped.
void placeFieldCaret(const std::string& text, TextCaret& caret, int scroll, int dx, bool extend,
                     const WidthMeasurer& measure);

// A list selection stepped by an arrow: from none Down selects the first
// row and Up the last; else moved by one and kept in the list. -1 for an
// empty list.
int stepClampedSelection(int selection, int step, int count);

}  // namespace tavrin::core

// The window steps the hub's key chain calls (application_boards.cpp,
// application_mail.cpp).
namespace tavrin::core {
class Application;
void pressBoardButton(Application& app, int action);
void pressMailButton(Application& app, int action);
// The plates and the "mailbtn_<name>" buttons of the boards window or the
// mailbox, tried once (`tried` is set on the first call); a plate or button
// that cannot be loaded stays null and the window draws its plain form.
void loadBoardFamilyArt(Application& app, bool& tried, std::span<Texture*> plates, const char* const* plateKeys,
                        const char* const* plateSprites, std::span<ButtonArt> buttons, const char* const* names,
                        const int* frames);
// One action button of those windows: its art in the state `enabled` and
// `focused` choose, else a plain button with `label`, shaded when disabled.
void drawBoardActionButton(Application& app, const ButtonArt& art, const SDL_Rect& rect, const char* label,
                           bool enabled, bool focused);
// The font both windows write with: the pixel font, else the scaled
// interface font, else the interface font; null when none is open.
const resource::Font* boardWindowFont(const Application& app);
// Their rows: at least `least` pixels, else the font face's height, plus 2
// unless the face is fixed-width.
int boardRowHeight(const resource::Font* font, int least);
// Widths in that font's own pixels.
WidthMeasurer boardTextMeasurer(const Application& app);
// One line in that font, rendered solid at its own size with its top-left
// at (x, y); nothing for an empty text or without a font.
void drawBoardTextLine(Application& app, const std::string& text, int x, int y, Color colour);
// The mailbox's focus ring, composer and delete confirmation keys, taken
// before the other windows' hotkeys.
bool handleMailFocusKey(Application& app, const SDL_Event& event);
// B, Escape for the HUD menu and the mailbox, the letter list's keys and
// Shift+M.
bool handleBoardMailHotkey(Application& app, const SDL_Event& event);
}  // namespace tavrin::core
