/*
 * Builds update server folders for the updater tests. The update list has a version line, a
 * comment line and one "file|path|size|sha256" line per file. publishUpdate writes each file's
 * content under downloads/ and puts the list beside it.
 */
#include "tests/support/updater/update_fixture.h"

#include <algorithm>

#include "platform/file_replace.h"
#include "tests/support/temp_dir.h"
#include "updater/sha256.h"

namespace tavrin::test {

std::string sha256Of(const std::string& bytes) { return updater::sha256Hex(bytes.data(), bytes.size()); }

std::string manifestFor(const std::vector<ListedFile>& files) {
  std::string text = "version|1\n# test update\n";
  for (const auto& f : files) {
    text += "file|" + f.path + "|" + std::to_string(f.content.size()) + "|" + sha256Of(f.content) + "\n";
  }
  return text;
}

void publishUpdate(const std::filesystem::path& root, const std::vector<ListedFile>& files,
                   const std::vector<std::string>& notServed) {
  const auto downloads = root / "downloads";
  std::filesystem::create_directories(downloads);
  for (const auto& f : files) {
    // A skipped file still appears in the list with its size and digest; only its content is
    // missing from the folder.
    if (std::find(notServed.begin(), notServed.end(), f.path) != notServed.end()) continue;
    writeFileBytes(downloads / f.path, f.content);
  }
  writeFileBytes(downloads / "manifest.txt", manifestFor(files));
}

unsigned permissionBits(const std::filesystem::path& path) {
  // Keeps only the owner, group and other permission bits of the platform's file facts.
  return platform::fileFacts(path.string()).permissions & 0777u;
}

}  // namespace tavrin::test
