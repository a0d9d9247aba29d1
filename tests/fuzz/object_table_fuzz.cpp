// The object table of a tile set: every object's tiles and blocking flag
// looked up.
#include <cstdint>
#include <stdexcept>

#include "client/assets/tile_tables.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/demo/tile_bank.h"
#include "tests/support/legacy/tile_table_writer.h"

namespace tavrin::fuzz {

int fuzzObjectTable(const std::uint8_t* data, std::size_t size) {
  try {
    const ObjectTable table(data, size);
    fuzzCheck(table.flags.size() == table.tiles.size() + 2, "flags are not one per object plus two");
    std::uint64_t sum = 0;
    for (std::size_t object = 0; object < table.tiles.size(); ++object) {
      for (const int tile : table.tiles[object]) {
        fuzzCheck(tile >= 0 && tile <= 0xFFFF, "a tile number is outside 16 bits");
        sum += static_cast<std::uint64_t>(tile);
      }
      sum += table.flags[object + 1];
    }
    fuzzConsume(sum);
  } catch (const std::runtime_error&) {
    // A short table is refused with a message.
  }
  return 0;
}

FuzzSeeds objectTableSeeds() {
  using test::ObjectRecordSpec;
  using test::demo::ObjectKey;
  using test::demo::Thing;
  // Objects of the demo world: a tree, a house's columns, a wall.
  test::demo::ObjectBank demo;
  demo.object(ObjectKey{Thing::Oak, 0, 0});
  for (int part = 0; part < test::demo::kHouseColumns; ++part) demo.object(ObjectKey{Thing::House, 1, part});
  demo.object(ObjectKey{Thing::Wall, 5, 0});
  return {
      test::makeObjectTable(demo.records()),
      test::makeObjectTable({ObjectRecordSpec{{0}, {}},
                             ObjectRecordSpec{{10, 11, 12}, {0, 0, 0, 0, 0, 0x0F}},
                             ObjectRecordSpec{{}, {1, 2, 3, 4, 5, 6}},
                             ObjectRecordSpec{{0xFFFF}, {0, 0, 0, 0, 0, 1}}}),
      test::makeObjectTable({ObjectRecordSpec{{7}, {}}}),
      test::makeObjectTable({}),
  };
}

}  // namespace tavrin::fuzz
