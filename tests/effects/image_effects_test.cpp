// Image effects: PNG frames from the effects folder and from the packed
// asset file, their layout (front/, back/, files directly below), the
// settings file, the naming rules, the pack taking precedence over the
// folder, and unreadable folders skipped without losing the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/assets/asset_pack.h"
#include "client/effects/effect_library.h"
#include "config/build_settings.h"
#include "tests/effects/effect_fixture.h"
#include "tests/support/demo/demo_ui_art.h"

namespace tavrin {
namespace {

using test::ImageEffectFile;
using test::imageEffectText;
using test::shownWidths;
using test::widthPng;

// efx.dat with two legacy effects (0 and 1) over a sheet of 3 frames.
test::EffectDataSpec legacyData() {
  // Effect 0 has front frames 0 and 1 and back frame 2; effect 1 has only the front list. With no
  // image effects, effectCount is therefore 2.
  test::EffectDataSpec spec;
  spec.palettes = {test::rampPalette(1)};
  test::EffectListSpec front;
  front.frames = {{0, 100}, {1, 100}};
  test::EffectListSpec back;
  back.frames = {{2, 100}};
  spec.effects = {{front, back, std::nullopt}, {front, {}, std::nullopt}};
  spec.sheets = {test::numberedSheet(3)};
  return spec;
}

using Widths = std::vector<int>;

class ImageEffectsTest : public ::testing::Test {
 protected:
  // Every test starts from this efx.dat, so legacy effects 0 and 1 exist whatever image effects
  // are added.
  ImageEffectsTest() { test::writeEffectData(install.data(), legacyData()); }

  // The library over the data folder, with the effects folder beside it
  // and the packed asset file when one was written.
  EffectLibrary& open() {
    // The pack file is written and opened before the library is built, because image effects are
    // expected as soon as it exists.
    if (packWritten) {
      pack.write(install.pack());
      EXPECT_TRUE(assets.open(install.pack()));
    }
    // An empty effects path makes the library look for the effects folder beside the data folder
    // (see the folder-naming test).
    library = std::make_unique<EffectLibrary>(install.data(), "", packWritten ? &assets : nullptr);
    return *library;
  }
  void folder(const std::string& name, const std::vector<ImageEffectFile>& files) {
    test::writeImageEffect(install.effects(), name, files);
  }
  void packed(const std::string& name, const std::vector<ImageEffectFile>& files) {
    test::addImageEffect(pack, name, files);
    packWritten = true;
  }
  // Each frame file comes from widthPng(w), so the widths of the decoded frames tell which file
  // became which frame and in what order.
  Widths front(int effect) { return shownWidths(*library, library->frontFrames(effect)); }
  Widths back(int effect) { return shownWidths(*library, library->backFrames(effect)); }

