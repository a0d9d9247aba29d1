// What the drawing helpers put on the canvas of a started client (software
// renderer, read back): text shrunk by the UI scale, aligned, bold and
// outlined text, rounded panels, the edit field, the scrollbar art and the
// animated cursor at the logical pointer position.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/hud/login_screens_state.h"
#include "client/render/draw_geometry.h"
#include "client/render/scrollbar_art_state.h"
#include "client/render/texture_cache.h"
#include "client/shell/cursor_state.h"
#include "tests/render/sdl_fixture.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/sprite_writer.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::core {
namespace {

struct Bounds {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < 0: nothing lit
  bool empty() const { return x1 < 0; }
};

class DrawTest : public test::StartedAppTest {
 protected:
  // Bounding box of the non-black pixels inside `area`.
  Bounds litBounds(const SDL_Rect& area) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(area.w) * area.h);
    EXPECT_EQ(SDL_RenderReadPixels(app->renderer->get(), &area, SDL_PIXELFORMAT_RGBA32, px.data(), area.w * 4), 0);
    Bounds b;
    for (int y = 0; y < area.h; ++y) {
      for (int x = 0; x < area.w; ++x) {
        if ((px[static_cast<std::size_t>(y) * area.w + x] & 0xFFFFFFu) == 0) continue;
        b.x0 = std::min(b.x0, area.x + x);
        b.x1 = std::max(b.x1, area.x + x);
        b.y0 = std::min(b.y0, area.y + y);
        b.y1 = std::max(b.y1, area.y + y);
      }
    }
    return b;
  }
  // Size of `text` rendered in the preferred interface font.
  void textSize(const std::string& text, int& w, int& h) {
    const Texture t = app->renderer->renderText(*app->preferredUiFont(), text, 0xFFFFFFFFu);
    w = t.width();
    h = t.height();
  }
  Texture& solid(const std::string& name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return app->textures->create(name, w, h, test::solidRgba(w, h, r, g, b));
  }
};

TEST_F(DrawTest, TextTexturesShrinkByTheUiScale) {
  Texture& t = solid("text_like", 30, 12, 255, 255, 255);
  for (int scale : {1, 2, 3}) {
    clearCanvas();
    app->uiScale = scale;
    app->drawTextTexture(t, 100, 100);
    const Bounds b = litBounds(SDL_Rect{90, 90, 60, 40});
    EXPECT_EQ(b.x0, 100) << scale;
    EXPECT_EQ(b.y0, 100) << scale;
    EXPECT_EQ(b.x1, 100 + 30 / scale - 1) << scale;
    EXPECT_EQ(b.y1, 100 + 12 / scale - 1) << scale;
  }
}

TEST_F(DrawTest, TextInARectangleIsCentredOrLeftAlignedAndShrunk) {
  const std::string text = "Kelana";
  int w = 0, h = 0;
  textSize(text, w, h);
  const SDL_Rect rect{200, 200, 300, 60};
  for (int scale : {1, 2}) {
    app->uiScale = scale;
    const int sw = w / scale, sh = h / scale;
    for (int align : {0, 1, 2}) {
      clearCanvas();
      app->drawTextInRect(text, rect, 0xFFFFFFFFu, align, false, false);
      const Bounds b = litBounds(SDL_Rect{150, 150, 400, 160});
      ASSERT_FALSE(b.empty());
      const int x = rect.x + (align == 1 ? (rect.w - sw) / 2 : 0);
      const int y = rect.y + (rect.h - sh) / 2;
      EXPECT_GE(b.x0, x) << scale << "/" << align;
      EXPECT_LE(b.x0, x + 3) << scale << "/" << align;
      EXPECT_LT(b.x1, x + sw) << scale << "/" << align;
      EXPECT_GT(b.x1, x + sw - 6) << scale << "/" << align;
      EXPECT_GE(b.y0, y);
      EXPECT_LT(b.y1, y + sh);
    }
  }
}

