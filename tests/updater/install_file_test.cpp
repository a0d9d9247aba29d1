/*
 * Checks installFile, which writes the given bytes to a name with ".part" added to the final path,
 * checks them against the request's size and SHA-256, and moves them into place. requestFor builds
 * a request whose target and final path are the same file and whose size and digest describe the
 * content, so a test changes one field to force a mismatch. Cases cover a large write, a stale or
 * linked temporary file, refused bytes, and staging a copy under another final name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "tests/support/temp_dir.h"
#include "tests/support/updater/update_fixture.h"
#include "updater/install_file.h"

namespace tavrin::updater {
namespace {

namespace fs = std::filesystem;

InstallRequest requestFor(const fs::path& target, const std::string& content) {
  InstallRequest r;
  r.target = target.string();
  r.finalPath = target.string();
  r.size = content.size();
  r.sha256 = test::sha256Of(content);
  return r;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(InstallFile, LargeFileIsWrittenInPiecesAndMovedIntoPlace) {
  test::TempDir dir;
  // Three MiB plus 17 bytes, so the write spans several pieces and ends on a partial one; the
  // fixed seed keeps the varied bytes the same on every run.
  std::string content(3 * 1048576 + 17, '\0');
  std::mt19937 rng(3);
  for (auto& c : content) c = static_cast<char>(rng());
  test::writeFileBytes(dir / "big.dat", "old");
  ::chmod((dir / "big.dat").c_str(), 0604);

  EXPECT_EQ(installFile(requestFor(dir / "big.dat", content), bytesOf(content)), InstallResult::Installed);
  EXPECT_EQ(test::readFileBytes(dir / "big.dat"), content);
  EXPECT_EQ(test::permissionBits(dir / "big.dat"), 0604u);
  EXPECT_FALSE(fs::exists(dir / "big.dat.part"));
}

TEST(InstallFile, LeftOverTemporaryFileIsReplaced) {
  test::TempDir dir;
  // The stale file is longer than the new content, so it must be replaced, not overwritten in
  // place.
  test::writeFileBytes(dir / "a.txt.part", "half of an earlier try and more");
  ::chmod((dir / "a.txt.part").c_str(), 0600);
  EXPECT_EQ(installFile(requestFor(dir / "a.txt", "abc"), bytesOf("abc")), InstallResult::Installed);
  EXPECT_EQ(test::readFileBytes(dir / "a.txt"), "abc");
  EXPECT_FALSE(fs::exists(dir / "a.txt.part"));
}

TEST(InstallFile, TemporaryNameIsNeverFollowedThroughALink) {
  test::TempDir dir;
  test::writeFileBytes(dir / "victim", "keep me");
  // Writing through this link would overwrite the victim file.
  fs::create_symlink(dir / "victim", dir / "a.txt.part");
  EXPECT_EQ(installFile(requestFor(dir / "a.txt", "abc"), bytesOf("abc")), InstallResult::Installed);
  EXPECT_EQ(test::readFileBytes(dir / "victim"), "keep me");
  EXPECT_EQ(test::readFileBytes(dir / "a.txt"), "abc");
}

// Bytes that differ from what the caller vouched for never reach the target.
TEST(InstallFile, WrittenFileIsCheckedBeforeTheMove) {
  test::TempDir dir;
  test::writeFileBytes(dir / "a.txt", "old");
  InstallRequest r = requestFor(dir / "a.txt", "abc");
  // Same size but a different digest fails; the right bytes with a wrong size of 4 fail too, and
  // neither touches the target or leaves a temporary file.
  EXPECT_EQ(installFile(r, bytesOf("abd")), InstallResult::WriteFailed);
  r.size = 4;
  EXPECT_EQ(installFile(r, bytesOf("abc")), InstallResult::WriteFailed);
  EXPECT_EQ(test::readFileBytes(dir / "a.txt"), "old");
  EXPECT_FALSE(fs::exists(dir / "a.txt.part"));
}

TEST(InstallFile, WaitingCopyTakesTheTargetsPermissions) {
  test::TempDir dir;
  test::writeFileBytes(dir / "Patcher", "v1");
  ::chmod((dir / "Patcher").c_str(), 0755);
  InstallRequest r = requestFor(dir / "Patcher", "v2");
  // finalPath differs from target: the copy is staged as Patcher.new, Patcher stays, and the new
  // file takes Patcher's 0755 mode.
  r.finalPath = (dir / "Patcher.new").string();
  EXPECT_EQ(installFile(r, bytesOf("v2")), InstallResult::Installed);
  EXPECT_EQ(test::readFileBytes(dir / "Patcher"), "v1");
  EXPECT_EQ(test::readFileBytes(dir / "Patcher.new"), "v2");
  EXPECT_EQ(test::permissionBits(dir / "Patcher.new"), 0755u);
  EXPECT_FALSE(fs::exists(dir / "Patcher.new.part"));
}

}  // namespace
}  // namespace tavrin::updater
