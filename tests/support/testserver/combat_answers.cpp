/*
 * Works out the test server's answer to a player's attack and brings killed monsters back later.
 * answerAttack picks the struck monster, counts the swing and the monster's health in the caller's
 * CombatState, and builds the frames. A kill moves the monster into state.fallen, which
 * monstersStandingUp later empties as time passes, so both must be given the same CombatState.
 */
#include "tests/support/testserver/combat_answers.h"

#include <algorithm>
#include <cstdlib>

#include "client/net/packet_frame.h"

namespace tavrin::test {
namespace {

// Only kind 1 entities count. A monster on the cell ahead wins at once; otherwise the first one in
// `world` order at distance 1 is struck. Example: from (5,5) facing 1, a monster on (6,5) wins
// over one on (5,4), whatever their order.
const WorldEntity* struckMonster(const std::vector<WorldEntity>& world, int x, int y, int facing) {
  const int aheadX = x + (facing == 1 ? 1 : facing == 3 ? -1 : 0);
  const int aheadY = y + (facing == 2 ? 1 : facing == 0 ? -1 : 0);
  const WorldEntity* beside = nullptr;
  for (const WorldEntity& e : world) {
    if (e.kind != 1) continue;
    if (e.x == aheadX && e.y == aheadY) return &e;
    if (!beside && std::abs(e.x - x) + std::abs(e.y - y) == 1) beside = &e;
  }
  return beside;
}

}  // namespace

// Layout: u32 id, flag byte, health percent clamped to 0..100, u32 damage.
Bytes hitBody(std::uint32_t id, bool critical, int percent, std::uint32_t amount) {
  Bytes body;
  net::appendU32(body, id);
  body.push_back(critical ? 0xFF : 0x00);
  body.push_back(static_cast<std::uint8_t>(std::clamp(percent, 0, 100)));
  net::appendU32(body, amount);
  return body;
}

std::vector<ServerFrame> answerAttack(const std::vector<WorldEntity>& world, CombatState& state, int x, int y,
                                      int facing) {
  const WorldEntity* monster = struckMonster(world, x, y, facing);
  if (!monster) return {};
  // The counter is shared by all monsters and is raised before the test, so swings 3, 6, 9 are
  // critical.
  const bool critical = ++state.hits % 3 == 0;
  const int damage = critical ? kCriticalHitDamage : kPlainHitDamage;
  // A monster's first hit starts it at 100. Example: 100 → 70 → 40, then the third swing is
  // critical: max(40 − 45, 0) = 0, so it dies.
  auto found = state.health.try_emplace(monster->id, 100).first;
  int& health = found->second;
  health = std::max(health - damage, 0);
  std::vector<ServerFrame> frames{{kHitOpcode, hitBody(monster->id, critical, health, static_cast<std::uint32_t>(damage))},
                                  {kEffectOpcode, entityEffectBody(monster->id, kHitSparkServerEffect)}};
  if (health == 0) {
    Bytes death;
    net::appendU32(death, monster->id);
    frames.push_back({kDeathOpcode, death});
    state.fallen.push_back({*monster, kMonsterLiesDeadSeconds});
    // Erasing the entry means a risen monster starts again at 100.
    state.health.erase(found);
  }
  return frames;
}

std::vector<WorldEntity> monstersStandingUp(CombatState& state, double seconds,
                                            const std::function<bool(int x, int y)>& cellFree) {
  std::vector<WorldEntity> up;
  // erase returns the next element, so removal does not skip one.
  for (auto it = state.fallen.begin(); it != state.fallen.end();) {
    it->secondsLeft -= seconds;
    // The time keeps counting down while the cell is taken, so the monster rises on the first call
    // that finds the cell free.
    if (it->secondsLeft <= 0.0 && cellFree(it->monster.x, it->monster.y)) {
      up.push_back(it->monster);
      it = state.fallen.erase(it);
    } else {
      ++it;
    }
  }
  return up;
}

}  // namespace tavrin::test
