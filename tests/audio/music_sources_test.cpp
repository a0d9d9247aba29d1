// Where the music player finds a number's bytes: loose files in the music
// folder, the music archives (made at test time) and their playlists.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "client/audio/music_player.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/music/mp3_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<std::pair<std::string, Bytes>>;

Bytes bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

void appendU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A directory record: offset, then the name cut or NUL-padded to 13 bytes.
void appendRecord(Bytes& out, std::uint32_t offset, const std::string& name) {
  appendU32(out, offset);
  for (std::size_t i = 0; i < 13; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

// Numbers are zero-padded to at least eight digits, and a longer number keeps all its digits:
// 123456789 gives nine digits, not a cut-down eight.
TEST(MusicEntryNames, EightDigitsAndTheExtension) {
  EXPECT_EQ(musicEntryName(5, ".mp3"), "00000005.mp3");
  EXPECT_EQ(musicEntryName(10, ".lst"), "00000010.lst");
  EXPECT_EQ(musicEntryName(65535, ".lsr"), "00065535.lsr");
  EXPECT_EQ(musicEntryName(123456789, ".mp3"), "123456789.mp3");
}

// Any run of digits is a number and everything else separates numbers. The first number is the
// count. A missing track list or a count of 0 gives an empty playlist. For "007\n0010\n" the count
// is 7, so the one track, 10, is listed. An overflowing count clamps to INT_MAX, so every track
// after it is kept.
TEST(Playlists, TheFirstNumberCountsTheTracks) {
  struct Case {
    std::string text;
    std::vector<int> tracks;
  };
  const Case cases[] = {
      {"3\n10\n11\n12\n13\n", {10, 11, 12}},  // more tracks than counted: cut
      {"5\n10\n11\n", {10, 11}},              // fewer: all of them
      {"0\n10\n", {}},                        // a count of 0: no playlist
      {"3\r\n10\r\n11\r\n12", {10, 11, 12}},  // the last number ends the text
      {"3,10,11,12", {10, 11, 12}},
      {"3 10 11 12", {10, 11, 12}},
      {"tracks: 2; first 7, then 8", {7, 8}},
      {"2\n-4\n+5\n", {4, 5}},  // signs are separators
      {"", {}},
      {"no digits here", {}},
      {"4", {}},
      {"007\n0010\n", {10}},
      // Numbers too large for an int stop at INT_MAX instead of wrapping.
      {"2\n99999999999999999999\n5\n", {INT_MAX, 5}},
      {"2\n2147483647\n2147483648\n", {INT_MAX, INT_MAX}},
      {"99999999999999999999\n1\n2\n", {1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsePlaylist(bytesOf(c.text)), c.tracks) << c.text;
  }
}

// The data and music folders sit side by side in one temporary directory, matching the player's
// data/../music lookup.
class MusicSources : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(dir.path() / "music");
  }
  std::filesystem::path data() const { return dir.path() / "data"; }
  // The index is formatted with %03d, so 0 writes mus000.dat and 31 writes mus031.dat, the range
  // the player scans.
  void writeArchive(int index, const Bytes& bytes) const {
    char name[32];
    std::snprintf(name, sizeof name, "mus%03d.dat", index);
    test::legacy::writeBytesToFile((data() / name).string(), bytes);
  }
  void writeLoose(const std::string& name, const Bytes& bytes) const {
    test::legacy::writeBytesToFile((dir.path() / "music" / name).string(), bytes);
  }

  test::TempDir dir;
};

// Construction only lists the archive paths. No archive is opened or indexed until a lookup needs
// it.
TEST_F(MusicSources, ThePlayerReadsThirtyTwoArchivesBesideTheMusicFolder) {
  MusicPlayer player(data().string());
  EXPECT_EQ(player.musicDir, data().string() + "/../music");
  ASSERT_EQ(player.archives.size(), 32u);
  EXPECT_EQ(player.archives[0].path, data().string() + "/mus000.dat");
  EXPECT_EQ(player.archives[31].path, data().string() + "/mus031.dat");
  for (const MusicArchive& archive : player.archives) EXPECT_FALSE(archive.indexed);
  EXPECT_EQ(player.mixBuffer.size(), 65536u);
  EXPECT_EQ(player.volume.load(), 128);
  EXPECT_EQ(player.currentId, 0);
}

// The stored names differ in case from the lookups, so matching ignores case. Each entry's bytes
// run from its offset to the next record's offset.
TEST_F(MusicSources, EntriesAreFoundWhateverTheCaseAndRunToTheNextRecord) {
  writeArchive(0, test::makeMusicArchive({{"00000001.MP3", bytesOf("first track")},
                                          {"00000002.mp3", bytesOf("second")},
                                          {"Playlist.LST", bytesOf("2 1 2")}}));
  MusicPlayer player(data().string());
  EXPECT_EQ(player.readArchiveEntry("00000001.mp3"), bytesOf("first track"));
  EXPECT_EQ(player.readArchiveEntry("00000002.MP3"), bytesOf("second"));
  EXPECT_EQ(player.readArchiveEntry("playlist.lst"), bytesOf("2 1 2"));  // the last one runs to the end
  EXPECT_TRUE(player.readArchiveEntry("00000003.mp3").empty());
  // Only the first archive was needed for the hits; the miss read them all.
  EXPECT_TRUE(player.archives[0].indexed);
  EXPECT_TRUE(player.archives[31].indexed);
}

// Archive 0 does not exist, yet it counts as indexed, so it is not tried again. Archive 2 is past
// the hit and stays untouched.
TEST_F(MusicSources, ALookupReadsOnlyTheArchivesUpToTheOneThatHasTheEntry) {
  writeArchive(1, test::makeMusicArchive({{"00000001.mp3", bytesOf("in the second")}}));
  MusicPlayer player(data().string());
  EXPECT_EQ(player.readArchiveEntry("00000001.mp3"), bytesOf("in the second"));
  EXPECT_TRUE(player.archives[0].indexed);  // missing: tried once
  EXPECT_TRUE(player.archives[1].indexed);
  EXPECT_FALSE(player.archives[2].indexed);
}

// In archive 0, entry 2 has a size of zero. The lookup stops there rather than falling through to
// archive 1's "two", so archive 1 is never opened.
TEST_F(MusicSources, TheLowerNumberedArchiveWinsAndAnEmptyEntryEndsTheSearch) {
  writeArchive(0, test::makeMusicArchive({{"00000001.mp3", bytesOf("zero")}, {"00000002.mp3", {}},
                                          {"00000003.mp3", bytesOf("three")}}));
  writeArchive(1, test::makeMusicArchive({{"00000001.MP3", bytesOf("one")}, {"00000002.mp3", bytesOf("two")}}));
  MusicPlayer player(data().string());
  EXPECT_EQ(player.readArchiveEntry("00000001.mp3"), bytesOf("zero"));
  EXPECT_TRUE(player.readArchiveEntry("00000002.mp3").empty());
  EXPECT_FALSE(player.archives[1].indexed) << "an empty entry is not looked for further";
}

// From the cases here, the directory is a 4-byte count n followed by n - 1 records of 17 bytes
// each. A count of 3 therefore needs 4 + 2 x 17 = 38 bytes, and counts of 0 and 1 hold no records.
// A file shorter than its directory yields no entries at all.
TEST_F(MusicSources, MalformedDirectoriesGiveOnlyTheRecordsThatFit) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<std::string> names;  // what the index holds
  };
  std::vector<Case> cases;
  cases.push_back({"three bytes", {2, 0, 0}, {}});
  {
    Bytes f;
    appendU32(f, 0);
    cases.push_back({"a count of 0", f, {}});
  }
  {
    Bytes f;
    appendU32(f, 1);
    f.resize(40, 'x');
    cases.push_back({"a count of 1", f, {}});
  }
  {
    Bytes f;
    // The file is resized to 36 bytes, two short of the 38 the directory needs, so even the
    // complete first record is dropped.
    appendU32(f, 3);  // two records, 38 bytes of directory: only one is there
    appendRecord(f, 21, "a.mp3");
    f.resize(36, 'x');
    cases.push_back({"more records than the file holds", f, {}});
  }
  {
    // 4 + 17 x (n - 1) is 5 when computed in 32 bits: the check must not
    // wrap and let a small file claim four billion records.
    Bytes f;
    appendU32(f, 0xF0F0F0F2u);
    appendRecord(f, 21, "a.mp3");
    f.resize(64, 'x');
    cases.push_back({"a count whose directory size wraps in 32 bits", f, {}});
  }
  {
    Bytes f;
    // A count of 5 gives four records and a directory of 4 + 4 x 17 = 72 bytes in a 90-byte file.
    // back.mp3 spans 70 to 80, and last.mp3 spans 80 to 90.
    appendU32(f, 5);
    appendRecord(f, 72, "ok.mp3");        // ends past the file: kept, unreadable
    appendRecord(f, 5000, "beyond.mp3");  // starts past the end: skipped
    appendRecord(f, 70, "back.mp3");
    appendRecord(f, 80, "last.mp3");      // runs to the end of the file
    f.resize(90, 'x');
    cases.push_back({"offsets past the end", f, {"ok.mp3", "back.mp3", "last.mp3"}});
  }
  {
    Bytes f;
    appendU32(f, 3);
    // Its size would be 50 - 60, which is negative, so the record is dropped. up.mp3 runs from 50
    // to the end of the file at 70.
    appendRecord(f, 60, "down.mp3");  // its end (the next offset) lies before it
    appendRecord(f, 50, "up.mp3");
    f.resize(70, 'x');
    cases.push_back({"an entry that ends before it starts", f, {"up.mp3"}});
  }
  {
    Bytes f;
    appendU32(f, 3);
    // Only the first 13 bytes, "ABCDEFGHIJKLM", are read. In lower case this equals the next name,
    // and the later record wins, so the index keys are lower-cased.
    appendRecord(f, 38, "ABCDEFGHIJKLMNOP");  // 13 bytes, no NUL
    appendRecord(f, 40, "abcdefghijklm");
    f.resize(42, 'x');
    cases.push_back({"names filling all 13 bytes, the same twice", f, {"abcdefghijklm"}});
  }
  // Every case overwrites the same file and indexes it into a fresh archive. Even a malformed
  // directory still marks the archive as indexed.
  for (const Case& c : cases) {
    const std::string path = (dir.path() / "case.dat").string();
    test::legacy::writeBytesToFile(path, c.file);
    MusicArchive archive;
    archive.path = path;
    MusicPlayer::indexArchive(archive);
    EXPECT_TRUE(archive.indexed) << c.what;
    std::vector<std::string> names;
    for (const auto& [name, entry] : archive.entries) names.push_back(name);
    // Both lists are sorted, so the check does not depend on the order in which the index hands
    // back its entries.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << c.what;
  }
}

