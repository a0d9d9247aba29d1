/*
 * Resolves paths whose components differ from the disk only in the case of A-Z, walking the path
 * one component at a time. resolveCaseInsensitivePath tries each exact name through fileFacts and
 * falls back to findInFolder, which scans the folder with equalsIgnoringAsciiCase.
 */
#include "platform/case_insensitive_path.h"

#include <dirent.h>

#include <optional>
#include <vector>

#include "platform/file_replace.h"
#include "platform/paths.h"

namespace tavrin::platform {
namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool exists(const std::string& path) { return fileFacts(path).exists; }

// The first (byte-wise) entry of `dir` whose name matches `name` ignoring case.
std::optional<std::string> findInFolder(const std::string& dir, const std::string& name) {
  // An empty folder means the working folder; a folder that cannot be opened gives no match.
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (folder == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(folder)) {
    const std::string candidate = e->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (!equalsIgnoringAsciiCase(candidate, name)) continue;
    // Keeping the smallest match makes the choice independent of the order readdir returns entries
    // in.
    if (!best || candidate < *best) best = candidate;
  }
  ::closedir(folder);
  return best;
}

}  // namespace

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

std::string resolveCaseInsensitivePath(const std::string& path) {
  if (path.empty() || exists(path)) return path;

  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= path.size()) {
    const auto slash = path.find('/', start);
    const auto end = slash == std::string::npos ? path.size() : slash;
    // Empty pieces from doubled or trailing slashes are dropped: "a//B/" gives a and B.
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }

  // An absolute path keeps its root; any component with no match at all returns the input
  // untouched.
  std::string current = path.front() == '/' ? "/" : "";
  for (const std::string& part : parts) {
    const std::string exact = joinPath(current, part);
    // "." and ".." are joined as they stand, not looked up.
    if (part == "." || part == ".." || exists(exact)) {
      current = exact;
      continue;
    }
    const auto match = findInFolder(current, part);
    if (!match) return path;
    current = joinPath(current, *match);
  }
  return current;
}

}  // namespace tavrin::platform
