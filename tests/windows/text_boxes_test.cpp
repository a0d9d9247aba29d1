// The text box and field with a fake measurer and drawers that record what
// they were asked to draw, and the list and window helpers beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/hud/text_caret.h"
#include "client/windows/text_boxes.h"

namespace tavrin {
namespace {

// Every byte 10 pixels wide.
int tenPerByte(const std::string& s) { return static_cast<int>(s.size()) * 10; }

struct Recorded {
  struct Text {
    std::string text;
    int x, y;
  };
  std::vector<Text> texts;
  std::vector<SDL_Rect> selections;
  std::vector<SDL_Rect> carets;

  TextBoxDrawers drawers(int selectionHeight = 14, int caretHeight = 14) {
    TextBoxDrawers d;
    d.text = [this](const std::string& t, int x, int y) { texts.push_back({t, x, y}); };
    d.selection = [this](const SDL_Rect& r) { selections.push_back(r); };
    d.caret = [this](const SDL_Rect& r) { carets.push_back(r); };
    d.selectionHeight = selectionHeight;
    d.caretHeight = caretHeight;
    return d;
  }
};

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

std::vector<LineRange> wrap(const std::string& text, int width) {
  std::vector<LineRange> lines;
  wrapLines(text, width, tenPerByte, lines);
  return lines;
}

TEST(TextBox, SelectionPastALineEndIsWidenedOnThatLineOnly) {
  // "abc\ndef\nghi": select from 'b' to 'e'; the first line runs past its
  // newline, the second line ends the selection.
  const std::string text = "abc\ndef\nghi";
  Recorded r;
  drawTextBox(TextBoxShape::Paper, text, wrap(text, 1000), 5, 1, 100, 50, 16, 0, 3, 6, false, tenPerByte,
              r.drawers());
  ASSERT_EQ(r.selections.size(), 2u);
  // Line 0: from x of 'b' (10) to the line end (30) plus the newline extra 6.
  EXPECT_TRUE(sameRect(r.selections[0], SDL_Rect{110, 50, 26, 12}));
  // Line 1: 'd' only, not widened.
  EXPECT_TRUE(sameRect(r.selections[1], SDL_Rect{100, 66, 10, 12}));
  ASSERT_EQ(r.texts.size(), 3u);
  EXPECT_EQ(r.texts[2].text, "ghi");
  EXPECT_EQ(r.texts[2].y, 82);
}

TEST(TextBox, SelectionAcrossAWrappedLineEndIsWidenedToo) {
  // Wrapped at 50 pixels: "aaaa " / "bbbb"; the selection runs from the
  // first line into the second.
  const std::string text = "aaaa bbbb";
  const auto lines = wrap(text, 50);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_FALSE(lines[0].endsWithNewline);
  Recorded r;
  drawTextBox(TextBoxShape::Paper, text, lines, 7, 2, 0, 0, 16, 0, 5, 4, false, tenPerByte, r.drawers());
  ASSERT_EQ(r.selections.size(), 2u);
  EXPECT_EQ(r.selections[0].x, 20);
  EXPECT_EQ(r.selections[0].w, 10 * static_cast<int>(lines[0].end) - 20 + 4);
  EXPECT_EQ(r.selections[1].x, 0);
  EXPECT_EQ(r.selections[1].w, 20);  // "bb", the last line of the selection
}

TEST(TextBox, CaretAfterAFinalNewlineStandsOnTheEmptyLastLine) {
  const std::string text = "ab\n";
  const auto lines = wrap(text, 1000);
  ASSERT_EQ(lines.size(), 2u);
  Recorded r;
  drawTextBox(TextBoxShape::Paper, text, lines, 3, kNoAnchor, 10, 20, 16, 0, 4, 5, true, tenPerByte,
              r.drawers(14, 14));
  ASSERT_EQ(r.carets.size(), 1u);
  EXPECT_TRUE(sameRect(r.carets[0], SDL_Rect{10 + 0 + 1, 20 + 16 + 2, 1, 10}));
  EXPECT_TRUE(r.selections.empty());
}

TEST(TextBox, OnlyTheVisibleWindowIsDrawnAndNothingWithoutLines) {
  const std::string text = "l0\nl1\nl2\nl3\nl4";
  Recorded r;
  drawTextBox(TextBoxShape::Paper, text, wrap(text, 1000), 0, kNoAnchor, 0, 0, 10, 2, 2, 3, true, tenPerByte,
              r.drawers());
  ASSERT_EQ(r.texts.size(), 2u);
  EXPECT_EQ(r.texts[0].text, "l2");
  EXPECT_EQ(r.texts[0].y, 0);
  EXPECT_EQ(r.texts[1].text, "l3");
  EXPECT_TRUE(r.carets.empty());  // the caret's line is scrolled away

  Recorded none;
  drawTextBox(TextBoxShape::Paper, text, {}, 0, kNoAnchor, 0, 0, 10, 0, 5, 3, true, tenPerByte, none.drawers());
  drawTextBox(TextBoxShape::Paper, text, wrap(text, 1000), 0, kNoAnchor, 0, 0, 0, 0, 5, 3, true, tenPerByte,
              none.drawers());
  EXPECT_TRUE(none.texts.empty());
  EXPECT_TRUE(none.carets.empty());
}

TEST(TextField, FittingTextHasNoScrollAndACaretBeyondTheWidthScrollsByTheOverflow) {
  int scroll = 25;
  Recorded fits;
  drawTextField(TextBoxShape::NpcField, "hello", 5, kNoAnchor, 100, 40, 80, true, scroll, tenPerByte,
                fits.drawers(12, 12));
  EXPECT_EQ(scroll, 0);
  ASSERT_EQ(fits.texts.size(), 1u);
  EXPECT_EQ(fits.texts[0].text, "hello");
  EXPECT_EQ(fits.texts[0].x, 100);
  ASSERT_EQ(fits.carets.size(), 1u);
  EXPECT_TRUE(sameRect(fits.carets[0], SDL_Rect{150, 39, 1, 14}));

  // 12 bytes, 120 pixels in 80: the caret at the end scrolls by exactly 40.
  const std::string text = "abcdefghijkl";
  Recorded r;
  drawTextField(TextBoxShape::NpcField, text, 12, kNoAnchor, 100, 40, 80, true, scroll, tenPerByte, r.drawers());
  EXPECT_EQ(scroll, 40);
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].text, "efghijkl");
  EXPECT_EQ(r.texts[0].x, 100);
  ASSERT_EQ(r.carets.size(), 1u);
  EXPECT_EQ(r.carets[0].x, 180);

