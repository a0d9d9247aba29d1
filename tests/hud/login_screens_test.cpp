// The title menu, the story pages, the status message, the login form's
// keys and caret placement, the screen pictures and leaving the program.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

#include "client/hud/login_screens.h"
#include "client/hud/login_screens_state.h"
#include "tests/support/client/app_harness.h"

namespace tavrin::core {
namespace {

using test::keyDownEvent;
using test::mouseDownEvent;
using test::textInputEvent;

// Each test gets a freshly started harness with the application switched to the login screen, so
// events reach the title menu first.
class LoginScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.start();
    app().screenState = kScreenLogin;
  }
  Application& app() { return harness.app(); }
  // Events go through the application's whole event handler, the same route a real SDL event would
  // take.
  void send(const SDL_Event& e) { app().handleEvent(e); }
  // Measures text in the interface font. Tests use it to predict where carets land and whether a
  // status line is too wide to centre.
  int width(const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(app().uiFont->get(), text.c_str(), &w, &h);
    return w;
  }

  test::AppHarness harness;
};

// UP from entry 0 wraps to 5, so the menu has six entries (0 to 5). DOWN from 5 wraps back to 0.
TEST_F(LoginScreens, TitleMenuKeysWrapAround) {
  app().loginScreens->titleSelection = 0;
  send(keyDownEvent(SDL_SCANCODE_UP));
  EXPECT_EQ(app().loginScreens->titleSelection, 5);
  send(keyDownEvent(SDL_SCANCODE_DOWN));
  EXPECT_EQ(app().loginScreens->titleSelection, 0);
  send(keyDownEvent(SDL_SCANCODE_DOWN, KMOD_NONE, true));  // key repeat moves too
  EXPECT_EQ(app().loginScreens->titleSelection, 1);
  send(textInputEvent("x"));  // the menu ignores typed text
  EXPECT_FALSE(app().loginScreens->loginFormOpen);
}

TEST_F(LoginScreens, TitleMenuClicksHitButtonsNotGaps) {
  struct Case {
    int x, y, entry;
  };
  // Buttons span x 940 to 1239 and are 54 rows tall (260 to 313), repeating every 68 rows. Rows
  // 314 to 327 are a gap that hits nothing (-1). Entry 5's last row is 260 + 68 * 5 + 53.
  const Case cases[] = {{940, 260, 0}, {1239, 313, 0}, {1000, 314, -1}, {1000, 327, -1}, {1000, 328, 1},
                        {939, 300, -1}, {1240, 300, -1}, {1100, 260 + 68 * 5 + 53, 5}, {1100, 700, -1}};
  for (const Case& c : cases) EXPECT_EQ(titleEntryAt(c.x, c.y), c.entry) << c.x << "," << c.y;

  // A click on CONTINUE selects it and opens the form.
  app().loginScreens->titleSelection = 4;
  // Row 330 falls inside entry 1, which spans 328 to 381.
  send(mouseDownEvent(1000, 330));
  EXPECT_EQ(app().loginScreens->titleSelection, 1);
  EXPECT_TRUE(app().loginScreens->loginFormOpen);
}

TEST_F(LoginScreens, StoryPagesAdvanceOnPressesAndCloseAfterTheThird) {
  // Five rows into entry 3. Story mode 1 opens on page 1 and loads its pages on demand.
  send(mouseDownEvent(1000, 260 + 68 * 3 + 5));  // STORY
  EXPECT_EQ(app().loginScreens->storyMode, 1);
  EXPECT_EQ(app().loginScreens->storyPage, 1);
  EXPECT_TRUE(app().loginScreens->storyPagesLoaded);
  // Only a fresh press turns a page: the key repeat and the typed space that follow it leave the
  // page unchanged.
  send(keyDownEvent(SDL_SCANCODE_SPACE));
  send(keyDownEvent(SDL_SCANCODE_SPACE, KMOD_NONE, true));  // a held key advances once
  send(textInputEvent(" "));
  EXPECT_EQ(app().loginScreens->storyPage, 2);
  // A right click anywhere on the canvas also turns the page.
  send(mouseDownEvent(5, 5, SDL_BUTTON_RIGHT));
  EXPECT_EQ(app().loginScreens->storyPage, 3);
  // Any key on the third page closes the story and returns to the menu without opening the login
  // form.
  send(keyDownEvent(SDL_SCANCODE_A));
  EXPECT_EQ(app().loginScreens->storyMode, 0);
  EXPECT_EQ(app().loginScreens->storyPage, 0);
  EXPECT_FALSE(app().loginScreens->loginFormOpen);

  // Entry 4 uses story mode 2 with its own page set.
  app().loginScreens->titleSelection = 4;  // CREDITS
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_EQ(app().loginScreens->storyMode, 2);
  EXPECT_TRUE(app().loginScreens->creditsPagesLoaded);
}

