// The effects of the demo installation, drawn by code:
// - effect 0, a spell burst (legacy: efx.dat's tables and the sheet
//   efx0.dat): a ring of violet sparks bursting outwards over the target,
//   a golden glow on the ground under it;
// - effect 1, a heal glow (image effect, assets/effects/1/ with front/ and
//   back/ folders and an effect.txt): green motes rising around the target
//   over a soft green ring on the ground;
// - effect 2, a hit spark (image effect, assets/effects/2/ with its frames
//   directly below it and an effect.txt): a white-hot star that flares and
//   fades at chest height.
// The numbers are the library's, counted from 0; the server names them from
// 1 (spell burst 1, heal glow 2, hit spark 3).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/legacy/effect_writer.h"

namespace tavrin::test::demo {

inline constexpr int kSpellBurstEffect = 0;
inline constexpr int kHealGlowEffect = 1;
inline constexpr int kHitSparkEffect = 2;

// efx.dat's palettes, frame palettes and table, and the sheet efx0.dat.
EffectDataSpec demoEffectData();

// (path relative to the installation folder, bytes) of every file of the
// image effects, in writing order.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoImageEffectFiles();

}  // namespace tavrin::test::demo
