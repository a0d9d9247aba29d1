/*
 * Converts a server look into paperdoll slots, checking the part indices against the library's
 * counts when a lookup is given. It also keeps the idle frame clock and the dye table. The hex
 * table is unpacked into RGB rows at compile time, and `applyDye` and `dyeRow` both read those
 * rows, using only the low five bits of the row number.
 */
#include "client/actors/appearance.h"

#include <cstddef>

namespace tavrin {
namespace {

// The 32 rows of eight colours, 0xrrggbb.
constexpr std::uint32_t kDyeHex[32][8] = {
    {0x121d0c, 0x1d3408, 0x274809, 0x3d5f20, 0x517831, 0x688e52, 0x87aa70, 0xb3cca2},
    {0x142218, 0x082814, 0x0e4025, 0x124e34, 0x195d3d, 0x307154, 0x498d6e, 0x69a98a},
    {0x121526, 0x0c133f, 0x111f52, 0x2e3d6d, 0x45578a, 0x687da1, 0x97aabf, 0xd3e0e6},
    {0x37372e, 0x37311e, 0x50432d, 0x6d5944, 0x86755d, 0x9b8c7d, 0xbfb0a7, 0xe5dcd4},
    {0x2e2824, 0x431f12, 0x4f2210, 0x683624, 0x8d5039, 0xa36d5a, 0xc18f7c, 0xf1cab7},
    {0x2c2116, 0x43270a, 0x5e3e17, 0x7b5c2f, 0x917544, 0xa79166, 0xc9bc92, 0xefeacc},
    {0x281b1a, 0x42262c, 0x5b3637, 0x6f5053, 0x8d6b6e, 0xa58888, 0xc0b0af, 0xe5e0dc},
    {0x1c151f, 0x331a33, 0x502950, 0x6d416d, 0x875787, 0xa076a1, 0xc7a1c7, 0xeed4ee},
    {0x20282b, 0x1b2b38, 0x2b4155, 0x445d6e, 0x5e798d, 0x7c8fa0, 0xa9b9c1, 0xdde6e8},
    {0x2a2114, 0x4c321c, 0x5e3f25, 0x7b583c, 0x926f4e, 0xad896b, 0xc8a98b, 0xedd1b6},
    {0x0f0f0f, 0x0f130f, 0x171a17, 0x2e2e2e, 0x3b3b3b, 0x4b4c4b, 0x5b5b5b, 0x6d716d},
    {0x5d615d, 0x868a86, 0x909390, 0x9a9b9a, 0xbababa, 0xbcbcbc, 0xd2d3d2, 0xedf0ed},
    {0x251a11, 0x2c1504, 0x3c1b02, 0x432003, 0x4d2606, 0x4f2c0f, 0x613416, 0x6c3e1e},
    {0x53371e, 0x7a5231, 0x895b36, 0x8e6244, 0x9d714e, 0xa4785a, 0xb0866a, 0xbd997d},
    {0x1b2112, 0x1d2405, 0x252a01, 0x2c3305, 0x353f05, 0x383f08, 0x474c0e, 0x545b16},
    {0x3f4625, 0x5f6626, 0x6c7632, 0x7f883d, 0x878f49, 0x8f9655, 0x979d61, 0x9fa46d},
    {0x727341, 0x898946, 0x88853d, 0x847936, 0x78702a, 0x78702a, 0x78702a, 0x78702a},
    {0x1b2652, 0x202b5f, 0x26346d, 0x293674, 0x273575, 0x273575, 0x273575, 0x273575},
    {0x646b71, 0x969eb1, 0x98a2ba, 0x99a2c0, 0x8e9bbf, 0x8e9bbf, 0x8e9bbf, 0x8e9bbf},
    {0x4f5668, 0x505a83, 0x505888, 0x4d558f, 0x484f89, 0x484f89, 0x484f89, 0x484f89},
    {0x907653, 0xbd8144, 0xc78543, 0xcd833e, 0xc17939, 0xc17939, 0xc17939, 0xc17939},
    {0x63391b, 0x7f4017, 0x7a3915, 0x753412, 0x6c2e10, 0x6c2e10, 0x6c2e10, 0x6c2e10},
    {0x107464, 0x078e7b, 0x028972, 0x027a66, 0x006b5b, 0x006b5b, 0x006b5b, 0x006b5b},
    {0x6e6660, 0x837369, 0x806d64, 0x746156, 0x63534b, 0x63534b, 0x63534b, 0x63534b},
    {0x474c61, 0x233067, 0x263473, 0x2e3d82, 0x3b4490, 0x3b4490, 0x3b4490, 0x3b4490},
    {0x856516, 0xcbb005, 0xdd2604, 0xd93e15, 0x4012af, 0x4012af, 0x4012af, 0x4012af},
    {0x493432, 0x9b220d, 0x248215, 0x168f76, 0x732f27, 0x732f27, 0x732f27, 0x732f27},
    {0x373b43, 0x475fca, 0x4ce264, 0x58ebd7, 0xd7726c, 0xd7726c, 0xd7726c, 0xd7726c},
    {0x4b4e4b, 0x252625, 0x2e2f2e, 0x3b393b, 0x444644, 0x444644, 0x444644, 0x444644},
    {0x5f6060, 0x7f8284, 0x969797, 0xa9a9a9, 0xb9b7b9, 0xb9b7b9, 0xb9b7b9, 0xb9b7b9},
    {0x65512e, 0xa18240, 0xb2974f, 0xc4b061, 0xc9bc6d, 0xc9bc6d, 0xc9bc6d, 0xc9bc6d},
    {0x3c1f16, 0x601605, 0x791b03, 0x952202, 0xa22902, 0xa22902, 0xa22902, 0xa22902},
};

using DyeRow = std::array<Rgb, 8>;

constexpr std::array<DyeRow, 32> makeDyeRows() {
  std::array<DyeRow, 32> rows{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < 8; ++i) {
      const std::uint32_t v = kDyeHex[r][i];
      // Each 0xrrggbb value is split into bytes, and the casts keep the low eight bits of each
      // shift. For example, 0x121d0c gives r 0x12, g 0x1d, b 0x0c.
      rows[r][i] = Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                       static_cast<std::uint8_t>(v)};
    }
  }
  return rows;
}

