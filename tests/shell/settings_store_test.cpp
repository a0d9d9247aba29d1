/*
 * Tests a key-value settings store whose file is XORed byte by byte with a one-byte mask and must
 * start with a "TSET1\n" line. The helpers mask plain text, write it to a temporary folder and
 * load it back, so each test can state the file's plain content. The tests cover the line rules
 * and merging on load, the string, integer, bool and range getters with their defaults, and which
 * setters mark the store dirty or are refused. They also check that save writes lines sorted by
 * key and reports failure without harming the old file.
 */
#include "client/shell/settings_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace tavrin::core {
namespace {

// One mask passed to both load and save; the tests only need writer and reader to agree on it.
constexpr std::uint8_t kMask = 0xA7;

// XOR is its own inverse, so the same call builds input files and expected bytes: 'T' (0x54)
// becomes 0xF3, and 0xF3 becomes 'T' again.
std::string masked(const std::string& plain, std::uint8_t mask = kMask) {
  std::string out = plain;
  for (auto& c : out) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ mask);
  return out;
}

// The masked text becomes the whole file, loaded with the same mask into a fresh store, so the
// parse starts from no keys.
SettingsStore loadPlain(const test::TempDir& dir, const std::string& plain) {
  const auto path = dir / "s.tvs";
  test::writeFileBytes(path, masked(plain));
  SettingsStore store;
  store.load(path.string(), kMask);
  return store;
}

// Only the first '=' splits a line; an empty key or a missing '=' skips the line, a later
// duplicate overwrites, and the last line needs no newline.
TEST(SettingsStoreLoad, ParsesLinesByTheFileRules) {
  test::TempDir dir;
  const SettingsStore s = loadPlain(
      dir,
      "TSET1\n"
      "a=b=c\n"
      "=skipped\n"
      "no equals sign\n"
      "\n"
      "empty=\n"
      "crlf=5\r\n"
      "dup=first\n"
      "dup=second\n"
      "last=no newline");
  EXPECT_EQ(s.getString("a", "?"), "b=c");
  EXPECT_EQ(s.values().count(""), 0u);
  EXPECT_EQ(s.values().count("no equals sign"), 0u);
  EXPECT_EQ(s.values().at("empty"), "");
  EXPECT_EQ(s.getString("empty", "def"), "def");  // empty reads as absent
  // Lines split on '\n' alone, so a CRLF line keeps its '\r'; getInt then rejects "5\r" as
  // trailing text and returns the default -3.
  EXPECT_EQ(s.values().at("crlf"), "5\r");
  EXPECT_EQ(s.getInt("crlf", -3), -3);
  EXPECT_EQ(s.getString("dup", ""), "second");
  EXPECT_EQ(s.getString("last", ""), "no newline");
  // Loading never marks the store dirty.
  EXPECT_FALSE(s.dirty());
  // Five keys survive: a, empty, crlf, dup and last.
  EXPECT_EQ(s.values().size(), 5u);
}

// A bad magic, a wrong mask, fewer bytes than the magic line or an empty file leaves existing keys
// untouched; a missing file loads nothing.
TEST(SettingsStoreLoad, ForeignShortOrMissingFilesChangeNothing) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"wrong magic", masked("TSET2\nk=v\n")},
      {"wrong mask", masked("TSET1\nk=v\n", kMask ^ 1)},
      {"shorter than the magic", masked("TSET1")},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "f.tvs";
    test::writeFileBytes(path, c.bytes);
    SettingsStore store;
    store.setString("keep", "me");
    store.load(path.string(), kMask);
    EXPECT_EQ(store.values().size(), 1u);
    EXPECT_EQ(store.getString("keep", ""), "me");
  }
  SettingsStore store;
  store.load((dir / "missing.tvs").string(), kMask);
  EXPECT_TRUE(store.values().empty());
}

TEST(SettingsStoreLoad, MagicAloneIsValidAndMergesKeepExistingKeys) {
  test::TempDir dir;
  SettingsStore s = loadPlain(dir, "TSET1\n");
  EXPECT_TRUE(s.values().empty());

  const auto path = dir / "m.tvs";
  test::writeFileBytes(path, masked("TSET1\nb=file\n"));
  s.setString("a", "mine");
  s.setString("b", "mine");
  // Load merges: keys absent from the file stay, and keys in the file overwrite.
  s.load(path.string(), kMask);
  EXPECT_EQ(s.getString("a", ""), "mine");
  EXPECT_EQ(s.getString("b", ""), "file");
}

// Leading blanks and a sign are accepted; trailing characters or no digits give the default;
// values past the int range saturate instead of wrapping.
TEST(SettingsStoreGetters, IntegerParsingTable) {
  struct Case {
    const char* stored;
    int expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+8", 8},
      {"12 ", -1},           // trailing blank
      {"0x10", -1},          // trailing text
      {"", -1},              // empty reads as absent
      {"-", -1},             // no digit
      {"abc", -1},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},      // saturates
      {"4294967297", INT_MAX},      // 2^32 + 1 must not wrap to 1
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SettingsStore s;
    s.setString("k", c.stored);
    EXPECT_EQ(s.getInt("k", -1), c.expected);
  }
  SettingsStore s;
  EXPECT_EQ(s.getInt("absent", 9), 9);
  EXPECT_TRUE(s.getBool("absent", true));
  // getBool reads any nonzero integer as true, a negative one included.
  s.setString("b", "0");
  EXPECT_FALSE(s.getBool("b", true));
  s.setString("b", "-3");
  EXPECT_TRUE(s.getBool("b", false));
}

