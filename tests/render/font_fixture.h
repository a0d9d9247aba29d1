// DejaVu Sans for the tests that need real font metrics.
#pragma once

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/render/font.h"

namespace tavrin::test {

// This is an absolute system path, so tests using the fixture need DejaVu Sans installed there.
inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override {
    // Fonts are destroyed before TTF_Quit so none outlives the library.
    fonts_.clear();
    TTF_Quit();
  }
  // Each call loads a new Font at the given size, owned by the fixture until TearDown.
  resource::Font* font(int pointSize) {
    fonts_.push_back(std::make_unique<resource::Font>(kDejaVuSans, pointSize));
    return fonts_.back().get();
  }
  static int width(const resource::Font* f, const std::string& text) {
    int w = 0, h = 0;
    // Returns the width in pixels of the UTF-8 text; the height is discarded.
    EXPECT_EQ(TTF_SizeUTF8(f->get(), text.c_str(), &w, &h), 0);
    return w;
  }

  std::vector<std::unique_ptr<resource::Font>> fonts_;
};

}  // namespace tavrin::test
