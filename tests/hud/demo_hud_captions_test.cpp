// The captions of the demo's HUD frame after the stretch the client does at
// the default scale quality (nearest): 768 art rows onto 720 canvas rows
// drop every sixteenth row, and a stroke lettered one pixel high in a
// dropped row would vanish ("VITA" reading "VIIA"). Every stroke of every
// caption must keep a pixel on the canvas.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/assets/ui_archive_set.h"
#include "client/hud/hud_layout.h"
#include "client/render/rgba_scale.h"
#include "client/shell/application.h"
#include "client/windows/window_kit.h"
#include "tests/support/client/app_harness.h"
#include "tests/support/demo/demo_carving.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_hud_art.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin::core {
namespace {

using test::demo::HudCaption;
using test::demo::kHudCaptions;

// A run of lettering pixels down one art column of a caption, rows y0..y1:
// a cut through the strokes across it. A stroke one row high is cut into
// runs of one pixel, which a stretch that drops that row drops whole.
struct InkRun {
  const HudCaption* caption;
  int x, y0, y1;
};

std::string describe(const InkRun& run) {
  return std::string("\"") + run.caption->text + "\" loses its stroke at art column " + std::to_string(run.x) +
         ", rows " + std::to_string(run.y0) + ".." + std::to_string(run.y1);
}

// The colour of the demo art's palette index.
test::PaletteColor carved(int index) {
  return test::demo::carving::carvingPalette().colors[static_cast<std::size_t>(index)];
}

const std::uint8_t* pixelAt(const RgbaImage& image, int x, int y) {
  return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

bool sameColour(const std::uint8_t* p, const test::PaletteColor& c) {
  return p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == 255;
}

// The lettering of a caption: the pixels of its plate's inside whose colour
// is not the plate's.
struct CaptionInk {
  const HudCaption* caption = nullptr;
  std::vector<bool> ink;  // the plate's inside, row by row
  int width = 0, height = 0;
  bool at(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x]; }
  int left() const { return caption->x0 + 1; }
  int top() const { return caption->y0 + 1; }
};

CaptionInk inkOf(const RgbaImage& art, const HudCaption& cap) {
  const test::PaletteColor plate = carved(test::demo::carving::kCaption);
  CaptionInk out;
  out.caption = &cap;
  out.width = cap.x1 - cap.x0 - 2;
  out.height = cap.y1 - cap.y0 - 2;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.ink.push_back(!sameColour(pixelAt(art, out.left() + x, out.top() + y), plate));
    }
  }
  return out;
}

// The runs of lettering down each column of a caption's plate.
void runsDown(const CaptionInk& l, std::vector<InkRun>& runs) {
  for (int x = 0; x < l.width; ++x) {
    for (int y = 0; y < l.height; ++y) {
      if (!l.at(x, y) || (y > 0 && l.at(x, y - 1))) continue;
      int end = y;
      while (end + 1 < l.height && l.at(x, end + 1)) ++end;
      runs.push_back({l.caption, l.left() + x, l.top() + y, l.top() + end});
    }
  }
}

// Paints run k (from 1) of `runs` on its own pixels, in an opaque colour of
// its own, into a clear picture of `art`'s size; stretches that picture as
// the client stretches the frame, and reports each run of which no pixel
// reaches the canvas. (A run down a column stands for the run along a row
// too: it lies in one column, so a stretch that dropped the columns of a
// run along a row would take every run down them with it.)
void expectEveryRunKept(const RgbaImage& art, const std::vector<InkRun>& runs, ScaleFilter filter) {
  RgbaImage ids{std::vector<std::uint8_t>(art.pixels.size(), 0), art.width, art.height};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::size_t id = k + 1;
    for (int y = runs[k].y0; y <= runs[k].y1; ++y) {
      std::uint8_t* p = &ids.pixels[(static_cast<std::size_t>(y) * ids.width + runs[k].x) * 4];
      p[0] = static_cast<std::uint8_t>(id);
      p[1] = static_cast<std::uint8_t>(id >> 8);
      p[2] = static_cast<std::uint8_t>(id >> 16);
      p[3] = 255;
    }
  }
  RgbaImage canvas{std::vector<std::uint8_t>(std::size_t{kCanvasWidth} * kCanvasHeight * 4, 0), kCanvasWidth,
                   kCanvasHeight};
  for (const HudFramePart& part : kHudFrameParts) scaleRgba(ids, part.art, canvas, part.canvas, filter);
  std::vector<bool> kept(runs.size() + 1, false);
  for (std::size_t i = 0; i < canvas.pixels.size(); i += 4) {
    if (canvas.pixels[i + 3] != 255) continue;
    const std::size_t id = canvas.pixels[i] | (canvas.pixels[i + 1] << 8) | (canvas.pixels[i + 2] << 16);
    if (id < kept.size()) kept[id] = true;
  }
  for (std::size_t k = 0; k < runs.size(); ++k) {
    EXPECT_TRUE(kept[k + 1]) << describe(runs[k]);
  }
}

TEST(DemoHudCaptions, EveryStrokeOfEveryCaptionKeepsAPixelAfterTheStretchAtTheDefaultQuality) {
  test::AppHarness harness;
  test::demo::installDemoData(harness.root());
  Application& app = harness.start();
  ASSERT_EQ(scaleFilterInForce(), ScaleFilter::Nearest);
  ASSERT_TRUE(ensureUiArchives(app));
  RgbaFrame frame = app.uiArchives->decodeFrame("frame.epf", 0, "");
  ASSERT_TRUE(frame.valid);
  ASSERT_EQ(frame.width, 1024);
  ASSERT_EQ(frame.height, 768);
  const RgbaImage art{std::move(frame.pixels), frame.width, frame.height};

  const test::PaletteColor outline = carved(test::demo::carving::kOutline);
  std::vector<CaptionInk> captions;
  for (const HudCaption& cap : kHudCaptions) {
    SCOPED_TRACE(cap.text);
    captions.push_back(inkOf(art, cap));
    const CaptionInk& l = captions.back();
    // Lettered (the font is there), on an unbroken plate, with a pixel of
    // the plate's colour between the lettering and the plate's outline.
    int ink = 0;
    for (int y = 0; y < l.height; ++y) {
      for (int x = 0; x < l.width; ++x) {
        ink += l.at(x, y) ? 1 : 0;
        const bool edge = x == 0 || y == 0 || x == l.width - 1 || y == l.height - 1;
        EXPECT_FALSE(edge && l.at(x, y)) << "lettering at the plate's edge, art " << l.left() + x << "," << l.top() + y;
      }
    }
    EXPECT_GT(ink, 15);
    for (int y = cap.y0; y < cap.y1; ++y) {
      for (int x = cap.x0; x < cap.x1; ++x) {
        const bool rim = x == cap.x0 || y == cap.y0 || x == cap.x1 - 1 || y == cap.y1 - 1;
        if (rim) EXPECT_TRUE(sameColour(pixelAt(art, x, y), outline)) << "outline broken at art " << x << "," << y;
      }
    }
  }

  std::vector<InkRun> runs;
  for (const CaptionInk& l : captions) runsDown(l, runs);
  expectEveryRunKept(art, runs, scaleFilterInForce());
}

}  // namespace
}  // namespace tavrin::core
