/*
 * Keeps settings as key/value text in a std::map, and reads and writes them as a file of
 * "key=value" lines after a fixed header, with every byte XOR-ed with a mask the caller gives.
 * Getters parse the stored text on each call and fall back to the caller's default. Setters turn
 * values into text and go through setRaw, which checks the key and marks the store dirty only on a
 * real change. load merges a file without touching the dirty flag. save writes only when dirty and
 * clears the flag once the new file has been renamed into place.
 */
#include "client/shell/settings_store.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace tavrin::core {
namespace {

constexpr std::string_view kMagic = "TSET1\n";

// A key must be non-empty and free of CR, LF and '='. save writes one key=value line per pair, and
// load splits each line at its first '='.
bool validKey(const std::string& key) {
  return !key.empty() && key.find_first_of("\r\n=") == std::string::npos;
}

}  // namespace

// Examples: "  -12" gives -12; "12 " fails because the trailing blank is not a digit; "+" alone
// fails because no digit follows the sign.
bool parseSettingsInt(const std::string& text, int& out) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t firstDigit = i;
  // Accumulate in 64 bits and stop growing once past the 32-bit range, so any
  // number of digits saturates instead of wrapping.
  long long value = 0;
  constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    // Once value passes kLimit (2147483648), growth stops. Extra digits are still consumed, but
    // value stays at most about ten times kLimit, so "99999999999" cannot overflow 64 bits.
    if (value <= kLimit) value = value * 10 + (text[i] - '0');
    ++i;
  }
  if (i == firstDigit || i != n) return false;
  if (negative) {
    // A negative number at or beyond kLimit becomes INT_MIN, so "-2147483648" is exact and
    // anything lower saturates. -value is only cast when it fits in an int.
    out = value >= kLimit ? INT_MIN : static_cast<int>(-value);
  } else {
    // Positive values above INT_MAX saturate, so "5000000000" reads as 2147483647.
    out = value > INT_MAX ? INT_MAX : static_cast<int>(value);
  }
  return true;
}

bool SettingsStore::getBool(const std::string& key, bool def) const {
  // Any nonzero stored integer is true. Text that does not parse falls back to def, stored as 1 or
  // 0.
  return getInt(key, def ? 1 : 0) != 0;
}

int SettingsStore::getInt(const std::string& key, int def) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.empty()) return def;
  int v = 0;
  return parseSettingsInt(it->second, v) ? v : def;
}

int SettingsStore::getIntInRange(const std::string& key, int def, int lo, int hi) const {
  const int v = getInt(key, def);
  // An out-of-range value returns def rather than being clamped. For example, a stored 150 with
  // range 0..100 gives def.
  return (v < lo || v > hi) ? def : v;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
  const auto it = values_.find(key);
  if (it == values_.end() || it->second.empty()) return def;
  return it->second;
}

void SettingsStore::setBool(const std::string& key, bool value) { setInt(key, value ? 1 : 0); }

void SettingsStore::setInt(const std::string& key, int value) {
  char buf[16];
  // 16 bytes hold any int in decimal: "-2147483648" is 11 characters plus the terminator.
  std::snprintf(buf, sizeof buf, "%d", value);
  setRaw(key, buf);
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
  // A value with CR or LF would break its line in the file, so it is dropped without any change.
  if (value.find_first_of("\r\n") != std::string::npos) return;
  setRaw(key, value);
}

bool SettingsStore::setRaw(const std::string& key, const std::string& value) {
  if (!validKey(key)) return false;
  const auto it = values_.find(key);
  // Setting the same text again returns false and leaves dirty_ as it was.
  if (it != values_.end() && it->second == value) return false;
  values_[key] = value;
  dirty_ = true;
  return true;
}

void SettingsStore::load(const std::string& path, std::uint8_t mask) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // A file shorter than the header is ignored entirely.
  if (size < static_cast<std::streamoff>(kMagic.size())) return;
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) return;
  // The bytes are unmasked before the header check. A file written with another mask fails the
  // check and changes nothing.
  for (auto& c : text) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ mask);
  if (std::string_view(text).substr(0, kMagic.size()) != kMagic) return;

  size_t pos = kMagic.size();
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    const size_t eq = line.find('=');
    // Empty lines, lines without '=' and lines starting with '=' are skipped. Only the first '='
    // splits, so a value may hold more of them. A later line for the same key overwrites an
    // earlier one, and a last line without '\n' is still read.
    if (line.empty() || eq == std::string_view::npos || eq == 0) continue;
    values_[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
}

bool SettingsStore::save(const std::string& path, std::uint8_t mask) {
  // A clean store writes nothing and returns false.
  if (!dirty_) return false;
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code ec;
  // A failure to create the directory is not reported here; the open of the temporary file below
  // then fails and returns false.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

  std::string text(kMagic);
  for (const auto& [key, value] : values_) {
    // load does not check keys for CR, so a key read from a file can fail validKey. Such pairs are
    // left out of the written file.
    if (!validKey(key)) continue;
    text += key;
    text += '=';
    text += value;
    text += '\n';
  }
  for (auto& c : text) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ mask);

  // Write beside the target and rename over it, so the old file stays whole
  // until the new one is complete on disk.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(tmp, ec);
      return false;
    }
  }
  // The temporary file is reopened and fsync-ed so its data reaches the disk before the rename
  // makes it the target.
  if (FILE* f = std::fopen(tmp.c_str(), "rb")) {
    ::fsync(fileno(f));
    std::fclose(f);
  }
  fs::rename(tmp, target, ec);
  // If the rename fails, the temporary file is removed and dirty_ stays set, so a later save tries
  // again.
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace tavrin::core
