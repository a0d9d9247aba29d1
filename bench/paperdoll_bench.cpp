// Composing one paperdoll frame from the demo character data: a dressed,
// dyed and armed character walking, every layer decoded anew, stacked and
// shadowed. "warm" is the library after its first composition (archives
// open, kinds parsed, part palettes built), the case of every new look,
// pose or phase the sprite cache meets; "fresh library" adds opening
// char.dat and loading every kind the look draws.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/actors/character_parts.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/part_writer.h"

namespace {

namespace demo = tavrin::test::demo;

const std::string& dataFolder() {
  static tavrin::test::legacy::ScratchFolder folder;
  static const bool written = [] {
    tavrin::test::writeCharacterData(folder.path(), demo::demoCharacterData());
    return true;
  }();
  (void)written;
  return folder.path();
}

tavrin::PaperdollParts dressedLook() {
  tavrin::PaperdollParts p;
  p.body = demo::parts::kMaleBody;
  p.bodyCode = 10000 + demo::parts::kArmour;
  p.coat = demo::parts::kArmour;
  p.coatDye = 5;
  p.hair = demo::parts::kPonytail;
  p.hairDye = 3;
  p.face = demo::parts::kBrowedFace;
  p.skinTone = 2;
  p.shoes = demo::parts::kBoots;
  p.weaponCode = demo::parts::kSword;
  p.shield = demo::parts::kRoundShield;
  p.shieldDye = 7;
  return p;
}

void BM_ComposePaperdollFrame(benchmark::State& state) {
  const bool fresh = state.range(0) == 1;
  const tavrin::PaperdollParts look = dressedLook();
  auto library = std::make_unique<tavrin::CharacterParts>(dataFolder());
  int frame = 0;
  std::size_t pixels = 0;
  for (auto _ : state) {
    if (fresh) library = std::make_unique<tavrin::CharacterParts>(dataFolder());
    const tavrin::ComposedSprite composed =
        library->compose(look, 1, frame, demo::kArmedAnimation, -1, -1, -1, 0);
    if (!composed.frame.valid) {
      state.SkipWithError("the demo look did not compose");
      break;
    }
    pixels = composed.frame.pixels.size() / 4;
    benchmark::DoNotOptimize(composed.frame.pixels.data());
    frame = (frame + 1) % demo::kWalkFrames;
  }
  state.counters["image_pixels"] = static_cast<double>(pixels);
  state.SetLabel(fresh ? "fresh library" : "warm");
}
BENCHMARK(BM_ComposePaperdollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
