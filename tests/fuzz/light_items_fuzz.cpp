// The light item file: any text, applied line by line and as one range.
// The lists never hold a duplicate or a value outside 0..1000000, and a
// final "reset" line always empties them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/light_items.h"
#include "tests/fuzz/fuzz_target.h"

namespace tavrin::fuzz {

namespace {

void checkList(const std::vector<int>& list) {
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  fuzzCheck(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(), "a light list holds a duplicate");
  for (int v : list) fuzzCheck(v >= 0 && v <= 1000000, "a light list holds a value out of range");
  std::uint64_t sum = 0;
  for (int v : list) sum += static_cast<std::uint64_t>(v);
  fuzzConsume(sum);
}

}  // namespace

int fuzzLightItems(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the end is seen.
  const std::vector<char> bytes(data, data + size);
  const std::string_view text(bytes.data(), bytes.size());

  std::vector<int> weapons;
  std::vector<int> shields;
  core::parseLightItemsText(weapons, shields, text);
  checkList(weapons);
  checkList(shields);

  std::vector<int> oneWeapons;
  std::vector<int> oneShields;
  core::parseLightItemsLine(oneWeapons, oneShields, bytes.data(), bytes.data() + bytes.size());
  checkList(oneWeapons);
  checkList(oneShields);
  fuzzCheck(oneWeapons.size() + oneShields.size() <= 1, "one line changed more than one value");

  core::parseLightItemsText(weapons, shields, "\nreset");
  fuzzCheck(weapons.empty() && shields.empty(), "a last reset left values behind");
  return 0;
}

FuzzSeeds lightItemsSeeds() {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  return {
      text("# light-giving looks\nweapon 12\nshield 7\nsenjata +30\nperisai 31 # lantern\n"),
      text("WEAPON 12\nweapon +12\nweapon -12\nweapon -99\nreset\nshield 9"),
      text("weapon 1000000\nweapon 1000001\nshield 123456789012345678901234567890\nweapon 000000000000000000000000000042\n"),
      text("weapon\nshield +\nweapon -\nweapon x12\nweapon 12abc\n\t  kosong  \r\nlamp 3\n#weapon 5\n"),
      text("weapon\t\t7\r\nshield 8\r\nweapon 7"),
  };
}

}  // namespace tavrin::fuzz
