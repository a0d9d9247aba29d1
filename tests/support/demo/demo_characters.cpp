// The demo's character part library: kinds, palettes and the frame tables
// over the pictures of demo_character_art.cpp.
#include "tests/support/demo/demo_characters.h"

#include <array>
#include <map>

#include "client/actors/appearance.h"
#include "tests/support/demo/demo_brush.h"

namespace tavrin::test::demo {

namespace {

struct KindRow {
  CharacterKind kind;
  const char* name;
  int partCount;
  int animationCount;  // animations per part, facings included
};

constexpr std::array<KindRow, 10> kKinds = {{
    {CharacterKind::Body, "Body", 2, 24},
    {CharacterKind::Coat, "Coat", 3, 24},
    {CharacterKind::Hair, "Hair", kOfferedHairParts, 24},
    {CharacterKind::Face, "Face", kOfferedFaceParts, 24},
    {CharacterKind::Helmet, "Helmet", 2, 24},
    {CharacterKind::Shoes, "Shoes", 4, 24},
    {CharacterKind::Sword, "Sword", 1, 8},
    {CharacterKind::Spear, "Spear", 1, 8},
    {CharacterKind::Bow, "Bow", 1, 8},
    {CharacterKind::Shield, "Shield", 1, 12},
}};

const KindRow& rowOf(CharacterKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// Entries 1..7: the outline, the eyes, the mouth and cheeks, and gold.
void fixedColours(std::vector<PaletteColor>& c) {
  c[1] = {34, 24, 20};     // outline
  c[2] = {240, 236, 228};  // eye white
  c[3] = {24, 20, 28};     // pupil
  c[4] = {60, 110, 170};   // iris
  c[5] = {150, 70, 60};    // mouth
  c[6] = {222, 150, 128};  // cheek
  c[7] = {232, 190, 72};   // gold
}

// The layout the palettes of the clothes, the bodies and the gear share
// (see the header), with the part's own colour ramp at 48..55.
PaletteSpec partPalette(PaletteColor ownDark, PaletteColor ownLight) {
  std::vector<PaletteColor> c(256);
  fixedColours(c);
  figureRamp(c, 8, {46, 52, 64}, {236, 240, 246});    // steel
  figureRamp(c, 16, {48, 30, 18}, {196, 146, 94});    // leather
  figureRamp(c, 24, {70, 44, 20}, {222, 178, 112});   // wood
  const std::array<PaletteColor, 8> skin = {{{189, 125, 60}, {198, 143, 77}, {207, 162, 95}, {217, 180, 112},
                                             {226, 199, 130}, {236, 217, 147}, {245, 236, 165}, {255, 255, 183}}};
  for (int i = 0; i < 8; ++i) c[static_cast<std::size_t>(32 + i)] = skin[static_cast<std::size_t>(i)];
  figureRamp(c, 40, {120, 112, 100}, {250, 246, 236});  // linen
  figureRamp(c, 48, ownDark, ownLight);
  for (int dye = 1; dye <= 25; ++dye) {
    const auto& row = dyeRow(dye);
    for (int i = 0; i < 8; ++i) {
      const Rgb& rgb = row[static_cast<std::size_t>(i)];
      c[static_cast<std::size_t>(48 + 8 * dye + i)] = {rgb.r, rgb.g, rgb.b};
    }
  }
  return PaletteSpec{std::move(c), {}};
}

std::vector<PaletteSpec> palettesOf(CharacterKind kind) {
  switch (kind) {
    case CharacterKind::Body:
      return {partPalette({110, 100, 90}, {240, 232, 220})};
    case CharacterKind::Coat:
      return {partPalette({34, 60, 28}, {168, 212, 118}),    // the tunic's green
              partPalette({30, 34, 84}, {146, 164, 236}),    // the robe's blue
              partPalette({76, 22, 22}, {236, 124, 100})};   // the tabard's red
    case CharacterKind::Hair:
      return {demoSwatchRampPalette(kHairRamp)};
    case CharacterKind::Face:
      return {demoFacePalette(), demoSwatchRampPalette(kFaceRamp)};
    case CharacterKind::Helmet:
      return {partPalette({84, 24, 30}, {236, 120, 110})};
    case CharacterKind::Shoes:
      return {partPalette({60, 30, 30}, {204, 120, 100})};
    case CharacterKind::Shield:
      return {partPalette({24, 40, 96}, {120, 170, 240})};
    default:
      return {partPalette({70, 20, 16}, {210, 90, 60})};  // weapon grips
  }
}

// Where an animation of a kind starts its pictures: the animation base and
// the facing of animation index `animation`.
struct AnimationSlot {
  int base;
  int facing;
};

AnimationSlot slotOf(int animation) { return {animation - animation % 4, animation % 4}; }

}  // namespace

int characterPartCount(CharacterKind kind) { return rowOf(kind).partCount; }

PaletteSpec demoFacePalette() {
  PaletteSpec p = partPalette({120, 112, 100}, {250, 246, 236});
  // Skin tones 1..5 replace the skin ramp with entries 8 x tone + 32 .. + 39.
  const std::array<std::array<PaletteColor, 2>, kSkinTones> tones = {{
      {{{150, 96, 76}, {255, 230, 210}}},   // 1 fair
      {{{128, 78, 48}, {246, 202, 160}}},   // 2 tanned
      {{{88, 54, 34}, {204, 152, 112}}},    // 3 brown
      {{{48, 30, 22}, {152, 106, 80}}},     // 4 dark
      {{{116, 92, 52}, {232, 206, 150}}},   // 5 olive
  }};
  for (int tone = 1; tone <= kSkinTones; ++tone) {
    const auto& ends = tones[static_cast<std::size_t>(tone - 1)];
    figureRamp(p.colors, 8 * tone + 32, ends[0], ends[1]);
  }
  return p;
}

PaletteSpec demoSwatchRampPalette(int first) {
  std::vector<PaletteColor> c(256);
  for (int dye = 0; dye < 32; ++dye) {
    const int row = first + 8 * dye;
    if (dye == 0) {
      figureRamp(c, first, {40, 24, 14}, {196, 142, 86});  // the natural brown
      continue;
    }
    for (int i = 0; i < 8; ++i) {
      const Rgb& rgb = dyeRow(dye)[static_cast<std::size_t>(i)];
      c[static_cast<std::size_t>((row + i) % 256)] = {rgb.r, rgb.g, rgb.b};
    }
  }
  fixedColours(c);
  return PaletteSpec{std::move(c), {}};
}

CharacterDataSpec demoCharacterData() {
  CharacterDataSpec data;
  for (const KindRow& row : kKinds) {
    PartKindSpec k;
    k.kind = row.name;
    k.palettes = palettesOf(row.kind);
    std::vector<EpfFrameSpec> frames;
    // The first part that wore each drawing: later ones share its frames.
    std::map<int, std::size_t> firstWearer;
    for (int part = 0; part < row.partCount; ++part) {
      const int drawing = characterPartPicture(row.kind, part);
      if (const auto known = firstWearer.find(drawing); known != firstWearer.end()) {
        PartSpec alias = k.parts[known->second];
        alias.id = static_cast<std::uint32_t>(part);
        k.parts.push_back(std::move(alias));
        continue;
      }
      firstWearer.emplace(drawing, k.parts.size());
      PartSpec p;
      p.id = static_cast<std::uint32_t>(part);
      p.paletteIndex = row.kind == CharacterKind::Coat   ? static_cast<std::uint32_t>(part)
                       : row.kind == CharacterKind::Face ? static_cast<std::uint32_t>(kFacePartPalette)
                                                         : 0;
      p.baseFrame = static_cast<std::uint32_t>(frames.size());
      // The references of every picture animation drawn so far, and the
      // pictures stored for this part by their bytes.
      std::map<std::pair<int, int>, std::vector<std::int16_t>> drawn;
      std::map<std::vector<std::uint8_t>, std::int16_t> stored;
      for (int animation = 0; animation < row.animationCount; ++animation) {
        const AnimationSlot slot = slotOf(animation);
        const int pictures = characterPictureAnimation(row.kind, slot.base);
        const auto [known, fresh] = drawn.try_emplace({pictures, slot.facing});
        for (int frame = 0; fresh; ++frame) {
          const std::optional<EpfFrameSpec> picture = characterPartFrame(row.kind, part, pictures, slot.facing, frame);
          if (!picture) break;
          std::vector<std::uint8_t> key = makeEpfSprite({*picture});
          const auto next = static_cast<std::int16_t>(frames.size() - p.baseFrame);
          const auto [it, added] = stored.emplace(std::move(key), next);
          if (added) frames.push_back(*picture);
          known->second.push_back(it->second);
        }
        p.animations.push_back(known->second);
      }
      k.parts.push_back(std::move(p));
    }
    k.sheets.push_back(PartSheetSpec{std::move(frames), {}, {}});
    data.kinds.push_back(std::move(k));
  }
  const auto hairs = static_cast<std::size_t>(kOfferedHairParts);
  data.hairColorTable = makeHairColorTable(std::vector<int>(hairs, 0));
  return data;
}

}  // namespace tavrin::test::demo
