// The macro file: any bytes. Every slot of the table read is valid (kind
// 0..2, a spell or item slot 1..52, a text of printable bytes within 96
// bytes that is whole UTF-8 where it was), and writing the table and
// reading it back gives the same table.
#include <cstdint>
#include <string>
#include <vector>

#include "client/hud/macros.h"
#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

int fuzzMacroFile(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  core::MacroTable table;
  const bool taken = core::parseMacroFile(text, table);
  if (!taken) fuzzCheck(table == core::MacroTable(), "a file without a valid line changed the table");
  for (const auto& page : table.pages) {
    for (const core::MacroSlot& m : page) {
      fuzzCheck(m.kind >= 0 && m.kind <= 2, "a macro kind out of range");
      if (m.kind == core::kMacroKindText) {
        fuzzCheck(m.value == 0, "a text macro with a value");
        fuzzCheck(m.text.size() <= core::kMacroTextMaxBytes, "a macro text above 96 bytes");
        for (char c : m.text) fuzzCheck(static_cast<unsigned char>(c) >= 32, "a control byte in a macro text");
      } else {
        fuzzCheck(m.value >= 1 && m.value <= 52, "a macro slot out of range");
        fuzzCheck(m.text.empty(), "a spell or item macro with a text");
      }
    }
  }
  const std::string written = core::formatMacroFile(table);
  core::MacroTable again;
  fuzzCheck(core::parseMacroFile(written, again), "a written table did not read back");
  fuzzCheck(again == table, "a written table read back different");
  fuzzConsume(written.size());
  return 0;
}

FuzzSeeds macroFileSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  core::MacroTable table;
  table.pages[0][0] = core::MacroSlot{core::kMacroKindText, 0, "hello there"};
  table.pages[1][3] = core::MacroSlot{core::kMacroKindItem, 12, ""};
  table.pages[2][9] = core::MacroSlot{core::kMacroKindText, 0, std::string(40, 'x') + "\xc3\xa9\xe2\x82\xac"};
  return {
      text(core::formatMacroFile(table)),
      text("1 3 i 12\n2 9 T\n0 0 S 53\n3 0 S 1\n  0   1   s   7 trailing\r\n0 2 T 0  two spaces\n"),
      text("0 0 T 0 " + std::string(120, 'a') + "\n0 1 T -5 \t\x01tab\n0 2 S 99999999999\n0 3 I -2147483648\n"),
      text("-0 -0 S 1\n0 9 X 1\n0 9\n\n\n2 0 T 0 \xe2\x82\xac\xe2\x82"),
  };
}

}  // namespace tavrin::fuzz
