/*
 * Tests line wrapping and line splitting. wrapLines is measured with fakeWidth, 10 pixels per code
 * point, through a table of cases and through a sweep over widths that checks the line ranges
 * cover the text in order. updateWrappedText is checked to rewrap only when the width, the text
 * version or the lines change. The split helpers are checked on CR, LF, control bytes and bold
 * markers, and the font-based tests use a real font through FontFixture for measuring, interface
 * metrics divided by a scale, and word wrapping.
 */
#include "client/render/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/font_fixture.h"

namespace tavrin {

// Defined in LineRange's namespace so gtest finds it and prints failing ranges as
// {start,end,nextStart,endsWithNewline}.
void PrintTo(const LineRange& l, std::ostream* os) {
  *os << "{" << l.start << "," << l.end << "," << l.nextStart << "," << l.endsWithNewline << "}";
}

namespace {

// 10 pixels per code point.
int fakeWidth(const std::string& text) {
  int n = 0;
  // One per byte that is not 10xxxxxx, so a multi-byte character still counts as one 10-pixel
  // character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n * 10;
}

std::vector<LineRange> wrap(const std::string& text, int width) {
  // The vector starts with a stale line; since no expected result holds it, each case also proves
  // that wrapLines replaces the vector's contents instead of appending.
  std::vector<LineRange> lines{{9, 9, 9, true}};
  wrapLines(text, width, fakeWidth, lines);
  return lines;
}

using Lines = std::vector<LineRange>;

TEST(WrapLines, Cases) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    Lines expected;
  };
  // end excludes break spaces and the newline, and nextStart is where the following line begins;
  // for example "abc def" at 35 px breaks after "abc" (30 px), skips the space at byte 3, and
  // starts line two at 4.
  const std::vector<Case> cases = {
      {"empty text", "", 100, {{0, 0, 0, false}}},
      {"fits exactly", "abc", 30, {{0, 3, 3, false}}},
      {"space fits, next letter not", "abc def", 45, {{0, 3, 4, false}, {4, 7, 7, false}}},
      {"space does not fit", "abc def", 35, {{0, 3, 4, false}, {4, 7, 7, false}}},
      {"long word cut where it overflows", "abcdefgh", 35, {{0, 3, 3, false}, {3, 6, 6, false}, {6, 8, 8, false}}},
      {"a character wider than the width", "ab", 5, {{0, 1, 1, false}, {1, 2, 2, false}}},
      {"UTF-8 characters stay whole", "\xC3\xA9\xE2\x82\xAC" "a", 15,
       {{0, 2, 2, false}, {2, 5, 5, false}, {5, 6, 6, false}}},
      {"leading space is no break", " abcdef", 30, {{0, 3, 3, false}, {3, 6, 6, false}, {6, 7, 7, false}}},
      {"a word fitting only without its space moves down", "ab cd ef", 50, {{0, 2, 3, false}, {3, 8, 8, false}}},
      {"break spaces are skipped", "ab   cd", 30, {{0, 2, 5, false}, {5, 7, 7, false}}},
      {"two newlines", "a\n\nb", 100, {{0, 1, 2, true}, {2, 2, 3, true}, {3, 4, 4, false}}},
      {"ends with a newline", "ab\n", 100, {{0, 2, 3, true}, {3, 3, 3, false}}},
      {"wrapped line then newline", "abc def\nx", 35, {{0, 3, 4, false}, {4, 7, 8, true}, {8, 9, 9, false}}},
      {"break spaces run into the newline", "abc \nx", 35, {{0, 3, 4, false}, {5, 6, 6, false}}},
      {"width 0: one line per paragraph", "abc def ghi\nxyz", 0, {{0, 11, 12, true}, {12, 15, 15, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.expected) << c.name;
}

TEST(WrapLines, NoWidthMeansNoMeasuring) {
  Lines lines;
  // A width of -1 means no wrapping: the measurer must never be called, and only the newline makes
  // a second line.
  wrapLines("some long text\nmore", -1, [](const std::string&) -> int {
    ADD_FAILURE() << "measured";
    return 0;
  }, lines);
  EXPECT_EQ(lines.size(), 2u);
}

TEST(WrapLines, LinesCoverTheTextInOrder) {
  // Mixes a double space, a blank line, a leading space, a three-byte character and a trailing
  // newline.
  const std::string text = "The quick brown fox\njumps over\n\n the  lazy dog \xE2\x80\x94 twice\n";
  // Widths 0, 7, 14 up to 196, mostly not multiples of the 10 px character width.
  for (int width = 0; width <= 200; width += 7) {
    const Lines lines = wrap(text, width);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().start, 0u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const LineRange& l = lines[i];
      EXPECT_LE(l.start, l.end);
      EXPECT_LE(l.end, l.nextStart);
      EXPECT_LE(l.nextStart, text.size());
      if (i + 1 < lines.size()) {
        // A wrapped line whose break runs into the newline does not take
        // the newline: the next paragraph starts one byte further.
        const bool skipsNewline = l.nextStart < text.size() && text[l.nextStart] == '\n' && !l.endsWithNewline;
        EXPECT_EQ(lines[i + 1].start, l.nextStart + (skipsNewline ? 1 : 0)) << "width " << width;
      }
      // Only lines of more than one character may not fit.
      if (width >= 1 && fakeWidth(text.substr(l.start, l.end - l.start)) > width) {
        // An overflowing line must be a single 10 px character, since only a character wider than
        // the width may break the limit.
        EXPECT_EQ(fakeWidth(text.substr(l.start, l.end - l.start)), 10) << "width " << width;
      }
      // None of start, end or nextStart may fall on a continuation byte.
      for (std::uint64_t at : {l.start, l.end, l.nextStart}) {
        if (at < text.size()) {
          EXPECT_NE(static_cast<unsigned char>(text[at]) & 0xC0, 0x80);
        }
      }
    }
    // The last line's nextStart reaches the end, so no text is left out.
    EXPECT_EQ(lines.back().nextStart, text.size());
  }
}

TEST(UpdateWrappedText, RewrapsOnlyOnChange) {
  int calls = 0;
  const WidthMeasurer counting = [&calls](const std::string& s) {
    ++calls;
    return fakeWidth(s);
  };
  WrappedText w;
  // anchor starts at all bits set, the uint64 maximum.
  EXPECT_EQ(w.anchor, static_cast<std::uint64_t>(-1));
  w.caret = 2;
  w.anchor = 1;
  w.firstLine = 3;
  const std::string text = "abc def";
  // The first call wraps and records wrappedVersion 1 and wrappedWidth 35 as the state the lines
  // belong to.
  updateWrappedText(text, w, counting, 35);
  EXPECT_EQ(w.lines.size(), 2u);
  EXPECT_EQ(w.wrappedVersion, 1u);
  EXPECT_EQ(w.wrappedWidth, 35u);
  const int afterFirst = calls;
  EXPECT_GT(afterFirst, 0);

  // Same text version and width, so the measurer is not called.
  updateWrappedText(text, w, counting, 35);
  EXPECT_EQ(calls, afterFirst);  // nothing changed

  updateWrappedText(text, w, counting, 100);  // width changed
  EXPECT_EQ(w.lines.size(), 1u);
  const int afterWidth = calls;
  EXPECT_GT(afterWidth, afterFirst);

  ++w.textVersion;  // the owner edited the text
  updateWrappedText("abc def ghi", w, counting, 100);
  EXPECT_EQ(w.lines.size(), 2u);
  EXPECT_GT(calls, afterWidth);

  w.lines.clear();  // no lines: wrapped again although nothing changed
  updateWrappedText("abc def ghi", w, counting, 100);
  EXPECT_EQ(w.lines.size(), 2u);
  // Rewrapping leaves caret, anchor and firstLine as the caller set them, even with firstLine 3
  // beyond the two lines.
  EXPECT_EQ(w.caret, 2u);
  EXPECT_EQ(w.anchor, 1u);
  EXPECT_EQ(w.firstLine, 3);
}

TEST(LineIndexAt, FindsTheLineOfAPosition) {
  const Lines lines = wrap("abc def\nx", 35);  // {0,3,4} {4,7,8} {8,9,9}
  // An empty list of lines answers 0.
  EXPECT_EQ(lineIndexAt({}, 5), 0u);
  EXPECT_EQ(lineIndexAt(lines, 0), 0u);
  EXPECT_EQ(lineIndexAt(lines, 3), 0u);
  EXPECT_EQ(lineIndexAt(lines, 4), 1u);  // a line's nextStart belongs to the following line
  EXPECT_EQ(lineIndexAt(lines, 8), 2u);
  EXPECT_EQ(lineIndexAt(lines, 9), 2u);
  // Positions past the end map to the last line.
  EXPECT_EQ(lineIndexAt(lines, 500), 2u);
}

TEST(SplitLines, BreaksAtCrAndLf) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  // CR, LF or a CR and LF adjacent in either order end one line, so "\n\r" is one break while
  // "\r\r" is two; a final break leaves an empty last piece.
  for (const Case& c : std::vector<Case>{{"a\r\n\r\nb", {"a", "", "b"}},
                                         {"a\n\nb", {"a", "", "b"}},
                                         {"a\n\rb", {"a", "b"}},
                                         {"a\r\rb", {"a", "", "b"}},
                                         {"a\n\r\nb", {"a", "", "b"}},
                                         {"", {""}},
                                         {"a\n", {"a", ""}},
                                         {"\r", {"", ""}}}) {
    EXPECT_EQ(splitLines(c.text), c.expected) << testing::PrintToString(c.text);
  }
}

TEST(SplitLinesBold, MarkersAndCarriageReturns) {
  // Markers match case-insensitively and are removed; a line is bold when it holds an opening
  // marker, and a closing marker alone does not make it bold.
  const std::vector<StyledLine> lines = splitLinesBold("<B>Title</b> and more\r\nplain</B>\n<b>x<b>\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "Title and more");
  EXPECT_TRUE(lines[0].bold);
  EXPECT_EQ(lines[1].text, "plain");  // "</b>" alone does not make bold
  EXPECT_FALSE(lines[1].bold);
  EXPECT_EQ(lines[2].text, "x");
  EXPECT_TRUE(lines[2].bold);
  EXPECT_EQ(lines[3].text, "");
  EXPECT_FALSE(lines[3].bold);
  // Only A to Z fold; "<b >" is no marker.
  const std::vector<StyledLine> other = splitLinesBold("<b >\xC3\x80");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].text, "<b >\xC3\x80");
  EXPECT_FALSE(other[0].bold);
}

