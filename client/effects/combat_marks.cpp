/*
 * Plain functions for two kinds of short-lived combat marks. Dust puffs are made by spawnDustPuff
 * and later moved and removed in place by ageDustPuffs, on a list the caller owns. Each spawn
 * draws several values from one caller-held xorshift state in a fixed order, so each puff depends
 * on every earlier draw from that state. The damage-number colour, its text and the target-flash
 * alpha are separate pure functions of their arguments.
 */
#include "client/effects/combat_marks.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tavrin {

// A zero state stays zero for ever, because every shift and xor of 0 gives 0.
std::uint32_t nextDustRandom(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

bool isDustGroup(int group) { return group >= 53 && group <= 56; }

void spawnDustPuff(std::vector<DustPuff>& puffs, std::uint32_t& state, double x, double y, int facing, int group) {
  // This check runs before any draw, so a full list or a dustless group leaves the state
  // unchanged.
  if (puffs.size() >= kMaxDustPuffs || !isDustGroup(group)) return;
  int c = 0;
  int d = 0;
  switch (group) {
    case 53: c = 37; d = 56; break;
    case 54: c = 6; d = 40; break;
    case 55: c = 6; d = 20; break;
    default: break;
  }
  // These three draws happen in this order for every dust group, 56 included.
  const std::uint32_t f = nextDustRandom(state);
  const std::uint32_t h = nextDustRandom(state);
  const std::uint32_t l = nextDustRandom(state);
  const double m = (l % 2 == 1) ? 1.0 : -1.0;
  // h % 7 gives 0..6, so o lies in -3..3.
  const double o = static_cast<double>(h % 7) - 3.0;
  double x0 = x;
  double y0 = y;
  double vxBase = 0.0;
  double vyBase = 0.0;
  if (group == 56) {
    // % 2001 gives 0..2000, so v runs from -1.0 to 1.0 in steps of 0.001.
    const double v = static_cast<double>(nextDustRandom(state) % 2001) / 1000.0 - 1.0;
    y0 = y + 4.0 + o * 0.5;
    x0 = x + v * ((facing == 1 || facing == 3) ? 60.0 : 46.0);
    vxBase = v < 0.0 ? -9.0 : 9.0;
    vyBase = 3.0;
  } else {
    // j lies in -2.0..2.0 in steps of 0.5.
    const double j = (static_cast<double>(f % 9) - 4.0) * 0.5;
    const double o2 = o * 0.4;
    switch (facing) {
      // For example, group 53 facing 0 with an odd draw (m = 1) starts at x + j + 37.
      case 0: x0 = x + j + c * m; y0 = y + o2 + 20.0; vxBase = 0.0; vyBase = 26.0; break;
      case 1: x0 = x + j - d; y0 = y + o * 0.5 + 14.0; vxBase = -52.0; vyBase = 0.0; break;
      case 3: x0 = x + j + d; y0 = y + o * 0.5 + 14.0; vxBase = 52.0; vyBase = 0.0; break;
      default: x0 = x + j + c * m; y0 = y + o2 + 10.0; vxBase = 22.0 * m; vyBase = -26.0; break;
    }
  }
  // The speed factor w lies in 0.75..1.24; life is 0.62..0.86 s, start size 13..18, end size
  // 30..41 above the start, and alpha 190..239.
  const double w = static_cast<double>(nextDustRandom(state) % 50) * 0.01 + 0.75;
  DustPuff puff;
  puff.x = x0;
  puff.y = y0;
  puff.vx = w * vxBase;
  puff.vy = w * vyBase - 7.0;
  puff.life = static_cast<double>(nextDustRandom(state) % 25) * 0.01 + 0.62;
  puff.startSize = static_cast<double>(nextDustRandom(state) % 6) + 13.0;
  puff.endSize = static_cast<double>(nextDustRandom(state) % 12) + puff.startSize + 30.0;
  puff.alpha = static_cast<std::uint8_t>(190 + nextDustRandom(state) % 50);
  puffs.push_back(puff);
}

void ageDustPuffs(std::vector<DustPuff>& puffs, double dt) {
  for (std::size_t i = 0; i < puffs.size();) {
    DustPuff& p = puffs[i];
    p.age += dt;
    if (p.life <= p.age) {
      // Swap-and-pop does not keep order, and i is not advanced, so the puff moved into slot i is
      // aged in this same pass; when p is the last puff it is simply popped.
      p = puffs.back();
      puffs.pop_back();
      continue;
    }
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    ++i;
  }
}

// Checks run in order: a negative amount wins over a player target, and a critical look applies
// only to non-player targets.
DamageLook damageLook(int amount, bool critical, bool targetIsPlayer) {
  if (amount < 0) return {0xff5ae650u, false};
  if (targetIsPlayer) return {0xff3c46ffu, false};
  if (critical) return {0xff28d8ffu, true};
  return {0xffffffffu, false};
}

std::string damageText(int amount) {
  // Negating INT_MIN would overflow, so it is printed with its sign.
  if (amount == INT_MIN) return std::to_string(amount);
  return std::to_string(amount < 0 ? -amount : amount);
}

int targetFlashAlpha(double seconds) {
  if (seconds < 0.32) return 255;
  // At 0.41 s: 1 - 0.09/0.18 = 0.5, 127.5 rounds to 128; past 0.5 s the value goes negative and is
  // clamped to 0.
  const long a = std::lround(255.0 * (1.0 - (seconds - 0.32) / 0.18));
  return static_cast<int>(std::clamp(a, 0L, 255L));
}

}  // namespace tavrin