TEST_F(MusicSources, ADuplicateNameKeepsTheLaterRecordAndSizesComeFromTheNextOffset) {
  Bytes f;
  // A count of 4 gives three records and a 55-byte directory. twice.mp3 at 55 is replaced by
  // TWICE.mp3 at 57, whose size is 60 - 57 = 3. end.mp3 runs from 60 to the end of the 64-byte
  // file, a size of 4.
  appendU32(f, 4);
  appendRecord(f, 55, "twice.mp3");
  appendRecord(f, 57, "TWICE.mp3");
  appendRecord(f, 60, "end.mp3");
  f.resize(64, 'x');
  const std::string path = (dir.path() / "dup.dat").string();
  test::legacy::writeBytesToFile(path, f);
  MusicArchive archive;
  archive.path = path;
  MusicPlayer::indexArchive(archive);
  ASSERT_EQ(archive.entries.size(), 2u);
  EXPECT_EQ(archive.entries.at("twice.mp3").offset, 57u);
  EXPECT_EQ(archive.entries.at("twice.mp3").size, 3u);
  EXPECT_EQ(archive.entries.at("end.mp3").size, 4u);
}

// The entry is found in archive 0 but cannot be read there, and the result is empty. Archive 1's
// "later" is not used, so a found entry ends the search even when it reads as nothing.
TEST_F(MusicSources, AnEntryRunningPastTheEndOfItsFileReadsAsNothing) {
  Bytes f;
  appendU32(f, 3);
  appendRecord(f, 38, "00000001.mp3");
  appendRecord(f, 0xFFFFFF00u, "00000002.mp3");  // makes the first entry ~4 GB long
  f.resize(50, 'x');
  writeArchive(0, f);
  writeArchive(1, test::makeMusicArchive({{"00000001.mp3", bytesOf("later")}}));
  MusicPlayer player(data().string());
  EXPECT_TRUE(player.readArchiveEntry("00000001.mp3").empty());
}

