/*
 * Turns the byte tables of the effect archive into records: the descrambled effect table into
 * EffectAnimations, the frame palette list into ints, and a palette file's count into one that
 * matches its complete records. TableCursor hands out the u32 and i32 fields in order, and
 * parseEffectTable reads each record head and then passes each list's frame records to
 * readEffectFrameList. That function maps the raw fields through frameFromRecord. Each read is
 * bounds checked, so damaged bytes give a shorter result, never a read past the end.
 */
#include "client/effects/effect_table.h"

#include <algorithm>
#include <cstring>

#include "client/assets/item_table.h"
#include "client/assets/legacy_bytes.h"
#include "config/build_settings.h"

namespace tavrin {
namespace {

// Set in a frame id, this bit marks a blank frame. Set in a delay, it marks the delay as unusable.
constexpr std::uint32_t kTopBit = 0x80000000u;

// Layout of a palette record: it starts with the 9 bytes "DLPalette", the byte at offset 24 holds
// a range count, and the record is 1056 bytes plus 2 per range.
constexpr char kPaletteMagic[] = "DLPalette";
constexpr std::size_t kPaletteMagicSize = 9;
constexpr std::size_t kPaletteRangeCountOffset = 24;
constexpr std::size_t kPaletteRecordBase = 1056;

// A bounds-checked little-endian reader: a read past the end fails and
// leaves the position where it was.
struct TableCursor {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;

