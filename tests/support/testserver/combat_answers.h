// What the test map server answers when the player attacks (opcode 0x13
// from the client, no target named): the monster on the cell the player
// faces, or else one on a cell beside the player, takes a hit. Every hit
// is a hit frame (0x13: the monster's id, 0xFF for a critical, its health
// percent left, the damage) and the hit spark on the monster; every third
// hit is a critical one. A monster whose health runs out dies (0x5F) and
// stands up again at once where it fell (0x07), at full health. An attack
// with nothing beside the player is not answered.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/testserver/spell_answers.h"
#include "tests/support/testserver/world_frames.h"

namespace tavrin::test {

inline constexpr std::uint8_t kAttackOpcode = 0x13;
inline constexpr std::uint8_t kHitOpcode = 0x13;
inline constexpr std::uint8_t kDeathOpcode = 0x5F;
inline constexpr int kPlainHitDamage = 30;
inline constexpr int kCriticalHitDamage = 45;

// Health and swing count of the fights so far, kept by the server.
struct CombatState {
  std::map<std::uint32_t, int> health;  // monster id -> health left of 100
  int hits = 0;
};

// 0x13: a hit of `amount` on `id`, leaving `percent` health.
Bytes hitBody(std::uint32_t id, bool critical, int percent, std::uint32_t amount);

// The answer to an attack by the player standing on (x, y) facing
// `facing` (0 up, 1 right, 2 down, 3 left) among the `world`'s entities.
std::vector<ServerFrame> answerAttack(const std::vector<WorldEntity>& world, CombatState& state, int x, int y,
                                      int facing);

}  // namespace tavrin::test