  // Back to the start: the scroll follows the caret to 0.
  Recorded home;
  drawTextField(TextBoxShape::NpcField, text, 0, kNoAnchor, 100, 40, 80, true, scroll, tenPerByte, home.drawers());
  EXPECT_EQ(scroll, 0);
  EXPECT_EQ(home.texts[0].text, "abcdefgh");
}

TEST(TextField, ALeftCutCharacterIsDrawnAndARightCutOneIsLeftOut) {
  // Scroll 15 into "abcdefghij" in a 42-pixel field: 'b' (10..20) is cut
  // by the left edge and drawn from x - 5; 'f' (50..60) ends at 45 past
  // the scroll, beyond the width, and is left out.
  const std::string text = "abcdefghij";
  int scroll = 15;
  Recorded r;
  drawTextField(TextBoxShape::NpcField, text, 3, kNoAnchor, 200, 0, 42, false, scroll, tenPerByte, r.drawers());
  EXPECT_EQ(scroll, 15);
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].text, "bcde");
  EXPECT_EQ(r.texts[0].x, 195);
  EXPECT_TRUE(r.carets.empty());  // not shown
}

TEST(TextField, SelectionIsCutToTheFieldAndZeroWidthDrawsNothing) {
  const std::string text = "abcdefghijkl";
  int scroll = 0;
  Recorded r;
  // Caret 12, anchor 2: the field scrolls by 40, the selection starts left
  // of the field and is cut at 0.
  drawTextField(TextBoxShape::NpcField, text, 12, 2, 0, 10, 80, true, scroll, tenPerByte, r.drawers(12, 12));
  ASSERT_EQ(r.selections.size(), 1u);
  EXPECT_TRUE(sameRect(r.selections[0], SDL_Rect{0, 10, 80, 12}));

  scroll = 30;
  Recorded none;
  drawTextField(TextBoxShape::NpcField, text, 12, 2, 0, 10, 0, true, scroll, tenPerByte, none.drawers());
  EXPECT_EQ(scroll, 0);
  EXPECT_TRUE(none.texts.empty());
  EXPECT_TRUE(none.selections.empty());
  EXPECT_TRUE(none.carets.empty());
}