TEST_F(DrawTest, BoldAddsAColumnAndTheOutlineARingOfPixels) {
  const SDL_Rect rect{200, 200, 300, 60};
  const SDL_Rect area{150, 150, 400, 160};
  clearCanvas();
  app->drawTextInRect("Kelana", rect, 0xFFFFFFFFu, 1, false, false);
  const Bounds plain = litBounds(area);
  clearCanvas();
  app->drawTextInRect("Kelana", rect, 0xFFFFFFFFu, 1, true, false);
  const Bounds bold = litBounds(area);
  EXPECT_EQ(bold.x0, plain.x0);
  EXPECT_EQ(bold.x1, plain.x1 + 1);
  clearCanvas();
  app->drawTextInRect("Kelana", rect, 0xFFFFFFFFu, 1, false, true);
  const Bounds outlined = litBounds(area);
  EXPECT_EQ(outlined.x0, plain.x0 - 1);
  EXPECT_EQ(outlined.x1, plain.x1 + 1);
  EXPECT_EQ(outlined.y0, plain.y0 - 1);
  EXPECT_EQ(outlined.y1, plain.y1 + 1);
  clearCanvas();
  app->drawTextInRect("Kelana", rect, 0xFFFFFFFFu, 1, true, true);
  EXPECT_EQ(litBounds(area).x1, plain.x1 + 2);

  // Nothing for an empty text or a rectangle without area.
  clearCanvas();
  app->drawTextInRect("", rect, 0xFFFFFFFFu, 1, true, true);
  app->drawTextInRect("x", SDL_Rect{200, 200, 0, 60}, 0xFFFFFFFFu, 1, true, true);
  app->drawText("", 200, 200, 0xFFFFFFFFu);
  app->drawBoldLabel("x", SDL_Rect{200, 200, 10, 0}, 0xFFFFFFFFu);
  EXPECT_TRUE(litBounds(area).empty());
}

TEST_F(DrawTest, BoldLabelIsCentredDrawnTwiceAndLeavesTheFontNormal) {
  const SDL_Rect rect{300, 300, 400, 80};
  clearCanvas();
  app->drawBoldLabel("Menu", rect, 0xFFFFFFFFu);
  const Bounds b = litBounds(SDL_Rect{250, 250, 500, 180});
  ASSERT_FALSE(b.empty());
  const resource::Font* font = app->uiFontLarge ? app->uiFontLarge.get()
                               : app->uiFontScaled ? app->uiFontScaled.get()
                                                   : app->uiFont.get();
  EXPECT_EQ(TTF_GetFontStyle(font->get()), TTF_STYLE_NORMAL);
  EXPECT_NEAR((b.x0 + b.x1) / 2, rect.x + rect.w / 2, 4);
  EXPECT_NEAR((b.y0 + b.y1) / 2, rect.y + rect.h / 2, 8);
}

TEST_F(DrawTest, RoundedBoxCornersAndOneRowBoxes) {
  clearCanvas();
  const Color fill = rgba(200, 0, 0), border = rgba(255, 255, 255);
  app->drawRoundedBox(SDL_Rect{20, 20, 40, 10}, 100, fill, border);  // radius limited to 5
  EXPECT_EQ(canvasRgb(20, 20), 0u);
  EXPECT_EQ(canvasRgb(21, 20), 0u);
  EXPECT_EQ(canvasRgb(22, 20), 0xFFFFFFu);  // top line starts at the inset
  EXPECT_EQ(canvasRgb(57, 20), 0xFFFFFFu);
  EXPECT_EQ(canvasRgb(58, 20), 0u);
  EXPECT_EQ(canvasRgb(20, 24), 0xFFFFFFu);  // left border point
  EXPECT_EQ(canvasRgb(21, 24), 0x0000C8u);  // fill
  EXPECT_EQ(canvasRgb(59, 24), 0xFFFFFFu);
  EXPECT_EQ(canvasRgb(21, 21), 0xFFFFFFu);  // row 1 closes the step of the upper corner
  EXPECT_EQ(canvasRgb(22, 29), 0xFFFFFFu);  // bottom line
  EXPECT_EQ(canvasRgb(21, 29), 0u);

  app->drawRoundedBox(SDL_Rect{20, 40, 40, 1}, 8, fill, border);  // one border line
  EXPECT_EQ(canvasRgb(20, 40), 0xFFFFFFu);
  EXPECT_EQ(canvasRgb(59, 40), 0xFFFFFFu);
  EXPECT_EQ(canvasRgb(60, 40), 0u);
}

