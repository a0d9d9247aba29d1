// A headless window with a software renderer for the render tests
// (SDL's dummy video driver), and a pixel read-back helper.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "client/render/renderer.h"
#include "client/render/texture.h"
#include "client/render/window.h"

namespace tavrin::test {

class SoftwareRenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = std::make_unique<Window>("render test", 64, 64);
    renderer_ = std::make_unique<Renderer>(*window_, "software");
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    SDL_Quit();
  }

  // Draws `texture` alone at (0, 0) on black and reads back the pixel at
  // (x, y) as r | g << 8 | b << 16 | a << 24.
  std::uint32_t pixelOf(const Texture& texture, int x, int y) {
    SDL_Renderer* r = renderer_->get();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    SDL_Rect dst{0, 0, texture.width(), texture.height()};
    SDL_RenderCopy(r, texture.get(), nullptr, &dst);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{x, y, 1, 1};
    std::uint8_t px[4] = {};
    EXPECT_EQ(SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGBA32, px, 4), 0) << SDL_GetError();
    return std::uint32_t{px[0]} | (std::uint32_t{px[1]} << 8) | (std::uint32_t{px[2]} << 16) |
           (std::uint32_t{px[3]} << 24);
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
};

// width x height pixels of one RGBA colour.
inline std::vector<std::uint8_t> solidRgba(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                           std::uint8_t a = 255) {
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) px.insert(px.end(), {r, g, b, a});
  return px;
}

}  // namespace tavrin::test
