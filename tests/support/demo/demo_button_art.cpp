/*
 * Draws the demo's wide buttons on a PixelCanvas and packs them into one sprite with a matching
 * palette. buttonPalette sets three eight-shade ramps for the wood, grey and gold faces plus
 * single colours for outline, labels and ring. button paints one 63 by 24 frame for a state from a
 * shaded face, bevel, outline, an optional ring and a centred label. demoButtonEntries places four
 * state frames from each listed first index of a 184-frame sheet.
 */
#include "tests/support/demo/demo_button_art.h"

#include <cmath>
#include <string>
#include <utility>

#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_pixel_font.h"
#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

// Palette indices of the sheet.
constexpr int kOutline = 1;
// Each ramp takes eight entries, so the three ramps fill 2 to 25 and the single colours follow
// from 26.
constexpr int kWood = 2;   // 2..9, the face
constexpr int kGrey = 10;  // 10..17, the disabled face
constexpr int kGold = 18;  // 18..25, the highlighted face
constexpr int kLabel = 26;
constexpr int kLabelShadow = 27;
constexpr int kDimLabel = 28;
constexpr int kRing = 29;
constexpr int kInk = 30;

constexpr int kW = 63;
constexpr int kH = 24;

// Palette entries not set here keep their default value; each ramp runs from its dark colour at
// shade 0 to its light colour at shade 7.
PaletteSpec buttonPalette() {
  PaletteSpec p;
  p.colors.resize(256);
  figureRamp(p.colors, kWood, {58, 34, 16}, {204, 150, 88});
  figureRamp(p.colors, kGrey, {70, 64, 58}, {168, 160, 148});
  figureRamp(p.colors, kGold, {120, 80, 24}, {255, 226, 140});
  p.colors[kOutline] = {30, 16, 6};
  p.colors[kLabel] = {255, 244, 214};
  p.colors[kLabelShadow] = {40, 22, 8};
  p.colors[kDimLabel] = {196, 188, 174};
  p.colors[kRing] = {255, 236, 160};
  p.colors[kInk] = {48, 26, 6};
  return p;
}

// state 0 normal, 1 pressed, 2 disabled, 3 highlighted.
EpfFrameSpec button(const std::string& label, int state) {
  PixelCanvas c(kW, kH);
  // Disabled uses the grey ramp, highlighted the gold, and normal and pressed the wood; pressed
  // also starts from a darker base, 2.6 against 4.2.
  const int ramp = state == 2 ? kGrey : (state == 3 ? kGold : kWood);
  const double base = state == 1 ? 2.6 : 4.2;
  c.paint(0, 0, kW, kH, [&](int x, int y) {
    // Lit from above, with a faint grain; pressed buttons are lit from below.
    const double t = static_cast<double>(y) / (kH - 1);
    // t runs from 0 at the top row to 1 at the bottom: unpressed brightness falls from +0.9 to
    // -0.9 down the face, while pressed rises from -0.7 to +0.7.
    const double light = state == 1 ? 1.4 * (t - 0.5) : 1.8 * (0.5 - t);
    // The grain adds at most ±0.35 per row, its phase bent slowly along x so the stripes are not
    // straight.
    const double grain = 0.35 * std::sin(y * 1.3 + 2.0 * std::sin(x * 0.09));
    return shadeOf(ramp, base + light + grain, x, y);
  });
  // Bevel: light top and left, dark bottom and right (swapped when pressed).
  const int light = state == 1 ? ramp + 1 : ramp + 7;
  const int dark = state == 1 ? ramp + 6 : ramp;
  // The bevel lies one pixel inside the border; unpressed it uses shades 7 and 0, pressed shades 1
  // and 6, and the outline drawn next covers the outermost ring.
  c.fillRect(1, 1, kW - 1, 2, light);
  c.fillRect(1, 1, 2, kH - 1, light);
  c.fillRect(1, kH - 2, kW - 1, kH - 1, dark);
  c.fillRect(kW - 2, 1, kW - 1, kH - 1, dark);
  // Outline, with the corners rounded off.
  c.fillRect(0, 0, kW, 1, kOutline);
  c.fillRect(0, kH - 1, kW, kH, kOutline);
  c.fillRect(0, 0, 1, kH, kOutline);
  c.fillRect(kW - 1, 0, kW, kH, kOutline);
  // The highlighted state adds a one-pixel ring just inside the bevel.
  if (state == 3) {
    c.fillRect(2, 2, kW - 2, 3, kRing);
    c.fillRect(2, kH - 3, kW - 2, kH - 2, kRing);
    c.fillRect(2, 2, 3, kH - 2, kRing);
    c.fillRect(kW - 3, 2, kW - 2, kH - 2, kRing);
  }
  const int shift = state == 1 ? 1 : 0;
  // The label is centred vertically, and when pressed it moves one pixel right and down with the
  // face.
  const int y = (kH - kPixelTextHeight) / 2 + shift;
  // Only normal and pressed labels get a shadow; disabled labels are dim and highlighted ones dark
  // ink on the gold face.
  if (state == 2) {
    pixelTextCentred(c, label, kW / 2 + shift, y, 1, kDimLabel);
  } else if (state == 3) {
    pixelTextCentred(c, label, kW / 2 + shift, y, 1, kInk);
  } else {
    pixelTextCentred(c, label, kW / 2 + shift, y, 1, kLabel, kLabelShadow);
  }
  // The whole canvas is copied row-major into a flat index buffer for a frame at offset 0, 0.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kW * kH));
  for (int py = 0; py < kH; ++py) {
    for (int px = 0; px < kW; ++px) indices[static_cast<std::size_t>(py * kW + px)] = c.at(px, py);
  }
  return epfFrame(0, 0, kW, kH, std::move(indices));
}

}  // namespace

std::vector<DatFileEntry> demoButtonEntries() {
  const std::pair<int, const char*> buttons[] = {
      {56, "OK"},      {60, "CLOSE"},   {68, "VIEW"},  {72, "< BACK"},  {76, "NEXT >"},
      {84, "DELETE"},  {88, "CANCEL"},  {92, "SEND"},  {120, "CLOSE"},  {124, "UP"},
      {128, "WRITE"},  {132, "REPLY"},  {144, "ADD"},  {176, "< BACK"}, {180, "NEXT >"},
  };
  // 184 frames are made so the last button's states at 180 to 183 fit; indices not listed keep
  // default-constructed frames.
  std::vector<EpfFrameSpec> frames(184);
  for (const auto& [first, label] : buttons) {
    // Frames first to first + 3 hold normal, pressed, disabled and highlighted; VIEW at 68, for
    // instance, fills 68 to 71.
    for (int s = 0; s < 4; ++s) frames[static_cast<std::size_t>(first + s)] = button(label, s);
  }
  return {
      {"butt001.epf", makeEpfSprite(frames)},
      {"butt001.pal", makePaletteFile(buttonPalette())},
  };
}

}  // namespace tavrin::test::demo
