// The effect library's decoders: every input is read as the descrambled
// effect table "effect.tbl" (with every list checked), as stored table bytes
// that are descrambled first, as the frame palettes "EFFECT.FRM", as the
// palettes "EFFECT.PAL" after their count check, as an image effect's
// "effect.txt", as the PNG file of an image effect frame, and as the first
// two sheet archives ("efx0.dat" and "efx1.dat", the same bytes) beside a
// fixed efx.dat whose effect walks their frames.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/assets/pal_file.h"
#include "client/effects/effect_library.h"
#include "client/effects/effect_settings.h"
#include "client/effects/effect_table.h"
#include "client/effects/png_frame.h"
#include "config/build_settings.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/effect_writer.h"

namespace tavrin::fuzz {
namespace {

// Frames of the fixed table: the first ones of the sheets, and a few far ones.
constexpr int kFramesWalked = 40;

// Each frame must have an id of at least -1, a delay of at least 1 and an alpha within 0..1; the
// ids and delays are summed and consumed so that every field is really read.
void checkList(const EffectFrameList& list) {
  std::uint64_t sum = 0;
  for (const EffectFrame& frame : list.frames) {
    fuzzCheck(frame.frameId >= -1, "a frame id below the blank frame");
    fuzzCheck(frame.delayMs >= 1, "a frame without delay");
    fuzzCheck(frame.alpha >= 0.0f && frame.alpha <= 1.0f, "an alpha outside 0..1");
    // The largest id (0x7FFFFFFF) is legal: widen before adding.
    sum += static_cast<std::uint64_t>(std::int64_t{frame.frameId} + 1) + static_cast<std::uint64_t>(frame.delayMs);
  }
  // A list without a loop has -1 at both ends. Any other pair must name frames of the list in
  // order: with three frames, 1..2 passes, while 1..3 and 2..1 fail.
  if (list.loopStart != -1 || list.loopEnd != -1) {
    fuzzCheck(list.loopStart >= 0 && list.loopStart <= list.loopEnd &&
                  static_cast<std::size_t>(list.loopEnd) < list.frames.size(),
              "a loop range outside its list");
  }
  fuzzConsume(sum);
}

// The input is read directly as an already descrambled table. Every parsed effect must be backed
// by bytes of the input, and the list checks run on both the front and the back list of each
// effect.
void checkTable(const std::uint8_t* data, std::size_t size) {
  const std::vector<EffectAnimation> effects = parseEffectTable(data, size);
  fuzzCheck(effects.size() <= kMaxEffectCount, "more effects than a table may hold");
  // Capacity is checked as well as size. A stored count far past the bytes (one seed stores
  // 1000000) must not make the parser reserve room for it: there can be at most one effect per
  // kEffectHeadSize bytes of input.
  fuzzCheck(effects.capacity() <= size / kEffectHeadSize, "reserved more effects than the bytes can hold");
  std::size_t frames = 0;
  for (const EffectAnimation& effect : effects) {
    checkList(effect.front);
    checkList(effect.back);
    frames += effect.front.frames.size() + effect.back.frames.size();
  }
  // The 4 leading bytes, one head per effect and one record per frame of either list must all fit
  // in the input. An empty result skips this check, so an input too short for any record passes.
  fuzzCheck(effects.empty() || 4 + effects.size() * kEffectHeadSize + frames * kEffectFrameRecordSize <= size,
            "more records than the bytes can hold");
}

// Only whole 8-byte groups are descrambled, each into 4 bytes; 20 stored bytes give 20 / 8 * 4 = 8
// plain bytes, and the last 4 are dropped.
void checkStoredTable(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> plain = descrambleEffectTable(data, size);
  fuzzCheck(plain.size() == size / 8 * 4, "descrambling gave a length other than 4 per 8 bytes");
  checkTable(plain.data(), plain.size());
}

void checkFramePalettes(const std::uint8_t* data, std::size_t size) {
  const std::vector<int> palettes = parseFramePalettes(data, size);
  // Inputs under 4 bytes may yield no palettes at all; 13 bytes allow (13 - 4) / 4 = 2.
  fuzzCheck(palettes.size() <= (size < 4 ? 0 : (size - 4) / 4), "more frame palettes than the bytes hold");
  std::uint64_t sum = 0;
  // The cast to uint32 makes a negative entry (a seed holds -1) add a large value instead of
  // subtracting.
  for (int p : palettes) sum += static_cast<std::uint32_t>(p);
  fuzzConsume(sum);
}

// The count check works on a copy and may touch only the first 4 bytes: the length and every byte
// from offset 4 onward must stay as they were in the input.
void checkPalettes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> copy(data, data + size);
  repairPaletteCount(copy);
  fuzzCheck(copy.size() == size, "the count check changed the length");
  fuzzCheck(size < 4 || std::equal(copy.begin() + 4, copy.end(), data + 4), "the count check changed a record");
  try {
    const PalFile file(copy.data(), copy.size());
    // Entry 7 of each palette is read so that the sanitizers see every palette the file claims to
    // hold.
    for (std::size_t i = 0; i < file.count(); ++i) fuzzConsume(file.palette(static_cast<int>(i))[7].g);
  } catch (const std::runtime_error&) {
    // A palette file that is still malformed is refused with a message.
  }
}

// Whatever the text says, the parsed delay must end at 1 or above.
void checkEffectTxt(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  EffectSettings settings;
  parseEffectTxt(in, settings);
  fuzzCheck(settings.delay >= 1, "a delay of 0 or below survived");
  fuzzConsume(static_cast<std::uint32_t>(settings.offsetX + settings.offsetY + settings.loop));
}

// An invalid frame must be completely empty. A valid one holds 4 bytes per pixel, so a 5 by 3
// frame holds 60 bytes, and its middle byte is read.
void checkFrame(const RgbaFrame& frame) {
  if (!frame.valid) {
    fuzzCheck(frame.pixels.empty() && frame.width == 0 && frame.height == 0, "an invalid frame holds pixels");
    return;
  }
  fuzzCheck(frame.width >= 1 && frame.height >= 1, "a valid frame without size");
  fuzzCheck(frame.pixels.size() == std::size_t(frame.width) * std::size_t(frame.height) * 4,
            "pixels and size disagree");
  fuzzConsume(frame.pixels[frame.pixels.size() / 2] + static_cast<std::uint32_t>(frame.left + frame.top));
}

// The offset -3, 4 is passed in and must come back unchanged. A decoded frame implies that the
// acceptance check said yes and that the image is within the size bound. The reverse is not
// required: an accepted file may still fail to decode.
void checkPng(const std::uint8_t* data, std::size_t size) {
  const bool accepted = acceptEffectPng(data, size);
  const RgbaFrame frame = decodeEffectPng(data, size, -3, 4);
  checkFrame(frame);
  if (!frame.valid) return;
  fuzzCheck(accepted, "a frame decoded from a file that was not accepted");
  fuzzCheck(frame.width <= config::kMaxEffectImageSide && frame.height <= config::kMaxEffectImageSide,
            "a picture past the size bound decoded");
  fuzzCheck(frame.left == -3 && frame.top == 4, "the offset was not kept");
}

// efx.dat of two palettes whose frame list names palette 1, a missing one
// and palette 0 in turn; its one effect walks the first frames of the
// sheets and some far ones.
const std::string& effectFolder() {
  // The folder and its efx.dat are built once per process; later calls only rewrite the two
  // archives.
  static const std::string folder = [] {
    const std::string path = fuzzScratchFolder() + "/effects";
    std::filesystem::create_directories(path);
    test::EffectDataSpec spec;
    spec.palettes = {test::rampPalette(3), test::rampPalette(4)};
    test::EffectListSpec walk;
    for (int k = 0; k < kFramesWalked; ++k) {
      walk.frames.push_back({static_cast<std::uint32_t>(k), 100});
      // Palette numbers cycle 1, 7, 0: frame 4 gets 7, which the two palettes lack, and frame 5
      // gets 0.
      spec.framePalettes.push_back(k % 3 == 0 ? 1 : k % 3 == 1 ? 7 : 0);
    }
    // The ids on either side of 65536 and the larger ones lie past the first frames of the sheets.
    for (std::uint32_t far : {1000u, 65535u, 65536u, 131071u, 999999u}) walk.frames.push_back({far, 100});
    // The one effect walks its frames on the front list and has an empty back list.
    spec.effects = {{walk, {}, std::nullopt}};
    test::writeEffectData(path, spec);
    return path;
  }();
  return folder;
}

// Each call overwrites both archives with the current input and loads a fresh library from them.
void checkSheets(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = effectFolder();
  const std::vector<std::uint8_t> bytes(data, data + size);
  test::legacy::writeBytesToFile(folder + "/efx0.dat", bytes);
  test::legacy::writeBytesToFile(folder + "/efx1.dat", bytes);
  // A budget of one byte: every load beyond the second closes a sheet.
  EffectLibrary effects(folder, folder + "/none", nullptr, 1);
  // Only two archives exist, so the library may report at most two sheets.
  fuzzCheck(effects.sheets.size() <= 2, "a sheet beyond the archives written");
  std::int64_t total = 0;
  for (const SpriteSheetSlot& slot : effects.sheets) {
    // Each sheet must start where the previous one ended: sheets of 30 and 12 frames start at 0
    // and 30, for a total of 42.
    fuzzCheck(slot.firstFrame == total, "sheets do not number their frames on without gaps");
    total += slot.frameCount;
  }
  fuzzCheck(effects.legacyFrameCount == total, "the frame total is not the sheets' sum");

  // Effect 0 comes from the fixed efx.dat, so it exists whatever the input bytes are.
  const EffectFrameList* walk = effects.frontFrames(0);
  fuzzCheck(walk != nullptr, "the fixed effect is missing");
  for (const EffectFrame& frame : walk->frames) {
    // Ids past the frame total are decoded too, and each must still give either a valid frame or
    // an empty one.
    checkFrame(effects.decodeFrame(frame.frameId));
    fuzzCheck(effects.sheetLru.size() <= 2, "more than two sheets open over the budget");
  }
  fuzzConsume(effects.estimateMemory());
}

}  // namespace

