/*
 * Tests DatArchive over .dat files built by the test writers, in both load modes. It checks that
 * each entry is served as a view of its bytes, that the process-wide mapped and heap byte counters
 * track live archives, and which errors come from empty, missing, directory and corrupt files. The
 * single-mode tests pin down the table's edge cases: a bare count of one, duplicate names, the
 * last entry running to the end of the file, an entry whose offset is the end of the file,
 * exact-case entry names and a path differing in case.
 */
#include "client/assets/dat_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/expect_throw.h"

namespace tavrin {
namespace {

using test::DatFileEntry;
using test::throwsWithMessage;
using test::legacy::ScratchFolder;

// Copies the span into a vector so that EXPECT_EQ compares contents rather than pointers.
std::vector<std::uint8_t> bytesOf(ByteSpan span) { return {span.data, span.data + span.size}; }

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// Holds an empty entry, a 13-character name and a last entry that runs to the end of the file, so
// every mode test meets these cases.
std::vector<DatFileEntry> sampleEntries() {
  return {{"tile.pal", text("palette bytes")}, {"tile0.epf", text("sprite")}, {"empty.tbl", {}},
          {"ABCDEFGHIJKLM", text("thirteen")}, {"last.bin", text("to the end of the file")}};
}

// Each TEST_P runs once for each instantiated DatLoadMode, MapOrRead and ReadWhole.
class DatArchiveModes : public ::testing::TestWithParam<DatLoadMode> {
 protected:
  ScratchFolder folder;
};

TEST_P(DatArchiveModes, ServesEveryEntryAsAViewOfItsBytes) {
  const std::string path = folder.file("sample.dat");
  test::writeDatArchiveFile(path, sampleEntries());
  const auto fileSize = std::filesystem::file_size(path);

  const DatArchive archive(path, GetParam());
  for (const DatFileEntry& e : sampleEntries()) {
    ASSERT_TRUE(archive.contains(e.name)) << e.name;
    EXPECT_EQ(bytesOf(archive.entry(e.name)), e.data) << e.name;
  }
  EXPECT_EQ(archive.entry("tile0.epf").data, archive.entry("tile0.epf").data);  // a view, not a copy

  // The test does not fix the order of names(), so it sorts first. In ASCII, capitals sort before
  // lowercase, which puts "ABCDEFGHIJKLM" first.
  std::vector<std::string> names = archive.names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ABCDEFGHIJKLM", "empty.tbl", "last.bin", "tile.pal", "tile0.epf"}));

  // MapOrRead must map exactly the file's size and use no heap. ReadWhole must map nothing, and
  // its heap use may exceed the file size but not fall below it.
  if (GetParam() == DatLoadMode::MapOrRead) {
    EXPECT_EQ(archive.mappedBytes(), fileSize);
    EXPECT_EQ(archive.heapBytes(), 0u);
  } else {
    EXPECT_EQ(archive.mappedBytes(), 0u);
    EXPECT_GE(archive.heapBytes(), fileSize);
  }
}

TEST_P(DatArchiveModes, ProcessCountersFollowLiveArchives) {
  const std::string path = folder.file("counted.dat");
  test::writeDatArchiveFile(path, sampleEntries());
  // The counters are process-wide, so the test measures the change from their earlier values. Two
  // archives of one file must add twice one archive's bytes, and leaving the scope must restore
  // the earlier values.
  const std::int64_t mappedBefore = datArchiveMappedBytes.load();
  const std::int64_t heapBefore = datArchiveHeapBytes.load();
  {
    const DatArchive first(path, GetParam());
    const DatArchive second(path, GetParam());
    EXPECT_EQ(datArchiveMappedBytes.load() - mappedBefore, static_cast<std::int64_t>(2 * first.mappedBytes()));
    EXPECT_EQ(datArchiveHeapBytes.load() - heapBefore, static_cast<std::int64_t>(2 * first.heapBytes()));
  }
  EXPECT_EQ(datArchiveMappedBytes.load(), mappedBefore);
  EXPECT_EQ(datArchiveHeapBytes.load(), heapBefore);

  // A failed open changes neither counter.
  std::vector<std::uint8_t> broken = test::makeDatArchive(sampleEntries());
  // Overwrites a word of the second table record with a value far beyond the file's size, so the
  // open throws. The counters must then still read as before, so nothing stays counted for a
  // failed open.
  test::legacy::putU32LE(broken, test::datRecordOffset(1), 0xFFFFFF00u);
  test::legacy::writeBytesToFile(path, broken);
  EXPECT_THROW(DatArchive(path, GetParam()), std::runtime_error);
  EXPECT_EQ(datArchiveMappedBytes.load(), mappedBefore);
  EXPECT_EQ(datArchiveHeapBytes.load(), heapBefore);
}

TEST_P(DatArchiveModes, EmptyFileIsTooSmall) {
  const std::string path = folder.file("empty.dat");
  test::legacy::writeBytesToFile(path, {});
  // The message must match exactly, including the quoted path.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { DatArchive a(path, GetParam()); },
                                                    "DatArchive: '" + path + "' is too small to be a valid .dat file"));
}

