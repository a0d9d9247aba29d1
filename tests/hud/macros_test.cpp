// The macro file: the path made of the character's name, the lenient reader
// line by line, the writer's exact bytes, the round trip, and the write
// that replaces the old file only once the new one is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/hud/macros.h"
#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each case shows the rule: characters other than ASCII letters, digits, underscore and dash are
// dropped (the two UTF-8 bytes of the accented letter too), a name left empty becomes "player",
// and a path such as "../../etc/passwd" loses its dots and slashes, so the file stays in macros/.
TEST(MacroFilePath, KeepsOnlyLettersDigitsUnderscoreAndDash) {
  struct Case {
    std::string name;
    std::string path;
  };
  const Case cases[] = {
      {"Mira Lake", "macros/MiraLake.txt"},
      {"x_Ray-9", "macros/x_Ray-9.txt"},
      {"!!! ???", "macros/player.txt"},
      {"", "macros/player.txt"},
      {"../../etc/passwd", "macros/etcpasswd.txt"},
      {"Caf\xc3\xa9", "macros/Caf.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(macroFilePathFor(c.name), c.path) << c.name;
}

TEST(MacroFileParse, IntReaderSkipsSpacesAndRefusesWhatIsNoInt) {
  struct Case {
    std::string text;
    bool ok;
    int value;
    std::size_t end;
  };
  // `end` is where `pos` stops even on failure: leading spaces are consumed ("  " ends at 2), a
  // lone minus at 1, an overflow past the digits (10 or 20), while a tab is no space and stops at
  // 0.
  const Case cases[] = {
      {"12", true, 12, 2},
      {"   7 x", true, 7, 4},
      {"-3", true, -3, 2},
      {"-2147483648", true, -2147483647 - 1, 11},
      {"2147483647", true, 2147483647, 10},
      {"2147483648", false, 0, 10},  // past the digits read
      {"99999999999999999999 1", false, 0, 20},
      {"", false, 0, 0},
      {"  ", false, 0, 2},
      {"-", false, 0, 1},
      {"- 4", false, 0, 1},
      {"\t4", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    int value = 0;
    EXPECT_EQ(parseIntAfterSpaces(c.text, pos, value), c.ok) << c.text;
    // A failed read leaves `value` unchecked; only success fixes it.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

TEST(MacroFileParse, EachLineSetsOneSlotOrIsSkipped) {
  struct Case {
    std::string line;
    bool taken;
    int page;
    int slot;
    MacroSlot macro;
  };
  // A line is page, slot, kind letter in either case, then value, then for texts the rest after
  // one space, with tabs and carriage returns removed and the value stored as 0; pages run 0..2,
  // slots 0..9, spell and item values 1..52.
  const Case cases[] = {
      {"1 3 i 12", true, 1, 3, {kMacroKindItem, 12, ""}},
      {"  0   1   s   7 anything after", true, 0, 1, {kMacroKindSpell, 7, ""}},
      {"0 0 S 52\r", true, 0, 0, {kMacroKindSpell, 52, ""}},
      {"2 4 T 0 Hello there", true, 2, 4, {kMacroKindText, 0, "Hello there"}},
      {"2 4 t 17 hi", true, 2, 4, {kMacroKindText, 0, "hi"}},  // a text's value is dropped
      {"2 4 T 0  two spaces", true, 2, 4, {kMacroKindText, 0, " two spaces"}},
      {"2 4 T 0", true, 2, 4, {kMacroKindText, 0, ""}},
      {"2 4 T 0 a\tb\r", true, 2, 4, {kMacroKindText, 0, "ab"}},
      {"2 9 T", false, 0, 0, {}},     // no value
      {"0 0 S 53", false, 0, 0, {}},  // outside 1..52
      {"0 0 I 0", false, 0, 0, {}},
      {"3 0 S 1", false, 0, 0, {}},  // no page 3
      {"0 10 S 1", false, 0, 0, {}},
      {"-1 0 S 1", false, 0, 0, {}},
      {"0 0 X 1", false, 0, 0, {}},
      {"0 0", false, 0, 0, {}},
      {"0 0 ", false, 0, 0, {}},
      {"zero 0 S 1", false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MacroTable table;
    // Marking a slot before parsing proves the table is reset to the defaults first, even when the
    // line is refused, since the result must equal a fresh table.
    table.pages[0][0].text = "replaced by the defaults";
    EXPECT_EQ(parseMacroFile(c.line, table), c.taken);
    MacroTable want;
    // Only the taken line's slot may differ from the defaults.
    if (c.taken) want.pages[static_cast<std::size_t>(c.page)][static_cast<std::size_t>(c.slot)] = c.macro;
    EXPECT_EQ(table, want);
  }
}

TEST(MacroFileParse, LinesInAnyOrderLaterOnesWinAndAllInvalidKeepsTheDefaults) {
  MacroTable table;
  // Blank and bad lines are skipped; slot 0 0 and slot 1 2 are each set twice and the later line
  // wins.
  EXPECT_TRUE(parseMacroFile("\n\n1 2 I 4\n0 0 T 0 first\n0 0 T 0 second\nbad line\n1 2 S 9", table));
  EXPECT_EQ(table.pages[1][2], (MacroSlot{kMacroKindSpell, 9, ""}));
  EXPECT_EQ(table.pages[0][0], (MacroSlot{kMacroKindText, 0, "second"}));
  // A slot no line names keeps its default, spell s+1 for slot s.
  EXPECT_EQ(table.pages[0][1], (MacroSlot{kMacroKindSpell, 2, ""}));

  // Every line refused: false, and the values from the parse above are gone.
  EXPECT_FALSE(parseMacroFile("3 0 S 1\n0 0 S 99\n\n2 9 T\n", table));
  EXPECT_EQ(table, MacroTable());
  // The default Ctrl+3 casts spell slot 3.
  EXPECT_EQ(table.pages[1][2], (MacroSlot{kMacroKindSpell, 3, ""}));
}

TEST(MacroFileFormat, WritesThirtyLinesInPageAndSlotOrder) {
  MacroTable table;
  table.pages[0][3] = MacroSlot{kMacroKindText, 7, "Hi all"};
  table.pages[1][0] = MacroSlot{kMacroKindItem, 27, ""};
  table.pages[2][9] = MacroSlot{kMacroKindText, 0, ""};
  table.pages[2][8] = MacroSlot{5, 4, ""};  // an unknown kind is written as a spell
  const std::string text = formatMacroFile(table);
  std::string want;
  for (int p = 0; p < 3; ++p) {
    for (int s = 0; s < 10; ++s) {
      // The default for slot s is spell s+1, so slot 2 8 would be "2 8 S 9" had it not been set.
      std::string line = std::to_string(p) + " " + std::to_string(s) + " S " + std::to_string(s + 1);
      // A text's value 7 is written as 0.
      if (p == 0 && s == 3) line = "0 3 T 0 Hi all";
      if (p == 1 && s == 0) line = "1 0 I 27";
      // An empty text ends the line at its value, with no trailing space.
      if (p == 2 && s == 9) line = "2 9 T 0";
      // Kind 5 is unknown, so it is written as "S" with its value 4.
      if (p == 2 && s == 8) line = "2 8 S 4";
      want += line + "\n";
    }
  }
  EXPECT_EQ(text, want);
}

TEST(MacroFileFormat, TextsDropControlBytesAndCutAtAWholeCharacterWithin96Bytes) {
  struct Case {
    std::string text;
    std::string written;
  };
  const std::string printable120(120, 'p');
  // 95 bytes, then a two-byte character that would end at byte 97.
  const std::string straddling = std::string(95, 'a') + "\xc3\xa9" + "zz";
  // 93 bytes plus the three-byte euro sign fill exactly 96, so the euro stays and the "c" at byte
  // 97 is cut.
  const std::string euroFits = std::string(93, 'b') + "\xe2\x82\xac" + "c";
  const Case cases[] = {
      {"\t" + printable120, std::string(96, 'p')},
      {straddling, std::string(95, 'a')},
      {euroFits, std::string(93, 'b') + "\xe2\x82\xac"},
      {"one\x01two\x1fthree", "onetwothree"},
  };
  for (const Case& c : cases) {
    MacroTable table;
    table.pages[0][0] = MacroSlot{kMacroKindText, 0, c.text};
    const std::string text = formatMacroFile(table);
    EXPECT_EQ(text.substr(0, text.find('\n')), "0 0 T 0 " + c.written);
    // macroText gives the same bytes the writer puts on the line.
    EXPECT_EQ(macroText(c.text), c.written);
  }
}

TEST(MacroFileFormat, WhatIsWrittenReadsBackTheSame) {
  MacroTable table;
  // Leading and trailing spaces, multi-byte characters and an empty text must all survive writing
  // and reading back.
  table.pages[0][0] = MacroSlot{kMacroKindText, 0, " leading and trailing  "};
  table.pages[0][9] = MacroSlot{kMacroKindText, 0, "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"};
  table.pages[1][4] = MacroSlot{kMacroKindItem, 52, ""};
  table.pages[2][2] = MacroSlot{kMacroKindText, 0, ""};
  table.pages[2][7] = MacroSlot{kMacroKindSpell, 1, ""};
  MacroTable back;
  ASSERT_TRUE(parseMacroFile(formatMacroFile(table), back));
  EXPECT_EQ(back, table);
}

TEST(MacroFileWrite, CreatesTheFolderAndReplacesTheOldFileLeavingNoTemporary) {
  test::TempDir dir;
  const std::filesystem::path path = dir.path() / "macros" / "deep" / "Mira.txt";
  // The folders "macros/deep" do not exist yet; the write has to make them.
  ASSERT_TRUE(writeMacroFile(path.string(), "first\n"));
  EXPECT_EQ(readAll(path), "first\n");
  ASSERT_TRUE(writeMacroFile(path.string(), "second\n"));
  EXPECT_EQ(readAll(path), "second\n");
  // One entry in the folder means no temporary was left beside the file.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(MacroFileWrite, AFailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  const std::filesystem::path path = dir.path() / "macros" / "Mira.txt";
  ASSERT_TRUE(writeMacroFile(path.string(), "kept\n"));
  // The temporary cannot be made: a folder stands where it would go.
  std::filesystem::create_directories(path.string() + ".new/inside");
  EXPECT_FALSE(writeMacroFile(path.string(), "lost\n"));
  EXPECT_EQ(readAll(path), "kept\n");
  // A file where the folder should be.
  const std::filesystem::path blocked = dir.path() / "file" / "Mira.txt";
  // A regular file named "file" blocks making the folder the path needs.
  std::ofstream(dir.path() / "file") << "x";
  EXPECT_FALSE(writeMacroFile(blocked.string(), "nowhere\n"));
}

}  // namespace
}  // namespace tavrin::core
