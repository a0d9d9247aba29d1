/*
 * Builds the 18 x 18 page-button sprite and its palette in code. button() paints one frame on a
 * PixelCanvas and flattens it to palette indices, and demoPageButtonEntries() places those frames
 * at fixed slots of a 14-frame sprite.
 */
#include "tests/support/demo/demo_page_buttons.h"

#include <cstdint>

#include "tests/support/demo/pixel_canvas.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"

namespace tavrin::test::demo {
namespace {

// Starts at 1 and the first fill covers the whole canvas, so no button pixel ever uses palette
// entry 0.
enum Index { kEdge = 1, kFace, kHover, kGlyph };
enum Glyph { kNone, kPrevious, kNext, kExpand, kCollapse };
constexpr int kSide = 18;

EpfFrameSpec button(Glyph glyph, bool hover) {
  PixelCanvas c(kSide, kSide);
  c.fillRect(0, 0, kSide, kSide, kEdge);
  // The first fill's 0..kSide shows the second corner is exclusive, so this leaves a one-pixel
  // kEdge border on all four sides.
  c.fillRect(1, 1, kSide - 1, kSide - 1, hover ? kHover : kFace);
  for (int i = 0; i < 5; ++i) {
    // Step i adds a strip 2i+1 pixels long. For previous the one-pixel tip is at x 5 and the
    // column at x 9 spans y 5..13; next mirrors it from x 12, and expand and collapse do the same
    // along rows.
    if (glyph == kPrevious) c.fillRect(5 + i, 9 - i, 6 + i, 9 + i + 1, kGlyph);
    if (glyph == kNext) c.fillRect(12 - i, 9 - i, 13 - i, 9 + i + 1, kGlyph);
    if (glyph == kExpand) c.fillRect(9 - i, 5 + i, 9 + i + 1, 6 + i, kGlyph);
    if (glyph == kCollapse) c.fillRect(9 - i, 11 - i, 9 + i + 1, 12 - i, kGlyph);
  }
  if (glyph == kExpand) c.fillRect(4, 13, 14, 14, kGlyph);
  if (glyph == kCollapse) c.fillRect(4, 3, 14, 4, kGlyph);
  // Row-major copy of the canvas: pixel (3, 2) lands at 2 * 18 + 3 = 39.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kSide * kSide));
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) indices[static_cast<std::size_t>(y * kSide + x)] = c.at(x, y);
  }
  return epfFrame(0, 0, kSide, kSide, std::move(indices));
}

}  // namespace

std::vector<DatFileEntry> demoPageButtonEntries() {
  PaletteSpec palette;
  palette.colors.resize(256);
  palette.colors[kEdge] = {60, 36, 14};
  palette.colors[kFace] = {180, 146, 96};
  palette.colors[kHover] = {236, 200, 120};
  palette.colors[kGlyph] = {50, 30, 10};
  // Slots 7 to 10 are never assigned and stay default-constructed.
  std::vector<EpfFrameSpec> frames(14);
  for (int f = 0; f < 3; ++f) frames[static_cast<std::size_t>(f)] = button(kNone, false);
  frames[3] = button(kCollapse, false);
  frames[4] = button(kExpand, false);
  frames[11] = button(kExpand, true);
  frames[5] = button(kPrevious, false);
  frames[12] = button(kPrevious, true);
  frames[6] = button(kNext, false);
  frames[13] = button(kNext, true);
  return {{"invenbut.epf", makeEpfSprite(frames)}, {"invenbut.pal", makePaletteFile(palette)}};
}

}  // namespace tavrin::test::demo
