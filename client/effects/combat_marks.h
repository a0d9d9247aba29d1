// The short-lived marks of fighting that need no texture of their own: hit
// bursts, dust puffs and their generator, and the colour of a damage
// number. Plain functions; the Application owns the lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {

inline constexpr std::size_t kMaxDustPuffs = 96;
inline constexpr std::uint32_t kDustRandomSeed = 0x2545F491u;
inline constexpr double kDustEmitSeconds = 0.045;
inline constexpr double kHitBurstSeconds = 0.34;
inline constexpr double kDamageNumberSeconds = 0.85;
inline constexpr double kTargetFlashSeconds = 0.5;

struct HitBurst {
  int ownerEntityId = 0;
  double x = 0.0;  // world pixels
  double y = 0.0;
  double age = 0.0;
  double duration = kHitBurstSeconds;
  bool critical = false;
};

struct DustPuff {
  double x = 0.0;  // world pixels
  double y = 0.0;
  double vx = 0.0;  // pixels per second
  double vy = 0.0;
  double age = 0.0;
  double life = 0.0;
  double startSize = 0.0;
  double endSize = 0.0;
  std::uint8_t alpha = 0;
};

// One xorshift32 step; the new state is the drawn value.
std::uint32_t nextDustRandom(std::uint32_t& state);

// True for the mount groups that kick up dust (53..56).
bool isDustGroup(int group);

// Appends one puff kicked up at world point (x, y) by a rider facing
// `facing` (0..3) on a mount of `group`; nothing when `puffs` is full or
// the group raises no dust. Draws from `state`.
void spawnDustPuff(std::vector<DustPuff>& puffs, std::uint32_t& state, double x, double y, int facing, int group);

// Ages the puffs by dt and moves the living ones; an expired puff is
// replaced by the last one.
void ageDustPuffs(std::vector<DustPuff>& puffs, double dt);

// The colour of a damage number and whether its burst is a critical one.
struct DamageLook {
  std::uint32_t colour = 0;  // Color (r | g << 8 | b << 16 | a << 24)
  bool criticalBurst = false;
};
DamageLook damageLook(int amount, bool critical, bool targetIsPlayer);

// The number's text: the absolute amount in decimal (the smallest 32-bit
// value keeps its minus sign).
std::string damageText(int amount);

// The alpha of the target flash at `seconds` after the click: 255 until
// 0.32 s, then falling to 0 at 0.5 s.
int targetFlashAlpha(double seconds);

}  // namespace tavrin
