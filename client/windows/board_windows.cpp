/*
 * Keeps the state of the bulletin boards window and the mailbox window, and holds the rules they
 * follow that need no renderer. Server post lists are merged into the boards window's copy, and a
 * further page is asked for once the list is scrolled to its end. Both windows are emptied at a
 * session end or a reopening. A post to be sent is built by joinPostBody and judged by checkPost,
 * whose refusal picks a status line from postRefusalText. Width measuring goes through a
 * WidthMeasurer, and the wrap, fit and caret helpers skip measuring when it is empty.
 */
#include "client/windows/board_windows.h"

#include <algorithm>

#include "client/hud/text_edit.h"
#include "client/windows/text_boxes.h"

namespace tavrin::core {

// Example: a page of 20 entries sets morePosts because 20 > 19, and a page of 19 clears it.
void takeBoardPostList(BoardsWindowState& w, const net::PostList& list) {
  w.mode = 1;
  w.waiting = false;
  // A first page drops the old rows and resets the selection and scroll. A further page is
  // appended, so rows already shown keep their indices.
  if (w.replacePosts) {
    w.posts = list.posts;
    w.selectedRow = -1;
    w.firstRow = 0;
  } else {
    w.posts.insert(w.posts.end(), list.posts.begin(), list.posts.end());
  }
  // Every answer decides: the last page (19 entries or fewer) ends the
  // paging, so the end of the list asks for nothing more.
  w.morePosts = static_cast<int>(list.posts.size()) > kPostPageFullAbove;
  // A page without a title, or with board id 0, leaves the earlier title and id in place.
  if (!list.title.empty()) w.boardTitle = list.title;
  if (list.boardId != 0) w.boardId = list.boardId;
}

void emptyBoardsWindow(BoardsWindowState& w) {
  w.open = false;
  endDrags(w);
  w.mode = 0;
  // While boardId is -1, wantsNextPostPage stays false until a list carrying a board id arrives.
  // Setting replacePosts makes that list replace the rows rather than append to them.
  w.boardId = -1;
  w.boardTitle.clear();
  w.selectedRow = -1;
  w.firstRow = 0;
  w.posts.clear();
  w.replacePosts = true;
  w.morePosts = false;
  w.waiting = false;
  w.status.clear();
  w.readLines.clear();
  w.readFirstLine = 0;
}

void emptyMailWindow(MailWindowState& m) {
  m.open = false;
  endDrags(m);
  m.page = 0;
  m.letters = net::PostList{};
  m.selectedRow = -1;
  m.firstRow = 0;
  m.letter = net::Post{};
  // Zeroing lettersAsked means an answer to a read sent before the reset is not taken as the
  // letter.
  m.lettersAsked = 0;
  m.letterTaken = 0;
  m.readLines.clear();
  m.readFirstLine = 0;
  m.readWrappedFor = 0;
  m.waiting = false;
  m.pagedOn = false;
  m.status.clear();
  m.confirmOpen = false;
  m.pendingDeleteId = -1;
}

// Example: with 20 posts, firstRow 5 and visibleRows 15, the last row is visible (5 + 15 >= 20). A
// page is then wanted if morePosts is set, nothing is pending and a board is chosen.
bool wantsNextPostPage(const BoardsWindowState& w) {
  return w.firstRow + w.visibleRows >= static_cast<int>(w.posts.size()) && !w.waiting && w.morePosts &&
         w.boardId >= 0;
}

// Leading empty lines vanish because no CR is added while joined is still empty, while later empty
// lines keep their CR. Example: the lines "", "a", "", "b" give "a\r\rb".
std::string joinPostBody(const std::string& body) {
  std::string joined;
  for (const std::string& line : splitLines(body)) {
    if (!joined.empty()) joined += '\r';
    joined += line;
  }
  return joined;
}

PostRefusal checkPost(bool connected, const std::string& subject, const std::string& joinedBody) {
  if (!connected) return PostRefusal::NotConnected;
  // The limits count bytes, not characters. An empty subject or body is also refused as TooLong.
  if (subject.empty() || subject.size() > kPostSubjectLimit || joinedBody.empty() ||
      joinedBody.size() > kPostBodyLimit) {
    return PostRefusal::TooLong;
  }
  return PostRefusal::None;
}

const char* postRefusalText(PostRefusal cause) {
  switch (cause) {
    case PostRefusal::NotConnected: return "Not connected: the post was not sent.";
    case PostRefusal::TooLong: return "That post is too long to send.";
    case PostRefusal::SendFailed: return "The post could not be sent.";
    case PostRefusal::None: break;
  }
  return "";
}

std::string mailReplyRecipient(const std::string& author) {
  return cutToWholeCharacters(author, kMailRecipientLimit);
}

std::string mailReplySubject(const std::string& subject) {
  // The test is case-sensitive and looks only at the very start, so "Re: x" becomes "re: Re: x"
  // before being cut to the subject limit.
  const bool replied = subject.compare(0, 3, "re:") == 0;
  return cutToWholeCharacters(replied ? subject : "re: " + subject, kPostSubjectLimit);
}

std::vector<std::string> wrapMailLines(const std::string& body, const WidthMeasurer& measure, int width) {
  std::string text;
  // The split lines are rejoined with LF, so the loop below sees a single kind of line end.
  const std::vector<std::string> parts = splitLines(body);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += '\n';
    text += parts[i];
  }
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
      continue;
    }
    current += c;
    // Measure only at the end of a whole character.
    if (i + 1 < text.size() && isContinuationByte(static_cast<unsigned char>(text[i + 1]))) continue;
    if (!measure || measure(current) <= width) continue;
    const std::size_t space = current.rfind(' ');
    // Cutting at a space drops that space: when "hello w" is too wide, "hello" is pushed and "w"
    // carries on. A space at index 0 is not used, so no empty line is produced.
    if (space != std::string::npos && space > 0) {
      lines.push_back(current.substr(0, space));
      current.erase(0, space + 1);
    } else {
      const std::size_t last = prevCharPos(current, current.size());
      if (last == 0) continue;  // one character wider than the line stays whole
      lines.push_back(current.substr(0, last));
      current.erase(0, last);
    }
  }
  // An empty body still yields one empty line.
  if (!current.empty() || lines.empty()) lines.push_back(current);
  return lines;
}

