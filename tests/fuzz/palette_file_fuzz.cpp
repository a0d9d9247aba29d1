// The legacy palette file: every palette read, its cycle period computed and
// its colour cycling applied at the steps where rotations wrap.
#include <cstdint>
#include <stdexcept>

#include "client/assets/pal_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/demo/demo_palette.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin::fuzz {

int fuzzPaletteFile(const std::uint8_t* data, std::size_t size) {
  try {
    const PalFile file(data, size);
    fuzzCheck(file.colors.size() == file.ranges.size(), "colours and ranges differ in count");
    for (int i = 0; i < static_cast<int>(file.count()); ++i) {
      const std::vector<Rgb>& colors = file.palette(i);
      fuzzCheck(colors.size() == 256, "a palette does not hold 256 colours");
      const unsigned period = file.cyclePeriod(i);
      fuzzCheck(period >= 1 && period <= 64, "the cycle period is outside 1..64");
      // The first steps and the steps around the period, where a
      // rotation wraps.
      for (const unsigned step : {0u, 1u, 2u, period - 1, period, period + 1, 2 * period + 3}) {
        const std::vector<Rgb> cycled = file.cycledPalette(i, step);
        fuzzCheck(cycled.size() == 256, "a cycled palette does not hold 256 colours");
        std::vector<Rgb> applied = colors;
        file.applyCycle(i, step, applied);
        fuzzCheck(applied == cycled, "applyCycle and cycledPalette disagree");
        fuzzConsume(cycled[step % 256].r);
      }
    }
  } catch (const std::runtime_error&) {
    // A malformed palette file is refused with a message.
  }
  return 0;
}

FuzzSeeds paletteFileSeeds() {
  using test::PaletteCycle;
  using test::PaletteSpec;
  PaletteSpec cycling = test::rampPalette(7);
  cycling.cycles = {{10, 15}, {40, 32}, {200, 200}, {0, 255}, {64, 66}};
  PaletteSpec plain = test::rampPalette(0x3C);
  return {
      test::makePaletteFile(cycling),
      test::makePaletteFile(plain),
      test::makePaletteFile(std::vector<PaletteSpec>{plain, cycling}),
      test::makePaletteFile(std::vector<PaletteSpec>{}),
      test::makePaletteFile(test::demo::groundPalettes()),
  };
}

}  // namespace tavrin::fuzz