// After Leave the loop keeps running until two seconds of update time have added up: 1.0 + 0.9 is
// not enough, and the extra 0.1 reaches 2.0.
TEST_F(LoginScreens, LeaveEndsTheLoopTwoSecondsLater) {
  app().loginScreens->titleSelection = 5;
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(app().leaving);
  app().update(1.0);
  EXPECT_TRUE(app().running);
  const double blink = app().loginScreens->caretBlinkTimer;
  app().update(0.9);
  EXPECT_TRUE(app().running);
  EXPECT_EQ(app().loginScreens->caretBlinkTimer, blink);  // nothing else advances meanwhile
  app().update(0.1);
  EXPECT_FALSE(app().running);
}

TEST_F(LoginScreens, TitleStatusLineIsCentredOnTheButtonsButStaysOnTheCanvas) {
  struct Case {
    int width, x;
  };
  // Centred on the column (940 + 300 / 2 = 1090) while it fits; wider, it
  // ends 8 pixels inside the right edge; wider than the canvas, it starts
  // 8 pixels inside the left one.
  const Case cases[] = {{100, 1040}, {300, 940}, {364, 908}, {365, 907}, {420, 852}, {1264, 8}, {1400, 8}};
  for (const Case& c : cases) EXPECT_EQ(titleStatusX(c.width), c.x) << c.width;

  // Drawn: the long line of a new character ends inside the canvas.
  const std::string line = "Wanderingminstrel has been created. You can log in now.";
  // 2 * (kCanvasWidth - 1090) is the widest line that can stay centred on the column. This line
  // must be wider, so the drawing takes the clamped path.
  ASSERT_GT(width(line), 2 * (kCanvasWidth - 1090)) << "the line must be too wide to centre on the column";
  app().setLoginStatus(line, true);
  // The canvas is cleared to opaque black so the first pixel of the band is background and any
  // glyph pixel differs from it.
  SDL_SetRenderDrawColor(app().renderer->get(), 0, 0, 0, 255);
  SDL_RenderClear(app().renderer->get());
  app().renderTitleMenu();
  // The band reaches 200 pixels left of the button column, runs to the right canvas edge and
  // covers 20 rows from the status line's top.
  const SDL_Rect band{kTitleButtonX - 200, kTitleStatusY, kCanvasWidth - kTitleButtonX + 200, 20};
  std::vector<Uint32> px(static_cast<std::size_t>(band.w * band.h));
  // ARGB8888 uses 4 bytes per pixel, so the row pitch is band.w * 4.
  ASSERT_EQ(SDL_RenderReadPixels(app().renderer->get(), &band, SDL_PIXELFORMAT_ARGB8888, px.data(), band.w * 4), 0);
  const Uint32 background = px[0];
  int rightmostInk = -1;
  for (int y = 0; y < band.h; ++y) {
    for (int x = 0; x < band.w; ++x) {
      // Records the rightmost non-background pixel in canvas coordinates.
      if (px[static_cast<std::size_t>(y * band.w + x)] != background) rightmostInk = std::max(rightmostInk, band.x + x);
    }
  }
  EXPECT_GT(rightmostInk, kTitleButtonX);
  EXPECT_LT(rightmostInk, kCanvasWidth - kTitleStatusMargin);
}

TEST_F(LoginScreens, StatusMessageTakesOneKeyButTheTextStillTypes) {
  send(keyDownEvent(SDL_SCANCODE_RETURN));  // CONTINUE
  ASSERT_TRUE(app().loginScreens->loginFormOpen);
  ASSERT_EQ(app().loginScreens->loginFocus, 0);
  app().setLoginStatus("Enter a username.", false);
  // The first key only dismisses the message. The text input that follows it still goes into the
  // focused username field (focus 0).
  send(keyDownEvent(SDL_SCANCODE_Q));
  EXPECT_TRUE(app().loginScreens->loginFormMessage.empty());
  send(textInputEvent("q"));
  EXPECT_EQ(app().loginScreens->loginId, "q");
}

