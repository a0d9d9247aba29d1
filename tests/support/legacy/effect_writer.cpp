/*
 * Turns effect specs into the bytes of efx.dat and its numbered sheet archives, and writes image
 * effect files to folders or a pack. makeEffectTable lays out the plain table, scrambleEffectTable
 * gives its stored form, and effectArchiveEntries gathers it with the palette files for
 * writeEffectData. Optional spec fields replace counts, indexes or whole entries, while everything
 * else is built as usual.
 */
#include "tests/support/legacy/effect_writer.h"

#include <cstring>
#include <stdexcept>
#include <system_error>

#include "config/build_settings.h"
#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/legacy/byte_builder.h"

namespace tavrin::test {
namespace {

// Sizes of an effect head (seven u32 fields) and of a frame record (four), which
// effectRecordOffset relies on.
constexpr std::size_t kHead = 28;
constexpr std::size_t kFrameRecord = 16;
constexpr std::uint32_t kKeySize = sizeof config::kItemTableKey;

void appendList(std::vector<std::uint8_t>& out, const EffectListSpec& list) {
  for (const EffectFrameRecord& frame : list.frames) {
    legacy::appendU32LE(out, frame.id);
    legacy::appendU32LE(out, frame.delayMs);
    std::uint32_t bits = 0;
    // Copies the float's bit pattern instead of converting its value.
    std::memcpy(&bits, &frame.transparency, sizeof bits);
    legacy::appendU32LE(out, bits);
    legacy::appendU32LE(out, frame.unread);
  }
}

std::uint32_t storedCount(const EffectListSpec& list) {
  // Only the count field changes; every frame in list.frames is still written.
  return list.storedCount.value_or(static_cast<std::uint32_t>(list.frames.size()));
}

}  // namespace

std::vector<std::uint8_t> makeEffectTable(const std::vector<EffectRecordSpec>& effects,
                                          const EffectTableOptions& options) {
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, options.storedCount.value_or(static_cast<std::uint32_t>(effects.size())));
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const EffectRecordSpec& effect = effects[i];
    legacy::appendU32LE(out, effect.index.value_or(static_cast<std::uint32_t>(i)));
    legacy::appendU32LE(out, storedCount(effect.front));
    // Loop bounds are stored as two's-complement bits, so the default -1 becomes FF FF FF FF.
    legacy::appendU32LE(out, static_cast<std::uint32_t>(effect.front.loopStart));
    legacy::appendU32LE(out, static_cast<std::uint32_t>(effect.front.loopEnd));
    legacy::appendU32LE(out, storedCount(effect.back));
    legacy::appendU32LE(out, static_cast<std::uint32_t>(effect.back.loopStart));
    legacy::appendU32LE(out, static_cast<std::uint32_t>(effect.back.loopEnd));
    appendList(out, effect.front);
    appendList(out, effect.back);
  }
  return out;
}

std::size_t effectRecordOffset(const std::vector<EffectRecordSpec>& effects, std::size_t i) {
  std::size_t offset = 4;
  for (std::size_t k = 0; k < i && k < effects.size(); ++k) {
    // Counts the frames actually written, not a stored count override: a record 0 with 2 front
    // frames and 1 back frame puts record 1 at 4 + 28 + 16 * 3 = 80.
    offset += kHead + kFrameRecord * (effects[k].front.frames.size() + effects[k].back.frames.size());
  }
  return offset;
}

std::vector<std::uint8_t> scrambleEffectTable(const std::vector<std::uint8_t>& plain) {
  std::vector<std::uint8_t> padded = plain;
  while (padded.size() % 4 != 0) padded.push_back(0);
  std::vector<std::uint8_t> out;
  out.reserve(padded.size() * 2);
  for (std::size_t i = 0; i < padded.size() / 4; ++i) {
    // The key position steps back 4 per block, and output byte k of the block uses the key byte k
    // places further back, wrapping around the key.
    const std::uint32_t start = (config::kItemTableStartValue - 4u * static_cast<std::uint32_t>(i)) % kKeySize;
    std::uint8_t x[8];
    for (int j = 0; j < 4; ++j) {
      const std::uint8_t value = padded[4 * i + static_cast<std::size_t>(j)];
      // Bits the reader masks away carry a pattern of their own.
      const auto filler = static_cast<std::uint8_t>(0x3C + 29 * i + 7 * static_cast<std::size_t>(j));
      // Plain byte j keeps its 0xAA bits in x[3 - j] and its 0x55 bits in x[7 - j]. The other bits
      // come from the filler, which is 0x3C for block 0, byte 0 and 0x67 for block 1, byte 2.
      x[3 - j] = static_cast<std::uint8_t>((value & 0xAA) | (filler & 0x55));
      x[7 - j] = static_cast<std::uint8_t>((value & 0x55) | (filler & 0xAA));
    }
    for (std::uint32_t k = 0; k < 8; ++k) {
      out.push_back(static_cast<std::uint8_t>(x[k] ^ config::kItemTableKey[(start + kKeySize - k) % kKeySize]));
    }
  }
  return out;
}

