// The monster and mount tables of "mon.dat" and the timing rules of monster
// animations.
//
// "monster.dna" (little-endian): u32 record count, then the records back to
// back. A record: i32 base frame, u8 animation count, 1 byte not read, i16
// palette, then the animations. An animation: u16 frame count, then 9 bytes
// per frame {u16 frame offset, u16 duration in ms, 5 bytes not read}.
// "RIDINGS.DNA" has the same layout; of each frame only the offset is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrin {

struct MonsterFrame {
  std::uint32_t frameOffset = 0;  // added to the monster's base frame
  std::int32_t durationMs = 0;    // 0: the frame has no display time of its own
};

struct MonsterRecord {
  std::int32_t baseFrame = 0;  // global frame number every offset is added to
  std::int32_t palette = 0;    // palette of "monster.pal"
  // All animations one after another; animation a holds frames
  // [animationStarts[a], animationStarts[a + 1]).
  std::vector<MonsterFrame> frames;
  std::vector<std::uint32_t> animationStarts{0};

  int animationCount() const;
  // Frames of animation a; 0 when a is out of range.
  int frameCount(int animation) const;
  // The frame record, or a shared all-zero one when either index is out of
  // range.
  const MonsterFrame& frameEntry(int animation, int frame) const;
};

struct MountRecord {
  std::int32_t baseFrame = 0;                         // frame number in "RIDINGS.EPF" every offset is added to
  std::int32_t palette = 0;                           // palette of "RIDINGS.PAL"
  std::vector<std::vector<std::int32_t>> animations;  // frame offsets per animation

  int frameCount(int animation) const;
};

// Both parsers read as many records as the bytes hold and never read outside
// [data, data + size). A record whose 8-byte header does not fit is not
// added; a record cut inside its animations is added with what was read
// (a cut animation keeps its frames) and ends the table. Fewer than 4 bytes
// give an empty table.
std::vector<MonsterRecord> parseMonsterTable(const std::uint8_t* data, std::size_t size);
std::vector<MountRecord> parseRidingsTable(const std::uint8_t* data, std::size_t size);

// --- timing of one monster's animations ---------------------------------------
// A null record stands for a monster outside the table.

// Total display time in seconds (the positive durations) of an animation of
// more than one frame; 0 otherwise.
double animationSeconds(const MonsterRecord* monster, int animation);
// The frame shown `seconds` after the animation started, looping: by the
// durations (frames of duration 0 are skipped), or at eight frames a second
// when no frame has a duration. 0 for an animation of at most one frame.
int frameForTime(const MonsterRecord* monster, int animation, double seconds);
// The animation that plays a server action code for a facing (outside 0..3
// counts as 2): the action's four facing animations when all four have the
// same non-zero frame count, animation 0 for the one-off action 5 when it
// has frames, else the attack animation 13 + facing.
int animationForAction(const MonsterRecord* monster, int actionCode, int facing);

// The animation drawn for a request: the requested one when it has frames;
// else, for requests 1..16, the standing animation of the same facing
// ((request - 1) mod 4) + 1; else animation 3; else the first animation
// with frames. -1 when no animation has frames. Shared by monsters and
// mounts through their frame counts.
template <class Record>
int drawnAnimation(const Record& record, int requested, int animationCount) {
  const auto hasFrames = [&](int a) { return a >= 0 && a < animationCount && record.frameCount(a) > 0; };
  if (hasFrames(requested)) return requested;
  if (requested >= 1 && requested <= 16) {
    const int standing = (requested - 1) % 4 + 1;
    if (hasFrames(standing)) return standing;
  }
  if (animationCount >= 4 && hasFrames(3)) return 3;
  for (int a = 0; a < animationCount; ++a) {
    if (hasFrames(a)) return a;
  }
  return -1;
}

}  // namespace tavrin
