// The demo installation's effects, written by the demo data generator and
// read back by the effect library: the legacy spell burst, the heal glow
// and the hit spark, every frame decoding to a visible picture around its
// anchor.
#include "tests/support/demo/demo_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/effects/effect_library.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using test::demo::kHealGlowEffect;
using test::demo::kHitSparkEffect;
using test::demo::kSpellBurstEffect;

struct Coverage {
  int opaque = 0;       // pixels of alpha 255
  int translucent = 0;  // pixels of alpha 1..254
  int sumR = 0, sumG = 0, sumB = 0;
};

Coverage coverage(const RgbaFrame& frame) {
  Coverage c;
  for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
    const int a = frame.pixels[i + 3];
    if (a == 0) {
      EXPECT_EQ(frame.pixels[i] | frame.pixels[i + 1] | frame.pixels[i + 2], 0) << "colour under a transparent pixel";
      continue;
    }
    (a == 255 ? c.opaque : c.translucent) += 1;
    c.sumR += frame.pixels[i];
    c.sumG += frame.pixels[i + 1];
    c.sumB += frame.pixels[i + 2];
  }
  return c;
}

class DemoEffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    test::demo::installDemoData(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    library = std::make_unique<EffectLibrary>((dir_->path() / "assets" / "data").string(), "", nullptr);
  }

  // Every frame of the list that is not blank decodes, shows something and
  // lies around the anchor.
  std::vector<Coverage> checkFrames(const EffectFrameList* list) {
    std::vector<Coverage> shown;
    EXPECT_NE(list, nullptr);
    if (list == nullptr) return shown;
    for (const EffectFrame& frame : list->frames) {
      if (frame.frameId < 0) continue;
      SCOPED_TRACE(frame.frameId);
      const RgbaFrame decoded = library->decodeFrame(frame.frameId);
      EXPECT_TRUE(decoded.valid);
      const Coverage c = coverage(decoded);
      EXPECT_GT(c.opaque + c.translucent, 0);
      EXPECT_LE(decoded.left, 0);
      EXPECT_GE(decoded.left + decoded.width, 0);
      EXPECT_LE(decoded.top, 0);
      EXPECT_LT(decoded.top, decoded.top + decoded.height);
      EXPECT_LE(decoded.width, 160);
      EXPECT_LE(decoded.height, 160);
      shown.push_back(c);
    }
    return shown;
  }

  std::unique_ptr<EffectLibrary> library;

 private:
  static test::TempDir* dir_;
};

test::TempDir* DemoEffectsTest::dir_ = nullptr;

TEST_F(DemoEffectsTest, TheSpellBurstIsALegacyEffectInTwoPalettes) {
  ASSERT_EQ(library->effectCount(), 3);
  EXPECT_EQ(library->sheets.size(), 1u);
  const EffectFrameList* front = library->frontFrames(kSpellBurstEffect);
  const EffectFrameList* back = library->backFrames(kSpellBurstEffect);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_LT(front->frames.back().frameId, 0) << "the burst ends with a blank frame";
  for (const EffectFrame& frame : front->frames) {
    EXPECT_LT(frame.frameId, kPngFrameBase);
    EXPECT_EQ(frame.alpha, 1.0f);
  }
  for (const EffectFrame& frame : back->frames) EXPECT_LT(frame.alpha, 1.0f);

  // The burst is violet (blue over green), the ground glow golden (red over blue).
  for (const Coverage& c : checkFrames(front)) EXPECT_GT(c.sumB, c.sumG);
  for (const Coverage& c : checkFrames(back)) EXPECT_GT(c.sumR, c.sumB);
}

TEST_F(DemoEffectsTest, TheHealGlowAndTheHitSparkAreImageEffects) {
  const EffectFrameList* glowFront = library->frontFrames(kHealGlowEffect);
  const EffectFrameList* glowBack = library->backFrames(kHealGlowEffect);
  ASSERT_NE(glowFront, nullptr);
  ASSERT_NE(glowBack, nullptr);
  EXPECT_EQ(glowFront->loopStart, 0);
  EXPECT_EQ(glowFront->loopEnd, static_cast<int>(glowFront->frames.size()) - 1);
  EXPECT_EQ(glowFront->frames[0].delayMs, 90);
  for (const Coverage& c : checkFrames(glowFront)) {
    EXPECT_GT(c.sumG, c.sumR);
    EXPECT_GT(c.translucent, 0);
  }
  checkFrames(glowBack);

  const EffectFrameList* spark = library->frontFrames(kHitSparkEffect);
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(library->backFrames(kHitSparkEffect), nullptr);
  EXPECT_EQ(spark->frames[0].delayMs, 50);
  EXPECT_EQ(spark->loopStart, -1);
  const std::vector<Coverage> sparks = checkFrames(spark);
  ASSERT_GE(sparks.size(), 2u);
  // It fades: the last frame shows less than the brightest.
  const auto weight = [](const Coverage& c) { return c.sumR + c.sumG + c.sumB; };
  EXPECT_LT(weight(sparks.back()), weight(*std::max_element(sparks.begin(), sparks.end(), [&](auto& a, auto& b) {
              return weight(a) < weight(b);
            })));
}

}  // namespace
}  // namespace tavrin
