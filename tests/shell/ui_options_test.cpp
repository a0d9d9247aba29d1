/*
 * Tests the option helpers: normalising renderer driver names and scale-quality hints, mapping
 * option numbers to setting keys, and deciding whether a login name is fit to keep.
 */
#include "client/shell/ui_options.h"

#include <gtest/gtest.h>

namespace tavrin::core {
namespace {

// Input is trimmed and case-insensitive, and inner blanks are dropped; blank input gives
// "direct3d11", while "Auto", "sdl", "default" and "BAWAAN" give empty text.
TEST(RenderSettings, DriverNormalisation) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "direct3d11"},
      {"  \t ", "direct3d11"},
      {" D3D 11 ", "direct3d11"},
      {"Auto", ""},
      {"sdl", ""},
      {"BAWAAN", ""},
      {"default", ""},
      {"d3d12", "direct3d12"},
      {"9", "direct3d"},
      {"D3D", "direct3d"},
      {"GL", "opengl"},
      {"OpenGL ES2", "opengles2"},
      {"sw", "software"},
      {"Metal", "metal"},
      {"Vul kan", "vulkan"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(normalizeRenderDriver(in), out);
  }
  // Unlike normalizeRenderDriver, empty input stays empty here.
  EXPECT_EQ(renderDriverAlias(""), "");
  EXPECT_EQ(renderDriverAlias(" Software"), "software");
}

TEST(RenderSettings, ScaleQualityNormalisation) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0"},      {"Nearest", "0"}, {"point", "0"},       {"1", "1"},
      {"Linear", "1"}, {"smooth", "1"},  {" B e s t ", "2"},   {"anisotropic", "2"},
      {"3", ""},       {"", ""},         {"linear!", ""},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(normalizeScaleQuality(in), out);
  }
  EXPECT_EQ(scaleQualityForDriver("direct3d11"), "1");
  // Matching is exact: a trailing blank gives "0".
  EXPECT_EQ(scaleQualityForDriver("direct3d11 "), "0");
  EXPECT_EQ(scaleQualityForDriver("software"), "0");
}

TEST(UiOptionKeys, NumbersMapToKeys) {
  EXPECT_EQ(optionSettingKey(0), "option.showDamage");
  EXPECT_EQ(optionSettingKey(7), "option.music");
  EXPECT_EQ(optionSettingKey(10), "option.seeThrough");
  EXPECT_EQ(optionSettingKey(11), "option.screenShake");
  // Numbers past 11 and negatives share one fallback key.
  EXPECT_EQ(optionSettingKey(12), "option.unknown");
  EXPECT_EQ(optionSettingKey(-1), "option.unknown");
}

TEST(UiOptionKeys, LoginNameFitness) {
  // Length runs from 1 to 64 bytes; non-ASCII bytes pass, while tab and 0x7F fail.
  EXPECT_TRUE(isFitLoginName("a"));
  EXPECT_TRUE(isFitLoginName(std::string(64, 'x')));
  EXPECT_TRUE(isFitLoginName("caf\xC3\xA9"));
  EXPECT_FALSE(isFitLoginName(""));
  EXPECT_FALSE(isFitLoginName(std::string(65, 'x')));
  EXPECT_FALSE(isFitLoginName("tab\there"));
  EXPECT_FALSE(isFitLoginName("del\x7F"));
}

}  // namespace
}  // namespace tavrin::core
