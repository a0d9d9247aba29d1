#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "updater/patcher_window.h"

namespace tavrin::updater {
namespace {

// Every character is 10 pixels wide, whatever its byte count.
int tenPerCharacter(const std::string& s) {
  int chars = 0;
  for (const char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars * 10;
}

TEST(PatcherWindow, LongTextIsCutWithAnEllipsis) {
  EXPECT_EQ(fitWithEllipsis("short", 100, tenPerCharacter), "short");
  EXPECT_EQ(fitWithEllipsis("0123456789", 100, tenPerCharacter), "0123456789");
  EXPECT_EQ(fitWithEllipsis("0123456789A", 100, tenPerCharacter), "0123456...");
  EXPECT_EQ(fitWithEllipsis("abc", 20, tenPerCharacter), "...") << "not even one character fits";
  // Never cut inside a UTF-8 character.
  EXPECT_EQ(fitWithEllipsis("\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", 40, tenPerCharacter), "\xC3\xBC...");
  // Malformed input (lead bytes without their continuations) is cut too.
  EXPECT_EQ(fitWithEllipsis(std::string(10, '\xC3'), 40, tenPerCharacter), "\xC3...");
}

TEST(PatcherWindow, BarFillIsClamped) {
  const int frame = 424;  // 460 - 2 * 18
  EXPECT_EQ(barFillWidth(frame, 0.0), 0);
  EXPECT_EQ(barFillWidth(frame, -3.0), 0);
  EXPECT_EQ(barFillWidth(frame, 0.5), 210);
  EXPECT_EQ(barFillWidth(frame, 0.9999), 419) << "truncated, not rounded";
  EXPECT_EQ(barFillWidth(frame, 1.0), 420);
  EXPECT_EQ(barFillWidth(frame, 11.24), 420);
  EXPECT_EQ(barFillWidth(frame, std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(barFillWidth(3, 1.0), 0);
}

// The window opens and paints on the dummy video driver (the tests run
// without a display).
TEST(PatcherWindow, OpensAndPaintsWithoutADisplay) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    PatcherWindow window;
    ASSERT_TRUE(window.open());
    window.paint("Downloading 1 of 1: a very long path " + std::string(300, 'x'), 0.5);
    window.paint("", 2.0);
    window.close();
    EXPECT_FALSE(window.isOpen());
  }
  SDL_Quit();
}

}  // namespace
}  // namespace tavrin::updater