TEST_F(LoginScreens, FormKeysTabEscapeAndCancel) {
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  send(textInputEvent("abc"));
  send(keyDownEvent(SDL_SCANCODE_TAB));
  EXPECT_EQ(app().loginScreens->loginFocus, 1);
  // The control byte is dropped, so only the printable part is stored.
  send(textInputEvent("secret\x01"));
  EXPECT_EQ(app().loginScreens->loginPassword, "secret");
  // Ctrl+A then Ctrl+C in the password field copies nothing.
  SDL_SetClipboardText("before");
  send(keyDownEvent(SDL_SCANCODE_A, KMOD_LCTRL));
  send(keyDownEvent(SDL_SCANCODE_C, KMOD_LCTRL));
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "before");
  SDL_free(clip);
  send(keyDownEvent(SDL_SCANCODE_TAB));
  EXPECT_EQ(app().loginScreens->loginFocus, 0);
  // 64 bytes at most.
  for (int i = 0; i < 3; ++i) send(textInputEvent(std::string(30, 'x')));
  EXPECT_EQ(app().loginScreens->loginId.size(), 64u);

  send(keyDownEvent(SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(app().loginScreens->loginFormOpen);
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(app().loginScreens->loginFormOpen);
  // The form stays open after Return, so this click is tested against the form's Cancel area, not
  // the title menu.
  send(mouseDownEvent(700, 400));  // Cancel area
  EXPECT_FALSE(app().loginScreens->loginFormOpen);
}

TEST_F(LoginScreens, ClickPlacesTheCaretAtTheNearestBoundary) {
  ASSERT_TRUE(app().uiFont);
  send(keyDownEvent(SDL_SCANCODE_RETURN));
  app().loginScreens->loginId = "abcd";
  // The caret sits at 4 with an anchor at 1, which is a selection. Clicking the field collapses it
  // by setting the anchor to kNoAnchor.
  app().loginScreens->loginIdCaret = {4, 1};
  app().loginScreens->loginFocus = 1;
  // Right of the text: the end; left of the text start: 0.
  send(mouseDownEvent(770, 320));
  EXPECT_EQ(app().loginScreens->loginFocus, 0);
  EXPECT_EQ(app().loginScreens->loginIdCaret.caret, 4u);
  EXPECT_EQ(app().loginScreens->loginIdCaret.anchor, kNoAnchor);
  // The username text starts at x 585, so x 580 lies before it and places the caret at 0.
  send(mouseDownEvent(580, 320));
  EXPECT_EQ(app().loginScreens->loginIdCaret.caret, 0u);
  // Just past the middle of "b" goes after it; just before goes before it.
  const int a = width("a");
  const int ab = width("ab");
  // mid is the middle of "b": halfway between the end of "a" and the end of "ab".
  const int mid = (a + ab) / 2;
  send(mouseDownEvent(585 + mid + 1, 320));
  // The expected caret is whichever boundary is nearer the click, so the check stays right however
  // the font rounds its glyph widths.
  EXPECT_EQ(app().loginScreens->loginIdCaret.caret, (ab - (mid + 1) < (mid + 1) - a) ? 2u : 1u);
  send(mouseDownEvent(585 + a + 1, 320));
  EXPECT_EQ(app().loginScreens->loginIdCaret.caret, 1u);

  // The password field measures its mask.
  app().loginScreens->loginPassword = "pw";
  // Row 360 is the password field. It measures asterisks, so one pixel past the first "*" gives
  // caret 1.
  send(mouseDownEvent(585 + width("*") + 1, 360));
  EXPECT_EQ(app().loginScreens->loginFocus, 1);
  EXPECT_EQ(app().loginScreens->loginPasswordCaret.caret, 1u);
}

// A small PNG picture written with SDL_image.
void writePng(const std::filesystem::path& path, Uint32 colour) {
  std::filesystem::create_directories(path.parent_path());
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, colour);
  ASSERT_EQ(IMG_SavePNG(surface, path.string().c_str()), 0);
  SDL_FreeSurface(surface);
}

TEST_F(LoginScreens, ScreenPicturesFollowTheState) {
  writePng(harness.root() / "assets/ui/splash.png", 0xff0000ffu);
  writePng(harness.root() / "assets/ui/login_background.png", 0xff00ff00u);
  // In the splash state only the splash picture is loaded; the login background stays unloaded.
  app().screenState = kScreenSplash;
  app().render();
  ASSERT_NE(app().loginScreens->splashTexture, nullptr);
  EXPECT_EQ(app().loginScreens->loginBackgroundTexture, nullptr);

  app().screenState = kScreenLogin;
  app().render();
  EXPECT_EQ(app().loginScreens->splashTexture, nullptr);  // released and dropped from the cache
  ASSERT_NE(app().loginScreens->loginBackgroundTexture, nullptr);
  EXPECT_EQ(app().loginScreens->loginButtonTexture, nullptr);  // missing: the plain fill is drawn

  // The in-game state holds neither login picture.
  app().screenState = kScreenInGame;
  app().render();
  EXPECT_EQ(app().loginScreens->loginBackgroundTexture, nullptr);
  EXPECT_EQ(app().loginScreens->splashTexture, nullptr);
}

}  // namespace
}  // namespace tavrin::core
