#include "client/actors/appearance.h"

#include <cstddef>

namespace tavrin {
namespace {

constexpr Rgb hex(std::uint32_t v) {
  return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

using DyeRow = std::array<Rgb, 8>;

constexpr std::array<DyeRow, 32> kDyeRows = {{
    {hex(0x121d0c), hex(0x1d3408), hex(0x274809), hex(0x3d5f20), hex(0x517831), hex(0x688e52), hex(0x87aa70), hex(0xb3cca2)},
    {hex(0x142218), hex(0x082814), hex(0x0e4025), hex(0x124e34), hex(0x195d3d), hex(0x307154), hex(0x498d6e), hex(0x69a98a)},
    {hex(0x121526), hex(0x0c133f), hex(0x111f52), hex(0x2e3d6d), hex(0x45578a), hex(0x687da1), hex(0x97aabf), hex(0xd3e0e6)},
    {hex(0x37372e), hex(0x37311e), hex(0x50432d), hex(0x6d5944), hex(0x86755d), hex(0x9b8c7d), hex(0xbfb0a7), hex(0xe5dcd4)},
    {hex(0x2e2824), hex(0x431f12), hex(0x4f2210), hex(0x683624), hex(0x8d5039), hex(0xa36d5a), hex(0xc18f7c), hex(0xf1cab7)},
    {hex(0x2c2116), hex(0x43270a), hex(0x5e3e17), hex(0x7b5c2f), hex(0x917544), hex(0xa79166), hex(0xc9bc92), hex(0xefeacc)},
    {hex(0x281b1a), hex(0x42262c), hex(0x5b3637), hex(0x6f5053), hex(0x8d6b6e), hex(0xa58888), hex(0xc0b0af), hex(0xe5e0dc)},
    {hex(0x1c151f), hex(0x331a33), hex(0x502950), hex(0x6d416d), hex(0x875787), hex(0xa076a1), hex(0xc7a1c7), hex(0xeed4ee)},
    {hex(0x20282b), hex(0x1b2b38), hex(0x2b4155), hex(0x445d6e), hex(0x5e798d), hex(0x7c8fa0), hex(0xa9b9c1), hex(0xdde6e8)},
    {hex(0x2a2114), hex(0x4c321c), hex(0x5e3f25), hex(0x7b583c), hex(0x926f4e), hex(0xad896b), hex(0xc8a98b), hex(0xedd1b6)},
    {hex(0x0f0f0f), hex(0x0f130f), hex(0x171a17), hex(0x2e2e2e), hex(0x3b3b3b), hex(0x4b4c4b), hex(0x5b5b5b), hex(0x6d716d)},
    {hex(0x5d615d), hex(0x868a86), hex(0x909390), hex(0x9a9b9a), hex(0xbababa), hex(0xbcbcbc), hex(0xd2d3d2), hex(0xedf0ed)},
    {hex(0x251a11), hex(0x2c1504), hex(0x3c1b02), hex(0x432003), hex(0x4d2606), hex(0x4f2c0f), hex(0x613416), hex(0x6c3e1e)},
    {hex(0x53371e), hex(0x7a5231), hex(0x895b36), hex(0x8e6244), hex(0x9d714e), hex(0xa4785a), hex(0xb0866a), hex(0xbd997d)},
    {hex(0x1b2112), hex(0x1d2405), hex(0x252a01), hex(0x2c3305), hex(0x353f05), hex(0x383f08), hex(0x474c0e), hex(0x545b16)},
    {hex(0x3f4625), hex(0x5f6626), hex(0x6c7632), hex(0x7f883d), hex(0x878f49), hex(0x8f9655), hex(0x979d61), hex(0x9fa46d)},
    {hex(0x727341), hex(0x898946), hex(0x88853d), hex(0x847936), hex(0x78702a), hex(0x78702a), hex(0x78702a), hex(0x78702a)},
    {hex(0x1b2652), hex(0x202b5f), hex(0x26346d), hex(0x293674), hex(0x273575), hex(0x273575), hex(0x273575), hex(0x273575)},
    {hex(0x646b71), hex(0x969eb1), hex(0x98a2ba), hex(0x99a2c0), hex(0x8e9bbf), hex(0x8e9bbf), hex(0x8e9bbf), hex(0x8e9bbf)},
    {hex(0x4f5668), hex(0x505a83), hex(0x505888), hex(0x4d558f), hex(0x484f89), hex(0x484f89), hex(0x484f89), hex(0x484f89)},
    {hex(0x907653), hex(0xbd8144), hex(0xc78543), hex(0xcd833e), hex(0xc17939), hex(0xc17939), hex(0xc17939), hex(0xc17939)},
    {hex(0x63391b), hex(0x7f4017), hex(0x7a3915), hex(0x753412), hex(0x6c2e10), hex(0x6c2e10), hex(0x6c2e10), hex(0x6c2e10)},
    {hex(0x107464), hex(0x078e7b), hex(0x028972), hex(0x027a66), hex(0x006b5b), hex(0x006b5b), hex(0x006b5b), hex(0x006b5b)},
    {hex(0x6e6660), hex(0x837369), hex(0x806d64), hex(0x746156), hex(0x63534b), hex(0x63534b), hex(0x63534b), hex(0x63534b)},
    {hex(0x474c61), hex(0x233067), hex(0x263473), hex(0x2e3d82), hex(0x3b4490), hex(0x3b4490), hex(0x3b4490), hex(0x3b4490)},
    {hex(0x856516), hex(0xcbb005), hex(0xdd2604), hex(0xd93e15), hex(0x4012af), hex(0x4012af), hex(0x4012af), hex(0x4012af)},
    {hex(0x493432), hex(0x9b220d), hex(0x248215), hex(0x168f76), hex(0x732f27), hex(0x732f27), hex(0x732f27), hex(0x732f27)},
    {hex(0x373b43), hex(0x475fca), hex(0x4ce264), hex(0x58ebd7), hex(0xd7726c), hex(0xd7726c), hex(0xd7726c), hex(0xd7726c)},
    {hex(0x4b4e4b), hex(0x252625), hex(0x2e2f2e), hex(0x3b393b), hex(0x444644), hex(0x444644), hex(0x444644), hex(0x444644)},
    {hex(0x5f6060), hex(0x7f8284), hex(0x969797), hex(0xa9a9a9), hex(0xb9b7b9), hex(0xb9b7b9), hex(0xb9b7b9), hex(0xb9b7b9)},
    {hex(0x65512e), hex(0xa18240), hex(0xb2974f), hex(0xc4b061), hex(0xc9bc6d), hex(0xc9bc6d), hex(0xc9bc6d), hex(0xc9bc6d)},
    {hex(0x3c1f16), hex(0x601605), hex(0x791b03), hex(0x952202), hex(0xa22902), hex(0xa22902), hex(0xa22902), hex(0xa22902)},
}};

// The first entry a dye replaces and how many.
constexpr std::size_t kDyeFirstEntry = 48;
constexpr std::size_t kDyeEntries = 8;

// An index of a kind that may have no more than `count` parts: negative
// indices stay; with a known count above 0 an index past it is dropped.
int checkedIndex(int index, const PartCountLookup& partCount, const char* kind) {
  if (index < 0 || !partCount) return index;
  const int n = partCount(kind);
  return n > 0 && index >= n ? -1 : index;
}

}  // namespace

PaperdollParts toPaperdollParts(const Appearance& look, const PartCountLookup& partCount) {
  PaperdollParts p;
  p.body = -1;  // every slot starts empty; the body is decided below
  p.hairDye = look.hairDye;
  p.faceDye = look.faceDye;
  p.skinTone = look.skinTone;
  const int baseBody = look.gender == 1 ? 1 : 0;

  const int b = look.bodyCode;
  if (b == kNoBodyGarment) {
    p.bodyCode = baseBody;
    p.body = baseBody;
  } else if (b >= 10000) {
    p.bodyCode = b;
    p.body = baseBody;
    p.coat = b - 10000;
    p.coatDye = look.bodyDye;
  } else {
    p.bodyCode = b;
    p.body = b;
    p.bodyDye = b >= 2 ? look.bodyDye : -1;
  }

  if (partCount) {
    const int bodies = partCount("Body");
    if (p.body < 0 || (bodies > 0 && p.body >= bodies)) p.body = baseBody;
  }

  const int hairs = partCount ? partCount("Hair") : 0;
  const int c = look.hair;
  if (hairs > 0) {
    p.hair = c < 0 ? (hairs > 1 ? 1 : 0) : (c >= hairs ? -1 : c);
  } else {
    p.hair = c < 0 ? 1 : (c >= 200 ? -1 : c);
  }

  p.face = look.face < 200 ? -1 : look.face - 200;
  if (partCount && p.face >= partCount("Face")) p.face = -1;

  p.helmet = look.helmet;
  p.mantle = look.mantle;
  p.weaponCode = look.weaponCode;
  p.shield = look.shield;
  p.shoes = look.shoes >= 2 ? look.shoes : -1;
  p.weaponDye = look.weaponDye;
  p.shieldDye = look.shieldDye;
  p.helmetDye = look.helmetDye;
  p.mantleDye = look.mantleDye;
  p.faceDecDye = look.faceDecDye;
  p.faceDec2Dye = look.faceDec2Dye;
  p.hairDecDye = look.hairDecDye;
  p.neckDye = look.neckDye;
  p.shoesDye = look.shoesDye;

  p.faceDec = checkedIndex(look.faceDec, partCount, "FaceDec");
  p.faceDec2 = checkedIndex(look.faceDec2, partCount, "FaceDec");
  p.neck = checkedIndex(look.neck, partCount, "Neck");
  p.hairDec = checkedIndex(look.hairDec >= 10000 ? look.hairDec - 10000 : look.hairDec, partCount, "HairDec");
  return p;
}

int frameAtTime(double seconds, int frameCount) {
  if (frameCount <= 1 || !(seconds > 0.0)) return 0;
  const double q = seconds / kIdleFrameSeconds;
  if (!(q < 1e9)) return 0;
  return static_cast<int>(static_cast<long long>(q) % frameCount);
}

const std::array<Rgb, 8>& dyeRow(int row) { return kDyeRows[static_cast<std::size_t>(row & 31)]; }

void applyDye(std::vector<std::uint8_t>& paletteRgb, int dye) {
  if (dye < 1 || (dye & 31) == 0) return;
  if (paletteRgb.size() / 3 <= kDyeFirstEntry + kDyeEntries - 1) return;
  const DyeRow& row = kDyeRows[static_cast<std::size_t>(dye & 31)];
  for (std::size_t i = 0; i < kDyeEntries; ++i) {
    std::uint8_t* entry = paletteRgb.data() + 3 * (kDyeFirstEntry + i);
    entry[0] = row[i].r;
    entry[1] = row[i].g;
    entry[2] = row[i].b;
  }
}

}  // namespace tavrin
