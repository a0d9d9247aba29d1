#include "client/actors/monster_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "client/actors/action_pose.h"
#include "client/assets/legacy_bytes.h"

namespace tavrin {
namespace {

constexpr std::size_t kCountSize = 4;
constexpr std::size_t kRecordHeader = 8;
constexpr std::size_t kFrameCountSize = 2;
constexpr std::size_t kFrameSize = 9;

// The standing, walking and attack animations are 1, 5 and 13 + facing.
constexpr int kAttackAnimation = 13;
constexpr int kOneOffAction = 5;

const MonsterFrame kNoFrame{};

struct RecordHeader {
  std::int32_t baseFrame = 0;
  int animations = 0;
  std::int32_t palette = 0;
};

RecordHeader readHeader(const std::uint8_t* p) {
  return {static_cast<std::int32_t>(legacy::u32le(p)), p[4], static_cast<std::int16_t>(legacy::u16le(p + 6))};
}

// Room for at most as many records as the bytes after the count can hold
// headers for, whatever the count says.
std::size_t recordsToReserve(const std::uint8_t* data, std::size_t size) {
  return std::min<std::size_t>(legacy::u32le(data), (size - kCountSize) / kRecordHeader);
}

// The animations of both tables: for each one its frame count, then the
// frames, each handed to `frame(p)`; `ended(frames read)` closes the
// animation. False when the data ended inside the animations.
template <class OnFrame, class OnEnd>
bool readAnimations(const std::uint8_t* data, std::size_t size, std::size_t& position, int animations, OnFrame frame,
                    OnEnd ended) {
  for (int a = 0; a < animations; ++a) {
    if (size - position < kFrameCountSize) return false;
    const unsigned frames = legacy::u16le(data + position);
    position += kFrameCountSize;
    bool cut = false;
    for (unsigned f = 0; f < frames; ++f) {
      if (size - position < kFrameSize) {
        cut = true;
        break;
      }
      frame(data + position);
      position += kFrameSize;
    }
    ended();
    if (cut) return false;
  }
  return true;
}

// The records of either table: the count, then per record its header and
// `animations(record, position, count)`, which reads the animations at
// `position` and is false when the data ended inside them.
template <class Record, class ReadAnimations>
std::vector<Record> readTable(const std::uint8_t* data, std::size_t size, ReadAnimations animations) {
  std::vector<Record> records;
  if (data == nullptr || size < kCountSize) return records;
  const std::uint32_t count = legacy::u32le(data);
  records.reserve(recordsToReserve(data, size));

  std::size_t position = kCountSize;
  for (std::uint32_t n = 0; n < count; ++n) {
    if (size - position < kRecordHeader) break;
    const RecordHeader header = readHeader(data + position);
    position += kRecordHeader;
    Record record;
    record.baseFrame = header.baseFrame;
    record.palette = header.palette;
    const bool whole = animations(record, position, header.animations);
    records.push_back(std::move(record));
    if (!whole) break;
  }
  return records;
}

// max(round(ms), 0) mod total, halves rounded away from zero, for any
// number of milliseconds; a time that is no number counts as 0.
std::int64_t millisecondsInto(double ms, std::int64_t total) {
  if (!(ms > 0.0) || !std::isfinite(ms)) return 0;
  if (ms < 0x1p62) return std::llround(ms) % total;
  return static_cast<std::int64_t>(std::fmod(std::round(ms), static_cast<double>(total)));
}

// The positive durations of the first n frames of an animation, summed.
std::int64_t displayMs(const MonsterRecord& monster, int animation, int n) {
  std::int64_t total = 0;
  for (int f = 0; f < n; ++f) total += std::max(monster.frameEntry(animation, f).durationMs, 0);
  return total;
}

}  // namespace

int MonsterRecord::animationCount() const {
  return animationStarts.empty() ? 0 : static_cast<int>(animationStarts.size() - 1);
}

int MonsterRecord::frameCount(int animation) const {
  if (animation < 0 || animation >= animationCount()) return 0;
  const auto a = static_cast<std::size_t>(animation);
  const std::uint32_t first = animationStarts[a];
  const std::uint32_t end = animationStarts[a + 1];
  return end > first ? static_cast<int>(end - first) : 0;
}

const MonsterFrame& MonsterRecord::frameEntry(int animation, int frame) const {
  if (frame < 0 || frame >= frameCount(animation)) return kNoFrame;
  const std::size_t index = std::size_t{animationStarts[static_cast<std::size_t>(animation)]} + std::size_t(frame);
  return index < frames.size() ? frames[index] : kNoFrame;
}

int MountRecord::frameCount(int animation) const {
  if (animation < 0 || static_cast<std::size_t>(animation) >= animations.size()) return 0;
  return static_cast<int>(animations[static_cast<std::size_t>(animation)].size());
}

std::vector<MonsterRecord> parseMonsterTable(const std::uint8_t* data, std::size_t size) {
  return readTable<MonsterRecord>(data, size, [&](MonsterRecord& monster, std::size_t& position, int animations) {
    return readAnimations(
        data, size, position, animations,
        [&](const std::uint8_t* p) {
          monster.frames.push_back({legacy::u16le(p), legacy::u16le(p + 2)});
        },
        [&] { monster.animationStarts.push_back(static_cast<std::uint32_t>(monster.frames.size())); });
  });
}

std::vector<MountRecord> parseRidingsTable(const std::uint8_t* data, std::size_t size) {
  return readTable<MountRecord>(data, size, [&](MountRecord& mount, std::size_t& position, int animations) {
    std::vector<std::int32_t> offsets;
    return readAnimations(
        data, size, position, animations, [&](const std::uint8_t* p) { offsets.push_back(legacy::u16le(p)); },
        [&] { mount.animations.push_back(std::exchange(offsets, {})); });
  });
}

double animationSeconds(const MonsterRecord* monster, int animation) {
  if (monster == nullptr) return 0.0;
  const int n = monster->frameCount(animation);
  if (n <= 1) return 0.0;
  return static_cast<double>(displayMs(*monster, animation, n)) / 1000.0;
}

int frameForTime(const MonsterRecord* monster, int animation, double seconds) {
  if (monster == nullptr) return 0;
  const int n = monster->frameCount(animation);
  if (n <= 1) return 0;
  const std::int64_t total = displayMs(*monster, animation, n);
  if (total < 1) {
    // Eight frames a second, the time truncated toward zero.
    const double steps = seconds * 8.0;
    if (!(steps >= 1.0) || !std::isfinite(steps)) return 0;
    return static_cast<int>(std::fmod(std::trunc(steps), static_cast<double>(n)));
  }
  const std::int64_t d = millisecondsInto(seconds * 1000.0, total);
  std::int64_t running = 0;
  for (int f = 0; f < n; ++f) {
    const std::int32_t duration = monster->frameEntry(animation, f).durationMs;
    if (duration <= 0) continue;
    running += duration;
    if (d < running) return f;
  }
  return 0;
}

int animationForAction(const MonsterRecord* monster, int actionCode, int facing) {
  const int f = drawnFacing(facing);
  const int attack = kAttackAnimation + f;
  if (actionCode < 1 || actionCode > 8) return attack;
  const auto frames = [&](int a) { return monster == nullptr ? 0 : monster->frameCount(a); };
  if (actionCode == kOneOffAction) return frames(0) >= 1 ? 0 : attack;

  // Action 1 -> 13, 2 -> 17, 3 -> 21, 4 -> 25, 6 -> 33, 7 -> 37, 8 -> 41.
  const int base = kAttackAnimation + 4 * (actionCode - 1);
  if (base == kAttackAnimation) return attack;
  const int c = frames(base);
  const bool fourFacings = c > 0 && frames(base + 1) == c && frames(base + 2) == c && frames(base + 3) == c;
  return fourFacings ? base + f : attack;
}

}  // namespace tavrin