// Playlists are looked up only in the archives and only under the given extension. The loose
// 13.lst is ignored, 11 exists only as .lsr, and 12's count of 0 gives an empty list.
TEST_F(MusicSources, PlaylistsComeFromTheArchivesOnly) {
  writeArchive(0, test::makeMusicArchive({{"00000010.lst", test::makePlaylist({1, 2, 3})},
                                          {"00000011.lsr", bytesOf("2\n5\n6\n7\n")},
                                          {"00000012.lst", bytesOf("0\n5\n")}}));
  writeLoose("00000013.lst", test::makePlaylist({1}));
  MusicPlayer player(data().string());
  EXPECT_EQ(player.loadPlaylist(10, ".lst"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(player.loadPlaylist(11, ".lsr"), (std::vector<int>{5, 6}));
  EXPECT_TRUE(player.loadPlaylist(11, ".lst").empty());
  EXPECT_TRUE(player.loadPlaylist(12, ".lst").empty());
  EXPECT_TRUE(player.loadPlaylist(13, ".lst").empty());
}

TEST_F(MusicSources, ALooseFileIsPreferredAndAnEmptyOneFallsBackToTheArchive) {
  // Told apart by their channel counts: loose files stereo, archived mono.
  const Bytes stereo = test::encodeMp3(test::toneSamples(440, 0.2, 22050, 2), 22050, 2);
  const Bytes mono = test::encodeMp3(test::toneSamples(330, 0.2, 22050, 1), 22050, 1);
  writeArchive(0, test::makeMusicArchive({{"00000001.mp3", mono}, {"00000002.mp3", mono}, {"00000003.mp3", mono}}));
  writeLoose("00000001.mp3", stereo);
  writeLoose("00000002.mp3", {});
  writeLoose("00000004.mp3", stereo);
  MusicPlayer player(data().string());
  struct Case {
    int number;
    int channels;  // 0: nothing opens
  };
  // Each case shows one source rule. For 1, the loose file wins over the archive. For 2, an empty
  // loose file falls back to the archive. For 3, there is no loose file, so the archive is used.
  // For 4, the track is loose only. For 5, the track is found nowhere, so no stream opens.
  for (const Case c : {Case{1, 2}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{5, 0}}) {
    const std::unique_ptr<Mp3Stream> stream = player.openTrackStream(c.number);
    if (c.channels == 0) {
      EXPECT_EQ(stream, nullptr) << c.number;
    } else {
      ASSERT_NE(stream, nullptr) << c.number;
      EXPECT_EQ(stream->channels, c.channels) << c.number;
    }
  }
}

}  // namespace
}  // namespace tavrin