TEST(SettingsStoreGetters, RangeGivesTheDefaultNotAClamp) {
  SettingsStore s;
  s.setString("zoom", "7");
  // 7 lies outside [0, 4], so the default 2 comes back rather than 4.
  EXPECT_EQ(s.getIntInRange("zoom", 2, 0, 4), 2);
  s.setString("zoom", "4");
  EXPECT_EQ(s.getIntInRange("zoom", 2, 0, 4), 4);
  EXPECT_EQ(s.getIntInRange("absent", 99, 0, 4), 99);  // the default is not checked
}

TEST(SettingsStoreSetters, DirtyOnlyOnRealChangesAndRefusedKeys) {
  SettingsStore s;
  s.setString("k", "07");
  EXPECT_TRUE(s.dirty());

  test::TempDir dir;
  // A successful save clears the dirty flag.
  ASSERT_TRUE(s.save((dir / "x.tvs").string(), kMask));
  EXPECT_FALSE(s.dirty());

  s.setString("k", "07");
  EXPECT_FALSE(s.dirty());
  // setInt stores decimal text, and the change check compares strings, so "7" against "07" counts
  // as new.
  s.setInt("k", 7);  // "7" differs from "07"
  EXPECT_TRUE(s.dirty());
  EXPECT_EQ(s.getString("k", ""), "7");

  SettingsStore r;
  // Keys that are empty or hold '=', '\n' or '\r', and values holding '\n' or '\r', are dropped
  // without touching the map or the dirty flag; '=' inside a value is kept, as the save test
  // shows.
  r.setString("", "v");
  r.setString("a=b", "v");
  r.setString("a\nb", "v");
  r.setString("a\rb", "v");
  r.setString("k", "line\nbreak");
  r.setString("k", "carriage\rreturn");
  EXPECT_TRUE(r.values().empty());
  EXPECT_FALSE(r.dirty());
  r.setBool("flag", true);
  EXPECT_EQ(r.getString("flag", ""), "1");
}

TEST(SettingsStoreSave, RoundTripsByteForByteInKeyOrder) {
  test::TempDir dir;
  const auto path = dir / "settings" / "tavrin.tvs";  // parent folder is missing
  SettingsStore s;
  s.setString("option.musicVolume", "70");
  s.setString("option.music", "1");
  s.setString("minimap.open", "1");
  s.setString("minimap.mode", "0");
  s.setString("login.lastName", "Pemain \xC3\xA9=x");
  // Save creates the missing parent folder.
  ASSERT_TRUE(s.save(path.string(), kMask));

  // Keys come out in bytewise order, so "option.music" precedes "option.musicVolume", with "TSET1"
  // first and every line ending in '\n'.
  const std::string expected =
      "TSET1\n"
      "login.lastName=Pemain \xC3\xA9=x\n"
      "minimap.mode=0\n"
      "minimap.open=1\n"
      "option.music=1\n"
      "option.musicVolume=70\n";
  const std::string bytes = test::readFileBytes(path);
  EXPECT_EQ(bytes, masked(expected));
  // The temporary file used while saving is gone once the save succeeds.
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

  SettingsStore back;
  back.load(path.string(), kMask);
  EXPECT_EQ(back.values(), s.values());
  // The loaded store is clean; the first set dirties it and the repeat changes nothing, so save
  // still has something to write.
  back.setString("force", "1");
  back.setString("force", "1");
  ASSERT_TRUE(back.save((dir / "again.tvs").string(), kMask));
  SettingsStore again;
  again.load((dir / "again.tvs").string(), kMask);
  EXPECT_EQ(again.values(), back.values());
}

TEST(SettingsStoreSave, CleanStoreWritesNothingAndFailureKeepsDirty) {
  test::TempDir dir;
  SettingsStore s;
  // A clean store has nothing to write: save returns false and creates no file.
  EXPECT_FALSE(s.save((dir / "clean.tvs").string(), kMask));
  EXPECT_FALSE(std::filesystem::exists(dir / "clean.tvs"));

  // A regular file where the folder should be: the save cannot succeed.
  test::writeFileBytes(dir / "blocker", "x");
  s.setString("k", "v");
  EXPECT_FALSE(s.save((dir / "blocker" / "s.tvs").string(), kMask));
  // A failed save leaves the store dirty, so the changes are still pending for a later save.
  EXPECT_TRUE(s.dirty());
}

TEST(SettingsStoreSave, FailedSaveLeavesTheOldFileWhole) {
  test::TempDir dir;
  const auto path = dir / "s.tvs";
  SettingsStore s;
  s.setString("k", "old");
  ASSERT_TRUE(s.save(path.string(), kMask));
  const std::string before = test::readFileBytes(path);

  // The temporary file's name is taken by a folder, so the new text cannot
  // be written; the settings file must not be truncated.
  std::filesystem::create_directory(path.string() + ".tmp");
  s.setString("k", "new");
  EXPECT_FALSE(s.save(path.string(), kMask));
  EXPECT_EQ(test::readFileBytes(path), before);
}

}  // namespace
}  // namespace tavrin::core