  test::EffectInstall install;
  test::PackWriter pack;
  // Set by packed(). open() passes the opened pack only when this is true, and nullptr otherwise.
  bool packWritten = false;
  AssetPack assets;
  // Built only in open(), after the test has written its folders and pack entries.
  std::unique_ptr<EffectLibrary> library;
};

TEST_F(ImageEffectsTest, FrontAndBackFoldersGiveTheTwoListsNumberedAfterEarlierFrames) {
  folder("3", {{"1.png", widthPng(31)}, {"2.png", widthPng(32)}});
  folder("12", {{"front/a.png", widthPng(1)}, {"front/b.png", widthPng(2)}, {"back/c.png", widthPng(3)}});
  EffectLibrary& effects = open();
  // The count runs to the highest effect number plus one, so 12 gives 13, with 2, 4 and 11 left
  // empty.
  ASSERT_EQ(effects.effectCount(), 13);

  // Effect 3 is only files directly below it: its front list.
  EXPECT_EQ(front(3), (Widths{31, 32}));
  EXPECT_EQ(effects.backFrames(3), nullptr);
  EXPECT_EQ(front(12), (Widths{1, 2}));
  EXPECT_EQ(back(12), (Widths{3}));
  // Two frames of effect 3 plus three of effect 12.
  ASSERT_EQ(effects.pngFrames.size(), 5u);

  // Frame ids follow the PNG frames in the order they were added, whatever
  // order the folders were listed in.
  const EffectFrameList* front12 = effects.frontFrames(12);
  const EffectFrameList* back12 = effects.backFrames(12);
  const int first = front12->frames[0].frameId;
  // The base is first when effect 12 was read first, and two above when effect 3's two frames came
  // first.
  EXPECT_TRUE(first == kPngFrameBase || first == kPngFrameBase + 2) << first;
  EXPECT_EQ(front12->frames[1].frameId, first + 1);
  EXPECT_EQ(back12->frames[0].frameId, first + 2);
  for (const EffectFrame& frame : front12->frames) {
    EXPECT_EQ(frame.delayMs, 100);
    EXPECT_EQ(frame.alpha, 1.0f);
  }
  // With no settings file there is no loop range.
  EXPECT_EQ(front12->loopStart, -1);
  // The numbers between stay empty; the legacy ones stay as they were.
  for (int n : {2, 4, 11}) EXPECT_EQ(effects.frontFrames(n), nullptr) << n;
  // Legacy effect 0 still uses sheet frame ids starting at 0, not PNG ids.
  EXPECT_EQ(effects.frontFrames(0)->frames.size(), 2u);
  EXPECT_EQ(effects.frontFrames(0)->frames[0].frameId, 0);
}

TEST_F(ImageEffectsTest, FilesDirectlyBelowCountOnlyWhenFrontAndBackGiveNothing) {
  folder("5", {{"front/a.png", widthPng(1)}, {"z.png", widthPng(9)}});
  folder("6", {{"back/a.png", widthPng(2)}, {"z.png", widthPng(9)}});
  folder("7", {{"front/notes.txt", {1}}, {"back/broken.png", {1, 2, 3}}, {"z.png", widthPng(9)}});
  open();
  // Effect 5 has a front frame, so z.png is ignored even though back gives nothing. Effect 7's
  // front holds only a text file and its back only a broken PNG, so z.png becomes its front list.
  EXPECT_EQ(front(5), (Widths{1}));
  EXPECT_EQ(front(6), Widths{});
  EXPECT_EQ(back(6), (Widths{2}));
  EXPECT_EQ(front(7), (Widths{9}));
  EXPECT_EQ(back(7), Widths{});
}

TEST_F(ImageEffectsTest, AnImageEffectReplacesBothListsOfTheLegacyOne) {
  folder("0", {{"front/a.png", widthPng(4)}});
  folder("1", {{"back/a.png", widthPng(5)}});
  EffectLibrary& effects = open();
  ASSERT_EQ(effects.effectCount(), 2);
  EXPECT_EQ(front(0), (Widths{4}));
  // Effect 0's legacy back list is gone, although the image effect supplies only a front folder.
  EXPECT_EQ(effects.backFrames(0), nullptr);
  EXPECT_EQ(effects.frontFrames(1), nullptr);
  EXPECT_EQ(back(1), (Widths{5}));
}

TEST_F(ImageEffectsTest, FramesAreTakenInByteOrderOfTheirNames) {
  folder("4", {{"front/a.png", widthPng(1)},
               {"front/B.png", widthPng(2)},
               {"front/10.png", widthPng(3)},
               {"front/2.png", widthPng(4)},
               {"front/_.png", widthPng(5)}});
  open();
  // '1' < '2' < 'B' < '_' < 'a'
  EXPECT_EQ(front(4), (Widths{3, 4, 2, 5, 1}));
}

TEST_F(ImageEffectsTest, OnlyFilesThatAreWholePngPicturesBecomeFrames) {
  std::vector<std::uint8_t> cut = widthPng(6);
  cut.resize(20);
  // One pixel over the side limit in the header is refused; exactly the limit (file 12) is
  // accepted.
  std::vector<std::uint8_t> wideHeader = test::solidPng(config::kMaxEffectImageSide + 1, 1, 1, 2, 3);
  std::vector<std::uint8_t> zeroWidth = widthPng(7);
  test::legacy::putU32LE(zeroWidth, 16, 0);  // IHDR width (its byte order does not matter for 0)
  folder("8", {{"front/01.png", widthPng(1)},
               {"front/02.PNG", widthPng(2)},
               {"front/03.png.txt", widthPng(3)},
               {"front/04.png", {}},
               {"front/05.png", cut},
               {"front/06.png", {'n', 'o', 't'}},
               {"front/07.png", wideHeader},
               {"front/08.png", zeroWidth},
               {"front/09.pn", widthPng(4)},
               {"front/10.jpg", widthPng(5)},
               {"front/11.png/x.png", widthPng(6)},
               {"front/12.png", test::solidPng(config::kMaxEffectImageSide, 1, 1, 2, 3)}});
  EffectLibrary& effects = open();
  // Files 03, 09 and 10 fail the suffix, and files 04 to 08 fail as pictures. The folder named
  // 11.png is not a frame, and the x.png inside it is not taken either.
  EXPECT_EQ(front(8), (Widths{1, 2, config::kMaxEffectImageSide}));
  EXPECT_EQ(effects.pngFrames.size(), 3u);
}

TEST_F(ImageEffectsTest, DecodedPngFramesCarryTheirPixelsAndTheSettingsOffset) {
  // Six RGBA pixels of a 3 by 2 picture, which must come back byte for byte after decoding.
  std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8};
  folder("2", {{"a.png", test::demo::encodePng(3, 2, rgba)},
               imageEffectText("effect.txt", "tavrinX -48\ntavrinY -60\n")});
  EffectLibrary& effects = open();
  const EffectFrameList* list = effects.frontFrames(2);
  ASSERT_NE(list, nullptr);
  const RgbaFrame frame = effects.decodeFrame(list->frames[0].frameId);
  ASSERT_TRUE(frame.valid);
  EXPECT_EQ(frame.width, 3);
  EXPECT_EQ(frame.height, 2);
  EXPECT_EQ(frame.left, -48);
  EXPECT_EQ(frame.top, -60);
  EXPECT_EQ(frame.pixels, rgba);
  // Ids past the PNG frames are nothing.
  EXPECT_FALSE(effects.decodeFrame(kPngFrameBase + 1).valid);
}

TEST_F(ImageEffectsTest, TheSettingsFileSetsDelayOffsetAndLoopOfEveryFrame) {
  struct Case {
    const char* text;  // null: no effect.txt
    int delay;
    int offsetX;
    int offsetY;
    bool loop;
  };
  const Case cases[] = {
      {nullptr, 100, 0, 0, false},
      {"delay 0\n", 100, 0, 0, false},
      {"delay 40 # fast\n", 40, 0, 0, false},
      {"tavrinX -48\ntavrinY -60\n", 100, -48, -60, false},
      {"loop 1\ndelay 70\n", 70, 0, 0, true},
      {"loop 0\n", 100, 0, 0, false},
  };
  const std::vector<ImageEffectFile> frames = {
      {"front/a.png", widthPng(1)}, {"front/b.png", widthPng(2)}, {"back/c.png", widthPng(3)}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text == nullptr ? "no effect.txt" : c.text);
    std::vector<ImageEffectFile> files = frames;
    if (c.text != nullptr) files.push_back(imageEffectText("effect.txt", c.text));
    // Folder effects are numbered 10 and up and packed ones 30 and up, so each case is checked
    // from both sources under distinct numbers.
    folder(std::to_string(10 + i), files);
    packed(std::to_string(30 + i), files);
  }
  EffectLibrary& effects = open();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text == nullptr ? "no effect.txt" : c.text);
    for (int n : {10 + static_cast<int>(i), 30 + static_cast<int>(i)}) {
      SCOPED_TRACE(n);
      const EffectFrameList* front = effects.frontFrames(n);
      const EffectFrameList* back = effects.backFrames(n);
      ASSERT_NE(front, nullptr);
      ASSERT_NE(back, nullptr);
      for (const EffectFrameList* list : {front, back}) {
        for (const EffectFrame& frame : list->frames) {
          EXPECT_EQ(frame.delayMs, c.delay);
          const RgbaFrame decoded = effects.decodeFrame(frame.frameId);
          EXPECT_EQ(decoded.left, c.offsetX);
          EXPECT_EQ(decoded.top, c.offsetY);
        }
      }
      // "loop 1" sets the range to span the whole list: 0..1 for the two front frames and 0..0 for
      // the single back frame.
      EXPECT_EQ(front->loopStart, c.loop ? 0 : -1);
      EXPECT_EQ(front->loopEnd, c.loop ? 1 : -1);
      EXPECT_EQ(back->loopStart, c.loop ? 0 : -1);
      EXPECT_EQ(back->loopEnd, c.loop ? 0 : -1);
    }
  }
}

