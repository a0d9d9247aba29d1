// RGBA pictures drawn by code for the demo's interface art, with lettering
// in DejaVu Sans (left out when that font is not installed).
#pragma once

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_fonts.h"

namespace tavrin::test::demo {

// Channels are kept as doubles on the 0..255 scale and only rounded when written into a Picture.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 255;
};

// Linear blend per channel, alpha included; t outside 0..1 is clamped, so t = 1.5 returns y.
inline Rgba mix(const Rgba& x, const Rgba& y, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A w x h RGBA8 buffer, row-major with four bytes per pixel, starting fully transparent black.
class Picture {
 public:
  Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<std::uint8_t>& rgba() const { return px_; }

  // Composites c over the existing pixel ("over" with straight, unpremultiplied colour); points
  // outside the picture are dropped.
  void put(int x, int y, const Rgba& c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const double a = c.a / 255.0;
    const double under = p[3] / 255.0;
    // Example: half-red (255, 0, 0, 128) over opaque white gives outA 1, red 255 and green about
    // 127; over an empty pixel it stays (255, 0, 0) with alpha 128.
    const double outA = a + under * (1 - a);
    auto blend = [&](int i, double v) {
      // Dividing by outA keeps the stored colour unpremultiplied; a fully transparent result
      // stores 0.
      p[i] = static_cast<std::uint8_t>(std::lround(outA > 0 ? (v * a + p[i] * under * (1 - a)) / outA : 0));
    };
    blend(0, c.r);
    blend(1, c.g);
    blend(2, c.b);
    p[3] = static_cast<std::uint8_t>(std::lround(outA * 255));
  }
  void fill(int x0, int y0, int w, int h, const Rgba& c) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) put(x, y, c);
    }
  }
  void frame(int x0, int y0, int w, int h, const Rgba& c) {
    fill(x0, y0, w, 1, c);
    fill(x0, y0 + h - 1, w, 1, c);
    fill(x0, y0, 1, h, c);
    fill(x0 + w - 1, y0, 1, h, c);
  }

 private:
  int w_;
  int h_;
  std::vector<std::uint8_t> px_;
};

// Lettering with DejaVu Sans; nothing when the font is not installed.
class Lettering {
 public:
  // TTF is initialised only when no one has done it yet, and only then does this object shut it
  // down in its destructor.
  Lettering() {
    if (TTF_WasInit() > 0) {
      ready_ = true;
    } else {
      ready_ = owned_ = TTF_Init() == 0;
    }
    // When neither font file is found, path_ stays empty and centred() draws nothing.
    path_ = platform::systemFontPath("segoeuib.ttf");
    if (path_.empty()) path_ = platform::systemFontPath("segoeui.ttf");
  }
  ~Lettering() {
    if (owned_) TTF_Quit();
  }
  // Draws `text` centred on (cx, cy).
  void centred(Picture& pic, const std::string& text, int size, double cx, double cy, const Rgba& colour,
               const Rgba* shadow = nullptr) {
    // The font is opened and closed on every call, once per size used.
    if (!ready_ || path_.empty()) return;
    TTF_Font* font = TTF_OpenFont(path_.c_str(), size);
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!s) return;
    // Converting to ARGB8888 puts the glyph coverage in the top byte of each 32-bit pixel, read
    // back at row[x] >> 24.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) return;
    // Integer halving: a 31-pixel-wide text at cx 50 starts at x 35.
    const int x0 = static_cast<int>(cx) - argb->w / 2;
    const int y0 = static_cast<int>(cy) - argb->h / 2;
    // The shadow pass, when given, runs first and 2 pixels down and right, so the main colour is
    // composited over it.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
      const Rgba& c = pass == 0 ? *shadow : colour;
      const int off = pass == 0 ? 2 : 0;
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
          // Rendered in white, so only the coverage is used; the colour comes from c, with its
          // alpha scaled by that coverage.
          const double coverage = (row[x] >> 24) / 255.0;
          if (coverage > 0) pic.put(x0 + x + off, y0 + y + off, Rgba{c.r, c.g, c.b, c.a * coverage});
        }
      }
    }
    SDL_FreeSurface(argb);
  }

 private:
  bool ready_ = false;
  bool owned_ = false;
  std::string path_;
};

}  // namespace tavrin::test::demo
