// Where music comes from: loose MP3 files in the music folder beside the
// data folder, then the numbered music archives, whose directories are read
// once each on the first lookup that reaches them.
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "client/assets/ui_archive_set.h"
#include "client/audio/music_player.h"

namespace tavrin {

namespace {

// Each directory record is a little-endian u32 start offset followed by a 13-byte name, NUL-padded
// when shorter.
constexpr std::size_t kMusicRecordSize = 17;  // u32 offset, 13-byte name
constexpr std::size_t kMusicNameSize = 13;

// Little-endian: bytes 01 02 00 00 give 0x201 = 513.
std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The whole file, or nothing when it does not open or cannot be read.
std::vector<std::uint8_t> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // Reads to end of file. An existing but empty file also gives an empty vector, which callers
  // treat as missing.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() means a failed read; reaching eof is the normal end.
  if (in.bad()) return {};
  return bytes;
}

}  // namespace

std::string musicEntryName(int number, const char* extension) {
  char name[64];
  std::snprintf(name, sizeof name, "%08d%s", number, extension);
  return name;
}

std::vector<int> parsePlaylist(std::span<const std::uint8_t> bytes) {
  std::vector<int> numbers;
  bool inNumber = false;
  int value = 0;
  for (const std::uint8_t b : bytes) {
    if (b >= '0' && b <= '9') {
      const int digit = b - '0';
      // The check clamps before overflow. With value 214748364 and digit 8, (2147483647 − 8) / 10
      // is 214748363, so the value saturates at INT_MAX instead of wrapping, and further digits
      // keep it there.
      value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
      inNumber = true;
    } else if (inNumber) {
      numbers.push_back(value);
      value = 0;
      inNumber = false;
    }
  }
  // A number that runs to the last byte is kept too.
  if (inNumber) numbers.push_back(value);
  if (numbers.empty()) return numbers;
  const int count = numbers.front();
  numbers.erase(numbers.begin());
  // The count only shortens the list: "3 10 20 30 40" gives {10, 20, 30}, while "5 10 20" keeps
  // {10, 20}. A list that holds only the count ends up empty.
  if (count >= 0 && static_cast<std::size_t>(count) < numbers.size()) numbers.resize(static_cast<std::size_t>(count));
  return numbers;
}

void MusicPlayer::indexArchive(MusicArchive& archive) {
  // Marked first so a missing or malformed archive is not reopened on every lookup; its entries
  // then stay empty.
  archive.indexed = true;
  std::ifstream in(archive.path, std::ios::binary | std::ios::ate);
  if (!in) return;
  const std::streamoff end = in.tellg();
  if (end <= 3) return;
  const auto fileSize = static_cast<std::uint64_t>(end);
  in.seekg(0);
  std::uint8_t head[4];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return;
  const std::uint32_t n = readU32(head);
  if (n == 0) return;
  // The directory holds n − 1 records. For n = 4 that is 3 records, 51 bytes after the 4-byte
  // header.
  const std::uint64_t records = n - 1u;
  // The file must hold the whole directory, or nothing is indexed.
  if (fileSize < 4u + kMusicRecordSize * records) return;
  std::vector<std::uint8_t> directory(static_cast<std::size_t>(records * kMusicRecordSize));
  if (!directory.empty() && !in.read(reinterpret_cast<char*>(directory.data()), static_cast<std::streamsize>(directory.size()))) {
    return;
  }
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint8_t* record = directory.data() + i * kMusicRecordSize;
    const std::uint32_t start = readU32(record);
    std::size_t nameLength = 0;
    while (nameLength < kMusicNameSize && record[4 + nameLength] != 0) ++nameLength;
    // An entry ends where the next record starts, and the last one at end of file. Starts 100 and
    // 350 make the first entry 250 bytes long.
    const std::uint64_t stop = i + 1 < records ? readU32(record + kMusicRecordSize) : fileSize;
    // Records that start beyond the file, or whose next start comes before their own, are skipped
    // without stopping the scan.
    if (start > fileSize || stop < start) continue;
    const std::string name(reinterpret_cast<const char*>(record + 4), nameLength);
    // Lower-cased keys make lookups case-insensitive, and a later record with the same name
    // overwrites an earlier one.
    archive.entries[toLower(name)] = MusicEntry{start, static_cast<std::uint32_t>(stop - start)};
  }
}

std::vector<std::uint8_t> MusicPlayer::readArchiveEntry(const std::string& name) {
  const std::string key = toLower(name);
  // Archives are searched from mus000 upward. The first one that lists the name decides the
  // result, unless its file no longer opens, in which case the search goes on.
  for (MusicArchive& archive : archives) {
    if (!archive.indexed) indexArchive(archive);
    const auto found = archive.entries.find(key);
    if (found == archive.entries.end()) continue;
    std::ifstream in(archive.path, std::ios::binary | std::ios::ate);
    if (!in) continue;
    const MusicEntry entry = found->second;
    if (entry.size == 0) return {};
    // An entry that runs past the end of the file cannot be read.
    const std::streamoff fileSize = in.tellg();
    if (fileSize < 0 || static_cast<std::uint64_t>(entry.offset) + entry.size > static_cast<std::uint64_t>(fileSize)) {
      return {};
    }
    std::vector<std::uint8_t> bytes(entry.size);
    in.seekg(static_cast<std::streamoff>(entry.offset));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
    return bytes;
  }
  return {};
}

std::vector<int> MusicPlayer::loadPlaylist(int number, const char* extension) {
  const std::vector<std::uint8_t> bytes = readArchiveEntry(musicEntryName(number, extension));
  if (bytes.empty()) return {};
  return parsePlaylist(bytes);
}

std::unique_ptr<Mp3Stream> MusicPlayer::openTrackStream(int number) {
  const std::string name = musicEntryName(number, ".mp3");
  std::vector<std::uint8_t> bytes = readWholeFile(musicDir + "/" + name);
  // A loose file in the music folder wins over the archives; an empty loose file counts as absent.
  if (bytes.empty()) bytes = readArchiveEntry(name);
  if (bytes.empty()) return nullptr;
  // The bytes move into the stream, which the decoder then reads in place.
  return Mp3Stream::open(std::move(bytes), deviceRate, deviceFormat, deviceChannels);
}

}  // namespace tavrin