TEST_P(DatArchiveModes, MissingFileAndFolderFailToOpen) {
  const std::string missing = folder.file("nothing-here.dat");
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { DatArchive a(missing, GetParam()); },
                                                    "DatArchive: failed to open '" + missing + "'"));
  // A directory carrying a .dat name must fail with the same message as a missing file.
  std::filesystem::create_directory(folder.file("folder.dat"));
  const std::string dir = folder.file("folder.dat");
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { DatArchive a(dir, GetParam()); },
                                                    "DatArchive: failed to open '" + dir + "'"));
}

INSTANTIATE_TEST_SUITE_P(Mapped, DatArchiveModes, ::testing::Values(DatLoadMode::MapOrRead));
INSTANTIATE_TEST_SUITE_P(ReadWhole, DatArchiveModes, ::testing::Values(DatLoadMode::ReadWhole));

TEST(DatArchive, CountOfOneIsAnEmptyArchiveOfFourBytes) {
  ScratchFolder folder;
  const std::string path = folder.file("one.dat");
  // Four bytes holding only a little-endian count of 1 give an archive with no names, and even the
  // empty name is not found.
  test::legacy::writeBytesToFile(path, {1, 0, 0, 0});
  const DatArchive archive(path);
  EXPECT_TRUE(archive.names().empty());
  EXPECT_FALSE(archive.contains(""));
}

TEST(DatArchive, LaterRecordOfTheSameNameWins) {
  ScratchFolder folder;
  const std::string path = folder.file("dup.dat");
  // Three records but only two distinct names: the third record replaces the first, and names()
  // lists "same.bin" once.
  test::writeDatArchiveFile(path, {{"same.bin", text("first")}, {"other", text("x")}, {"same.bin", text("second")}});
  const DatArchive archive(path);
  EXPECT_EQ(bytesOf(archive.entry("same.bin")), text("second"));
  EXPECT_EQ(archive.names().size(), 2u);
}

TEST(DatArchive, LastEntryRunsToEndOfFileWhateverTheClosingRecordSays) {
  ScratchFolder folder;
  const std::string path = folder.file("tail.dat");
  auto bytes = test::makeDatArchive({{"a", text("aa")}, {"b", text("bbbb")}});
  // The byte appended after the data ends up in "b", giving "bbbb!", so the last entry's end comes
  // from the file size and not from the table.
  test::legacy::putU32LE(bytes, test::datRecordOffset(2), 1);  // closing record: never read
  bytes.push_back('!');
  test::legacy::writeBytesToFile(path, bytes);
  const DatArchive archive(path);
  EXPECT_EQ(bytesOf(archive.entry("b")), text("bbbb!"));

  // Without the closing record at all.
  test::writeDatArchiveFile(path, {{"a", text("aa")}, {"b", text("bbbb")}}, {.endRecord = false});
  const DatArchive shortTable(path);
  EXPECT_EQ(bytesOf(shortTable.entry("a")), text("aa"));
  EXPECT_EQ(bytesOf(shortTable.entry("b")), text("bbbb"));
}

TEST(DatArchive, OffsetAtEndOfFileIsAnEmptyEntry) {
  ScratchFolder folder;
  const std::string path = folder.file("end.dat");
  // "z" is empty and last, so its offset equals the file size. Looking it up must give a zero-size
  // entry rather than an error.
  auto bytes = test::makeDatArchive({{"a", text("abc")}, {"z", {}}});
  test::legacy::writeBytesToFile(path, bytes);
  const DatArchive archive(path);
  EXPECT_EQ(archive.entry("z").size, 0u);
  EXPECT_EQ(bytesOf(archive.entry("a")), text("abc"));
}

TEST(DatArchive, EntryNamesAreExactCase) {
  ScratchFolder folder;
  const std::string path = folder.file("case.dat");
  test::writeDatArchiveFile(path, {{"tile.pal", text("p")}});
  const DatArchive archive(path);
  EXPECT_TRUE(archive.contains("tile.pal"));
  EXPECT_FALSE(archive.contains("TILE.PAL"));
  // entry() on an unknown name throws with a message naming it as asked.
  EXPECT_TRUE(throwsWithMessage<std::runtime_error>([&] { archive.entry("TILE.PAL"); },
                                                    "DatArchive: entry 'TILE.PAL' not found"));
}

TEST(DatArchive, OpensAFileWhoseNameDiffersInCase) {
  ScratchFolder folder;
  std::filesystem::create_directories(folder.file("Assets/DATA"));
  test::writeDatArchiveFile(folder.file("Assets/DATA/TILE.DAT"), {{"tile.pal", text("p")}});
  // Every part of this path differs in case from the one written, yet the open must find the file.
  const DatArchive archive(folder.file("assets/data/tile.dat"));
  EXPECT_EQ(bytesOf(archive.entry("tile.pal")), text("p"));
}

}  // namespace
}  // namespace tavrin