TEST_F(ImageEffectsTest, FoldersNamedOtherThanAnEffectNumberAreIgnored) {
  for (const char* name : {"12a", "-3", "60001", "x", "1 2"}) folder(name, {{"a.png", widthPng(1)}});
  folder("007", {{"a.png", widthPng(7)}});
  folder("60000", {{"a.png", widthPng(6)}});
  test::legacy::writeBytesToFile((install.effects() / "9").string(), widthPng(9));  // a file, not a folder
  EffectLibrary& effects = open();
  // "60000" is accepted, so the count reaches 60001. "60001", "-3", "12a", "x" and "1 2" add
  // nothing, and a plain file named "9" is not an effect.
  EXPECT_EQ(effects.effectCount(), 60001);
  EXPECT_EQ(front(7), (Widths{7}));
  EXPECT_EQ(front(60000), (Widths{6}));
  EXPECT_EQ(effects.frontFrames(9), nullptr);
  EXPECT_EQ(effects.frontFrames(12), nullptr);
  EXPECT_EQ(effects.frontFrames(3), nullptr);
  // Only the frames of "007" and "60000" are loaded.
  EXPECT_EQ(effects.pngFrames.size(), 2u);
}

TEST_F(ImageEffectsTest, TheEffectsFolderCanBeNamedOrFoundBesideTheDataFolder) {
  folder("2", {{"a.png", widthPng(1)}});
  const std::filesystem::path elsewhere = std::filesystem::path(install.root()) / "other";
  test::writeImageEffect(elsewhere, "3", {{"a.png", widthPng(2)}});

  EffectLibrary beside(install.data(), "", nullptr);
  EXPECT_EQ(shownWidths(beside, beside.frontFrames(2)), (Widths{1}));
  EXPECT_EQ(beside.frontFrames(3), nullptr);

  EffectLibrary named(install.data(), elsewhere.string(), nullptr);
  EXPECT_EQ(named.frontFrames(2), nullptr);
  EXPECT_EQ(shownWidths(named, named.frontFrames(3)), (Widths{2}));

  // A named effects folder that does not exist adds no image effects and leaves the two legacy
  // ones.
  EffectLibrary missing(install.data(), (elsewhere / "none").string(), nullptr);
  EXPECT_EQ(missing.effectCount(), 2);
  EXPECT_TRUE(missing.pngFrames.empty());
}