std::string fitWindowText(const std::string& text, int width, const WidthMeasurer& measure) {
  if (!measure || text.empty() || measure(text) <= width) return text;
  std::string kept = text;
  // Characters are dropped from the end one at a time, and each trial is measured with "..."
  // appended. If even "..." alone is too wide, it is still returned.
  while (!kept.empty()) {
    kept.erase(prevCharPos(kept, kept.size()));
    const std::string candidate = kept + "...";
    if (measure(candidate) <= width) return candidate;
  }
  return "...";
}

void placeFieldCaret(const std::string& text, TextCaret& caret, int scroll, int dx, bool extend,
                     const WidthMeasurer& measure) {
  snapCaret(text, caret);
  const std::uint64_t old = caret.caret;
  std::size_t best = 0;
  int bestDistance = -1;
  // Every character boundary from 0 to the end is measured as a prefix width minus the scroll, so
  // the cost grows with the square of the length. The strict comparison keeps the first boundary
  // on ties.
  for (std::size_t pos = 0;; pos = nextCharPos(text, pos)) {
    const int width = (measure && pos > 0 ? measure(text.substr(0, pos)) : 0) - scroll;
    const int distance = width > dx ? width - dx : dx - width;
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = pos;
    }
    if (pos >= text.size()) break;
  }
  if (extend) {
    // An anchor that is already set is kept, so repeated extending presses keep the selection's
    // start.
    if (caret.anchor == kNoAnchor) caret.anchor = old;
  } else {
    caret.anchor = kNoAnchor;
  }
  caret.caret = best;
}

int stepClampedSelection(int selection, int step, int count) {
  if (count <= 0) return -1;
  // Example: with 5 rows and none selected, Up gives 4 and Down gives 0. From row 4, Down stays at
  // 4.
  if (selection < 0) return step > 0 ? 0 : count - 1;
  return std::clamp(selection + step, 0, count - 1);
}

}  // namespace tavrin::core
