/*
 * Parses the update list and decides which list paths may be written under the game folder.
 * parseManifest walks the text line by line and splits each command at '|'. It checks file paths
 * with jalurAman, which tests every component with isReservedDeviceName. The first fault ends the
 * parse, and the error names its line number. A list is accepted only with a version line equal to
 * 1 and no fault.
 */
#include "updater/manifest.h"

#include <climits>
#include <unordered_set>

namespace tavrin::updater {

namespace {

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char toUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const auto tail = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (toUpperAscii(tail[i]) != toUpperAscii(suffix[i])) return false;
  }
  return true;
}

// Reads a number the way atoi does (leading white space, optional sign,
// digits up to the first other byte), saturating instead of overflowing.
std::int32_t readLeadingInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isAsciiSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    // Holding the value at INT32_MAX + 1 keeps it inside int64 for any number of digits, and lets
    // the negative side reach INT32_MIN. "-99999999999" gives -2147483648, and "99999999999" gives
    // 2147483647.
    if (value > std::int64_t{INT32_MAX} + 1) value = std::int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<std::int32_t>(value);
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Always returns at least one field and keeps empty ones, so "file|a||b" gives four fields with an
// empty third.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const auto bar = line.find('|', start);
    if (bar == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
}

}  // namespace

bool isReservedDeviceName(std::string_view component) {
  const auto dot = component.find('.');
  // Only the part before the first dot counts: "com1.txt" and "CON.tar.gz" are checked as "COM1"
  // and "CON".
  const std::string_view stem = dot == std::string_view::npos ? component : component.substr(0, dot);
  std::string upper(stem);
  for (char& c : upper) c = toUpperAscii(c);
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0)) {
    // COM1 to COM9 and LPT1 to LPT9 are reserved; COM0 is not.
    return upper[3] >= '1' && upper[3] <= '9';
  }
  return false;
}

bool jalurAman(std::string_view path) {
  if (path.empty() || path.size() > 200) return false;
  if (path[0] == '/' || path[0] == '\\') return false;
  if (path.size() > 1 && path[1] == ':') return false;
  if (path.back() == '/') return false;
  // The updater's own temporary and backup names must never be list paths.
  for (const std::string_view suffix : {".part", ".new", ".old"}) {
    if (endsWithNoCase(path, suffix)) return false;
  }

  std::size_t start = 0;
  // The trailing '/' check above makes the last component end at path.size(), and then start
  // passes the end and the loop stops. "data/tile.dat" yields "data" and then "tile.dat". "a//b"
  // fails on its empty middle component.
  while (start <= path.size()) {
    auto slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view component = path.substr(start, slash - start);
    if (component.empty() || component == "." || component == "..") return false;
    if (component.back() == ' ' || component.back() == '.' || component.front() == ' ') return false;
    if (isReservedDeviceName(component)) return false;
    for (const char ch : component) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c == 0x7F) return false;
      switch (c) {
        case '"': case '*': case ':': case '<': case '>': case '?': case '\\': case '|':
          return false;
        default:
          break;
      }
    }
    start = slash + 1;
  }
  return true;
}

Manifest parseManifest(std::string_view text) {
  Manifest result;
  std::size_t lineNumber = 0;
  std::size_t pos = 0;
  // Holds views into text, so duplicates are found by their exact bytes without copying. "A.dat"
  // and "a.dat" count as different paths.
  std::unordered_set<std::string_view> seenPaths;
  auto fail = [&](const char* message) {
    result.ok = false;
    result.error = "baris " + std::to_string(lineNumber) + ": " + message;
    return result;
  };

  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // lineNumber counts every physical line, blank and comment-only ones included, so an error
    // names the line as it stands in the file.
    pos = end + 1;
    ++lineNumber;

    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // '#' starts a comment anywhere on the line, so no field, a path included, can contain '#'.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) continue;

    const auto fields = splitFields(line);
    if (fields[0] == "version") {
      if (fields.size() != 2) return fail("version butuh tepat satu angka");
      result.version = readLeadingInt(fields[1]);
      // Every version line must read 1, and leading digits are enough, so "1x" passes. The line
      // may appear more than once, or after file lines.
      if (result.version != 1) return fail("versi manifest tidak dikenali");
    } else if (fields[0] == "file") {
      if (fields.size() != 4) return fail("file butuh jalur|ukuran|hash");
      const std::string_view path = fields[1];
      const std::string_view sizeText = fields[2];
      const std::string_view hash = fields[3];
      if (!jalurAman(path)) return fail("jalur ditolak - lihat jalurAman()");
      for (const char c : sizeText) {
        if (c < '0' || c > '9') return fail("ukuran bukan angka");
      }
      // The digit check runs first, so an empty size is caught here. At most 18 digits keeps the
      // value below 10^18, which fits in uint64 without overflow.
      if (sizeText.empty() || sizeText.size() > 18) return fail("ukuran tidak masuk akal");
      std::uint64_t size = 0;
      for (const char c : sizeText) size = size * 10 + static_cast<std::uint64_t>(c - '0');
      if (hash.size() != 64) return fail("hash bukan sha256 (harus 64 huruf hex)");
      for (const char c : hash) {
        if (!isHexDigit(c)) return fail("hash memuat huruf yang bukan hex");
      }
      std::string digest(hash);
      for (char& c : digest) {
        // After this, every stored digest is 64 lower-case hex characters.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
      }
      if (!seenPaths.insert(path).second) return fail("jalur yang sama disebut dua kali");
      result.entries.push_back(ManifestEntry{std::string(path), size, std::move(digest)});
    } else {
      return fail("perintah tidak dikenali");
    }
  }

  // Any version line other than 1 fails at once, so 0 here means no version line was seen, as with
  // an empty text.
  if (result.version == 0) {
    result.ok = false;
    result.error = "manifest tanpa baris version";
    return result;
  }
  result.ok = true;
  result.error.clear();
  return result;
}

}  // namespace tavrin::updater
