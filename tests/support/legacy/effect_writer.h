// Writes the effect archive "efx.dat" with its tables, the numbered sheet
// archives "efx" + N + ".dat", and image effects (folders and packed
// entries of PNG frames with an optional effect.txt).
//
// Effect table "effect.tbl" before scrambling (little-endian): u32 count,
// then per effect a 28-byte head {u32 index, u32 front count, i32 front loop
// start, i32 front loop end, u32 back count, i32 back loop start, i32 back
// loop end} and the front then back frame records of 16 bytes {u32 frame
// id, u32 delay, f32 transparency, u32 not read}. Stored scrambled with the
// item table's scheme and the values of config/build_settings.h.
//
// "EFFECT.FRM": u32 count, then one i32 palette number per legacy frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"
#include "tests/support/pack/pack_writer.h"

namespace tavrin::test {

// One frame record as stored.
struct EffectFrameRecord {
  std::uint32_t id = 0;
  std::uint32_t delayMs = 100;
  float transparency = 0.0f;
  std::uint32_t unread = 0xA5A5A5A5u;
};

struct EffectListSpec {
  std::vector<EffectFrameRecord> frames;
  std::int32_t loopStart = -1;
  std::int32_t loopEnd = -1;
  // Stored in place of the number of frames written.
  std::optional<std::uint32_t> storedCount;
};

struct EffectRecordSpec {
  EffectListSpec front;
  EffectListSpec back;
  // Stored in place of the record's position.
  std::optional<std::uint32_t> index;
};

struct EffectTableOptions {
  // Stored in place of the number of records written.
  std::optional<std::uint32_t> storedCount;
};

// The table as the reader sees it after descrambling.
std::vector<std::uint8_t> makeEffectTable(const std::vector<EffectRecordSpec>& effects,
                                          const EffectTableOptions& options = {});
// Byte offset of effect record i (its index field) in makeEffectTable's bytes;
// i == effects.size() gives the end of the table.
std::size_t effectRecordOffset(const std::vector<EffectRecordSpec>& effects, std::size_t i);

// The stored form of table bytes: 8 bytes for every 4 (a short last group
// is padded with zero bytes first). The bits the reader masks away are
// filled with a pattern, not left 0.
std::vector<std::uint8_t> scrambleEffectTable(const std::vector<std::uint8_t>& plain);

// "EFFECT.FRM" bytes for the given palette numbers.
std::vector<std::uint8_t> makeFramePalettes(const std::vector<std::int32_t>& palettes,
                                            std::optional<std::uint32_t> storedCount = std::nullopt);

// "efx" + n + ".dat" and the sprite entry written inside it, "efx" + n + ".epf".
std::string effectSheetFileName(int n);
std::string effectSpriteName(int n);

struct EffectDataSpec {
  std::vector<PaletteSpec> palettes;  // EFFECT.PAL, a counted file (even of one)
  std::vector<std::int32_t> framePalettes;  // EFFECT.FRM
  std::vector<EffectRecordSpec> effects;    // effect.tbl
  bool writePalettes = true;
  bool writeFramePalettes = true;
  bool writeTable = true;
  // Replace the bytes written for the three entries (tableBytes as stored,
  // that is scrambled).
  std::optional<std::vector<std::uint8_t>> paletteBytes;
  std::optional<std::vector<std::uint8_t>> framePaletteBytes;
  std::optional<std::vector<std::uint8_t>> tableBytes;
  std::vector<DatFileEntry> extraEntries;  // more efx.dat entries
  // Sheet N is written as effectSheetFileName(N) holding effectSpriteName(N).
  std::vector<std::vector<EpfFrameSpec>> sheets;
};

// The entries of efx.dat: EFFECT.PAL, EFFECT.FRM, effect.tbl (those that are
// written), then the extra entries.
std::vector<DatFileEntry> effectArchiveEntries(const EffectDataSpec& spec);
// The bytes of sheet archive N.
std::vector<std::uint8_t> makeEffectSheet(const std::vector<EpfFrameSpec>& frames, int n);

// Writes folder/efx.dat and every sheet archive. The folder must exist.
// Throws std::runtime_error when a file cannot be written.
void writeEffectData(const std::string& folder, const EffectDataSpec& spec);

// One file of an image effect, its path relative to the effect's folder
// ("front/a.png", "effect.txt", "1.png").
struct ImageEffectFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

ImageEffectFile imageEffectText(const std::string& path, const std::string& text);

// Writes effectsFolder/folderName/<path> for every file (creating folders).
void writeImageEffect(const std::filesystem::path& effectsFolder, const std::string& folderName,
                      const std::vector<ImageEffectFile>& files);
// Adds "effects/" + folderName + "/" + path for every file.
void addImageEffect(PackWriter& pack, const std::string& folderName, const std::vector<ImageEffectFile>& files);

// A PNG of width x height pixels, all (r, g, b, a).
std::vector<std::uint8_t> solidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a = 255);

}  // namespace tavrin::test
