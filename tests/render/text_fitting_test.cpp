/*
 * Tests the text-fitting helpers: caret placement by x, cutting text to a pixel width with a "~"
 * or "..." marker, digits by scancode, digit parsing with a cap, and thousands grouping. fakeWidth
 * gives each UTF-8 code point 10 pixels so caret cases can be traced by hand, while the fitting
 * tests measure with a real font through FontFixture. validUtf8Boundaries checks that no cut
 * leaves half a character.
 */
#include "client/render/text_fitting.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/render/font_fixture.h"

namespace tavrin {
namespace {

int fakeWidth(const std::string& text) {
  int n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), one per code point; a two-byte,
  // a three-byte and a one-byte character count 3, which gives width 30.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n * 10;
}

bool validUtf8Boundaries(const std::string& s) {
  // No dangling lead byte and no continuation byte at the start.
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: 0xxxxxxx 1, 11110xxx 4, 1110xxxx 3, 110xxxxx 2; a
    // continuation byte in lead position gets 0.
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // A sequence running past the end of the string fails as well.
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

TEST(CaretIndexAtX, NearestCharacterBoundary) {
  const std::string text = "hello abc";
  // Fields are start, end, nextStart and endsWithNewline.
  const LineRange line{6, 9, 9, false};  // "abc": ends at 10, 20, 30 pixels
  struct Case {
    int x;
    std::uint64_t expected;
  };
  // The caret goes to the nearest boundary, with ties going left: x 5 lies between 0 and 10 and
  // picks index 6, x 15 lies between 10 and 20 and picks 7, x 16 picks 8.
  for (const Case& c : {Case{-5, 6}, Case{0, 6}, Case{4, 6}, Case{5, 6}, Case{6, 7}, Case{14, 7}, Case{15, 7},
                        Case{16, 8}, Case{29, 9}, Case{500, 9}}) {
    EXPECT_EQ(caretIndexAtX(text, line, fakeWidth, c.x), c.expected) << "x " << c.x;
  }
  // start equals end, so the only possible answer is the start.
  EXPECT_EQ(caretIndexAtX(text, LineRange{5, 5, 6, false}, fakeWidth, 40), 5u);  // empty line
  // Multi-byte characters: only their starts and the line end are answers.
  const std::string utf8 = "\xC3\xA9\xE2\x82\xAC" "a";
  // Boundaries sit at bytes 0, 2, 5 and 6, at 0, 10, 20 and 30 px; x 11 is nearest 10 and gives
  // byte 2, x 19 is nearest 20 and gives byte 5.
  EXPECT_EQ(caretIndexAtX(utf8, LineRange{0, 6, 6, false}, fakeWidth, 11), 2u);
  EXPECT_EQ(caretIndexAtX(utf8, LineRange{0, 6, 6, false}, fakeWidth, 19), 5u);
  // A line that claims more than the text holds ends at the text.
  EXPECT_EQ(caretIndexAtX("ab", LineRange{0, 40, 40, false}, fakeWidth, 500), 2u);
}

using FitTest = test::FontFixture;

TEST_F(FitTest, TildeCutsWholeCharactersInTheFontsPixels) {
  auto f = std::make_unique<resource::Font>(test::kDejaVuSans, 16);
  const std::string text = "Character textures";
  // A maximum of 0 or below yields an empty string.
  EXPECT_EQ(fitTextTilde(text, 0, f), "");
  EXPECT_EQ(fitTextTilde(text, -3, f), "");
  EXPECT_EQ(fitTextTilde(text, width(f.get(), text), f), text);

  // The maximum is the exact width of "Charac~", so cutting stops once that prefix with its tilde
  // fits.
  const int max = width(f.get(), "Charac~");
  EXPECT_EQ(fitTextTilde(text, max, f), "Charac~");

  // The first step takes an ASCII letter and the two-byte character before
  // it, although "abc\xC3\xA9~" would fit.
  const std::string accented = "abc\xC3\xA9W";
  const int accentedMax = width(f.get(), "abc\xC3\xA9~");
  ASSERT_GT(width(f.get(), accented), accentedMax);
  EXPECT_EQ(fitTextTilde(accented, accentedMax, f), "abc~");
  // Trailing multi-byte characters go whole, one per step.
  EXPECT_EQ(fitTextTilde("ab\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", width(f.get(), "ab\xE2\x82\xAC~"), f),
            "ab\xE2\x82\xAC~");

  // Not even "~" fits.
  EXPECT_EQ(fitTextTilde(text, 1, f), "");
  // No font: measuring fails, the text stays.
  std::unique_ptr<resource::Font> none;
  EXPECT_EQ(fitTextTilde(text, 5, none), text);
}

TEST_F(FitTest, EllipsisInLogicalPixels) {
  const resource::Font* f = font(24);
  const std::string text = "Exchange with a long name";
  // A null font or a maximum of 0 returns the text unchanged; an empty text stays empty.
  EXPECT_EQ(fitTextEllipsis(nullptr, 1, text, 5), text);
  EXPECT_EQ(fitTextEllipsis(f, 1, "", 5), "");
  EXPECT_EQ(fitTextEllipsis(f, 1, text, 0), text);
  EXPECT_EQ(fitTextEllipsis(f, 1, text, width(f, text)), text);
  // At scale 2 the font's pixels count half.
  EXPECT_EQ(fitTextEllipsis(f, 2, text, width(f, text) / 2), text);
  // At scale 2 the font's width is halved before comparing, so half the width of "Exch..." gives
  // the same cut as scale 1 with the full width.
  EXPECT_EQ(fitTextEllipsis(f, 2, "Exchange with", width(f, "Exch...") / 2), "Exch...");
  EXPECT_EQ(fitTextEllipsis(f, 1, "Exchange with", width(f, "Exch...")), "Exch...");
  // Nothing fits: "..." alone.
  EXPECT_EQ(fitTextEllipsis(f, 1, text, 1), "...");

  // One whole character per step, never a split one.
  const std::string wide = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC\xC3\xA9";
  // Steps of 3 px over every width below the full text; each result must keep whole characters,
  // end in the three bytes "...", and keep a prefix of the input.
  for (int max = 1; max < width(f, wide); max += 3) {
    const std::string fitted = fitTextEllipsis(f, 1, wide, max);
    ASSERT_TRUE(validUtf8Boundaries(fitted)) << max;
    ASSERT_GE(fitted.size(), 3u);
    const std::string kept = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(wide.compare(0, kept.size(), kept), 0);
  }
}

// Scancodes 30 to 38 give '1' to '9' and 39 gives '0' (number row); 89 to 97 and 98 do likewise
// (keypad); the values just outside those ranges, 0 and the uint32 maximum give 0.
TEST(DigitForScancode, NumberRowAndKeypad) {
  EXPECT_EQ(digitForScancode(30), '1');
  EXPECT_EQ(digitForScancode(38), '9');
  EXPECT_EQ(digitForScancode(39), '0');
  EXPECT_EQ(digitForScancode(89), '1');
  EXPECT_EQ(digitForScancode(97), '9');
  EXPECT_EQ(digitForScancode(98), '0');
  for (std::uint32_t other : {0u, 29u, 40u, 88u, 99u, 0xFFFFFFFFu}) EXPECT_EQ(digitForScancode(other), 0) << other;
}

// Non-digit bytes are skipped, so "1a2" reads 12 and " 0042 " reads 42; values above the maximum
// are held to it, even for a run of digits far past 64 bits, and a maximum of 0 yields 0.
TEST(ParseDigits, IgnoresOtherBytesAndStopsAtTheMaximum) {
  EXPECT_EQ(parseDigits("abc", 100), 0u);
  EXPECT_EQ(parseDigits("", 100), 0u);
  EXPECT_EQ(parseDigits("1a2", 100), 12u);
  EXPECT_EQ(parseDigits(" 0042 ", 100), 42u);
  EXPECT_EQ(parseDigits("101", 100), 100u);
  EXPECT_EQ(parseDigits("100", 100), 100u);
  EXPECT_EQ(parseDigits("99999999999999999999999", 4294967295u), 4294967295u);
  EXPECT_EQ(parseDigits("5", 0), 0u);
}

TEST(FormatThousands, GroupsOfThree) {
  struct Case {
    std::uint64_t value;
    const char* comma;
  };
  for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{65535, "65,535"},
                        Case{999999, "999,999"}, Case{1234567, "1,234,567"},
                        Case{std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"}}) {
    // Both formatters are checked on the same cases; the spaced form is the comma string with each
    // ',' replaced, up to the 20-digit uint64 maximum.
    EXPECT_EQ(formatThousandsComma(c.value), c.comma);
    std::string spaced = c.comma;
    for (char& ch : spaced) ch = ch == ',' ? ' ' : ch;
    EXPECT_EQ(formatThousandsSpace(c.value), spaced);
  }
}

}  // namespace
}  // namespace tavrin
