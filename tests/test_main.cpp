// Entry of every test program: headless SDL unless the caller chose
// otherwise (no display, software rendering, silent audio).
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_RENDER_DRIVER", "software", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
