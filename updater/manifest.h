// The update list: one text file naming every file of the installation with
// its size and SHA-256 digest, checked line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::updater {

struct ManifestEntry {
  std::string path;    // relative, '/'-separated, accepted by jalurAman
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex characters
};

struct Manifest {
  std::int32_t version = 0;
  std::vector<ManifestEntry> entries;
  bool ok = false;
  std::string error;  // empty when ok
};

// Parses the list's bytes. Never throws; the first fault ends the parse and
// is reported through ok/error.
Manifest parseManifest(std::string_view text);

// True when a list path stays inside the game folder and avoids names the
// file systems treat specially or the updater uses for its own files.
bool jalurAman(std::string_view path);

// True when one path component names a device ("CON", "com1.txt", ...).
bool isReservedDeviceName(std::string_view component);

}  // namespace tavrin::updater