TEST_F(ImageEffectsTest, AnEffectInThePackedAssetFileIsNotReadFromTheFolder) {
  packed("5", {{"front/a.png", widthPng(1)}});
  folder("5", {{"front/a.png", widthPng(2)}, {"front/b.png", widthPng(3)}});
  // Packed with no PNG at all, or only broken ones: the folder supplies it.
  packed("6", {{"front/a.txt", {1}}, imageEffectText("effect.txt", "delay 30\n")});
  folder("6", {{"a.png", widthPng(4)}});
  packed("7", {{"front/a.png", {1, 2, 3}}});
  folder("7", {{"a.png", widthPng(5)}});
  EffectLibrary& effects = open();
  EXPECT_EQ(front(5), (Widths{1}));
  EXPECT_EQ(front(6), (Widths{4}));
  // Packed effect 6 yields no frame, so its packed settings file is not used either: the folder's
  // frame keeps the default delay 100.
  EXPECT_EQ(effects.frontFrames(6)->frames[0].delayMs, 100);
  EXPECT_EQ(front(7), (Widths{5}));
  // The folder of effect 5 was not read.
  EXPECT_EQ(effects.pngFrames.size(), 3u);
}

TEST_F(ImageEffectsTest, PackedEntriesFollowTheLayoutBelowTheirNumber) {
  packed("4", {{"front/sub/a.png", widthPng(1)},
               {"extra/a.png", widthPng(2)},
               {"back/b.PNG", widthPng(3)},
               {"front/readme.txt", {1}},
               {"direct.png", widthPng(4)}});
  // Effect 9 has only direct.png below it, so that file is its front list; loop 1 over one frame
  // gives the range 0..0.
  packed("9", {{"direct.png", widthPng(5)}, {"extra/a.png", widthPng(6)}, imageEffectText("effect.txt", "loop 1")});
  packed("007", {{"front/a.png", widthPng(7)}, {"a.png", widthPng(8)}});
  // Entries with no folder below "effects/", or a folder that is no number.
  pack.add("effects/a.png", widthPng(10));
  pack.add("effects/x1/a.png", widthPng(11));
  pack.add("effects/60001/a.png", widthPng(12));
  pack.add("effect/3/a.png", widthPng(13));
  // A damaged entry is skipped, the others of its effect stay.
  pack.add("effects/11/front/a.png", widthPng(14));
  test::PackRecord& bad = pack.add("effects/11/front/b.png", widthPng(15));
  bad.crc = 0;
  pack.add("effects/11/front/c.png", widthPng(16));
  EffectLibrary& effects = open();

  EXPECT_EQ(front(4), (Widths{1}));
  EXPECT_EQ(back(4), (Widths{3}));
  EXPECT_EQ(front(9), (Widths{5}));
  EXPECT_EQ(effects.frontFrames(9)->loopEnd, 0);
  // "007" is grouped as effect 7, but its names are read after "effects/7/".
  EXPECT_EQ(effects.frontFrames(7), nullptr);
  EXPECT_EQ(front(11), (Widths{14, 16}));
  // The highest accepted number is 11, so the count is 12; "60001" does not raise it.
  EXPECT_EQ(effects.effectCount(), 12);
  // Effect 4 gives 2 frames, effect 9 gives 1 and effect 11 gives 2.
  EXPECT_EQ(effects.pngFrames.size(), 5u);
}

