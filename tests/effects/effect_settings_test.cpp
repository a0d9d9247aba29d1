// The settings file of an image effect and the naming rules of image
// effect folders and packed entries.
#include "client/effects/effect_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavrin {
namespace {

// Reads the text through a string stream into a default-constructed EffectSettings, so any field
// no line sets keeps its default; the "empty" case pins those defaults as delay 100, offsets 0 and
// loop 0.
EffectSettings parsed(const std::string& text) {
  std::istringstream in(text);
  EffectSettings settings;
  parseEffectTxt(in, settings);
  return settings;
}

TEST(EffectTxt, LinesSetTheirKeysAndEverythingElseIsIgnored) {
  struct Case {
    const char* name;
    const char* text;
    int delay;
    int offsetX;
    int offsetY;
    int loop;
  };
  // A row expecting 100, 0, 0, 0 means every line was rejected or ignored. For example, "tavrinY
  // 99999999999" overflows int and leaves offsetY at 0, and "del#ay 40" is cut at the '#' so no
  // key matches. A value is read from the leading number of the second word, which is why "40ms
  // and more" still gives 40.
  const Case cases[] = {
      {"empty", "", 100, 0, 0, 0},
      {"all keys", "delay 40\ntavrinX -48\ntavrinY -60\nloop 1\n", 40, -48, -60, 1},
      {"delay 0 becomes 100", "delay 0\n", 100, 0, 0, 0},
      {"negative delay becomes 100", "delay -5", 100, 0, 0, 0},
      {"comment after the value", "delay 40 # forty\n", 40, 0, 0, 0},
      {"text after the value", "delay 40ms and more\r\n", 40, 0, 0, 0},
      {"tabs and leading blanks", "  \ttavrinX\t12  \n", 100, 12, 0, 0},
      {"commented line", "# delay 40\n#tavrinX 3", 100, 0, 0, 0},
      {"comment inside the key", "del#ay 40\n", 100, 0, 0, 0},
      {"comment before the value", "delay # 40\n", 100, 0, 0, 0},
      {"no value", "delay\n", 100, 0, 0, 0},
      {"value that is no number", "tavrinX left\n", 100, 0, 0, 0},
      {"value out of int range", "tavrinY 99999999999\n", 100, 0, 0, 0},
      {"keys are case-sensitive", "Delay 40\nTAVRINX 3\ntavrinx 4\n", 100, 0, 0, 0},
      {"unknown keys", "speed 9\nsize 3\n", 100, 0, 0, 0},
      {"a later line wins", "delay 40\ndelay 70\nloop 1\nloop 0\n", 70, 0, 0, 0},
      {"a later 0 delay still becomes 100", "delay 40\ndelay 0\n", 100, 0, 0, 0},
      {"loop takes any non-zero value", "loop -2\n", 100, 0, 0, -2},
      {"no final newline", "tavrinY 7", 100, 0, 7, 0},
  };
  for (const Case& c : cases) {
    // All cases share one test, so the trace puts the case name on any failure.
    SCOPED_TRACE(c.name);
    const EffectSettings s = parsed(c.text);
    EXPECT_EQ(s.delay, c.delay);
    EXPECT_EQ(s.offsetX, c.offsetX);
    EXPECT_EQ(s.offsetY, c.offsetY);
    EXPECT_EQ(s.loop, c.loop);
  }
}

TEST(EffectNames, EffectNumbersAreDecimalDigitsUpTo60000) {
  struct Case {
    const char* text;
    bool digits;
    int number;  // -1: not an effect number
  };
  // Being all digits and being an effect number differ. "60001" and the thirty-digit string pass
  // isAllDigits but are refused as numbers. Leading zeros are accepted, so "060000" gives 60000.
  // Signs, a blank, empty text and a non-ASCII digit fail both checks.
  const Case cases[] = {
      {"0", true, 0},
      {"12", true, 12},
      {"007", true, 7},
      {"60000", true, 60000},
      {"060000", true, 60000},
      {"60001", true, -1},
      {"999999999999999999999999999999", true, -1},
      {"12a", false, -1},
      {"-3", false, -1},
      {"+3", false, -1},
      {" 3", false, -1},
      {"", false, -1},
      {"\xD9\xA3", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isAllDigits(c.text), c.digits);
    // n starts at -1, and a failing parse must leave it at -1. So "60001" may not store its
    // partial or out-of-range value.
    int n = -1;
    EXPECT_EQ(parseEffectNumber(c.text, n), c.number >= 0);
    EXPECT_EQ(n, c.number);
  }
}

TEST(EffectNames, ThePngSuffixIsMatchedInAnyCase) {
  // Only the last four characters are compared, ignoring case, and nothing is needed before them:
  // ".png" alone counts, and a path counts by its end.
  for (const char* yes : {"a.png", "x.PNG", "b.Png", ".png", "front/sub/a.pNg"}) {
    EXPECT_TRUE(endsWithPng(yes)) << yes;
  }
  // The suffix must be the very end with its dot. A trailing space, a further extension, an
  // underscore for the dot or a wrong letter each fail.
  for (const char* no : {"x.png.txt", "png", "a.pn", "a_png", "", "a.png ", "a.pnj"}) {
    EXPECT_FALSE(endsWithPng(no)) << no;
  }
}

}  // namespace
}  // namespace tavrin
