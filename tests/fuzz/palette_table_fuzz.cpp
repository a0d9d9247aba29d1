// The palette table of a tile set: every tile's palette index looked up.
#include <cstdint>
#include <stdexcept>

#include "client/assets/tile_tables.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/demo/tile_bank.h"
#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin::fuzz {

int fuzzPaletteTable(const std::uint8_t* data, std::size_t size) {
  try {
    const PaletteTable table(data, size);
    fuzzCheck(4 + 2 * table.indices.size() <= size, "more indices than the data holds");
    std::uint64_t sum = 0;
    for (const int index : table.indices) {
      fuzzCheck(index >= 0 && index <= 0x7FFF, "a palette index is outside 15 bits");
      sum += static_cast<std::uint64_t>(index);
    }
    fuzzConsume(sum);
  } catch (const std::runtime_error&) {
    // A short table is refused with a message.
  }
  return 0;
}

FuzzSeeds paletteTableSeeds() {
  // The palette numbers of a demo object's tiles.
  test::demo::ObjectBank demo;
  demo.object(test::demo::ObjectKey{test::demo::Thing::LilyPad, 0, 0});
  demo.object(test::demo::ObjectKey{test::demo::Thing::Oak, 1, 0});
  return {
      test::makePaletteTable(demo.tiles().palettes()),
      test::makePaletteTable({0, 1, 2, 0x8003, 0x7FFF, 0xFFFF, 12}),
      test::makePaletteTable({5}),
      test::makePaletteTable({}),
  };
}

}  // namespace tavrin::fuzz