TEST(SplitNonEmptyLines, DropsControlBytesAndBlankLines) {
  // Bytes below 0x20 are dropped, so "\x01" vanishes and the tab-only line becomes blank, while
  // 0x7F and 0xFF are kept; lines left empty are skipped.
  EXPECT_EQ(splitNonEmptyLines("a\r\n\r\nb\x01" "c\n\n\t\n\x7F\xFF"),
            (std::vector<std::string>{"a", "bc", "\x7F\xFF"}));
  EXPECT_TRUE(splitNonEmptyLines("").empty());
  EXPECT_TRUE(splitNonEmptyLines("\r\n\x02\n").empty());
}

TEST(SplitLinesLf, KeepsEmptyPiecesAndCr) {
  // Unlike splitLines, an empty input gives no pieces and a CR stays inside its piece.
  EXPECT_TRUE(splitLinesLf("").empty());
  EXPECT_EQ(splitLinesLf("a\n\nb\r"), (std::vector<std::string>{"a", "", "b\r"}));
  EXPECT_EQ(splitLinesLf("a\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(splitLinesLf("\n"), (std::vector<std::string>{"", ""}));
}

using TextMetricsTest = test::FontFixture;

TEST_F(TextMetricsTest, MeasurerInTheFontsOwnPixels) {
  // A null font gives a measurer that answers 0.
  EXPECT_EQ(ukurDenganMuka(nullptr)("abc"), 0);
  const resource::Font* f = font(20);
  const WidthMeasurer m = ukurDenganMuka(f);
  EXPECT_EQ(m(""), 0);
  EXPECT_EQ(m("Hello"), width(f, "Hello"));
  EXPECT_GT(m("Hello"), m("Hell"));
}

TEST_F(TextMetricsTest, InterfaceMetricsDivideByTheScale) {
  // With no font the heights fall back to 10 and the width to 0.
  EXPECT_EQ(uiLineHeight(nullptr, 2), 10);
  EXPECT_EQ(uiFontHeight(nullptr, 2), 10);
  EXPECT_EQ(measureUiText(nullptr, 1, "abc"), 0);

  // Point sizes whose line height is 40 and 16 pixels, when DejaVu has them.
  resource::Font* h40 = nullptr;
  resource::Font* h16 = nullptr;
  // Finds point sizes whose TTF line height is exactly 40 and 16 pixels, since the expected
  // numbers below are traced from those heights.
  for (int size = 6; size <= 48 && !(h40 && h16); ++size) {
    resource::Font* f = font(size);
    if (TTF_FontHeight(f->get()) == 40) h40 = f;
    if (TTF_FontHeight(f->get()) == 16) h16 = f;
  }
  ASSERT_TRUE(h40 && h16);
  EXPECT_EQ(uiLineHeight(h40, 2), 14);  // 20, kept at 14
  EXPECT_EQ(uiFontHeight(h40, 2), 20);
  EXPECT_EQ(uiLineHeight(h16, 2), 10);  // 8, raised to 10
  EXPECT_EQ(uiFontHeight(h16, 2), 8);
  // 16 at scale 1 is also held to 14, so line heights stay between 10 and 14.
  EXPECT_EQ(uiLineHeight(h16, 1), 14);
  EXPECT_EQ(uiFontHeight(h16, 0), 16);  // scales below 2 count as 1
  // 16 / 3 rounds down to 5.
  EXPECT_EQ(uiFontHeight(h16, 3), 5);

  const std::string text = "Interface";
  EXPECT_EQ(measureUiText(h40, 1, text), width(h40, text));
  EXPECT_EQ(measureUiText(h40, 2, text), width(h40, text) / 2);
  EXPECT_EQ(measureUiText(h40, 3, text), width(h40, text) / 3);
  // A negative scale counts as 1, giving the full width.
  EXPECT_EQ(measureUiText(h40, -4, text), width(h40, text));
  EXPECT_EQ(measureUiText(h40, 2, ""), 0);
}

TEST_F(TextMetricsTest, PreferredFontIsTheFirstThatExists) {
  resource::Font* a = font(10);
  resource::Font* b = font(11);
  resource::Font* c = font(12);
  // Returns the first non-null font in argument order, or null when all three are null.
  EXPECT_EQ(preferredUiFont(a, b, c), a);
  EXPECT_EQ(preferredUiFont(nullptr, b, c), b);
  EXPECT_EQ(preferredUiFont(nullptr, nullptr, c), c);
  EXPECT_EQ(preferredUiFont(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(TextMetricsTest, WordWrapWithARealFont) {
  const resource::Font* f = font(16);
  EXPECT_EQ(wordWrap(nullptr, "a b", 10), std::vector<std::string>{"a b"});
  EXPECT_EQ(wordWrap(f, "", 10), std::vector<std::string>{""});
  EXPECT_EQ(wordWrap(f, "a b", 0), std::vector<std::string>{"a b"});

  const std::string text = "The map server sends the region around the player in blocks of cells";
  // The space after "server" must fit too, or "server" moves down.
  const int maxWidth = width(f, "The map server ");
  const std::vector<std::string> lines = wordWrap(f, text, maxWidth);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[0], "The map server");
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(width(f, line), maxWidth) << line;
    EXPECT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ');
    // Rejoining with one space must rebuild the text, so each break consumed exactly the one space
    // between words.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text);

  // A word wider than the line is cut where it overflows; '\n' is not special.
  const std::vector<std::string> cut = wordWrap(f, "abcdefghijklmnop", width(f, "abcde"));
  // The first piece is cut where "abcdef" would overflow the width of "abcde".
  EXPECT_EQ(cut.front(), "abcde");
  EXPECT_EQ(wordWrap(f, "ab\ncd", 1000), std::vector<std::string>{"ab\ncd"});
  // Trailing spaces after a break leave no empty line.
  EXPECT_EQ(wordWrap(f, "abc    ", width(f, "abc")), std::vector<std::string>{"abc"});
}

}  // namespace
}  // namespace tavrin