  bool u32(std::uint32_t& out) {
    // Written as size - position so the test cannot overflow. Position only grows by 4 after a
    // passing test, so it never exceeds size.
    if (size - position < 4) return false;
    out = legacy::u32le(data + position);
    position += 4;
    return true;
  }
  bool i32(std::int32_t& out) {
    std::uint32_t raw = 0;
    if (!u32(raw)) return false;
    out = static_cast<std::int32_t>(raw);
    return true;
  }
};

EffectFrame frameFromRecord(std::uint32_t id, std::uint32_t delay, std::uint32_t transparencyBits) {
  EffectFrame frame;
  // For example, id 0x80000005 becomes -1 and id 42 stays 42. An id without the top bit always
  // fits in an int.
  frame.frameId = (id & kTopBit) != 0 ? kBlankFrameId : static_cast<int>(id);
  frame.delayMs = (delay == 0 || (delay & kTopBit) != 0) ? kDefaultFrameDelayMs : static_cast<int>(delay);
  float t = 0.0f;
  // The transparency field's bits are taken as a float bit pattern, not converted from an integer
  // value.
  std::memcpy(&t, &transparencyBits, sizeof t);
  // Out of range and not-a-number transparencies leave the frame opaque.
  frame.alpha = (t >= 0.0f && t <= 1.0f) ? 1.0f - t : 1.0f;
  return frame;
}

// Reads `count` frame records into `list`; false when the bytes run short.
bool readEffectFrameList(TableCursor& cursor, std::uint32_t count, std::int32_t loopStart, std::int32_t loopEnd,
                         EffectFrameList& list) {
  // A damaged count never reserves more records than the bytes left hold.
  list.frames.reserve(std::min<std::size_t>(count, (cursor.size - cursor.position) / kEffectFrameRecordSize));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    std::uint32_t delay = 0;
    std::uint32_t transparency = 0;
    std::uint32_t unused = 0;
    if (!cursor.u32(id) || !cursor.u32(delay) || !cursor.u32(transparency) || !cursor.u32(unused)) return false;
    list.frames.push_back(frameFromRecord(id, delay, transparency));
  }
  // For example, with a count of 5, start 1 and end 4 are kept. An end of 5, or a start above the
  // end, leaves both loop fields at -1.
  if (loopStart >= 0 && loopEnd >= loopStart && static_cast<std::int64_t>(loopEnd) < static_cast<std::int64_t>(count)) {
    list.loopStart = loopStart;
    list.loopEnd = loopEnd;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> descrambleEffectTable(const std::uint8_t* data, std::size_t size) {
  // Stored like the item table, with the same key and start value.
  return descrambleItemTable(data, size);
}

std::vector<EffectAnimation> parseEffectTable(const std::uint8_t* data, std::size_t size) {
  std::vector<EffectAnimation> effects;
  if (data == nullptr) return effects;
  TableCursor cursor{data, size};
  std::uint32_t count = 0;
  // A count of zero or one above kMaxEffectCount gives no effects at all, not even a partial list.
  if (!cursor.u32(count) || count == 0 || count > kMaxEffectCount) return effects;
  // Every record takes at least its head: never reserve more than fit.
  effects.reserve(std::min<std::size_t>(count, size / kEffectHeadSize));

  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t index = 0;
    std::uint32_t frontCount = 0;
    std::uint32_t backCount = 0;
    std::int32_t frontStart = 0;
    std::int32_t frontEnd = 0;
    std::int32_t backStart = 0;
    std::int32_t backEnd = 0;
    if (!cursor.u32(index) || !cursor.u32(frontCount) || !cursor.i32(frontStart) || !cursor.i32(frontEnd) ||
        !cursor.u32(backCount) || !cursor.i32(backStart) || !cursor.i32(backEnd)) {
      break;
    }
    // The index must match the position, because an effect's place in the result vector is its
    // effect number.
    if (index != i || frontCount > kMaxEffectListFrames || backCount > kMaxEffectListFrames) break;
    EffectAnimation effect;
    if (!readEffectFrameList(cursor, frontCount, frontStart, frontEnd, effect.front) ||
        !readEffectFrameList(cursor, backCount, backStart, backEnd, effect.back)) {
      // When either list runs short, the whole effect is dropped, even a front list that was read
      // in full.
      break;
    }
    effects.push_back(std::move(effect));
  }
  return effects;
}

std::vector<int> parseFramePalettes(const std::uint8_t* data, std::size_t size) {
  std::vector<int> palettes;
  if (data == nullptr || size < 4) return palettes;
  // The stated count is held to what the bytes contain. For example, 14 bytes give at most 2
  // values, whatever count they state.
  const std::size_t count = std::min<std::size_t>(legacy::u32le(data), (size - 4) / 4);
  palettes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each value is read as signed, so stored negative palette numbers come back negative.
    palettes.push_back(static_cast<std::int32_t>(legacy::u32le(data + 4 + 4 * i)));
  }
  return palettes;
}

void repairPaletteCount(std::vector<std::uint8_t>& bytes) {
  const std::size_t size = bytes.size();
  if (size < 4) return;
  const std::uint32_t count = legacy::u32le(bytes.data());
  if (count == 0) return;

  std::uint32_t complete = 0;
  std::size_t position = 4;
  // Walks the records while each one starts with the magic and its range count byte lies inside
  // the bytes. It stops once the stated count is reached.
  while (size - position >= kPaletteMagicSize &&
         std::memcmp(bytes.data() + position, kPaletteMagic, kPaletteMagicSize) == 0 &&
         position + kPaletteRangeCountOffset < size) {
    // For example, a range count byte of 3 makes the record 1056 + 6 = 1062 bytes long.
    position += kPaletteRecordBase + 2 * std::size_t{bytes[position + kPaletteRangeCountOffset]};
    // A record that runs past the end of the bytes is not counted as complete.
    if (position > size) break;
    if (++complete == count) break;
  }
  // The count of complete records is written back as little-endian over the first four bytes.
  if (complete > 0 && complete != count) {
    bytes[0] = static_cast<std::uint8_t>(complete);
    bytes[1] = static_cast<std::uint8_t>(complete >> 8);
    bytes[2] = static_cast<std::uint8_t>(complete >> 16);
    bytes[3] = static_cast<std::uint8_t>(complete >> 24);
  }
}

}  // namespace tavrin
