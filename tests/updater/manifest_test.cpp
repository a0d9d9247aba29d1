/*
 * Checks parseManifest and the path rules it applies. A manifest is lines of a command and fields
 * split by '|': one version line and file lines of path, size and SHA-256 digest, with blank lines
 * and text from '#' skipped. The table pins the exact error text and line number for each rejected
 * input; the later tests check the parsed entries, what is kept on failure, and jalurAman and
 * isReservedDeviceName on their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "updater/manifest.h"

namespace tavrin::updater {
namespace {

// Sixty-four hex digits; the upper-case form checks that digests are stored in lower case.
const std::string kHash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kUpperHash = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// Builds "file|path|size|hash" with a size of 10 and kHash unless given.
std::string fileLine(const std::string& path, const std::string& size = "10", const std::string& hash = kHash) {
  return "file|" + path + "|" + size + "|" + hash;
}

struct ParseCase {
  const char* name;
  std::string text;
  bool ok;
  std::string error;
};

TEST(Manifest, ParseTable) {
  // The cases fix details of the reader: only one CR before LF is dropped, so CR CR LF leaves a CR
  // on the hash; a byte-order mark, a capital letter or a space before '|' makes the command
  // unknown; the version may have leading spaces and trailing letters but must equal 1, even where
  // 4294967297 would wrap to 1; sizes take plain digits only, up to 18; and line numbers count
  // blank and comment lines.
  const ParseCase cases[] = {
      {"empty", "", false, "manifest tanpa baris version"},
      {"only blanks and comments", "\n  \n# hello\n\t\n", false, "manifest tanpa baris version"},
      {"version only", "version|1", true, ""},
      {"crlf lines", "version|1\r\n" + fileLine("a") + "\r\n", true, ""},
      {"cr cr lf keeps one cr", "version|1\n" + fileLine("a") + "\r\r\n", false,
       "baris 2: hash bukan sha256 (harus 64 huruf hex)"},
      {"byte-order mark", "\xEF\xBB\xBFversion|1\n", false, "baris 1: perintah tidak dikenali"},
      {"command case matters", "Version|1\n", false, "baris 1: perintah tidak dikenali"},
      {"space before bar", "version|1\nfile |a|1|" + kHash, false, "baris 2: perintah tidak dikenali"},
      {"version with trailing bar", "version|1|\n", false, "baris 1: version butuh tepat satu angka"},
      {"version without number field", "version\n", false, "baris 1: version butuh tepat satu angka"},
      {"version digits then letters", "version|1abc\n", true, ""},
      {"version leading space", "version| 1\n", true, ""},
      {"version 0", "version|0\n", false, "baris 1: versi manifest tidak dikenali"},
      {"version 2", "version|2\n", false, "baris 1: versi manifest tidak dikenali"},
      {"version wraps to 1 if read carelessly", "version|4294967297\n", false,
       "baris 1: versi manifest tidak dikenali"},
      {"version huge", "version|99999999999999999999999\n", false, "baris 1: versi manifest tidak dikenali"},
      {"version anywhere", fileLine("a") + "\nversion|1\n", true, ""},
      {"hash inside path cuts the line", "version|1\nfile|a#b|1|" + kHash, false,
       "baris 2: file butuh jalur|ukuran|hash"},
      {"line number counts blanks and comments", "\n\n# c\nversion|1\nbogus\n", false,
       "baris 5: perintah tidak dikenali"},
      {"unsafe path", "version|1\n" + fileLine("../x"), false, "baris 2: jalur ditolak - lihat jalurAman()"},
      {"size zero", "version|1\n" + fileLine("a", "0"), true, ""},
      {"size empty", "version|1\n" + fileLine("a", ""), false, "baris 2: ukuran tidak masuk akal"},
      {"size with plus", "version|1\n" + fileLine("a", "+1"), false, "baris 2: ukuran bukan angka"},
      {"size with space", "version|1\n" + fileLine("a", "1 "), false, "baris 2: ukuran bukan angka"},
      {"size 18 digits", "version|1\n" + fileLine("a", "999999999999999999"), true, ""},
      {"size 19 digits", "version|1\n" + fileLine("a", "1000000000000000000"), false,
       "baris 2: ukuran tidak masuk akal"},
      {"hash short", "version|1\n" + fileLine("a", "1", kHash.substr(1)), false,
       "baris 2: hash bukan sha256 (harus 64 huruf hex)"},
      {"hash not hex", "version|1\n" + fileLine("a", "1", "g" + kHash.substr(1)), false,
       "baris 2: hash memuat huruf yang bukan hex"},
      {"three fields", "version|1\nfile|a|1", false, "baris 2: file butuh jalur|ukuran|hash"},
      {"five fields", "version|1\n" + fileLine("a") + "|", false, "baris 2: file butuh jalur|ukuran|hash"},
      {"same path twice", "version|1\n" + fileLine("a.txt") + "\n" + fileLine("a.txt"), false,
       "baris 3: jalur yang sama disebut dua kali"},
      {"paths differ in case", "version|1\n" + fileLine("A.txt") + "\n" + fileLine("a.txt"), true, ""},
      {"comment after entry", "version|1\n" + fileLine("a") + "   # trailing\n", true, ""},
      {"temporary suffix", "version|1\n" + fileLine("Patcher.new"), false,
       "baris 2: jalur ditolak - lihat jalurAman()"},
  };
  for (const auto& c : cases) {
    // The error text must match exactly and stay empty on success.
    const Manifest m = parseManifest(c.text);
    EXPECT_EQ(m.ok, c.ok) << c.name;
    EXPECT_EQ(m.error, c.error) << c.name;
  }
}

TEST(Manifest, EntriesAreKeptInOrderWithLowerCaseDigests) {
  // A size of 0 and an 18-digit size are both kept, and the upper-case digest comes back as kHash.
  const Manifest m = parseManifest("version|1\n# files\n" + fileLine("Patcher", "0") + "\n" +
                                   fileLine("assets/data/tile0.dat", "123456789012345678", kUpperHash) + "\n");
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_EQ(m.version, 1);
  ASSERT_EQ(m.entries.size(), 2u);
  EXPECT_EQ(m.entries[0].path, "Patcher");
  EXPECT_EQ(m.entries[0].size, 0u);
  EXPECT_EQ(m.entries[1].path, "assets/data/tile0.dat");
  EXPECT_EQ(m.entries[1].size, 123456789012345678u);
  EXPECT_EQ(m.entries[1].sha256, kHash);
}

TEST(Manifest, FailureKeepsWhatCameBefore) {
  // Parsing stops at the unknown third line, yet the version and the entry before it are kept.
  const Manifest m = parseManifest("version|1\n" + fileLine("a") + "\nnope\n" + fileLine("b"));
  EXPECT_FALSE(m.ok);
  EXPECT_EQ(m.version, 1);
  ASSERT_EQ(m.entries.size(), 1u);
  EXPECT_EQ(m.entries[0].path, "a");
}

TEST(Manifest, SafePaths) {
  // A path with two-byte UTF-8 characters that must be accepted.
  const std::string utf8 = "d\xC3\xA4ten/\xC3\xBC.txt";
  // Refused: empty or over 200 bytes, absolute or drive paths, backslashes, empty, "." or ".."
  // parts, leading spaces or trailing spaces and dots, device names even with extensions, control
  // and reserved characters, and final names ending in .part, .new or .old in any case.
  const std::string rejected[] = {
      "", std::string(201, 'a'), "/a", "\\a", "c:x", "a/", "a//b", "a/./b", "a/../b", "..", ".",
      "a /b", " a", "a.", "a/b.", "con", "Con.txt", "lpt3.log", "a/NUL.dat", "aux", "PRN.x.y", "COM1",
      "a\\b", "ab:c", "ab|c", "ab?c", "a\tb", "a\"b", "a*b", "a<b", "a>b", std::string("a\x7F"),
      std::string("a\x01"), "x.part", "Patcher.new", "Patcher.OLD", "dir/file.Part",
  };
  for (const auto& p : rejected) EXPECT_FALSE(jalurAman(p)) << "'" << p << "'";

  // Allowed: exactly 200 bytes, COM0 and COM10, bare "lpt" and "new", ".partial", ".new" on a
  // directory rather than the final name, and names starting with a dot.
  const std::string accepted[] = {
      "Patcher.exe", "Patcher", "com0", "COM10", "lpt", "a.b/c", std::string(200, 'a'), utf8,
      "maps/a b/x.dat", "x.partial", "new", "a.new/b", ".hidden",
  };
  for (const auto& p : accepted) EXPECT_TRUE(jalurAman(p)) << "'" << p << "'";
}

TEST(Manifest, ReservedDeviceNames) {
  // The part before the first dot is compared without case; COM and LPT count only with a digit
  // from 1 to 9.
  for (const char* name : {"CON", "con", "nul.txt", "Aux.tar.gz", "COM1", "com9.x", "LPT1", "lpt9"}) {
    EXPECT_TRUE(isReservedDeviceName(name)) << name;
  }
  // Digit 0, two digits, longer or shorter words, the empty name, a leading dot and a prefix are
  // not reserved.
  for (const char* name : {"COM0", "LPT0", "COM10", "CONS", "CO", "", ".con", "xcon"}) {
    EXPECT_FALSE(isReservedDeviceName(name)) << name;
  }
}

}  // namespace
}  // namespace tavrin::updater
