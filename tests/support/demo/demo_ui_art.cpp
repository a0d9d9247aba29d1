/*
 * Paints the splash, the title background, the title button and the login dialog as RGBA pictures,
 * and holds the PNG encoder used for them and for the title art. landscape paints a dusk scene
 * from back to front (sky, stars, sun, two ranges of hills, trees) and can darken it with an
 * overlay; the other painters draw gradients, frames and Lettering directly. encodePng writes the
 * PNG signature, an IHDR chunk, one zlib-compressed IDAT chunk and an empty IEND chunk. Each chunk
 * ends with a CRC over its type and body.
 */
#include "tests/support/demo/demo_ui_art.h"

#include <algorithm>
#include <cmath>

#include "client/assets/crc32.h"
#include "client/assets/zlib_codec.h"
#include "tests/support/demo/demo_picture.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {
namespace {

// Dusk over rolling hills: the splash and the title background.
void landscape(Picture& pic, double dim) {
  const Rgba skyTop{24, 30, 64}, skyLow{214, 132, 78}, hillFar{52, 70, 86}, hillNear{28, 44, 38};
  const int w = pic.width();
  const int h = pic.height();
  for (int y = 0; y < h; ++y) {
    // The exponent 1.6 keeps the upper sky dark for longer. The blend reaches skyLow at 62% of the
    // height.
    const Rgba sky = mix(skyTop, skyLow, std::pow(static_cast<double>(y) / (h * 0.62), 1.6));
    for (int x = 0; x < w; ++x) pic.put(x, y, sky);
  }
  // Stars in the upper sky.
  for (int i = 0; i < 220; ++i) {
    const int x = static_cast<int>(unit(i, 11) * w);
    const int y = static_cast<int>(unit(i, 12) * h * 0.4);
    pic.put(x, y, Rgba{255, 250, 230, 90 + 120 * unit(i, 13)});
  }
  // The setting sun.
  const double sunX = w * 0.68, sunY = h * 0.60;
  for (int y = static_cast<int>(sunY - 70); y < sunY + 70; ++y) {
    for (int x = static_cast<int>(sunX - 70); x < sunX + 70; ++x) {
      const double d = std::hypot(x - sunX, y - sunY);
      // The sun is a solid disc of radius 46. Its halo's alpha falls linearly from 110 at d = 46
      // to 0 at d = 70, for example 55 at d = 58.
      if (d < 46) pic.put(x, y, Rgba{255, 214, 150});
      else if (d < 70) pic.put(x, y, Rgba{255, 190, 120, 110 * (70 - d) / 24});
    }
  }
  // Two ranges of hills.
  for (int x = 0; x < w; ++x) {
    const double far = h * 0.60 + 26 * std::sin(x * 0.006 + 1.3) + 14 * std::sin(x * 0.017);
    const double near = h * 0.74 + 34 * std::sin(x * 0.004 + 0.2) + 10 * std::sin(x * 0.021 + 2);
    // The far range starts near 60% of the height and darkens only halfway towards hillNear. The
    // near range, from about 74%, is painted over it and fades to almost black at the bottom.
    for (int y = static_cast<int>(far); y < h; ++y) pic.put(x, y, mix(hillFar, hillNear, (y - far) / (h - far) * 0.5));
    for (int y = static_cast<int>(near); y < h; ++y) pic.put(x, y, mix(hillNear, Rgba{14, 22, 18}, (y - near) / (h - near)));
  }
  // Trees on the near ridge.
  for (int i = 0; i < 26; ++i) {
    const double tx = unit(i, 21) * w;
    // The same curve as the near ridge, evaluated at the tree's x, plus 4 pixels so the base sinks
    // into the hill.
    const double base = h * 0.74 + 34 * std::sin(tx * 0.004 + 0.2) + 10 * std::sin(tx * 0.021 + 2) + 4;
    const double tall = 40 + 50 * unit(i, 22);
    for (int y = 0; y < tall; ++y) {
      // The crown's half-width shrinks linearly from 0.28 × tall at the base to zero at the top.
      const double half = (tall - y) * 0.28;
      for (int x = static_cast<int>(-half); x <= half; ++x) pic.put(static_cast<int>(tx) + x, static_cast<int>(base - y), Rgba{12, 20, 16});
    }
  }
  // An overlay whose alpha is 255 × dim: the title background's 0.25 gives about 64. The splash
  // passes 0 and skips it.
  if (dim > 0) pic.fill(0, 0, w, h, Rgba{8, 8, 16, 255 * dim});
}

std::vector<std::uint8_t> splash() {
  Picture pic(1280, 720);
  landscape(pic, 0.0);
  Lettering text;
  const Rgba shadow{10, 6, 4, 200};
  text.centred(pic, "Tavrin Kelmo", 96, 640, 250, Rgba{250, 236, 200}, &shadow);
  text.centred(pic, "a tale of the meadow lands", 26, 640, 330, Rgba{240, 220, 190, 230}, &shadow);
  return encodePng(pic.width(), pic.height(), pic.rgba());
}

std::vector<std::uint8_t> titleBackground() {
  Picture pic(1280, 720);
  landscape(pic, 0.25);
  Lettering text;
  const Rgba shadow{10, 6, 4, 200};
  text.centred(pic, "Tavrin Kelmo", 64, 420, 150, Rgba{250, 236, 200}, &shadow);
  return encodePng(pic.width(), pic.height(), pic.rgba());
}

// Warm bronze with a bevel: dark labels stay readable, the highlighted
// entry's light label too.
std::vector<std::uint8_t> titleButton() {
  Picture pic(300, 54);
  const Rgba top{196, 160, 100}, bottom{132, 96, 52};
  // A vertical gradient, then a 2-row light line near the top and a dark one near the bottom as a
  // bevel, inside two frames.
  for (int y = 0; y < 54; ++y) pic.fill(0, y, 300, 1, mix(top, bottom, y / 53.0));
  pic.fill(2, 2, 296, 2, Rgba{236, 210, 160, 160});
  pic.fill(2, 50, 296, 2, Rgba{70, 44, 20, 160});
  pic.frame(0, 0, 300, 54, Rgba{60, 36, 14});
  pic.frame(1, 1, 298, 52, Rgba{110, 76, 36});
  return encodePng(pic.width(), pic.height(), pic.rgba());
}

// Parchment with the two field slots and the Login and Cancel buttons in
// the places the form's click areas expect (form at 486, 282).
std::vector<std::uint8_t> dialogBox() {
  Picture pic(308, 156);
  for (int y = 0; y < 156; ++y) {
    for (int x = 0; x < 308; ++x) {
      // The hashed grain, scaled by 10, darkens all three channels equally, so the paper's hue
      // stays the same.
      const double grain = unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 5) * 10;
      pic.put(x, y, Rgba{232 - grain, 216 - grain, 178 - grain});
    }
  }
  pic.frame(0, 0, 308, 156, Rgba{96, 62, 28});
  pic.frame(2, 2, 304, 152, Rgba{150, 110, 60});
  Lettering text;
  const Rgba ink{70, 44, 18};
  text.centred(pic, "ID", 14, 48, 39, ink);
  text.centred(pic, "Password", 14, 48, 81, ink);
  // The field slots sit at x = 91, 197 wide, with tops at 28 and 70. Moving them, or the buttons
  // below, also means moving the form's click areas.
  for (const int top : {28, 70}) {
    pic.fill(91, top, 197, 22, Rgba{250, 244, 228});
    pic.frame(90, top - 1, 199, 24, Rgba{150, 110, 60});
  }
  const struct {
    int x, w;
    const char* label;
  } buttons[] = {{64, 81, "Login"}, {174, 79, "Cancel"}};
  for (const auto& b : buttons) {
    for (int y = 0; y < 32; ++y) pic.fill(b.x, 108 + y, b.w, 1, mix(Rgba{196, 160, 100}, Rgba{132, 96, 52}, y / 31.0));
    pic.frame(b.x, 108, b.w, 32, Rgba{70, 44, 18});
    text.centred(pic, b.label, 15, b.x + b.w / 2.0, 124, Rgba{40, 24, 8});
  }
  return encodePng(pic.width(), pic.height(), pic.rgba());
}

