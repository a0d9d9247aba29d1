/*
 * Reads and writes the per-character macro table as a small text file. parseMacroFile splits the
 * text at each LF and hands every non-empty line to parseMacroLine, which reads page, slot and
 * value with parseIntAfterSpaces and stores the slot into a table that starts from the defaults.
 * formatMacroFile writes all 30 slots in the form the parser accepts, passing text through
 * macroText both ways. macroFilePathFor turns a character name into the file path, and
 * writeMacroFile writes a ".new" file beside the target and moves it over the target, removing the
 * temporary when any step fails.
 */
#include "client/hud/macros.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "client/hud/text_edit.h"
#include "platform/file_replace.h"

namespace tavrin::core {

// Only values are set here; each slot keeps the spell kind from MacroSlot, so slot 0 (key 1) casts
// spell 1 and slot 9 (key 0) casts spell 10.
MacroTable::MacroTable() {
  for (auto& page : pages) {
    for (int s = 0; s < kMacroSlots; ++s) page[static_cast<std::size_t>(s)].value = s + 1;
  }
}

bool parseIntAfterSpaces(std::string_view line, std::size_t& pos, int& out) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < line.size() && line[pos] == '-') {
    negative = true;
    ++pos;
  }
  if (pos >= line.size() || line[pos] < '0' || line[pos] > '9') return false;
  // The sum is kept in a long long and may reach INT_MAX + 1, so "-2147483648" is still accepted;
  // once it is passed, digits are still consumed so `pos` ends past the whole number.
  long long value = 0;
  bool fits = true;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    if (fits) {
      value = value * 10 + (line[pos] - '0');
      if (value > static_cast<long long>(INT_MAX) + 1) fits = false;
    }
    ++pos;
  }
  if (!fits) return false;
  if (negative) value = -value;
  // Rejects a positive INT_MAX + 1, which only the negative sign makes fit.
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

std::string macroText(const std::string& text) { return sanitizeLine(text); }

namespace {

// One line of the file into the table; false when it is skipped.
bool parseMacroLine(std::string_view line, MacroTable& table) {
  std::size_t pos = 0;
  int page = 0;
  int slot = 0;
  if (!parseIntAfterSpaces(line, pos, page) || !parseIntAfterSpaces(line, pos, slot)) return false;
  if (page < 0 || page >= kMacroPages || slot < 0 || slot >= kMacroSlots) return false;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos >= line.size()) return false;
  MacroSlot macro;
  switch (line[pos]) {
    case 'S': case 's': macro.kind = kMacroKindSpell; break;
    case 'I': case 'i': macro.kind = kMacroKindItem; break;
    case 'T': case 't': macro.kind = kMacroKindText; break;
    default: return false;
  }
  ++pos;
  // A text line must still carry a number here, though its value is dropped.
  int value = 0;
  if (!parseIntAfterSpaces(line, pos, value)) return false;
  if (macro.kind == kMacroKindText) {
    macro.value = 0;
    // Only one separating space is skipped, so "0 3 T 0  hi" keeps " hi" with its leading space.
    if (pos < line.size() && line[pos] == ' ') ++pos;
    macro.text = macroText(std::string(line.substr(pos)));
  } else {
    // A spell or item value must lie in 1..52; anything after it on the line is ignored.
    if (value < 1 || value > 52) return false;
    macro.value = value;
  }
  // A later line for the same page and slot replaces an earlier one.
  table.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(slot)] = std::move(macro);
  return true;
}

}  // namespace

bool parseMacroFile(const std::string& fileText, MacroTable& out) {
  MacroTable table;
  int taken = 0;
  const std::string_view text(fileText);
  std::size_t start = 0;
  // The `<=` also reads the text after the last LF; a trailing LF yields an empty line, which is
  // skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty() && parseMacroLine(line, table)) ++taken;
    start = end + 1;
  }
  // `out` is replaced even when no line was taken, so a failed parse still leaves the default
  // table.
  out = std::move(table);
  return taken > 0;
}

std::string formatMacroFile(const MacroTable& table) {
  std::string out;
  for (int p = 0; p < kMacroPages; ++p) {
    for (int s = 0; s < kMacroSlots; ++s) {
      const MacroSlot& m = table.pages[static_cast<std::size_t>(p)][static_cast<std::size_t>(s)];
      out += std::to_string(p) + ' ' + std::to_string(s) + ' ';
      if (m.kind == kMacroKindText) {
        // "0" fills the value field the parser requires for a text macro.
        out += "T 0";
        const std::string text = macroText(m.text);
        if (!text.empty()) out += ' ' + text;
      } else {
        // Every kind other than item is written as a spell.
        out += m.kind == kMacroKindItem ? "I " : "S ";
        out += std::to_string(m.value);
      }
      out += '\n';
    }
  }
  return out;
}

std::string macroFilePathFor(const std::string& ownName) {
  std::string name;
  for (char c : ownName) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      name += c;
    }
  }
  // Only ASCII survives, so a name made only of other bytes, such as an empty name, falls back to
  // "player".
  if (name.empty()) name = "player";
  return "macros/" + name + ".txt";
}

bool writeMacroFile(const std::string& path, const std::string& bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;
  }
  // The temporary sits in the target's own folder, next to the file it replaces.
  const std::string temporary = path + ".new";
  {
    platform::OutputFile file;
    if (!file.create(temporary, 0644)) return false;
    // An empty table never happens (30 lines), but write() refuses no bytes.
    if (!bytes.empty() && !file.write(bytes.data(), bytes.size())) {
      file.close();
      platform::removeFile(temporary);
      return false;
    }
    if (!file.flushAndClose()) {
      platform::removeFile(temporary);
      return false;
    }
  }
  if (!platform::moveReplacing(temporary, path)) {
    platform::removeFile(temporary);
    return false;
  }
  return true;
}

}  // namespace tavrin::core
