// See-through strips: a frame's worth of slices around the player's feet
// (a house's four columns and the trees beside it) against slices away
// from the feet, which are one opaque strip each. The output vector is
// reused, as the world pass reuses it.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/world/see_through.h"

namespace {

using tavrin::core::buildSeeThroughStrips;
using tavrin::core::SeeThroughFocus;
using tavrin::core::SeeThroughRect;
using tavrin::core::SeeThroughStrip;

// Feet at (524, 360): a house of four 48-pixel columns, 192 pixels tall,
// in front of the player, and four trees around it.
const std::vector<SeeThroughRect>& nearSlices() {
  static const std::vector<SeeThroughRect> slices = {
      {432, 216, 48, 192}, {480, 216, 48, 192}, {528, 216, 48, 192}, {576, 216, 48, 192},
      {384, 264, 48, 144}, {624, 264, 48, 144}, {456, 300, 48, 96},  {560, 310, 48, 96},
  };
  return slices;
}

void BM_SeeThroughStripsAroundTheFeet(benchmark::State& state) {
  std::vector<SeeThroughStrip> out;
  std::size_t strips = 0;
  for (auto _ : state) {
    strips = 0;
    for (const SeeThroughRect& r : nearSlices()) {
      buildSeeThroughStrips(out, r, SeeThroughFocus{524, 360, 100, 100}, 100, 8);
      strips += out.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["strips"] = static_cast<double>(strips);
}
BENCHMARK(BM_SeeThroughStripsAroundTheFeet);

void BM_SeeThroughStripsAwayFromTheFeet(benchmark::State& state) {
  std::vector<SeeThroughStrip> out;
  for (auto _ : state) {
    for (const SeeThroughRect& r : nearSlices()) {
      buildSeeThroughStrips(out, r, SeeThroughFocus{1000, 40, 100, 100}, 100, 8);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SeeThroughStripsAwayFromTheFeet);

}  // namespace