// The same bytes go to every decoder in turn. Any broken check aborts inside fuzzCheck, so
// reaching the end always returns 0.
int fuzzEffectTable(const std::uint8_t* data, std::size_t size) {
  checkTable(data, size);
  checkStoredTable(data, size);
  checkFramePalettes(data, size);
  checkPalettes(data, size);
  checkEffectTxt(data, size);
  checkPng(data, size);
  checkSheets(data, size);
  return 0;
}

// The seeds hold values at and past the signed 32-bit limits, a zero delay and alphas outside
// 0..1, so that the parser's handling of them meets the checks in checkList.
FuzzSeeds effectTableSeeds() {
  using test::EffectListSpec;
  using test::EffectRecordSpec;
  EffectListSpec looped;
  looped.frames = {{0, 100, 0.25f}, {0x80000000u, 0}, {2, 0x80000000u, 1.5f}};
  looped.loopStart = 1;
  looped.loopEnd = 2;
  EffectListSpec back;
  back.frames = {{1000000, 40, -0.5f}, {0x7FFFFFFFu, 10}};
  const std::vector<EffectRecordSpec> effects = {{looped, back, std::nullopt}, {{}, {}, std::nullopt},
                                                 {back, looped, std::nullopt}};
  std::vector<std::uint8_t> cut = test::makeEffectTable(effects);
  // This seed is cut 30 bytes into the third effect's record.
  cut.resize(test::effectRecordOffset(effects, 2) + 30);

  std::vector<test::EpfFrameSpec> sheet;
  // Frame k is 2 + k pixels wide and 3 pixels high, with one byte per pixel.
  for (int k = 0; k < 5; ++k) {
    sheet.push_back(test::epfFrame(-k, -20 + k, 2 + k, 3, std::vector<std::uint8_t>(std::size_t(3 * (2 + k)), 40)));
  }
  // This frame also carries a stencil: a 3 by 2 mask with four of its six pixels set.
  sheet.push_back(test::epfFrame(-1, -2, 3, 2, {48, 49, 50, 51, 52, 53},
                                 test::encodeStencil(3, 2, {true, false, true, false, true, true})));
  test::PaletteSpec cycling = test::rampPalette(9);
  cycling.cycles = {{1, 4}, {9, 7}};
  std::vector<std::uint8_t> overCounted = test::makePaletteFile(std::vector<test::PaletteSpec>{cycling, cycling});
  // The count is overwritten to 5 in a file that holds two palettes, so the count check meets a
  // count that the records do not bear out.
  test::legacy::putU32LE(overCounted, 0, 5);
  const std::string text = "# settings\ndelay 40 # fast\ntavrinX -48\ntavrinY -60\nloop 1\n";

  return {
      test::makeEffectTable(effects),
      test::makeEffectTable(effects, {.storedCount = 1000000}),
      cut,
      test::scrambleEffectTable(test::makeEffectTable(effects)),
      test::makeFramePalettes({0, 1, -1, 5}, 9),
      overCounted,
      std::vector<std::uint8_t>(text.begin(), text.end()),
      test::solidPng(5, 3, 200, 100, 50, 128),
      test::makeEffectSheet(sheet, 0),
      test::makeDatArchive({{"a.pal", {1, 2, 3}}, {"EFX.EPF", test::makeEpfSprite(sheet)}}),
  };
}

}  // namespace tavrin::fuzz