TEST_F(DrawTest, EditBoxShowsSelectionAndCaretInsideItsClip) {
  const resource::Font* font = app->preferredUiFont();
  const std::string text = "ab";
  const int wa = textPrefixWidth(font, text, 1);
  const int wab = textPrefixWidth(font, text, 2);
  const SDL_Rect rect{100, 300, 120, 24};
  app->loginScreens->caretVisible = true;
  clearCanvas();
  app->drawEditBox(font, text, TextCaret{1, 2}, rect, 4, 0xFFFFFFFFu, true);
  // The caret bar is two columns of the text colour from y + 3.
  EXPECT_EQ(canvasRgb(104 + wa, 303), 0xFFFFFFu);
  EXPECT_EQ(canvasRgb(104 + wa + 1, 320), 0xFFFFFFu);
  // The selection is blue-grey at alpha 110 over black, below the caret's top.
  const std::uint32_t sel = canvasRgb(104 + (wa + wab) / 2, 302);
  EXPECT_NEAR(static_cast<int>(sel & 0xFF), 0x3C * 110 / 255, 2);
  EXPECT_NEAR(static_cast<int>((sel >> 16) & 0xFF), 0x96 * 110 / 255, 2);

  // A long text scrolls so the caret stays inside; nothing spills over the
  // padding.
  clearCanvas();
  const std::string longText(60, 'W');
  app->drawEditBox(font, longText, TextCaret{30, kNoAnchor}, rect, 4, 0xFFFFFFFFu, false);
  EXPECT_TRUE(litBounds(SDL_Rect{90, 290, 14, 40}).empty());
  EXPECT_TRUE(litBounds(SDL_Rect{216, 290, 20, 40}).empty());
  EXPECT_FALSE(litBounds(SDL_Rect{104, 300, 112, 24}).empty());

  // Not focused or caret hidden: no bar.
  clearCanvas();
  app->loginScreens->caretVisible = false;
  app->drawEditBox(font, "", TextCaret{}, rect, 4, 0xFFFFFFFFu, true);
  EXPECT_TRUE(litBounds(rect).empty());
}

TEST_F(DrawTest, AnimatedCursorFrameAtTheLogicalPointer) {
  app->cursors->cursorFrames.clear();
  for (int k = 0; k < 8; ++k) {
    app->cursors->cursorFrames.push_back(&solid("test_cursor_" + std::to_string(k), 4, 4, static_cast<std::uint8_t>(10 + k),
                                       static_cast<std::uint8_t>(20 * k), 200));
  }
  app->cursors->cursorFramesReady = true;
  app->cursors->systemCursorFramesReady = false;
  app->cursors->cursorHotSpot = SDL_Point{1, 0};
  app->cursors->cursorClock = 0.25;  // frame 3
  app->mouseX = 200;
  app->mouseY = 150;
  clearCanvas();
  app->drawAnimatedCursor();
  EXPECT_EQ(canvasRgb(199, 150), rgba(13, 60, 200) & 0xFFFFFFu);
  EXPECT_EQ(canvasRgb(202, 153), rgba(13, 60, 200) & 0xFFFFFFu);
  const Bounds b = litBounds(SDL_Rect{0, 0, 400, 300});
  EXPECT_EQ(b.x0, 199);
  EXPECT_EQ(b.y0, 150);
  EXPECT_EQ(b.x1, 202);
  EXPECT_EQ(b.y1, 153);

  // No software cursor when the system cursors animate or when the frames
  // are not all there.
  for (int variant = 0; variant < 2; ++variant) {
    app->cursors->systemCursorFramesReady = variant == 0;
    app->cursors->cursorFramesReady = variant != 1;
    clearCanvas();
    app->drawAnimatedCursor();
    EXPECT_TRUE(litBounds(SDL_Rect{0, 0, 400, 300}).empty()) << variant;
  }
  // A missing frame draws nothing in its slot of the cycle.
  app->cursors->systemCursorFramesReady = false;
  app->cursors->cursorFramesReady = true;
  app->mouseX = 200;
  app->cursors->cursorFrames[3] = nullptr;
  clearCanvas();
  app->drawAnimatedCursor();
  EXPECT_TRUE(litBounds(SDL_Rect{0, 0, 400, 300}).empty());
}

