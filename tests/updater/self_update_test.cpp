/*
 * Checks swapInNewCopy, which looks for Patcher.new in the given directory and, if present, moves
 * the running program's file to Patcher.old and the new copy into its place. The result is
 * NoNewCopy, Swapped or Failed, and every failure tested leaves both the program file and the
 * waiting copy as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "updater/self_update.h"

namespace tavrin::updater {
namespace {

namespace fs = std::filesystem;

TEST(SelfUpdate, NothingWaiting) {
  test::TempDir dir;
  test::writeFileBytes(dir / "Patcher", "v1");
  // With no Patcher.new nothing is renamed and no Patcher.old appears.
  EXPECT_EQ(swapInNewCopy(dir.str(), (dir / "Patcher").string()), SwapResult::NoNewCopy);
  EXPECT_EQ(test::readFileBytes(dir / "Patcher"), "v1");
  EXPECT_FALSE(fs::exists(dir / "Patcher.old"));
}

TEST(SelfUpdate, NewCopyTakesTheRunningFilesPlace) {
  test::TempDir dir;
  test::writeFileBytes(dir / "Patcher", "v2");
  // An existing Patcher.old is overwritten by the outgoing program.
  test::writeFileBytes(dir / "Patcher.old", "v0");
  test::writeFileBytes(dir / "Patcher.new", "v3");
  EXPECT_EQ(swapInNewCopy(dir.str(), (dir / "Patcher").string()), SwapResult::Swapped);
  EXPECT_EQ(test::readFileBytes(dir / "Patcher"), "v3");
  EXPECT_EQ(test::readFileBytes(dir / "Patcher.old"), "v2");
  EXPECT_FALSE(fs::exists(dir / "Patcher.new"));
}

TEST(SelfUpdate, UpdaterRunningUnderAnotherName) {
  test::TempDir dir;
  test::writeFileBytes(dir / "Updater copy", "v1");
  test::writeFileBytes(dir / "Patcher.new", "v2");
  // The waiting copy is still named Patcher.new and the backup Patcher.old, whatever the running
  // file is called.
  EXPECT_EQ(swapInNewCopy(dir.str(), (dir / "Updater copy").string()), SwapResult::Swapped);
  EXPECT_EQ(test::readFileBytes(dir / "Updater copy"), "v2");
  EXPECT_EQ(test::readFileBytes(dir / "Patcher.old"), "v1");
}

TEST(SelfUpdate, UnusableNewCopyOrOwnFileChangesNothing) {
  test::TempDir dir;
  test::writeFileBytes(dir / "Patcher", "v1");
  // A directory in place of the new copy gives Failed, and nothing moves.
  fs::create_directories(dir / "Patcher.new" / "x");  // not a program file
  EXPECT_EQ(swapInNewCopy(dir.str(), (dir / "Patcher").string()), SwapResult::Failed);
  EXPECT_EQ(test::readFileBytes(dir / "Patcher"), "v1");
  EXPECT_TRUE(fs::is_directory(dir / "Patcher.new"));
  EXPECT_FALSE(fs::exists(dir / "Patcher.old"));

  fs::remove_all(dir / "Patcher.new");
  test::writeFileBytes(dir / "Patcher.new", "v2");
  // When the running file does not exist the swap fails and Patcher.new is left untouched.
  EXPECT_EQ(swapInNewCopy(dir.str(), (dir / "missing").string()), SwapResult::Failed);
  EXPECT_EQ(test::readFileBytes(dir / "Patcher"), "v1");
  EXPECT_EQ(test::readFileBytes(dir / "Patcher.new"), "v2") << "kept for the next start";
}

}  // namespace
}  // namespace tavrin::updater
