// The free functions of text editing: character steps, snapping, word
// bounds, sanitizers, insertion and the one-line scroll.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "client/hud/text_edit.h"

namespace tavrin {
namespace {

// "a" (1 byte), "é" (2), "€" (3), "😀" (4), "b".
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                           "b";

TEST(TextEditPositions, StepOverWholeCharacters) {
  struct Case {
    std::size_t pos, next, prev;
  };
  const Case cases[] = {
      {0, 1, 0},     // start
      {1, 3, 0},     // before é
      {2, 3, 1},     // inside é: next goes to its end, prev to the start before it
      {3, 6, 1},     // before €
      {6, 10, 3},    // before 😀
      {8, 10, 6},    // inside 😀
      {10, 11, 6},   // before b
      {11, 11, 10},  // end
      {99, 11, 10},  // beyond the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nextCharPos(kMixed, c.pos), c.next) << "pos " << c.pos;
    EXPECT_EQ(prevCharPos(kMixed, c.pos), c.prev) << "pos " << c.pos;
  }
  EXPECT_EQ(prevCharPos("", 5), 0u);
  EXPECT_EQ(nextCharPos("", 0), 0u);
}

TEST(TextEditPositions, SnapMovesIntoBoundsAndToCharacterStarts) {
  TextCaret c{8, 4};
  snapCaret(kMixed, c);
  EXPECT_EQ(c.caret, 6u);
  EXPECT_EQ(c.anchor, 3u);

  c = {50, kNoAnchor};
  snapCaret(kMixed, c);
  EXPECT_EQ(c.caret, kMixed.size());
  EXPECT_EQ(c.anchor, kNoAnchor);

  WrappedText w;
  w.caret = 2;
  w.anchor = 200;
  snapCaret(kMixed, w);
  EXPECT_EQ(w.caret, 1u);
  EXPECT_EQ(w.anchor, kMixed.size());
}

TEST(TextEditSelection, ExistsOnlyForASetDistinctAnchorInsideTheText) {
  EXPECT_FALSE(hasSelection("abc", 1, kNoAnchor));
  EXPECT_FALSE(hasSelection("abc", 1, 1));
  EXPECT_FALSE(hasSelection("abc", 1, 4));
  EXPECT_TRUE(hasSelection("abc", 3, 0));
  EXPECT_EQ(selectionRange("abc", 9, 1), (ByteRange{1, 3}));  // caret cut to the size

  std::string text = "hello world";
  TextCaret c{2, 8};
  EXPECT_TRUE(deleteSelection(text, c));
  EXPECT_EQ(text, "herld");
  EXPECT_EQ(c.caret, 2u);
  EXPECT_EQ(c.anchor, kNoAnchor);
  EXPECT_FALSE(deleteSelection(text, c));
  EXPECT_EQ(text, "herld");
}

TEST(TextEditWords, DoubleClickBounds) {
  const std::string text = "say foo_12, bar\n\nx  y";
  struct Case {
    std::size_t pos;
    ByteRange expected;
  };
  const Case cases[] = {
      {5, {4, 10}},    // inside foo_12: stops at the comma
      {4, {4, 10}},    // its first letter
      {10, {10, 12}},  // the comma and the space after it
      {0, {0, 3}},     // first word
      {13, {12, 15}},  // bar, up to the newline
      {16, {16, 16}},  // the newline of the empty line
      {19, {18, 20}},  // the run of two spaces
      {100, {20, 21}}, // past the end: the last word
  };
  for (const Case& c : cases) EXPECT_EQ(wordBoundsAt(text, c.pos), c.expected) << "pos " << c.pos;

  // Every non-ASCII character counts as a letter.
  const std::string utf8 = "x \xC3\xA9t\xC3\xA9.";
  EXPECT_EQ(wordBoundsAt(utf8, 3), (ByteRange{2, 7}));
  EXPECT_EQ(wordBoundsAt("", 4), (ByteRange{4, 4}));
}

TEST(TextEditSanitize, LineKeepsPrintableBytesUpTo96WholeCharacters) {
  EXPECT_EQ(sanitizeLine(std::string(200, 'x')), std::string(96, 'x'));
  EXPECT_EQ(sanitizeLine("a\tb\x7F\xC3\xA9"), "ab\x7F\xC3\xA9");
  // 95 bytes then a 2-byte character: it does not fit whole and is left out.
  EXPECT_EQ(sanitizeLine(std::string(95, 'x') + "\xC3\xA9z"), std::string(95, 'x'));
}

TEST(TextEditSanitize, TextTable) {
  struct Case {
    std::string in;
    bool keepNewlines;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"ab\r\ncd\te", true, 100, "ab\ncd e"},
      {"ab\r\ncd\te", false, 100, "abcd e"},
      {"a\rb\nc\r\r\nd", true, 100, "a\nb\nc\n\nd"},
      {"a\x01\x7F" "b", true, 100, "ab"},
      {"abc", true, 0, ""},
      {"abcdef", true, 4, "abcd"},
      {"ab\xE2\x82\xAC", true, 4, "ab"},        // the 3-byte character does not fit
      {"ab\ncd", true, 2, "ab"},                // stops at the newline that does not fit
      {"\xC3\xA9\xC3\xA9", false, 3, "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sanitizeText(c.in, c.keepNewlines, c.maxBytes), c.expected) << c.in;
  }
}

TEST(TextEditInsert, FieldTable) {
  struct Case {
    std::string text;
    TextCaret caret;
    std::string typed;
    std::size_t maxBytes;
    std::string expected;
    std::uint64_t caretAfter;
    std::uint64_t anchorAfter;
  };
  const Case cases[] = {
      {"ac", {1, kNoAnchor}, "b", 64, "abc", 2, kNoAnchor},
      {"hello", {1, 4}, "EY", 64, "hEYo", 3, kNoAnchor},          // replaces the selection
      {"ab", {2, kNoAnchor}, "c\r\nd\te", 64, "abcde", 5, kNoAnchor},  // control bytes go, letters close up
      {"abc", {0, 3}, "\n", 64, "abc", 0, 3},                      // nothing kept: the selection stays
      {"ab", {2, kNoAnchor}, "\xE2\x82\xAC", 4, "ab", 2, kNoAnchor},  // 3 bytes, 2 of room
      {"ab", {2, kNoAnchor}, "x\xE2\x82\xAC", 4, "abx", 3, kNoAnchor},
      {"abcd", {4, kNoAnchor}, "e", 4, "abcd", 4, kNoAnchor},      // full
      {"abcd", {0, 4}, "xy", 4, "xy", 2, kNoAnchor},               // full, but the selection makes room
      {"a\xC3\xA9", {2, kNoAnchor}, "x", 64, "ax\xC3\xA9", 2, kNoAnchor},  // a caret inside é snaps to its start
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    TextCaret caret = c.caret;
    insertFieldText(text, caret, c.typed, c.maxBytes);
    EXPECT_EQ(text, c.expected) << c.text << " + " << c.typed;
    EXPECT_EQ(caret.caret, c.caretAfter) << c.text << " + " << c.typed;
    EXPECT_EQ(caret.anchor, c.anchorAfter) << c.text << " + " << c.typed;
  }
}

TEST(TextEditInsert, AreaKeepsNewlinesAndCountsVersions) {
  std::string text = "ad";
  WrappedText w;
  w.caret = 1;
  w.columnValid = true;
  insertAreaText(text, w, "b\r\nc\t", 100);
  EXPECT_EQ(text, "ab\nc d");
  EXPECT_EQ(w.caret, 5u);
  EXPECT_EQ(w.textVersion, 2u);
  EXPECT_FALSE(w.columnValid);

  // Full: nothing inserted, no new version.
  insertAreaText(text, w, "zz", 6);
  EXPECT_EQ(text, "ab\nc d");
  EXPECT_EQ(w.textVersion, 2u);

  // A selection deleted with nothing inserted still counts as a change.
  w.anchor = 0;
  w.caret = 3;
  insertAreaText(text, w, "\x01", 100);
  EXPECT_EQ(text, "c d");
  EXPECT_EQ(w.textVersion, 3u);

  // The byte limit never splits a character.
  text = "abc";
  w = WrappedText{};
  w.caret = 3;
  insertAreaText(text, w, "\xE2\x82\xAC", 5);
  EXPECT_EQ(text, "abc");
}

class TextEditFont : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    font = std::make_unique<resource::Font>("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
  }
  void TearDown() override {
    font.reset();
    TTF_Quit();
  }
  int width(const std::string& s) const {
    int w = 0, h = 0;
    TTF_SizeUTF8(font->get(), s.c_str(), &w, &h);
    return w;
  }
  std::unique_ptr<resource::Font> font;
};

TEST_F(TextEditFont, PrefixWidthAndFieldScroll) {
  const std::string text = "The quick brown fox jumps";
  EXPECT_EQ(textPrefixWidth(font.get(), text, 9), width("The quick"));
  EXPECT_EQ(textPrefixWidth(font.get(), text, 999), width(text));
  EXPECT_EQ(textPrefixWidth(font.get(), text, 0), 0);
  EXPECT_EQ(textPrefixWidth(nullptr, text, 5), 0);
  EXPECT_EQ(textPrefixWidth(font.get(), "", 5), 0);

  const int view = width(text) - 50;
  EXPECT_EQ(fieldScrollX(font.get(), text, text.size(), view), 50);
  EXPECT_EQ(fieldScrollX(font.get(), text, 0, view), 0);
  // The caret just past the view edge scrolls only that far.
  const int toFox = width("The quick brown fox");
  EXPECT_EQ(fieldScrollX(font.get(), text, 19, view), std::max(0, toFox - view));
  EXPECT_EQ(fieldScrollX(font.get(), text, text.size(), 0), 0);
}

}  // namespace
}  // namespace tavrin
