// The monster archive: every input is read four ways, as the monster table
// "monster.dna" (with every timing lookup over it), as the mount table
// "RIDINGS.DNA", as the first two monster sheet archives ("mon0.dat" and
// "mon1.dat", the same bytes) beside a fixed mon.dat whose monsters walk
// their frames, and as the mount sprite "RIDINGS.EPF" inside a mon.dat with
// a fixed mount table.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/actors/mob_renderer.h"
#include "client/actors/monster_table.h"
#include "client/actors/ridings_renderer.h"
#include "config/build_settings.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/monster_writer.h"

namespace tavrin::fuzz {
namespace {

// Bytes of one record header. With the 4 bytes in front of the records, (size - 4) / 8 bounds the
// record count, so a 36-byte input holds at most 4 records.
constexpr std::size_t kRecordHeader = 8;
// Bytes of one frame entry. Across all records the frames times 9 must fit in the input.
constexpr std::size_t kFrame = 9;
// Lookups per input stay bounded: the first records and animations only.
constexpr std::size_t kRecordsTried = 8;
constexpr int kAnimationsTried = 24;
// Frames of the fixed tables: the first ones of the sheets, and a few far
// ones.
constexpr int kFramesWalked = 40;

// Probe times, including zero, a negative time and one far beyond any animation's length.
const double kTimes[] = {0.0, 0.0625, 0.1, 0.5, 1.7, 33.3, -1.0, 1e13};

// Probes frame counts, animation lengths, frame lookups by time, drawn-animation fallbacks and
// action animations for one record. Every result is summed and consumed.
void checkMonsterTiming(const MonsterRecord& m) {
  std::uint64_t sum = 0;
  const int animations = std::min(m.animationCount(), kAnimationsTried);
  // The loop runs one index below 0 and one past the last animation tried, so lookups outside the
  // range are probed along with the valid ones.
  for (int a = -1; a <= animations; ++a) {
    const int n = m.frameCount(a);
    fuzzCheck(n >= 0, "a negative frame count");
    std::int64_t total = 0;
    // Negative durations count as 0, so total > 0 means at least one frame has a positive
    // duration.
    for (int f = 0; f < n; ++f) total += std::max(m.frameEntry(a, f).durationMs, 0);
    const double seconds = animationSeconds(&m, a);
    fuzzCheck(seconds >= 0.0, "a negative animation length");
    for (double t : kTimes) {
      const int frame = frameForTime(&m, a, t);
      // An animation with no frames may only answer frame 0, because std::max(n, 1) leaves 0 as
      // the only allowed value.
      fuzzCheck(frame >= 0 && frame < std::max(n, 1), "a frame outside its animation");
      // When a choice exists, frameForTime must skip frames of duration 0. The first seed's
      // animation of durations 100, 0 and 100 exercises this.
      if (n > 1 && total > 0) fuzzCheck(m.frameEntry(a, frame).durationMs > 0, "a frame of duration 0 was chosen");
      sum += static_cast<std::uint64_t>(frame);
    }
    for (int requested : {a, a + 4, 6, 17}) {
      // drawnAnimation may answer -1, meaning nothing to draw, but never an animation with no
      // frames. The requests include shifted indices and the fixed indices 6 and 17.
      const int drawn = drawnAnimation(m, requested, m.animationCount());
      fuzzCheck(drawn == -1 || m.frameCount(drawn) > 0, "a drawn animation without frames");
    }
    sum += static_cast<std::uint64_t>(seconds * 1000.0);
  }
  for (int action = 0; action <= 9; ++action) {
    for (int facing : {0, 3, 9}) {
      const int a = animationForAction(&m, action, facing);
      // Any action and facing, including the out-of-range 9, must map to animation 0 or to one
      // inside 13..44.
      fuzzCheck(a == 0 || (a >= 13 && a <= 44), "an action animation outside the table of actions");
      sum += static_cast<std::uint64_t>(a);
    }
  }
  fuzzConsume(sum);
}

void checkMonsterTable(const std::uint8_t* data, std::size_t size) {
  const std::vector<MonsterRecord> monsters = parseMonsterTable(data, size);
  const std::size_t fit = size < 4 ? 0 : (size - 4) / kRecordHeader;
  fuzzCheck(monsters.size() <= fit, "more monsters than the bytes can hold");
  // Capacity is checked as well as size, which catches a reserve taken from a stored count such as
  // the 0xFFFFFFFF seed.
  fuzzCheck(monsters.capacity() <= fit, "reserved more monsters than the bytes can hold");
  std::size_t frames = 0;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    const MonsterRecord& m = monsters[i];
    // animationStarts is a prefix table: animation k spans starts[k] up to starts[k + 1]. So it
    // begins at 0, never decreases and ends at the frame count.
    fuzzCheck(!m.animationStarts.empty() && m.animationStarts.front() == 0, "animations do not start at 0");
    fuzzCheck(std::is_sorted(m.animationStarts.begin(), m.animationStarts.end()), "an animation ends before it starts");
    fuzzCheck(m.animationStarts.back() == m.frames.size(), "the last animation does not end with the frames");
    fuzzCheck(m.animationCount() <= 255, "more animations than a count byte holds");
    frames += m.frames.size();
    // Only the first eight records get the timing probes, which keeps the cost per input bounded.
    if (i < kRecordsTried) checkMonsterTiming(m);
  }
  fuzzCheck(frames * kFrame <= size, "more frames than the bytes can hold");
}

void checkRidingsTable(const std::uint8_t* data, std::size_t size) {
  const std::vector<MountRecord> mounts = parseRidingsTable(data, size);
  const std::size_t fit = size < 4 ? 0 : (size - 4) / kRecordHeader;
  fuzzCheck(mounts.size() <= fit, "more mounts than the bytes can hold");
  fuzzCheck(mounts.capacity() <= fit, "reserved more mounts than the bytes can hold");
  std::size_t frames = 0;
  std::uint64_t sum = 0;
  for (const MountRecord& m : mounts) {
    fuzzCheck(m.animations.size() <= 255, "more animations than a count byte holds");
    for (const auto& offsets : m.animations) {
      frames += offsets.size();
      for (std::int32_t offset : offsets) {
        // Frame offsets come from 16-bit fields, so anything outside 0..0xFFFF means a sign or
        // width slip.
        fuzzCheck(offset >= 0 && offset <= 0xFFFF, "a frame offset outside 16 bits");
        sum += static_cast<std::uint32_t>(offset);
      }
    }
  }
  fuzzCheck(frames * kFrame <= size, "more mount frames than the bytes can hold");
  fuzzConsume(sum);
}

void checkFrame(const SpriteFrame& f) {
  // A frame that did not render must be fully empty: no pixels, no size and no shadow.
  if (!f.valid) {
    fuzzCheck(f.pixels.empty() && f.width == 0 && f.height == 0 && f.shadowPixels.empty(),
              "an empty frame holds pixels");
    return;
  }
  const int side = config::kMaxMonsterImageSide;
  fuzzCheck(f.width >= 1 && f.height >= 1 && f.width <= side && f.height <= side, "a frame outside the size bound");
  fuzzCheck(f.pixels.size() == std::size_t(f.width) * std::size_t(f.height) * 4, "pixels and size disagree");
  if (f.shadowPixels.empty()) {
    fuzzCheck(f.shadowWidth == 0 && f.shadowHeight == 0, "a shadow size without pixels");
  } else {
    // A non-empty shadow is at least 2 x 2 and at most 2 * side + 2 wide and side + 2 tall.
    fuzzCheck(f.shadowWidth >= 2 && f.shadowHeight >= 2 && f.shadowWidth <= 2 * side + 2 && f.shadowHeight <= side + 2,
              "a shadow outside the size bound");
    fuzzCheck(f.shadowPixels.size() == std::size_t(f.shadowWidth) * std::size_t(f.shadowHeight) * 4,
              "shadow pixels and size disagree");
  }
  // The middle pixel and the offsets are consumed so the frame's contents count as used.
  fuzzConsume(f.pixels[f.pixels.size() / 2] + static_cast<std::uint32_t>(f.left + f.top + f.shadowAnchorX));
}

// monster 0 walks global frames 0..kFramesWalked-1 and some far ones;
// monster 1 starts at a negative base, monster 2 names a palette that is
// not there.
const std::string& monsterFolder() {
  // The lambda runs once per process: the fixed mon.dat is written a single time, and later inputs
  // only rewrite mon0.dat and mon1.dat beside it.
  static const std::string folder = [] {
    const std::string path = fuzzScratchFolder() + "/monsters";
    std::filesystem::create_directories(path);
    test::MonsterSpec walker{0, 1, {{}}};
    for (int k = 0; k < kFramesWalked; ++k) {
      // Durations cycle 0, 50, 100, so frames of duration 0 sit between timed ones.
      walker.animations[0].push_back({static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(k % 3 * 50)});
    }
    // Frame numbers far beyond what small sheets hold, up to the largest 16-bit value.
    for (std::uint16_t far : {1000, 40000, 65535}) walker.animations[0].push_back({far, 100});
    test::MonsterDataSpec spec;
    spec.monsters = {walker, test::MonsterSpec{-3, 0, {{{0, 0}, {5, 0}}}}, test::MonsterSpec{2, 9, {{}, {{1, 10}}}}};
    spec.palettes = {test::rampPalette(5), test::rampPalette(6)};
    test::writeMonsterData(path, spec);
    return path;
  }();
  return folder;
}

void checkMonsterSheets(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = monsterFolder();
  const std::vector<std::uint8_t> bytes(data, data + size);
  // The same bytes are written as both archives, so the second sheet must number its frames right
  // after the first.
  test::legacy::writeBytesToFile(folder + "/mon0.dat", bytes);
  test::legacy::writeBytesToFile(folder + "/mon1.dat", bytes);
  // A budget of one byte: every load beyond the second releases a sheet.
  MobRenderer mobs(folder, 1);
  // Only two archives exist, so no third sheet may appear.
  fuzzCheck(mobs.monsterSheets.size() <= 2, "a sheet beyond the archives written");
  std::int64_t total = 0;
  for (const SpriteSheetSlot& slot : mobs.monsterSheets) {
    // Each sheet's firstFrame must be the running sum of the counts before it.
    fuzzCheck(slot.firstFrame == total, "sheets do not number their frames on without gaps");
    total += slot.frameCount;
  }
  fuzzCheck(mobs.totalFrames == total, "the frame total is not the sheets' sum");

  // The three extra positions past kFramesWalked reach the three far frames appended to the
  // walker's animation; each is drawn undyed (0) and with dye -1.
  for (int frame = 0; frame < kFramesWalked + 3; ++frame) {
    for (int dye : {0, -1}) checkFrame(mobs.renderFrame(0, 0, frame, dye));
    // With the one-byte budget the LRU may still hold the sheet in use and one more, never three.
    fuzzCheck(mobs.sheetLru.size() <= 2, "more than two sheets loaded over the budget");
  }
  // Monster 1, whose base is negative.
  for (int frame : {0, 1}) checkFrame(mobs.renderFrame(1, 0, frame, 3));
  // Monster 2, whose palette number is not among the two written.
  checkFrame(mobs.renderFrame(2, 6, 0, 0));
  fuzzConsume(mobs.estimateMemory());
}

void checkMountSprite(const std::uint8_t* data, std::size_t size) {
  // Only the folder is made once. mon.dat is rewritten on every input because its sprite entry is
  // the input.
  static const std::string folder = [] {
    const std::string path = fuzzScratchFolder() + "/mounts";
    std::filesystem::create_directories(path);
    return path;
  }();
  // Mount 0 walks frames 0..39 in its second animation. Mount 1 has a single animation of frames
  // 0, 1 and 2.
  test::MountSpec walker{0, 0, {{}, {}}};
  for (int k = 0; k < kFramesWalked; ++k) walker.animations[1].push_back(static_cast<std::uint16_t>(k));
  const std::vector<test::MountSpec> mounts = {walker, test::MountSpec{-2, 4, {{0, 1, 2}}}};
  test::writeDatArchiveFile(folder + "/mon.dat", {{"RIDINGS.DNA", test::makeRidingsTable(mounts)},
                                                  {"RIDINGS.EPF", std::vector<std::uint8_t>(data, data + size)},
                                                  {"RIDINGS.PAL", test::makePaletteFile(test::rampPalette(8))}});
  // Both the constructor and the renders sit in the try block, so a sprite refused at any point
  // ends the mount check without failing the run.
  try {
    RidingsRenderer ridings(folder);
    for (int frame = 0; frame < kFramesWalked; ++frame) {
      for (int dye : {0, 7}) checkFrame(ridings.renderFrame(0, 6, frame, dye));
    }
    for (int frame = 0; frame < 3; ++frame) checkFrame(ridings.renderFrame(1, 0, frame, 1));
    fuzzConsume(ridings.estimateMemory());
  } catch (const std::runtime_error&) {
    // A sprite whose header or frame table does not parse.
  }
}

}  // namespace