TEST(TextField, MultiByteCharactersAreNeverSplit) {
  // "é" is two bytes: 20 pixels here; a 30-pixel field shows one of them
  // plus the 'a', never half a character.
  const std::string text = "a\xC3\xA9\xC3\xA9";
  int scroll = 0;
  Recorded r;
  drawTextField(TextBoxShape::NpcField, text, 0, kNoAnchor, 0, 0, 30, false, scroll, tenPerByte, r.drawers());
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].text, "a\xC3\xA9");
}

TEST(ListHelpers, ArrowKeys) {
  struct Case {
    SDL_Scancode code;
    bool arrow;
    int step;
  };
  const Case cases[] = {{SDL_SCANCODE_RIGHT, true, 1}, {SDL_SCANCODE_LEFT, true, -1}, {SDL_SCANCODE_DOWN, true, 1},
                        {SDL_SCANCODE_UP, true, -1},   {SDL_SCANCODE_A, false, 0},    {SDL_SCANCODE_PAGEUP, false, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(isArrowKey(c.code), c.arrow) << c.code;
    EXPECT_EQ(arrowStep(c.code), c.step) << c.code;
  }
}

TEST(ListHelpers, KeepRowVisible) {
  struct Case {
    int row, window, first, expected;
  };
  const Case cases[] = {
      {2, 5, 4, 2},    // above: it becomes the first row
      {9, 5, 0, 5},    // below: the window ends on it
      {6, 5, 2, 2},    // inside: unchanged
      {9, 0, 3, 3},    // no window: only the upward rule applies
      {-3, 5, 0, 0},   // a negative first row becomes 0
  };
  for (const Case& c : cases) {
    int first = c.first;
    keepRowVisible(c.row, c.window, first);
    EXPECT_EQ(first, c.expected) << c.row << " " << c.window << " " << c.first;
  }
}

TEST(ListHelpers, ClampSelectionWindow) {
  struct Case {
    ListWindow state;
    int selected, visible, total;
    ListWindow expected;
  };
  const Case cases[] = {
      {{0, 0}, 7, 5, 12, {3, 7}},     // a new selection below scrolls just enough
      {{6, 8}, 2, 5, 12, {2, 2}},     // above: it becomes the first row
      {{9, 9}, 9, 5, 12, {7, 9}},     // unchanged selection: only clamped
      {{4, 1}, 1, 5, 3, {0, 1}},      // fewer rows than the window: first 0
      {{-2, 0}, 0, 5, 12, {0, 0}},    // clamped up to 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampSelectionWindow(c.state, c.selected, c.visible, c.total), c.expected)
        << c.state.first << "/" << c.state.selected << " -> " << c.selected;
  }
}

TEST(ListHelpers, CloseBox) {
  struct Case {
    SDL_Rect window;
    SDL_Rect expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, {72, 3, 25, 25}},
      {{10, 20, 20, 20}, {22, 21, 7, 7}},
      {{5, 5, 0, 40}, {0, 0, 0, 0}},
      {{5, 5, 40, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Rect r = closeBoxRect(c.window);
    EXPECT_TRUE(sameRect(r, c.expected)) << c.window.w << ": " << r.x << "," << r.y << " " << r.w;
  }
}

TEST(ListHelpers, CutToWholeCharacters) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"hello", 10, "hello"},
      {"hello", 3, "hel"},
      {"ab\xC3\xA9", 3, "ab"},              // the 2-byte character would pass 3
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC"},
      {"", 0, ""},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cutToWholeCharacters(c.text, c.limit), c.expected) << c.text;
}

}  // namespace
}  // namespace tavrin
