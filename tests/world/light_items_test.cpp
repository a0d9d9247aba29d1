// The light item file's statements, applied in file order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/world/light_items.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

// Checks the parser that turns light item text into lists of weapon and shield values, and the
// alpha picture of the light hole. Each table case starts from two empty lists and feeds a whole
// text to parseLightItemsText. The line test calls parseLightItemsLine on a bare byte range and
// keeps its lists across calls. The demo test reads the installed demo light file the same way.
// The hole test probes lightHoleAlpha on a 128-wide picture: clear at the centre, opaque at the
// edge, and growing along one row.
struct LightFileCase {
  const char* name;
  std::string text;
  std::vector<int> weapons;
  std::vector<int> shields;
};

TEST(LightItemsFile, StatementsTable) {
  // Thirty digits are past any 64-bit integer, so the cases using this show that such a value
  // voids its line rather than wrapping to a small number.
  const std::string thirtyDigits = "123456789012345678901234567890";
  const LightFileCase cases[] = {
      {"adds once, reset drops what came before", "weapon 12\nweapon +12\nshield 7\nreset\nshield 9\n", {}, {9}},
      {"other-language keywords", "senjata 3\nperisai 4\nkosong\nsenjata 5\nperisai +6", {5}, {6}},
      {"capital keyword with minus removes", "weapon 12\nweapon 13\nWeapon -12\n", {13}, {}},
      {"removing an absent value does nothing", "shield 2\nshield -3\n", {}, {2}},
      {"removal takes the first occurrence only", "weapon 4\nweapon 5\nweapon -4\nweapon 4\n", {5, 4}, {}},
      {"limit is kept, one above voids", "weapon 1000000\nweapon 1000001\n", {1000000}, {}},
      {"thirty digits void their line", "weapon " + thirtyDigits + "\nshield -" + thirtyDigits + "\nweapon 8\n", {8}, {}},
      {"a huge value cannot overflow into a small one", "weapon 4294967308\nweapon 18446744073709551628\n", {}, {}},
      {"leading zeros keep the value", "weapon 000000000000000000000000000042\n", {42}, {}},
      {"letter before the digits voids", "weapon x12\nweapon +x12\nweapon - 12\n", {}, {}},
      {"keyword or sign without a value voids", "weapon\nshield   \nweapon +\nshield -\n", {}, {}},
      {"anything after the digits is ignored", "weapon 12abc\nshield 7 # the lantern\nweapon 13-2", {12, 13}, {7}},
      {"comments and unknown keywords", "# weapon 1\n  #\nlamp 3\nweapon12\n#reset\nweapon 2 # reset\n", {2}, {}},
      {"whitespace: tabs, CR, leading blanks", "\t weapon\t\t7\r\n  shield 8\r\nWEAPON\r9", {7, 9}, {8}},
      {"a comment cuts the value", "weapon #12\n", {}, {}},
      {"zero is a value", "shield 0\n", {}, {0}},
      {"last line without LF counts; empty lines skip", "\n\n\nshield 11", {}, {11}},
      {"reset mid-file, in any case", "weapon 1\nshield 1\nRESET\nweapon 2\n", {2}, {}},
  };
  // Each case gets fresh lists, so its expectations hold for its own text alone, and SCOPED_TRACE
  // names the case that fails.
  for (const LightFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> weapons;
    std::vector<int> shields;
    parseLightItemsText(weapons, shields, c.text);
    EXPECT_EQ(weapons, c.weapons);
    EXPECT_EQ(shields, c.shields);
  }
}

TEST(LightItemsFile, OneLineIsAByteRangeWithoutATerminator) {
  // The range ends before "9": the line reads "weapon 12" and no further.
  const char text[] = {'w', 'e', 'a', 'p', 'o', 'n', ' ', '1', '2', '9'};
  std::vector<int> weapons;
  std::vector<int> shields;
  // The end pointer text + 9 stops before the '9', so the value read is 12, not 129; the range
  // needs no terminator or newline.
  parseLightItemsLine(weapons, shields, text, text + 9);
  EXPECT_EQ(weapons, std::vector<int>{12});
  // An empty or reversed range changes nothing.
  parseLightItemsLine(weapons, shields, text + 5, text + 5);
  parseLightItemsLine(weapons, shields, text + 9, text);
  // The 12 from the first call is still there, so the line parser appends to the lists it is given
  // rather than clearing them.
  EXPECT_EQ(weapons, std::vector<int>{12});
  EXPECT_TRUE(shields.empty());
}

TEST(LightItemsFile, TheDemoLanternShieldGivesLight) {
  // The demo player wears shield look 0 (tools/demo/world.txt).
  test::TempDir dir;
  test::demo::installDemoData(dir.path());
  // Opened in binary mode, so any CR bytes reach the parser unchanged and are handled as
  // whitespace, as in the table case above.
  std::ifstream in(dir.path() / "assets" / "light_items.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<int> weapons;
  std::vector<int> shields;
  parseLightItemsText(weapons, shields, text.str());
  EXPECT_TRUE(weapons.empty());
  EXPECT_EQ(shields, std::vector<int>{0});
}

TEST(LightHolePicture, ClearCentreOpaqueRimSmoothBetween) {
  EXPECT_EQ(lightHoleAlpha(63, 63, 128), 0);
  // Both (63, 63) and (64, 64) are fully clear, so the clear centre is wider than one pixel of the
  // 128-wide picture.
  EXPECT_EQ(lightHoleAlpha(64, 64, 128), 0);
  EXPECT_EQ(lightHoleAlpha(0, 0, 128), 255);
  EXPECT_EQ(lightHoleAlpha(0, 64, 128), 255);  // d of 1 and more is opaque
  // Along a row from the centre outwards the alpha only grows.
  int last = -1;
  for (int j = 64; j < 128; ++j) {
    const int a = lightHoleAlpha(64, j, 128);
    EXPECT_GE(a, last) << j;
    last = a;
  }
  // Halfway through the ramp (d = 0.675) the smoothstep gives half.
  const int j = 64 + static_cast<int>(0.675 * 64 - 0.5);
  EXPECT_NEAR(lightHoleAlpha(64, j, 128), 128, 12);
}

}  // namespace
}  // namespace tavrin::core