constexpr std::array<DyeRow, 32> kDyeRows = makeDyeRows();

// The first entry a dye replaces and how many.
constexpr std::size_t kDyeFirstEntry = 48;
constexpr std::size_t kDyeEntries = 8;

// An index of a kind that may have no more than `count` parts: negative
// indices stay; with a known count above 0 an index past it is dropped.
int checkedIndex(int index, const PartCountLookup& partCount, const char* kind) {
  // With no lookup, or with a negative index, the index comes back unchanged. A count of 0 or less
  // counts as unknown and keeps the index. With a count of 5, index 5 becomes -1 and index 4
  // stays.
  if (index < 0 || !partCount) return index;
  const int n = partCount(kind);
  return n > 0 && index >= n ? -1 : index;
}

}  // namespace

PaperdollParts toPaperdollParts(const Appearance& look, const PartCountLookup& partCount) {
  PaperdollParts p;
  // The struct's default body is 0, so the body is reset to empty before the cases below fill it
  // in.
  p.body = -1;  // every slot starts empty; the body is decided below
  p.hairDye = look.hairDye;
  p.faceDye = look.faceDye;
  p.skinTone = look.skinTone;
  const int baseBody = look.gender == 1 ? 1 : 0;

  const int b = look.bodyCode;
  // A body code above 10000 puts Coat (code minus 10000) over the base body, so 10003 gives coat
  // 3. A code below 10000 is itself a Body part, and it takes the body dye only from 2 up, so
  // bodies 0 and 1 stay undyed.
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
    // With a lookup, a negative body or one past the count falls back to the gendered base body.
    // Without a lookup, a negative body code stays as it is.
    if (p.body < 0 || (bodies > 0 && p.body >= bodies)) p.body = baseBody;
  }

  const int hairs = partCount ? partCount("Hair") : 0;
  const int c = look.hair;
  if (hairs > 0) {
    // A negative hair picks hair 1 when the library has more than one, and hair 0 otherwise; a
    // hair past the count is dropped. Without counts, 1 is the default and 200 is the limit.
    p.hair = c < 0 ? (hairs > 1 ? 1 : 0) : (c >= hairs ? -1 : c);
  } else {
    p.hair = c < 0 ? 1 : (c >= 200 ? -1 : c);
  }

  // The face arrives offset by 200, so 205 is Face 5, and anything below 200 means no face.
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
  // The second face decoration is checked against the same FaceDec count as the first.
  p.faceDec2 = checkedIndex(look.faceDec2, partCount, "FaceDec");
  p.neck = checkedIndex(look.neck, partCount, "Neck");
  // Hair decorations from 10000 up lose the offset before the check, so 10007 becomes 7.
  p.hairDec = checkedIndex(look.hairDec >= 10000 ? look.hairDec - 10000 : look.hairDec, partCount, "HairDec");
  return p;
}

int frameAtTime(double seconds, int frameCount) {
  // Writing `!(seconds > 0.0)` also sends a NaN time to frame 0.
  if (frameCount <= 1 || !(seconds > 0.0)) return 0;
  const double q = seconds / kIdleFrameSeconds;
  // This guard keeps the cast to `long long` in range, and it also rejects infinity and NaN. For
  // example, 0.4 s is 3.08 frame lengths, which gives frame 3 of 4, or frame 0 of 3.
  if (!(q < 1e9)) return 0;
  return static_cast<int>(static_cast<long long>(q) % frameCount);
}

// Masking with 31 maps any int, negatives included, into 0 to 31. For example, 33 gives row 1 and
// -1 gives row 31.
const std::array<Rgb, 8>& dyeRow(int row) { return kDyeRows[static_cast<std::size_t>(row & 31)]; }

void applyDye(std::vector<std::uint8_t>& paletteRgb, int dye) {
  // A dye of 32 has zero low bits, so it changes nothing, just like row 0.
  if (dye < 1 || (dye & 31) == 0) return;
  // The palette needs at least 56 colours, which is 168 bytes, because entries 48 to 55 sit at
  // byte offsets 144 to 167.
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
