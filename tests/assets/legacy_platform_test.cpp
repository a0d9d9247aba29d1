// The platform pieces the legacy readers stand on: whole-file mappings and
// case-insensitive file lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/case_insensitive_path.h"
#include "platform/mapped_file.h"
#include "tests/support/legacy/byte_builder.h"

namespace tavrin {
namespace {

using test::legacy::ScratchFolder;
using test::legacy::writeBytesToFile;

// A six-byte file maps with its exact contents, and the 250 checks that a byte above 127 survives
// as uint8_t. The test then covers move and close, and checks that an empty file, a missing file
// and a directory all fail to open.
TEST(MappedFile, MapsARegularFileAndRefusesEverythingElse) {
  ScratchFolder folder;
  const std::vector<std::uint8_t> content = {1, 2, 3, 4, 5, 250};
  writeBytesToFile(folder.file("data.bin"), content);
  writeBytesToFile(folder.file("empty.bin"), {});

  platform::MappedFile file;
  ASSERT_TRUE(file.open(folder.file("data.bin")));
  ASSERT_EQ(file.size(), content.size());
  EXPECT_EQ(std::vector<std::uint8_t>(file.data(), file.data() + file.size()), content);

  // The moved-from object is expected to report closed, so only one MappedFile holds the mapping
  // afterwards.
  platform::MappedFile moved = std::move(file);
  EXPECT_FALSE(file.isOpen());
  EXPECT_TRUE(moved.isOpen());
  moved.close();
  EXPECT_FALSE(moved.isOpen());
  // close() is expected to reset size() to 0 rather than keep the old length.
  EXPECT_EQ(moved.size(), 0u);

  // A zero-length file is refused just like a missing one, and every failed open must leave data()
  // null.
  for (const char* name : {"empty.bin", "missing.bin", ""}) {
    platform::MappedFile other;
    EXPECT_FALSE(other.open(folder.file(name))) << name;  // "" names the folder itself
    EXPECT_EQ(other.data(), nullptr);
  }
}

// Each component is matched against the real directory entries ignoring ASCII case; "." and ".."
// stay as written while the names around them take their stored case, as "data" turning into
// "Data" before ".." shows.
TEST(CaseInsensitivePath, FindsFilesWhoseNamesDifferOnlyInCase) {
  ScratchFolder folder;
  std::filesystem::create_directories(folder.file("Assets/Data"));
  writeBytesToFile(folder.file("Assets/Data/TILE.DAT"), {1});
  writeBytesToFile(folder.file("Assets/Data/tile.pal"), {1});

  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("Assets/Data/TILE.DAT")), folder.file("Assets/Data/TILE.DAT"));
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("assets/data/tile.dat")), folder.file("Assets/Data/TILE.DAT"));
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("ASSETS/DATA/Tile.Pal")), folder.file("Assets/Data/tile.pal"));
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("assets/./data/../Data/tile.dat")),
            folder.file("Assets/./Data/../Data/TILE.DAT"));
  // No match: the path comes back unchanged.
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("assets/data/tile0.dat")), folder.file("assets/data/tile0.dat"));
  // TILE.DAT is a regular file, so nothing under it can match, and the whole path comes back as
  // given, including its correctly cased prefix.
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("Assets/Data/TILE.DAT/x")), folder.file("Assets/Data/TILE.DAT/x"));
}

// The three names are equal ignoring case. An exact name is returned as is, while "tile.dat"
// matches none exactly and gets "TILE.dat", the byte-wise smallest of the three (upper-case
// letters have lower codes), even though "Tile.dat" was created first.
TEST(CaseInsensitivePath, ExactNameWinsAndTiesGoToTheFirstName) {
  ScratchFolder folder;
  writeBytesToFile(folder.file("Tile.dat"), {1});
  writeBytesToFile(folder.file("tile.DAT"), {2});
  writeBytesToFile(folder.file("TILE.dat"), {3});
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("tile.DAT")), folder.file("tile.DAT"));
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("tile.dat")), folder.file("TILE.dat"));
}

TEST(CaseInsensitivePath, FoldsOnlyAsciiLetters) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"tile.dat", "TILE.DAT", true},   {"SObj.tbl", "sobj.TBL", true}, {"a", "b", false},
      {"tile.dat", "tile.da", false},   {"[", "{", false},              {"@", "`", false},
      {"\xC3\x89", "\xC3\xA9", false},  {"", "", true},
  };
  // Only A-Z and a-z fold: "[" and "{", and "@" and "`", differ by 0x20 just as case pairs do but
  // are not letters, and the two-byte sequences differ only in a byte above 0x7F.
  for (const auto& c : cases) EXPECT_EQ(platform::equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " " << c.b;

  ScratchFolder folder;
  writeBytesToFile(folder.file("\xC3\x89t\xC3\xA9.dat"), {1});
  // The query's first two bytes differ from the stored name's in a byte outside A-Z, so nothing
  // matches and the path comes back unchanged.
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("\xC3\xA9T\xC3\xA9.DAT")),
            folder.file("\xC3\xA9T\xC3\xA9.DAT"));
  // Here the first two bytes are identical and only ASCII letters differ, so the stored name is
  // found.
  EXPECT_EQ(platform::resolveCaseInsensitivePath(folder.file("\xC3\x89T\xC3\xA9.DAT")),
            folder.file("\xC3\x89t\xC3\xA9.dat"));
}

}  // namespace
}  // namespace tavrin
