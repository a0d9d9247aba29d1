// The packed asset file: the index read and every entry read (unscrambled,
// checked, unpacked). The input is the file with its bytes unscrambled, as
// the pack writer lays it out before scrambling, so that mutations change
// the structure rather than the key stream; it is scrambled before it is
// written. The seeds are such unscrambled images.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/assets/asset_pack.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/pack/pack_writer.h"

namespace tavrin::fuzz {

int fuzzAssetPack(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(data, data + size);
  scramblePackBytes(image.data(), image.size(), 0);
  const std::string path = writeFuzzInput(image.data(), image.size(), "input.tvp");

  AssetPack pack;
  if (!pack.open(path)) {
    fuzzCheck(!pack.isOpen() && pack.entryCount() == 0, "a refused pack is left open");
    return 0;
  }
  const std::vector<std::string> names = pack.list("");
  fuzzCheck(names.size() == pack.entryCount(), "the listing does not name every entry");
  fuzzCheck(std::is_sorted(names.begin(), names.end()), "the listing is not in byte order");
  std::uint64_t sum = pack.estimateMemory();
  std::vector<std::uint8_t> out;
  for (const std::string& name : names) {
    if (pack.read(name, out)) {
      fuzzCheck(out.size() <= kPackMaxUnpackedSize, "an entry passed the largest unpacked size");
      for (const std::uint8_t b : out) sum += b;
    } else {
      fuzzCheck(out.empty(), "a failed read left bytes behind");
    }
  }
  fuzzConsume(sum);
  return 0;
}

FuzzSeeds assetPackSeeds() {
  test::PackWriter plain;
  plain.add("ui/button.png", std::string("not really a picture"));
  plain.add("data/items.txt", std::string("sword\nshield\nsword\nshield\nsword\nshield\n"), true);
  plain.add("assets\\scripts\\intro.txt", std::string(), true);
  plain.add("empty.bin", std::string());

  test::PackWriter damaged;
  damaged.add("a.txt", std::string("alpha alpha alpha alpha"), true).crc = 0x12345678;
  test::PackRecord wrongSize;
  wrongSize.name = "b.txt";
  wrongSize.stored = {'b', 'e', 't', 'a'};
  wrongSize.unpackedSize = 9;
  damaged.addRaw(wrongSize);
  damaged.add("a.txt", std::string("second record of a name"));

  return {
      test::unscramblePack(plain.build()),
      test::unscramblePack(damaged.build()),
      test::unscramblePack(test::PackWriter().build()),
  };
}

}  // namespace tavrin::fuzz