// The two table parses touch no files and run first; the sheet and mount checks then write their
// scratch files.
int fuzzMonsterTable(const std::uint8_t* data, std::size_t size) {
  checkMonsterTable(data, size);
  checkRidingsTable(data, size);
  checkMonsterSheets(data, size);
  checkMountSprite(data, size);
  return 0;
}

FuzzSeeds monsterTableSeeds() {
  using test::MonsterFrameSpec;
  using test::MonsterSpec;
  // One monster with an empty animation and a frame of duration 0, one with negative fields and
  // frames of duration 0 only, and one with a large first field and no animations.
  const std::vector<MonsterSpec> monsters = {
      MonsterSpec{0, 0, {{}, {{0, 100}, {1, 0}, {2, 100}}, {{3, 250}}}},
      MonsterSpec{-4, -1, {{{7, 0}, {8, 0}}}},
      MonsterSpec{40000, 3, {}},
  };
  std::vector<std::uint8_t> cut = test::makeMonsterTable(monsters);
  // Cuts the table 2 + 9 + 4 bytes past the start of monster 0's animation 1, so parsing meets the
  // end of the data inside a record.
  cut.resize(test::monsterAnimationOffset(monsters, 0, 1) + 2 + 9 + 4);

  test::MonsterSheetSpec sheet;
  for (int k = 0; k < 5; ++k) {
    // Five frames of 3 rows with widths 2..6, each holding 3 * width pixel bytes of value 40.
    sheet.frames.push_back(
        test::epfFrame(-k, -20 + k, 2 + k, 3, std::vector<std::uint8_t>(std::size_t(3 * (2 + k)), 40)));
  }
  // A 3 x 2 frame with a stencil, so the stencil path is seeded as well.
  sheet.frames.push_back(test::epfFrame(-1, -2, 3, 2, {48, 49, 50, 51, 52, 53},
                                        test::encodeStencil(3, 2, {true, false, true, false, true, true})));
  test::MonsterSheetSpec named = sheet;
  // The same frames stored under another sprite name, with an entry ahead of them in the archive.
  named.spriteName = "MONSTERS.EPF";
  named.entriesBefore = {{"a.pal", {1, 2, 3}}};

  // Seven seeds: monster tables whole, with a huge stored count and cut; a mount table; two sheet
  // archives; and a bare sprite.
  return {
      test::makeMonsterTable(monsters),
      test::makeMonsterTable(monsters, {.storedCount = 0xFFFFFFFFu}),
      cut,
      test::makeRidingsTable({test::MountSpec{1, 0, {{}, {0, 1}, {2}}}, test::MountSpec{0, -2, {}}}),
      test::makeMonsterSheet(sheet, 0),
      test::makeMonsterSheet(named, 1),
      test::makeEpfSprite(sheet.frames),
  };
}

}  // namespace tavrin::fuzz
