// The demo's monster archive: palettes, the monster and mount tables over
// the pictures of demo_monster_art.cpp, and the one sheet that holds them.
#include "tests/support/demo/demo_monsters.h"

#include <array>
#include <map>

#include "client/actors/appearance.h"
#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_palette.h"

namespace tavrin::test::demo {

namespace {

// Display time in milliseconds of each standing, walking and death frame.
constexpr std::uint16_t kStandMs = 450;
constexpr std::uint16_t kWalkMs = 120;
constexpr std::uint16_t kDeathMs = 90;
// The attack's last frame is held twice as long as the first two.
constexpr std::array<std::uint16_t, kMonsterAttackFrames> kAttackMs = {110, 110, 220};
// Animations 0..16: the one-off, standing, walking, two empty rows, attacking.
constexpr std::size_t kMonsterAnimations = 17;
constexpr std::size_t kMountAnimations = 9;

// The layout is single entries at 1 to 7, then eight-entry ramps from 8 to 79. The look's own ramp
// is at 48, the entries the art's ink::kOwn draws with; entries 0 and 80 up keep their default
// colour.
PaletteSpec monsterPalette(PaletteColor ownDark, PaletteColor ownLight) {
  std::vector<PaletteColor> c(256);
  c[1] = {30, 22, 20};                            // outline
  c[2] = {240, 236, 228};                         // eye white
  c[3] = {24, 20, 28};                            // pupil
  c[4] = {255, 70, 40};                           // glow
  c[5] = {120, 30, 40};                           // mouth
  c[6] = {220, 110, 120};                         // tongue
  c[7] = {232, 190, 72};                          // gold
  figureRamp(c, 8, {46, 52, 64}, {236, 240, 246});      // steel
  figureRamp(c, 16, {48, 30, 18}, {196, 146, 94});      // leather
  figureRamp(c, 24, {70, 44, 20}, {222, 178, 112});     // wood
  figureRamp(c, 32, {150, 96, 70}, {255, 226, 196});    // skin
  figureRamp(c, 40, {120, 112, 100}, {250, 246, 236});  // linen
  figureRamp(c, 48, ownDark, ownLight);
  figureRamp(c, 56, {104, 96, 78}, {252, 248, 230});  // bone
  figureRamp(c, 64, {50, 50, 56}, {206, 206, 214});   // fur
  figureRamp(c, 72, {44, 26, 16}, {176, 128, 80});    // hair
  return PaletteSpec{std::move(c), {}};
}

PaletteSpec paletteOf(MonsterLook look) {
  switch (look) {
    case MonsterLook::Slime:
      // Each look differs from the others only in the dark and light ends of its own ramp.
      return monsterPalette({18, 70, 34}, {170, 240, 130});
    case MonsterLook::Wolf:
      return monsterPalette({46, 46, 54}, {206, 204, 212});
    case MonsterLook::Skeleton:
      return monsterPalette({60, 20, 52}, {196, 112, 176});
    case MonsterLook::Merchant:
      return monsterPalette({84, 30, 20}, {236, 146, 92});
    case MonsterLook::Guard:
      return monsterPalette({20, 38, 100}, {126, 172, 244});
    case MonsterLook::Signpost: {
      // The colours the signpost had among the map objects.
      const std::vector<PaletteColor> map = demoColours();
      const auto mapColour = [&](int entry) { return map[static_cast<std::size_t>(entry)]; };
      // The signpost takes the map's colours: its own ramp spans the map's wood entries 0 and 7.
      // The wood ramp 24 to 31, the outline and entry 80 are all copied from the map palette.
      PaletteSpec p = monsterPalette(mapColour(ink::kWood), mapColour(ink::kWood + 7));
      for (int i = 0; i < 8; ++i) p.colors[static_cast<std::size_t>(24 + i)] = mapColour(ink::kWood + i);
      p.colors[1] = mapColour(ink::kOutline);
      p.colors[80] = mapColour(ink::kShadow);
      return p;
    }
  }
  // Reached only for a look value outside the switch.
  return monsterPalette({0, 0, 0}, {255, 255, 255});
}

// Entries 48 to 55 hold the coat. Dyes 1 to 25 each take the next eight entries, 56 up to 255, so
// the table is filled exactly to its end.
PaletteSpec mountPalette() {
  std::vector<PaletteColor> c(256);
  c[1] = {30, 22, 20};
  c[3] = {24, 20, 28};
  c[7] = {232, 190, 72};
  figureRamp(c, 8, {46, 52, 64}, {236, 240, 246});   // steel
  figureRamp(c, 16, {40, 24, 14}, {170, 110, 60});   // leather
  figureRamp(c, 40, {30, 22, 18}, {120, 96, 80});    // mane
  figureRamp(c, 48, {74, 42, 20}, {214, 160, 104});  // coat
  for (int dye = 1; dye <= 25; ++dye) {
    const auto& row = dyeRow(dye);
    for (int i = 0; i < 8; ++i) {
      const Rgb& rgb = row[static_cast<std::size_t>(i)];
      c[static_cast<std::size_t>(48 + 8 * dye + i)] = {rgb.r, rgb.g, rgb.b};
    }
  }
  return PaletteSpec{std::move(c), {}};
}

// Pictures stored once in one frame list, by their bytes.
class FrameStore {
 public:
  // The offset of `picture` from `base`.
  std::uint16_t add(const EpfFrameSpec& picture, std::size_t base) {
    // Pictures are compared by the bytes of a one-frame sprite encoding, so equal pictures share
    // the first stored copy. A new picture's index is the store's size before it is appended.
    const auto [it, added] = stored_.emplace(makeEpfSprite({picture}), frames_.size());
    if (added) frames_.push_back(picture);
    return static_cast<std::uint16_t>(it->second - base);
  }
  std::size_t size() const { return frames_.size(); }
  std::vector<EpfFrameSpec> take() { return std::move(frames_); }

