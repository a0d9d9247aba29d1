/*
 * Pure helpers for target selection. They order the candidates for arrow-key cycling and wrap the
 * cycling index. They also find the candidate under a view point and turn a running clock into a
 * brightness pulse that tints five nested outline rings.
 */
#include "client/hud/targeting.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace tavrin {
namespace {

constexpr double kPulsePeriod = 1.1;
constexpr int kPulseRange = 22;

struct RingColours {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
};

constexpr std::array<RingColours, 5> kFreeRings{{{76, 86, 160}, {105, 109, 185}, {86, 90, 166}, {66, 74, 154},
                                                 {47, 62, 134}}};
constexpr std::array<RingColours, 5> kLockedRings{{{160, 28, 25}, {185, 36, 35}, {166, 30, 28}, {154, 24, 22},
                                                   {134, 20, 15}}};

// The sum is done in int before the clamp, so a channel near 255 saturates instead of wrapping
// around.
std::uint8_t raised(std::uint8_t channel, int pulse) {
  return static_cast<std::uint8_t>(std::clamp(channel + pulse, 0, 255));
}

// The rectangle is half-open, [x, x+w) by [y, y+h). The right and bottom edges are summed in long
// long so that large coordinates cannot overflow int. A width or height of 0 or less holds no
// point.
bool holds(const TargetCandidate& c, int x, int y) {
  return x >= c.x && y >= c.y && static_cast<long long>(x) < static_cast<long long>(c.x) + c.w &&
         static_cast<long long>(y) < static_cast<long long>(c.y) + c.h;
}

}  // namespace

// The key is compared lexicographically through std::tie. stable_sort keeps candidates with equal
// keys in the order they came in.
void sortTargetCandidates(std::vector<TargetCandidate>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TargetCandidate& a, const TargetCandidate& b) {
    return std::tie(a.tileY, a.tileX, a.entityId) < std::tie(b.tileY, b.tileX, b.entityId);
  });
}

// Example: index 0, step -1, count 5 gives a remainder of -1, which is lifted to 4. The sum is
// taken in long long so that index + step cannot overflow.
int wrapTargetIndex(int index, int step, int count) {
  if (count <= 0) return 0;
  const long long moved = (static_cast<long long>(index) + step) % count;
  return static_cast<int>(moved < 0 ? moved + count : moved);
}

// One linear pass keeps the best index so far. A later candidate replaces it only when it is
// strictly lower or strictly further right, which is how the earlier candidate wins a full tie.
int targetCandidateAt(const std::vector<TargetCandidate>& list, int vx, int vy) {
  int best = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TargetCandidate& c = list[i];
    if (c.entityId == 0 || !holds(c, vx, vy)) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    const TargetCandidate& b = list[static_cast<std::size_t>(best)];
    if (c.tileY > b.tileY || (c.tileY == b.tileY && c.tileX > b.tileX)) best = static_cast<int>(i);
  }
  return best;
}

// The cosine maps phase 0 to the full 22 and phase 0.5 (0.55 s) to 0. A negative clock gives a
// negative phase, which the even cosine handles the same way. A NaN or infinite clock gives no
// pulse.
int targetPulse(double pulseClock) {
  if (!std::isfinite(pulseClock)) return 0;
  const double phase = std::fmod(pulseClock, kPulsePeriod) / kPulsePeriod;
  const double wave = std::clamp(0.5 * std::cos(2.0 * std::numbers::pi * phase) + 0.5, 0.0, 1.0);
  return static_cast<int>(kPulseRange * wave + 0.5);
}

std::array<TargetRing, 5> targetRings(const SDL_Rect& r, bool locked, int pulse) {
  const std::array<RingColours, 5>& colours = locked ? kLockedRings : kFreeRings;
  std::array<TargetRing, 5> rings{};
  for (int i = 0; i < 5; ++i) {
    // Example: with r = {10,10,32,32}, ring 0 is {8,8,36,36} and ring 4 is {12,12,28,28}.
    const int grow = 2 - i;  // rings 1..5: 2, 1, 0, -1, -2 pixels around the rectangle
    const RingColours& c = colours[static_cast<std::size_t>(i)];
    rings[static_cast<std::size_t>(i)] = TargetRing{
        SDL_Rect{r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow},
        rgba(raised(c.r, pulse), raised(c.g, pulse), raised(c.b, pulse), 255)};
  }
  return rings;
}

}  // namespace tavrin
