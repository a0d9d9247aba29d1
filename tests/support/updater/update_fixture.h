// Update server folders and installations for the updater tests.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

struct ListedFile {
  std::string path;     // list path
  std::string content;  // what the server holds
};

// The update list naming `files` with their sizes and digests.
std::string manifestFor(const std::vector<ListedFile>& files);

// Writes the files under root/downloads/ and the list as
// root/downloads/manifest.txt (skipping files whose content is to be
// missing on the server when listed in `notServed`).
void publishUpdate(const std::filesystem::path& root, const std::vector<ListedFile>& files,
                   const std::vector<std::string>& notServed = {});

// Lower-case hex SHA-256 of bytes.
std::string sha256Of(const std::string& bytes);

// Permission bits (0777 part) of a file.
unsigned permissionBits(const std::filesystem::path& path);

}  // namespace tavrin::test