 private:
  std::vector<EpfFrameSpec> frames_;
  std::map<std::vector<std::uint8_t>, std::size_t> stored_;
};

}  // namespace

// This order fixes each look's palette index in demoMonsterData.
const std::vector<MonsterLook>& monsterLooks() {
  static const std::vector<MonsterLook> looks = {MonsterLook::Slime,    MonsterLook::Wolf,  MonsterLook::Skeleton,
                                                 MonsterLook::Merchant, MonsterLook::Guard, MonsterLook::Signpost};
  return looks;
}

int monsterNumber(MonsterLook look) {
  switch (look) {
    case MonsterLook::Slime:
      return monsters::kSlime;
    case MonsterLook::Wolf:
      return monsters::kWolf;
    case MonsterLook::Skeleton:
      return monsters::kSkeleton;
    case MonsterLook::Merchant:
      return monsters::kMerchant;
    case MonsterLook::Guard:
      return monsters::kGuard;
    case MonsterLook::Signpost:
      return monsters::kSignpost;
  }
  return -1;
}

bool diesOnScreen(MonsterLook look) {
  return look == MonsterLook::Slime || look == MonsterLook::Wolf || look == MonsterLook::Skeleton;
}

int poseFrames(MonsterPose pose) {
  switch (pose) {
    case MonsterPose::Stand:
      return kStandFrames;
    case MonsterPose::Walk:
      return kMonsterWalkFrames;
    case MonsterPose::Attack:
      return kMonsterAttackFrames;
  }
  return 0;
}

int lookFrames(MonsterLook look, MonsterPose pose) {
  // The signpost has one standing frame and no walking or attacking frames.
  if (look == MonsterLook::Signpost) return pose == MonsterPose::Stand ? 1 : 0;
  return poseFrames(pose);
}

MonsterDataSpec demoMonsterData() {
  MonsterDataSpec data;
  FrameStore store;
  int highest = 0;
  for (MonsterLook look : monsterLooks()) highest = std::max(highest, monsterNumber(look));
  // Monster slots are indexed by monster number. Numbers no look uses stay default MonsterSpec
  // entries.
  data.monsters.assign(static_cast<std::size_t>(highest + 1), MonsterSpec{});

  const std::array<std::pair<MonsterPose, int>, 3> poses = {{{MonsterPose::Stand, kStandAnimation},
                                                             {MonsterPose::Walk, kMonsterWalkAnimation},
                                                             {MonsterPose::Attack, kMonsterAttackAnimation}}};
  // A look's palette index is its position in monsterLooks, matching the order palettes are
  // pushed.
  for (std::size_t palette = 0; palette < monsterLooks().size(); ++palette) {
    const MonsterLook look = monsterLooks()[palette];
    data.palettes.push_back(paletteOf(look));
    MonsterSpec m;
    // Frame references are offsets from the frames stored before this look, so each look's frames
    // start at its baseFrame.
    m.baseFrame = static_cast<std::int32_t>(store.size());
    m.palette = static_cast<std::int16_t>(palette);
    m.animations.resize(kMonsterAnimations);
    for (const auto& [pose, base] : poses) {
      for (int facing = 0; facing < 4; ++facing) {
        // Each pose's animation row is its base animation plus the facing, 0 to 3.
        auto& animation = m.animations[static_cast<std::size_t>(base + facing)];
        for (int frame = 0; frame < lookFrames(look, pose); ++frame) {
          const std::optional<EpfFrameSpec> picture = monsterPicture(look, pose, facing, frame);
          if (!picture) continue;
          const std::uint16_t ms = pose == MonsterPose::Stand  ? kStandMs
                                   : pose == MonsterPose::Walk ? kWalkMs
                                                               : kAttackMs[static_cast<std::size_t>(frame)];
          animation.push_back({store.add(*picture, static_cast<std::size_t>(m.baseFrame)), ms});
        }
      }
    }
    // Looks that do not die on screen get no death pictures, so their death row stays empty.
    auto& death = m.animations[static_cast<std::size_t>(kDeathAnimation)];
    for (int frame = 0; frame < kDeathFrames; ++frame) {
      if (const std::optional<EpfFrameSpec> picture = deathPicture(look, frame)) {
        death.push_back({store.add(*picture, static_cast<std::size_t>(m.baseFrame)), kDeathMs});
      }
    }
    data.monsters[static_cast<std::size_t>(monsterNumber(look))] = std::move(m);
  }
  data.sheets.push_back(MonsterSheetSpec{store.take(), {}, {}});

  // Mount frames go to a separate store with base 0, so their references are plain indices into
  // ridings.frames.
  FrameStore mountFrames;
  MountSpec pony;
  pony.animations.resize(kMountAnimations);
  for (int facing = 0; facing < 4; ++facing) {
    for (const auto& [pose, base] :
         {std::pair{MonsterPose::Stand, kStandAnimation}, std::pair{MonsterPose::Walk, kMonsterWalkAnimation}}) {
      auto& animation = pony.animations[static_cast<std::size_t>(base + facing)];
      // The loop runs until mountPicture returns nothing, which happens after one standing frame
      // or kMonsterWalkFrames walking frames.
      for (int frame = 0;; ++frame) {
        const std::optional<EpfFrameSpec> picture = mountPicture(pose, facing, frame);
        if (!picture) break;
        animation.push_back(mountFrames.add(*picture, 0));
      }
    }
  }
  RidingsSpec ridings;
  // The mounts table is indexed by mount number. Only kDemoMount is filled; lower numbers stay
  // default.
  ridings.mounts.assign(static_cast<std::size_t>(kDemoMount + 1), MountSpec{});
  ridings.mounts[static_cast<std::size_t>(kDemoMount)] = std::move(pony);
  ridings.palettes = {mountPalette()};
  ridings.frames = mountFrames.take();
  data.ridings = std::move(ridings);
  return data;
}

}  // namespace tavrin::test::demo