// Most significant byte first, as PNG stores its integers.
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void appendChunk(std::vector<std::uint8_t>& png, const char* kind, const std::vector<std::uint8_t>& body) {
  appendU32(png, static_cast<std::uint32_t>(body.size()));
  // The CRC covers the four type bytes and the body but not the length, so those bytes are
  // gathered in one buffer first.
  std::vector<std::uint8_t> typed(kind, kind + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  appendU32(png, crc32(typed.data(), typed.size()));
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> header;
  appendU32(header, static_cast<std::uint32_t>(width));
  appendU32(header, static_cast<std::uint32_t>(height));
  // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace methods, all 0.
  header.insert(header.end(), {8, 6, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  std::vector<std::uint8_t> raw;
  // Each row is one filter byte followed by width × 4 colour bytes. rgba must hold at least height
  // rows of that width.
  raw.reserve(static_cast<size_t>(height) * (width * 4 + 1));
  for (int y = 0; y < height; ++y) {
    // Filter type 0: the row is stored as it is.
    raw.push_back(0);
    const auto* row = rgba.data() + static_cast<size_t>(y) * width * 4;
    raw.insert(raw.end(), row, row + static_cast<size_t>(width) * 4);
  }
  std::vector<std::uint8_t> compressed;
  deflateZlib(raw.data(), raw.size(), compressed);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoUiPictures() {
  return {
      {"assets/ui/splash.png", splash()},
      {"assets/ui/login_background.png", titleBackground()},
      {"assets/ui/button.png", titleButton()},
      {"assets/ui/dialog_box.png", dialogBox()},
  };
}

}  // namespace tavrin::test::demo
