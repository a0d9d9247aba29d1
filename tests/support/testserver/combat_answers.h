// What the test map server answers when the player attacks (opcode 0x13
// from the client, no target named): the monster on the cell the player
// faces, or else one on a cell beside the player, takes a hit. Every hit
// is a hit frame (0x13: the monster's id, 0xFF for a critical, its health
// percent left, the damage) and the hit spark on the monster; every third
// hit is a critical one. A monster whose health runs out dies (0x5F): it
// leaves the world and lies among the fallen until kMonsterLiesDeadSeconds
// of the server's time have passed, then stands up again where it fell
// (0x07), at full health, as soon as nobody stands on that cell. An attack
// with nothing beside the player is not answered.
#pragma once

#include <cstdint>
#include <functional>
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
// Long enough for the client to show the monster sink and fade.
inline constexpr double kMonsterLiesDeadSeconds = 4.0;

// A killed monster as it fell, and the server's time left until it stands.
struct FallenMonster {
  WorldEntity monster;
  double secondsLeft = 0.0;
};

// Health and swing count of the fights so far, and the fallen, kept by the
// server.
struct CombatState {
  std::map<std::uint32_t, int> health;  // monster id -> health left of 100
  int hits = 0;
  std::vector<FallenMonster> fallen;
};

// 0x13: a hit of `amount` on `id`, leaving `percent` health.
Bytes hitBody(std::uint32_t id, bool critical, int percent, std::uint32_t amount);

// The answer to an attack by the player standing on (x, y) facing
// `facing` (0 up, 1 right, 2 down, 3 left) among the `world`'s entities. A
// monster it kills is added to `state.fallen`; the caller takes it out of
// the world.
std::vector<ServerFrame> answerAttack(const std::vector<WorldEntity>& world, CombatState& state, int x, int y,
                                      int facing);

// `seconds` of the server's time pass for the fallen: those whose time is
// up and whose cell `cellFree` finds free leave `state.fallen` and are
// returned, to stand again; the others wait on.
std::vector<WorldEntity> monstersStandingUp(CombatState& state, double seconds,
                                            const std::function<bool(int x, int y)>& cellFree);

}  // namespace tavrin::test
