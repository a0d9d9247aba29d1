// The rules of the boards window and the mailbox that need no renderer:
// paging of post lists, the post body as sent, why a post is refused, the
// reply fields, the mailbox's wrap and the shortened texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/board_windows.h"
#include "client/windows/text_boxes.h"

namespace tavrin::core {
namespace {

// Builds a post list for board 2 titled "Travellers" whose `count` posts take ids firstId, firstId
// + 1 and so on; listOf(20, 21) gives ids 21 to 40, the page that follows a first page of ids 1 to
// 20.
net::PostList listOf(int count, int firstId = 1) {
  net::PostList list;
  list.boardId = 2;
  list.title = "Travellers";
  for (int i = 0; i < count; ++i) list.posts.push_back({false, firstId + i, "A", 1, 1, "s"});
  return list;
}

// Width of a text in a fixed-width font of 6 pixels a character (a UTF-8
// character counts once).
int sixPerCharacter(const std::string& s) {
  int n = 0;
  // Only bytes that are not UTF-8 continuation bytes (10xxxxxx) are counted, so "\xC3\xA9" counts
  // once: 0xC3 & 0xC0 is 0xC0, 0xA9 & 0xC0 is 0x80, giving 6 pixels.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n * 6;
}

// A page of twenty or more entries sets morePosts and nineteen or fewer clears it; every answer,
// even an empty one, switches the window to mode 1 and keeps every entry.
TEST(BoardPaging, AnswersOfTwentyEntriesAllowAFurtherPageAndNineteenEndIt) {
  struct Case {
    int entries;
    bool more;
  };
  for (const Case c : {Case{0, false}, Case{19, false}, Case{20, true}, Case{21, true}}) {
    BoardsWindowState w;
    takeBoardPostList(w, listOf(c.entries));
    EXPECT_EQ(w.morePosts, c.more) << c.entries << " entries";
    EXPECT_EQ(w.mode, 1);
    EXPECT_EQ(static_cast<int>(w.posts.size()), c.entries);
  }
}

TEST(BoardPaging, FurtherPagesAppendAndTheLastPageEndsThePaging) {
  BoardsWindowState w;
  // Twenty-one visible rows are more than the twenty posts, so the whole list is on screen right
  // away.
  w.visibleRows = 21;
  w.selectedRow = 3;
  w.waiting = true;
  takeBoardPostList(w, listOf(20));
  EXPECT_EQ(w.boardTitle, "Travellers");
  EXPECT_EQ(w.boardId, 2);
  // A first page clears the selection and the waiting flag that a request set.
  EXPECT_EQ(w.selectedRow, -1);
  EXPECT_FALSE(w.waiting);
  // All twenty rows are shown: the next page is wanted, once.
  ASSERT_TRUE(wantsNextPostPage(w));
  // While a request is waiting, no second one is asked for, so the same page is not requested
  // twice.
  w.waiting = true;
  EXPECT_FALSE(wantsNextPostPage(w));
  // With replacePosts cleared, the next list is appended to the twenty posts instead of replacing
  // them.
  w.replacePosts = false;
  w.selectedRow = 5;
  takeBoardPostList(w, listOf(20, 21));
  ASSERT_EQ(w.posts.size(), 40u);
  EXPECT_EQ(w.posts[20].postId, 21);
  EXPECT_EQ(w.selectedRow, 5) << "a further page keeps the selection";
  EXPECT_TRUE(w.morePosts);
  // An empty further page: nothing is appended and nothing more is asked.
  takeBoardPostList(w, listOf(0));
  EXPECT_EQ(w.posts.size(), 40u);
  EXPECT_FALSE(w.morePosts);
  // Row 39 puts the list's end in view, but morePosts is off, so nothing is asked.
  w.firstRow = 39;
  EXPECT_FALSE(wantsNextPostPage(w));
}

// Ten rows shown of twenty: firstRow 9 shows rows 9 to 18 and leaves row 19 hidden, while firstRow
// 10 shows rows 10 to 19, the end. A board id of -1 never asks for a page.
TEST(BoardPaging, TheNextPageWaitsUntilTheEndOfTheListIsShown) {
  BoardsWindowState w;
  w.visibleRows = 10;
  takeBoardPostList(w, listOf(20));
  EXPECT_FALSE(wantsNextPostPage(w));
  w.firstRow = 9;
  EXPECT_FALSE(wantsNextPostPage(w));
  w.firstRow = 10;
  EXPECT_TRUE(wantsNextPostPage(w));
  w.boardId = -1;
  EXPECT_FALSE(wantsNextPostPage(w));
}

// A list with board id 0 and an empty title leaves the board already chosen in the window.
TEST(BoardPaging, AListWithoutTitleOrBoardKeepsTheChosenOnes) {
  BoardsWindowState w;
  w.boardId = 5;
  w.boardTitle = "Chosen";
  net::PostList list = listOf(1);
  list.boardId = 0;
  list.title.clear();
  takeBoardPostList(w, list);
  EXPECT_EQ(w.boardId, 5);
  EXPECT_EQ(w.boardTitle, "Chosen");
}

// Each line break becomes one carriage return, and "\r\n" counts as one break. Leading empty lines
// are dropped ("\n\nx" sends "x", "\n" sends nothing), while inner empty lines and a trailing
// break are kept.
TEST(PostBody, LinesAreJoinedByCarriageReturns) {
  struct Case {
    std::string body;
    std::string sent;
  };
  const Case cases[] = {
      {"a\n\nb", "a\r\rb"},
      {"\n\nx", "x"},
      {"a\n", "a\r"},
      {"a\r\nb", "a\rb"},
      {"one line", "one line"},
      {"\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(joinPostBody(c.body), c.sent) << c.body;
}

// A 52-byte subject and a 4000-byte body are accepted; one byte more in either, or an empty body,
// is refused as too long. A lost connection has its own cause. Each cause has a distinct message,
// and None has an empty one.
TEST(PostRefusal, EachCauseHasItsOwnMessage) {
  const std::string subject52(52, 's');
  struct Case {
    bool connected;
    std::string subject;
    std::string body;
    PostRefusal cause;
  };
  const Case cases[] = {
      {true, "Hi", "text", PostRefusal::None},
      {true, subject52, std::string(4000, 'b'), PostRefusal::None},
      {false, "Hi", "text", PostRefusal::NotConnected},
      {true, subject52 + "s", "text", PostRefusal::TooLong},
      {true, "Hi", std::string(4001, 'b'), PostRefusal::TooLong},
      {true, "Hi", "", PostRefusal::TooLong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkPost(c.connected, c.subject, c.body), c.cause) << c.subject.size() << "/" << c.body.size();
  }
  const std::string notConnected = postRefusalText(PostRefusal::NotConnected);
  const std::string tooLong = postRefusalText(PostRefusal::TooLong);
  const std::string failed = postRefusalText(PostRefusal::SendFailed);
  EXPECT_EQ(tooLong, "That post is too long to send.");
  EXPECT_NE(notConnected, tooLong);
  EXPECT_NE(failed, tooLong);
  EXPECT_NE(failed, notConnected);
  EXPECT_EQ(std::string(postRefusalText(PostRefusal::None)), "");
}

// The prefix is skipped only when the subject already starts with lowercase "re:". The 49-byte
// subject becomes "re: " plus 48 bytes, 52 in all. In the last case, 47 x's and "é" would make 4 +
// 49 = 53 bytes, so "é" is dropped whole together with the "y" after it.
TEST(MailReply, SubjectsGetTheReplyPrefixOnceAndStayWithinTheLimit) {
  struct Case {
    std::string subject;
    std::string reply;
  };
  const std::string long49(49, 'x');
  const Case cases[] = {
      {"Hello", "re: Hello"},
      {"re: Hello", "re: Hello"},
      {"re:", "re:"},
      {"Re: Hello", "re: Re: Hello"},  // the test is case-sensitive
      {"", "re: "},
      {long49, "re: " + long49.substr(0, 48)},
      // "é" is two bytes: a subject that would end inside it loses it whole.
      {std::string(47, 'x') + "\xC3\xA9" + "y", "re: " + std::string(47, 'x')},
  };
  for (const Case& c : cases) {
    const std::string reply = mailReplySubject(c.subject);
    EXPECT_EQ(reply, c.reply) << c.subject;
    EXPECT_LE(reply.size(), kPostSubjectLimit);
  }
}

// Fifteen a's plus the two-byte "é" make 17 bytes, and a cut at 16 would split "é", so it is
// dropped. Fourteen a's plus "é" make exactly 16 bytes and stay whole.
TEST(MailReply, TheSenderIsCutToSixteenBytesAtAWholeCharacter) {
  EXPECT_EQ(mailReplyRecipient("Wanderer"), "Wanderer");
  EXPECT_EQ(mailReplyRecipient(std::string(20, 'a')), std::string(16, 'a'));
  EXPECT_EQ(mailReplyRecipient(std::string(15, 'a') + "\xC3\xA9"), std::string(15, 'a'));
  EXPECT_EQ(mailReplyRecipient(std::string(14, 'a') + "\xC3\xA9"), std::string(14, 'a') + "\xC3\xA9");
}

// "\n", "\r\n" and a lone "\r" each end a line. Empty text gives one empty line, and a trailing
// break adds no empty line. At 367 pixels every test line fits whole.
TEST(MailWrap, LineBreaksOfEveryKindReadTheSame) {
  const auto lf = wrapMailLines("one\ntwo\n\nfour", sixPerCharacter, 367);
  EXPECT_EQ(wrapMailLines("one\r\ntwo\r\n\r\nfour", sixPerCharacter, 367), lf);
  EXPECT_EQ(wrapMailLines("one\rtwo\r\rfour", sixPerCharacter, 367), lf);
  EXPECT_EQ(lf, (std::vector<std::string>{"one", "two", "", "four"}));
  EXPECT_EQ(wrapMailLines("", sixPerCharacter, 367), std::vector<std::string>{""});
  EXPECT_EQ(wrapMailLines("end\n", sixPerCharacter, 367), std::vector<std::string>{"end"});
}

// With 6 pixels a character, 30 pixels hold 5 characters. "ab cd efg" breaks at the space after
// "cd" and the space is not carried over. Seven two-byte characters give five, then two.
TEST(MailWrap, LongLinesBreakAtTheLastSpaceElseByCharacters) {
  // 5 characters fit in 30 pixels.
  EXPECT_EQ(wrapMailLines("ab cd efg", sixPerCharacter, 30), (std::vector<std::string>{"ab cd", "efg"}));
  EXPECT_EQ(wrapMailLines("abcdefghijkl", sixPerCharacter, 30),
            (std::vector<std::string>{"abcde", "fghij", "kl"}));
  // A line whose only space is its first byte is cut by characters.
  EXPECT_EQ(wrapMailLines(" abcdefg", sixPerCharacter, 30), (std::vector<std::string>{" abcd", "efg"}));
  // Characters of several bytes are never split.
  const std::string e = "\xC3\xA9";
  EXPECT_EQ(wrapMailLines(e + e + e + e + e + e + e, sixPerCharacter, 30),
            (std::vector<std::string>{e + e + e + e + e, e + e}));
}

// Sixty pixels hold ten characters, so the sixteen-character subject keeps seven plus "...".
// Thirty pixels keep two "é" plus the dots. At ten pixels not even the dots fit beside a
// character, so "..." stands alone.
TEST(WindowText, ShortenedTextsEndInDotsAndKeepWholeCharacters) {
  EXPECT_EQ(fitWindowText("short", 60, sixPerCharacter), "short");
  EXPECT_EQ(fitWindowText("a longer subject", 60, sixPerCharacter), "a longe...");
  EXPECT_EQ(fitWindowText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 30, sixPerCharacter), "\xC3\xA9\xC3\xA9...");
  EXPECT_EQ(fitWindowText("abcdef", 10, sixPerCharacter), "...");
  EXPECT_EQ(fitWindowText("", 10, sixPerCharacter), "");
}

// Unlike stepListSelection, the step stops at the ends instead of wrapping. From no selection,
// forward picks the first row and backward picks the last. An empty list keeps -1.
TEST(ListKeys, ArrowsSelectFromTheEndsAndStopThere) {
  struct Case {
    int selection;
    int step;
    int count;
    int result;
  };
  const Case cases[] = {{-1, 1, 5, 0}, {-1, -1, 5, 4}, {4, 1, 5, 4}, {0, -1, 5, 0}, {2, 1, 5, 3}, {-1, 1, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(stepClampedSelection(c.selection, c.step, c.count), c.result)
        << c.selection << " " << c.step << " " << c.count;
  }
}

// Boundaries lie every 6 pixels. A press at 14 falls between 12 and 18, and 12 is nearer, so the
// caret goes to 2.
TEST(FieldCaret, APressPutsTheCaretAtTheNearestBoundaryOfAScrolledField) {
  const std::string text = "abcdefghij";  // 6 px a character
  TextCaret caret{10, kNoAnchor};
  placeFieldCaret(text, caret, 0, 14, false, sixPerCharacter);
  EXPECT_EQ(caret.caret, 2u);  // 12 is nearer than 18
  // Scrolled by 30 pixels: a press at 2 lands after the fifth character.
  placeFieldCaret(text, caret, 30, 2, false, sixPerCharacter);
  EXPECT_EQ(caret.caret, 5u);
  EXPECT_EQ(caret.anchor, kNoAnchor);
  // Shift keeps the old caret as the anchor; a tie goes to the first.
  placeFieldCaret(text, caret, 0, 9, true, sixPerCharacter);
  EXPECT_EQ(caret.caret, 1u);
  EXPECT_EQ(caret.anchor, 5u);
  // A press past the text's end puts the caret at its length, 10.
  placeFieldCaret(text, caret, 0, 500, false, sixPerCharacter);
  EXPECT_EQ(caret.caret, 10u);
}

// The four text box instances of the two windows: where their carets go.
TEST(BoardTextBoxes, CaretsOfTheMailAndBoardInstances) {
  // Caret index 2 at 6 pixels a character, plus the x of 10, puts every caret at x 22 and y 20.
  // The two mail instances draw it 10 high and the two board instances 14 high.
  std::vector<SDL_Rect> carets;
  TextBoxDrawers draw;
  draw.caret = [&](const SDL_Rect& r) { carets.push_back(r); };
  draw.caretHeight = 14;
  draw.selectionHeight = 14;
  const std::string text = "abc";
  std::vector<LineRange> lines;
  wrapLines(text, 100, sixPerCharacter, lines);
  drawMailTextBox(text, lines, 2, kNoAnchor, 10, 20, 14, 0, 3, 3, true, sixPerCharacter, draw);
  drawBoardTextBox(text, lines, 2, kNoAnchor, 10, 20, 14, 0, 3, 3, true, sixPerCharacter, draw);
  int scroll = 0;
  drawMailTextField(text, 2, kNoAnchor, 10, 20, 100, true, scroll, sixPerCharacter, draw);
  drawBoardTextField(text, 2, kNoAnchor, 10, 20, 100, true, scroll, sixPerCharacter, draw);
  ASSERT_EQ(carets.size(), 4u);
  const SDL_Rect expected[4] = {{22, 20, 1, 10}, {22, 20, 1, 14}, {22, 20, 1, 10}, {22, 20, 1, 14}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(carets[static_cast<std::size_t>(i)].x, expected[i].x) << i;
    EXPECT_EQ(carets[static_cast<std::size_t>(i)].y, expected[i].y) << i;
    EXPECT_EQ(carets[static_cast<std::size_t>(i)].h, expected[i].h) << i;
  }
}

}  // namespace
}  // namespace tavrin::core
