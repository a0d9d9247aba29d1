// The update list the Patcher downloads from the update server: parsed as
// the update step does, and every accepted entry used as the update step
// uses it (its path resolved in the game folder and checked there, its
// request path encoded, its status line written). An accepted list written
// out again in the plain form must parse to the same entries.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/file_replace.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/updater/update_fixture.h"
#include "updater/game_paths.h"
#include "updater/https_fetch.h"
#include "updater/manifest.h"
#include "updater/sha256.h"

namespace tavrin::fuzz {

namespace {

// Accepted digests must be all lower-case hex; the seed with 64 'A' characters feeds upper-case
// input.
bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The characters allowed in an encoded request path: the URL unreserved set plus '/' and '%'.
// Slashes stay, and anything else, such as the space in "Step 1.ogg", may appear only as a percent
// escape.
bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/' || c == '%';
}

// The checks of the update step: the file under the game folder, its size
// and, when the size matches, its digest.
bool needsDownload(const std::string& localPath, const updater::ManifestEntry& entry) {
  // A missing, non-regular or wrongly sized file needs a download without being hashed. The digest
  // is read only when the size matches, and a failed read also counts as needing the download.
  const platform::FileFacts facts = platform::fileFacts(localPath);
  if (!facts.exists || !facts.isRegular || facts.size != entry.size) return true;
  std::string digest;
  if (!updater::sha256File(localPath, digest)) return true;
  return !updater::constantTimeEquals(digest, entry.sha256);
}

void useEntries(const updater::Manifest& manifest) {
  // The game folder: an empty folder of its own inside the scratch folder.
  static const std::string folder = [] {
    const std::string path = fuzzScratchFolder() + "/game";
    std::filesystem::create_directories(path);
    return path;
  }();
  const std::filesystem::path root = std::filesystem::path(folder).lexically_normal();

  // Collects the accepted paths so that a second entry with the same path fails the insert.
  std::set<std::string> paths;
  std::uint64_t sum = 0;
  // The plain list always starts with version 1, the only version an accepted list may have.
  std::string plain = "version|1\n";
  for (const updater::ManifestEntry& entry : manifest.entries) {
    // Every path the parser accepted must also pass updater::jalurAman.
    fuzzCheck(updater::jalurAman(entry.path), "an accepted path fails the path check");
    fuzzCheck(paths.insert(entry.path).second, "an accepted list names a path twice");
    fuzzCheck(entry.sha256.size() == 64, "an accepted digest is not 64 characters");
    for (const char c : entry.sha256) fuzzCheck(isLowerHex(c), "an accepted digest is not lower-case hex");

    const std::string local = updater::toGamePath(folder, entry.path);
    const std::filesystem::path normal = std::filesystem::path(local).lexically_normal();
    // The normalised game folder's components must be a prefix of the normalised local path, and
    // the two must differ. For example, "../outside" normalises to a sibling of game, so the
    // mismatch stops inside root and the check fails.
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), normal.begin(), normal.end());
    fuzzCheck(rootEnd == root.end() && normal != root, "an accepted path leaves the game folder");
    sum += needsDownload(local, entry) ? 1 : 0;

    const std::string request = "/downloads/" + updater::urlEncode(entry.path);
    for (const char c : request) fuzzCheck(isUnreserved(c), "an encoded request path holds a raw byte");
    // snprintf cuts a long path to fit the 256-byte buffer, so the status line never overflows;
    // its cut length feeds the sum.
    char line[256];
    std::snprintf(line, sizeof line, "Downloading %zu of %zu: %s", std::size_t{1}, manifest.entries.size(),
                  entry.path.c_str());
    sum += std::string_view(line).size() + entry.size;

    // Writes each entry back as file|path|size|digest, the plain form that parseManifest must read
    // back unchanged.
    plain += "file|" + entry.path + "|" + std::to_string(entry.size) + "|" + entry.sha256 + "\n";
  }
  fuzzConsume(sum);

  // Parsing the plain form must give the same version and the same entries, in the same order.
  const updater::Manifest again = updater::parseManifest(plain);
  fuzzCheck(again.ok, "an accepted list written out plainly is refused");
  fuzzCheck(again.version == manifest.version, "the plain list has another version");
  fuzzCheck(again.entries.size() == manifest.entries.size(), "the plain list has another entry count");
  for (std::size_t i = 0; i < again.entries.size(); ++i) {
    fuzzCheck(again.entries[i].path == manifest.entries[i].path && again.entries[i].size == manifest.entries[i].size &&
                  again.entries[i].sha256 == manifest.entries[i].sha256,
              "the plain list has another entry");
  }
}

}  // namespace

int fuzzUpdateManifest(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const updater::Manifest manifest = updater::parseManifest(text);
  // A refused list must carry an error text, and an accepted one must carry none.
  if (!manifest.ok) {
    fuzzCheck(!manifest.error.empty(), "a refused list has no error text");
    return 0;
  }
  fuzzCheck(manifest.error.empty(), "an accepted list has an error text");
  fuzzCheck(manifest.version == 1, "an accepted list has another version than 1");
  useEntries(manifest);
  return 0;
}

FuzzSeeds updateManifestSeeds() {
  const auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
  // The listed files include a name with a space and an empty file, so one entry has size zero.
  const std::vector<test::ListedFile> files{{"Tavrin", "program bytes"},
                                            {"assets/data/tile.dat", std::string(300, 'x')},
                                            {"assets/sound/Step 1.ogg", ""},
                                            {"maps/readme.txt", "line one\nline two\n"}};
  std::string windows = test::manifestFor({files[1], files[2]});
  // Inserts '\r' before every '\n'; stepping two past the match skips the '\r' and '\n' just
  // handled. For "a\nb\n" the newlines are found at 1 and then at 4, giving "a\r\nb\r\n".
  for (std::size_t at = 0; (at = windows.find('\n', at)) != std::string::npos; at += 2) windows.insert(at, "\r");
  // Seeds: the full list, an empty one, CRLF line ends, padding with a comment, a tab and an
  // upper-case digest, a path climbing out of the folder, and version 2.
  return {
      bytes(test::manifestFor(files)),
      bytes(test::manifestFor({})),
      bytes(windows),
      bytes("  version|1   # the list\n\n\tfile|a/b|0|" + std::string(64, 'A') + "  \n"),
      bytes("version|1\nfile|../outside|1|" + std::string(64, '0') + "\n"),
      bytes("version|2\n"),
  };
}

}  // namespace tavrin::fuzz
