/*
 * Tests the path helpers, environment and child-process calls, and the mapping of Windows font
 * names to installed fonts, each against the real system or a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/system_fonts.h"
#include "tests/support/temp_dir.h"

namespace tavrin::platform {
namespace {

TEST(Paths, DirectoryOfAndJoin) {
  // directoryOf drops the last component: a name at the root keeps "/", and a bare name or empty
  // text gives ".". joinPath adds a separator only when the first part does not already end in
  // one.
  EXPECT_EQ(directoryOf("/opt/tavrin/Tavrin Kelmo"), "/opt/tavrin");
  EXPECT_EQ(directoryOf("/Patcher"), "/");
  EXPECT_EQ(directoryOf("Patcher"), ".");
  EXPECT_EQ(directoryOf(""), ".");
  EXPECT_EQ(joinPath("/a", "b"), "/a/b");
  EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(joinPath(".", "Patcher"), "./Patcher");
}

TEST(Paths, ExecutableDirectoryIsThisTestsFolder) {
  // canonical resolves the /proc/self/exe link, so the expected folder is the real one the test
  // binary runs from.
  const auto self = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(executableDirectory(), self.parent_path().string());
}

TEST(Paths, RegularFilesOnly) {
  test::TempDir dir;
  test::writeFileBytes(dir / "file", "x");
  std::filesystem::create_directory(dir / "folder");
  EXPECT_TRUE(isRegularFile((dir / "file").string()));
  EXPECT_FALSE(isRegularFile((dir / "folder").string()));
  EXPECT_FALSE(isRegularFile((dir / "missing").string()));
}

TEST(Process, EnvironmentAndExitStatus) {
  unsetEnv("TAVRIN_TEST_VAR");
  EXPECT_FALSE(getEnv("TAVRIN_TEST_VAR").has_value());
  setEnv("TAVRIN_TEST_VAR", "");
  EXPECT_TRUE(hasEnv("TAVRIN_TEST_VAR"));
  EXPECT_EQ(getEnv("TAVRIN_TEST_VAR").value(), "");
  unsetEnv("TAVRIN_TEST_VAR");

  // Arguments reach the child as they are: no shell splits or expands them.
  test::TempDir dir;
  // With -c, the "sh" after the script becomes $0 and the next two arguments $1 and $2. The script
  // exits 0 only if $1 arrives unchanged, space, semicolon and $HOME included, and the working
  // directory is dir. pwd -P resolves links, so dir is made canonical to match.
  const long pid = startProcess("/bin/sh", {"sh", "-c", "test \"$1\" = 'a b;$HOME' && test \"$(pwd -P)\" = \"$2\"",
                                            "sh", "a b;$HOME", std::filesystem::canonical(dir.path()).string()},
                                dir.str());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitProcess(pid), 0);
  // A program that does not exist gives -1 instead of a pid.
  EXPECT_EQ(startProcess((dir / "missing").string(), {"missing"}, dir.str()), -1);
}

TEST(SystemFonts, ListedWindowsFontsMapToInstalledStandIns) {
  const auto endsWith = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(endsWith(systemFontPath("segoeui.ttf"), "/DejaVuSans.ttf"));
  EXPECT_TRUE(endsWith(systemFontPath("C:\\Windows\\Fonts\\ARIAL.TTF"), "/DejaVuSans.ttf"));
  EXPECT_TRUE(endsWith(systemFontPath("consola.ttf"), "/DejaVuSansMono.ttf"));
  EXPECT_TRUE(endsWith(systemFontPath("cour.ttf"), "/DejaVuSansMono.ttf"));
  EXPECT_EQ(systemFontPath("wingdings.ttf"), "");
  EXPECT_TRUE(isRegularFile(systemFontPath("segoeui.ttf")));
}

}  // namespace
}  // namespace tavrin::platform