TEST_F(DrawTest, PointerEnteringTheWindowPlacesTheCursorWithoutAMotion) {
  app->cursors->cursorFrames.clear();
  for (int k = 0; k < 8; ++k) {
    app->cursors->cursorFrames.push_back(&solid("enter_cursor_" + std::to_string(k), 3, 3, 250, 250, 0));
  }
  app->cursors->cursorFramesReady = true;
  app->cursors->systemCursorFramesReady = false;
  app->cursors->cursorHotSpot = SDL_Point{1, 0};
  SDL_Window* window = app->window->get();

  // SDL's mouse state is in window coordinates; the canvas fills the
  // window one to one here.
  SDL_WarpMouseInWindow(window, 420, 333);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // no motion reaches the client
  SDL_Event enter{};
  enter.type = SDL_WINDOWEVENT;
  enter.window.event = SDL_WINDOWEVENT_ENTER;
  enter.window.windowID = SDL_GetWindowID(window);
  app->handleEvent(enter);
  EXPECT_EQ(app->mouseX, 420);
  EXPECT_EQ(app->mouseY, 333);
  clearCanvas();
  app->drawAnimatedCursor();
  const Bounds b = litBounds(SDL_Rect{300, 250, 200, 150});
  EXPECT_EQ(b.x0, 419);
  EXPECT_EQ(b.y0, 333);
  EXPECT_EQ(b.x1, 421);
  EXPECT_EQ(b.y1, 335);

  // A window twice the canvas: the position is mapped onto the canvas.
  SDL_SetWindowSize(window, 2560, 1440);
  SDL_WarpMouseInWindow(window, 1000, 500);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  app->handleEvent(enter);
  EXPECT_EQ(app->mouseX, 500);
  EXPECT_EQ(app->mouseY, 250);
}

TEST_F(DrawTest, ScrollbarWithoutArtFailsOnceAndReportsNothing) {
  SDL_Rect track{1, 1, 1, 1}, thumb{1, 1, 1, 1};
  app->drawScrollbar(SDL_Rect{300, 100, 16, 200}, 100, 10, 0, track, thumb, 1, 1);
  EXPECT_TRUE(app->scrollbarArt->scrollbarArtFailed);
  EXPECT_EQ(track.w, 0);
  EXPECT_EQ(thumb.h, 0);
  EXPECT_FALSE(app->loadScrollbarArt());
}

TEST_F(DrawTest, ScrollbarArtWithoutTopCapStretchesTheMiddle) {
  // slidebg.epf: frame 0 (top cap) has no pixels, frame 1 the middle, frame 2
  // the bottom cap; the thumb comes from scrbutt.epf with rbutton.pal.
  auto pal = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    test::PaletteSpec spec;
    spec.colors.resize(256);
    spec.colors[1] = {r, g, b};
    return test::makePaletteFile(spec);
  };
  test::writeDatArchiveFile(
      "assets/data/bint0.dat",
      {{"slidebg.epf", test::makeEpfSprite({test::epfFrame(0, 0, 0, 0, {}),
                                            test::epfFrame(0, 0, 8, 8, std::vector<std::uint8_t>(64, 1)),
                                            test::epfFrame(0, 0, 8, 4, std::vector<std::uint8_t>(32, 1))})},
       {"slidebg.pal", pal(0, 120, 0)},
       {"scrbutt.epf", test::makeEpfSprite({test::epfFrame(0, 0, 10, 6, std::vector<std::uint8_t>(60, 1))})},
       {"rbutton.pal", pal(0, 0, 250)}});
  clearCanvas();
  SDL_Rect track{}, thumb{};
  const SDL_Rect given{300, 100, 16, 200};
  app->drawScrollbar(given, 100, 10, 45, track, thumb, 1, 1);
  ASSERT_FALSE(app->scrollbarArt->scrollbarArtFailed);
  EXPECT_EQ(app->scrollbarArt->scrollbarTop, nullptr);
  EXPECT_EQ(track.x, 300);
  EXPECT_EQ(track.w, 16);
  EXPECT_EQ(track.h, 200);
  EXPECT_EQ(thumb.x, 303);
  EXPECT_EQ(thumb.y, 100 + 194 * 45 / 90);
  EXPECT_EQ(thumb.w, 10);
  EXPECT_EQ(thumb.h, 6);
  EXPECT_EQ(canvasRgb(304, 100), 0x007800u);  // the middle reaches the top
  EXPECT_EQ(canvasRgb(311, 299), 0x007800u);  // and the bottom
  EXPECT_EQ(canvasRgb(303, 100), 0u);         // the art is 8 wide, centred
  EXPECT_EQ(canvasRgb(303, thumb.y), 0xFA0000u);
}

}  // namespace
}  // namespace tavrin::core