TEST_F(ImageEffectsTest, TwoFoldersOfOneNumberLeaveOneOfThem) {
  folder("7", {{"a.png", widthPng(1)}});
  folder("007", {{"a.png", widthPng(2)}});
  open();
  const Widths shown = front(7);
  // Both folders map to effect 7 and only one survives; which one is not fixed.
  EXPECT_TRUE(shown == Widths{1} || shown == Widths{2}) << ::testing::PrintToString(shown);
}

// A folder that cannot be walked: a link to itself makes every look at it
// fail, whatever the rights of the user running the test.
void loopLink(const std::filesystem::path& path) { std::filesystem::create_directory_symlink(path, path); }

TEST_F(ImageEffectsTest, AnEffectFolderThatCannotBeWalkedIsSkippedAndTheOthersStillLoad) {
  folder("3", {{"a.png", widthPng(3)}});
  loopLink(install.effects() / "4");
  folder("5", {{"a.png", widthPng(5)}});
  // Effect 6's front folder reads, its back folder does not: nothing of it
  // stays, not even the frames already read.
  folder("6", {{"front/a.png", widthPng(60)}, {"front/b.png", widthPng(61)}});
  loopLink(install.effects() / "6" / "back");
  // Effect 0's folder fails the same way: the legacy effect 0 stays.
  folder("0", {{"front/a.png", widthPng(70)}});
  loopLink(install.effects() / "0" / "back");
  folder("8", {{"front/a.png", widthPng(8)}});
  // A broken file link inside front drops effect 8 as a whole, just as a broken folder does.
  loopLink(install.effects() / "8" / "front" / "b.png");

  EffectLibrary& effects = open();
  EXPECT_EQ(front(3), (Widths{3}));
  EXPECT_EQ(front(5), (Widths{5}));
  EXPECT_EQ(effects.frontFrames(4), nullptr);
  EXPECT_EQ(effects.frontFrames(6), nullptr);
  EXPECT_EQ(effects.frontFrames(8), nullptr);
  // Effect 0's image folder failed, so the legacy effect 0 with sheet frame 0 remains.
  EXPECT_EQ(effects.frontFrames(0)->frames[0].frameId, 0);
  // Only the frames of the effects that loaded are kept, numbered without gaps.
  ASSERT_EQ(effects.pngFrames.size(), 2u);
  std::vector<int> ids;
  for (int n : {3, 5}) ids.push_back(effects.frontFrames(n)->frames[0].frameId);
  std::sort(ids.begin(), ids.end());
  // The frames already read for effect 6 are discarded and do not leave holes in the numbering.
  EXPECT_EQ(ids, (std::vector<int>{kPngFrameBase, kPngFrameBase + 1}));
}

TEST_F(ImageEffectsTest, AnEffectsFolderThatCannotBeListedLeavesTheOtherEffects) {
  packed("2", {{"a.png", widthPng(2)}});
  const std::filesystem::path loop = std::filesystem::path(install.root()) / "loop";
  loopLink(loop);
  pack.write(install.pack());
  ASSERT_TRUE(assets.open(install.pack()));
  // The effects folder itself cannot be listed. The legacy effects and the packed effect 2 still
  // load, giving a count of 3.
  EffectLibrary effects(install.data(), loop.string(), &assets);
  EXPECT_EQ(effects.effectCount(), 3);
  EXPECT_EQ(effects.frontFrames(0)->frames.size(), 2u);
  EXPECT_EQ(shownWidths(effects, effects.frontFrames(2)), (Widths{2}));
}

TEST_F(ImageEffectsTest, MemoryCountsThePngBytes) {
  const std::vector<std::uint8_t> a = widthPng(1);
  const std::vector<std::uint8_t> b = widthPng(300);
  folder("2", {{"a.png", a}, {"b.png", b}});
  EffectLibrary& effects = open();
  std::uint64_t heap = effects.archive->heapBytes();
  // PNG frames are counted by their file size, not their decoded pixels, on top of the archive's
  // heap bytes.
  EXPECT_EQ(effects.estimateMemory(), heap + a.size() + b.size());
  // Id 0 is a legacy frame. Decoding it brings in sheet 0's archive, whose heap bytes are then
  // added to the estimate.
  ASSERT_TRUE(effects.decodeFrame(0).valid);
  heap += effects.sheets[0].archive->heapBytes();
  EXPECT_EQ(effects.estimateMemory(), heap + a.size() + b.size());
}

}  // namespace
}  // namespace tavrin
