/*
 * Serialises part description files and the two text tables, derives each part kind's entry and
 * archive names from a fixed table, and writes char.dat, every kind's numbered sheet archives and,
 * when needed, misc.dat. characterArchiveEntries assembles the char.dat directory and
 * writeCharacterData writes it along with the sheets. The offset helpers walk the same sizes the
 * writer appends, so tests can patch bytes at known positions. Any name derived from an unknown
 * kind string throws from kindNames.
 */
#include "tests/support/legacy/part_writer.h"

#include <stdexcept>

#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {
namespace {

constexpr std::uint8_t kUnread = 0xA5;
// 23 unread bytes + u32 part count = 27.
constexpr std::size_t kFileHeader = 27;
// Four u32 fields (16) + 14 unread bytes + u32 animation count = 34.
constexpr std::size_t kPartHeader = 34;
// 8 unread bytes + u32 reference count = 12.
constexpr std::size_t kAnimationHeader = 12;
// i16 reference + 7 unread bytes = 9.
constexpr std::size_t kReference = 9;

// A kind's three spellings can differ only in case, e.g. "Body" for the .dsc/.pal names and sprite
// entries but "body" for the sheet archive files.
struct KindNames {
  const char *kind;
  const char *sheetPrefix;
  const char *spritePrefix;
};

// Written out here on purpose rather than taken from the client, so that a
// wrong row in the client's table shows up as a missing kind in the tests.
const KindNames kKinds[] = {
    {"Body", "body", "Body"},
    {"Coat", "coat", "Coat"},
    {"Hair", "hair", "Hair"},
    {"Face", "face", "Face"},
    {"FaceDec", "FaceDec", "FaceDec"},
    {"HairDec", "HairDec", "HairDec"},
    {"Neck", "Neck", "Neck"},
    {"Mantle", "mantle", "Mantle"},
    {"Helmet", "helmet", "Helmet"},
    {"Shoes", "shoes", "Shoes"},
    {"Sword", "sword", "Sword"},
    {"Shield", "shield", "Shield"},
    {"Spear", "spear", "Spear"},
    {"Bow", "bow", "Bow"},
    {"Fan", "fan", "Fan"},
    {"Emotion", "Emotion", "Emotion"},
};

// Exact, case-sensitive match against the kind column, so "body" throws although "Body" is found.
const KindNames &kindNames(const std::string &kind) {
  for (const KindNames &row : kKinds) {
    if (kind == row.kind) return row;
  }
  throw std::invalid_argument("part writer: unknown part kind '" + kind + "'");
}

// A part with animations of 2 and 0 references takes 34 + (12 + 18) + 12 = 76 bytes.
std::size_t partSize(const PartSpec &part) {
  std::size_t size = kPartHeader;
  for (const auto &animation : part.animations) size += kAnimationHeader + kReference * animation.size();
  return size;
}

}  // namespace

std::vector<std::uint8_t> makePartDescriptions(const std::vector<PartSpec> &parts,
                                               const PartDescriptionOptions &options) {
  std::vector<std::uint8_t> out;
  legacy::appendFill(out, 23, kUnread);
  // storedCount lets a test store a part count that disagrees with the records written.
  legacy::appendU32LE(out, options.storedCount.value_or(static_cast<std::uint32_t>(parts.size())));
  for (const PartSpec &part : parts) {
    legacy::appendU32LE(out, part.id);
    legacy::appendU32LE(out, part.paletteIndex);
    legacy::appendU32LE(out, part.baseFrame);
    legacy::appendU32LE(out, part.extra);
    legacy::appendFill(out, 14, kUnread);
    legacy::appendU32LE(out, static_cast<std::uint32_t>(part.animations.size()));
    for (const auto &animation : part.animations) {
      legacy::appendFill(out, 8, kUnread);
      legacy::appendU32LE(out, static_cast<std::uint32_t>(animation.size()));
      for (std::int16_t reference : animation) {
        // Negative references keep their bit pattern, e.g. -1 is written as FF FF.
        legacy::appendU16LE(out, static_cast<std::uint16_t>(reference));
        legacy::appendFill(out, 7, kUnread);
      }
    }
  }
  return out;
}

std::size_t partRecordOffset(const std::vector<PartSpec> &parts, std::size_t i) {
  std::size_t offset = kFileHeader;
  // Unlike the monster helper, parts.at(k) throws std::out_of_range for i past parts.size(); i ==
  // parts.size() still gives the end of the file.
  for (std::size_t k = 0; k < i; ++k) offset += partSize(parts.at(k));
  return offset;
}

std::size_t partAnimationOffset(const std::vector<PartSpec> &parts, std::size_t i, std::size_t a) {
  std::size_t offset = partRecordOffset(parts, i) + kPartHeader;
  const PartSpec &part = parts.at(i);
  // Likewise `a` may go up to the animation count (the end of the part) but no further without
  // throwing.
  for (std::size_t k = 0; k < a; ++k) offset += kAnimationHeader + kReference * part.animations.at(k).size();
  return offset;
}

// {3, 10} gives "3, 10"; an empty list gives an empty string.
std::string makeHairColorTable(const std::vector<int> &offsets) {
  std::string out;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(offsets[i]);
  }
  return out;
}