std::vector<std::uint8_t> makeFramePalettes(const std::vector<std::int32_t>& palettes,
                                            std::optional<std::uint32_t> storedCountValue) {
  std::vector<std::uint8_t> out;
  legacy::appendU32LE(out, storedCountValue.value_or(static_cast<std::uint32_t>(palettes.size())));
  for (std::int32_t p : palettes) legacy::appendU32LE(out, static_cast<std::uint32_t>(p));
  return out;
}

std::string effectSheetFileName(int n) { return "efx" + std::to_string(n) + ".dat"; }
std::string effectSpriteName(int n) { return "efx" + std::to_string(n) + ".epf"; }

std::vector<DatFileEntry> effectArchiveEntries(const EffectDataSpec& spec) {
  std::vector<DatFileEntry> entries;
  if (spec.writePalettes) {
    // Given replacement bytes are stored as they are; value_or still builds the default bytes
    // first.
    entries.push_back({"EFFECT.PAL", spec.paletteBytes.value_or(makePaletteFile(spec.palettes))});
  }
  if (spec.writeFramePalettes) {
    entries.push_back({"EFFECT.FRM", spec.framePaletteBytes.value_or(makeFramePalettes(spec.framePalettes))});
  }
  if (spec.writeTable) {
    entries.push_back({"effect.tbl", spec.tableBytes.value_or(scrambleEffectTable(makeEffectTable(spec.effects)))});
  }
  entries.insert(entries.end(), spec.extraEntries.begin(), spec.extraEntries.end());
  return entries;
}

std::vector<std::uint8_t> makeEffectSheet(const std::vector<EpfFrameSpec>& frames, int n) {
  return makeDatArchive({{effectSpriteName(n), makeEpfSprite(frames)}});
}

void writeEffectData(const std::string& folder, const EffectDataSpec& spec) {
  writeDatArchiveFile(folder + "/efx.dat", effectArchiveEntries(spec));
  // Sheets are numbered by position from 0, so sheets[0] becomes efx0.dat holding efx0.epf.
  for (std::size_t n = 0; n < spec.sheets.size(); ++n) {
    const int sheet = static_cast<int>(n);
    legacy::writeBytesToFile(folder + "/" + effectSheetFileName(sheet), makeEffectSheet(spec.sheets[n], sheet));
  }
}

ImageEffectFile imageEffectText(const std::string& path, const std::string& text) {
  return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

void writeImageEffect(const std::filesystem::path& effectsFolder, const std::string& folderName,
                      const std::vector<ImageEffectFile>& files) {
  const std::filesystem::path effect = effectsFolder / folderName;
  // The effect's folder is created even when files is empty.
  std::filesystem::create_directories(effect);
  for (const ImageEffectFile& file : files) {
    const std::filesystem::path path = effect / file.path;
    // Paths with subfolders, such as front/a.png, get their parent folder created first.
    std::filesystem::create_directories(path.parent_path());
    legacy::writeBytesToFile(path.string(), file.bytes);
  }
}

void addImageEffect(PackWriter& pack, const std::string& folderName, const std::vector<ImageEffectFile>& files) {
  // Pack names are joined with forward slashes whatever the platform.
  for (const ImageEffectFile& file : files) pack.add("effects/" + folderName + "/" + file.path, file.bytes);
}

std::vector<std::uint8_t> solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  return demo::encodePng(width, height, rgba);
}

}  // namespace tavrin::test