std::string makeAccessoryTable(const std::vector<std::uint8_t> &masks) {
  std::string out;
  for (std::size_t i = 0; i < masks.size(); ++i) {
    if (i > 0) out += ' ';
    // Bit 0 is written first and bits above 2 are ignored: mask 5 gives "101" and mask 6 gives
    // "011".
    for (int bit = 0; bit < 3; ++bit) out += (masks[i] >> bit) & 1 ? '1' : '0';
  }
  return out;
}

// Copies the characters only, with no terminating zero byte.
std::vector<std::uint8_t> textBytes(const std::string &text) { return {text.begin(), text.end()}; }

std::string partDescriptionName(const std::string &kind) { return std::string(kindNames(kind).kind) + ".dsc"; }

std::string partPaletteName(const std::string &kind) { return std::string(kindNames(kind).kind) + ".pal"; }

std::string partSheetFileName(const std::string &kind, int sheet) {
  // Kind "Coat" and sheet 2 give "coat2.dat"; partSpriteName gives "Coat2.epf" for the same pair.
  return kindNames(kind).sheetPrefix + std::to_string(sheet) + ".dat";
}

std::string partSpriteName(const std::string &kind, int sheet) {
  return kindNames(kind).spritePrefix + std::to_string(sheet) + ".epf";
}

const std::vector<std::string> &partKindNames() {
  // Built once on first call; initialisation of a function-local static is thread-safe in C++11
  // and later.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const KindNames &row : kKinds) out.emplace_back(row.kind);
    return out;
  }();
  return names;
}

std::vector<DatFileEntry> characterArchiveEntries(const CharacterDataSpec &spec) {
  std::vector<DatFileEntry> entries;
  for (const PartKindSpec &kind : spec.kinds) {
    if (kind.writeDescription) {
      // value_or evaluates makePartDescriptions even when descriptionBytes is set.
      entries.push_back(
          {partDescriptionName(kind.kind), kind.descriptionBytes.value_or(makePartDescriptions(kind.parts))});
    }
    if (kind.writePalette) {
      std::vector<std::uint8_t> palette;
      // Explicit bytes win; otherwise exactly one palette becomes a bare record, and any other
      // count, zero included, becomes a counted file.
      if (kind.paletteBytes) {
        palette = *kind.paletteBytes;
      } else if (kind.palettes.size() == 1) {
        palette = makePaletteFile(kind.palettes.front());
      } else {
        palette = makePaletteFile(kind.palettes);
      }
      entries.push_back({partPaletteName(kind.kind), std::move(palette)});
    }
  }
  // The tables follow all the kinds' entries, and the extra entries come after them.
  if (spec.hairColorTable) entries.push_back({"haircol.tbl", textBytes(*spec.hairColorTable)});
  if (spec.accessoryTable) entries.push_back({"acc2drw.tbl", textBytes(*spec.accessoryTable)});
  for (const DatFileEntry &extra : spec.extraEntries) entries.push_back(extra);
  return entries;
}

std::vector<DatFileEntry> superPaletteEntries(const std::vector<std::optional<PaletteSpec>> &palettes) {
  std::vector<DatFileEntry> entries;
  for (std::size_t n = 0; n < palettes.size(); ++n) {
    // The entry number is the vector index, so a skipped optional leaves a gap in the numbering
    // instead of shifting later palettes down.
    if (palettes[n]) entries.push_back({"Super" + std::to_string(n) + ".pal", makePaletteFile(*palettes[n])});
  }
  return entries;
}

void writeCharacterData(const std::string &folder, const CharacterDataSpec &spec) {
  writeDatArchiveFile(folder + "/char.dat", characterArchiveEntries(spec));
  for (const PartKindSpec &kind : spec.kinds) {
    for (std::size_t n = 0; n < kind.sheets.size(); ++n) {
      const PartSheetSpec &sheet = kind.sheets[n];
      // A copy, so the sprite entry can be appended without touching the spec.
      std::vector<DatFileEntry> entries = sheet.entriesBefore;
      const int number = static_cast<int>(n);
      entries.push_back({sheet.spriteName.empty() ? partSpriteName(kind.kind, number) : sheet.spriteName,
                         makeEpfSprite(sheet.frames)});
      writeDatArchiveFile(folder + "/" + partSheetFileName(kind.kind, number), entries);
    }
  }
  // misc.dat is written only when there is something to put in it.
  if (!spec.superPalettes.empty() || !spec.extraMiscEntries.empty()) {
    std::vector<DatFileEntry> misc = superPaletteEntries(spec.superPalettes);
    for (const DatFileEntry &extra : spec.extraMiscEntries) misc.push_back(extra);
    writeDatArchiveFile(folder + "/misc.dat", misc);
  }
}

EpfFrameSpec solidPartFrame(int left, int top, int width, int height, std::uint8_t index) {
  // A zero or negative dimension gives no indices, but epfFrame still stores right and bottom from
  // the given width and height.
  const std::size_t area =
      width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
  return epfFrame(left, top, width, height, std::vector<std::uint8_t>(area, index));
}

}  // namespace tavrin::test
