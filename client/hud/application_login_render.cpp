// Drawing of the login screens: title menu, login form, status message box,
// story and credits pages.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens.h"
#include "client/hud/login_screens_state.h"
#include "client/render/renderer.h"
#include "client/shell/application.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/window_kit.h"

namespace tavrin::core {
namespace {

// A text's cached texture with its drawn size (the texture shrunk by the
// UI scale).
struct TextImage {
  const Texture* texture = nullptr;
  // w and h are the drawn size, already divided by the UI scale divisor.
  int w = 0;
  int h = 0;
};

// Returns nothing for a missing or unloaded font, empty text or a failed texture, so callers
// simply skip drawing.
std::optional<TextImage> renderLine(Renderer& renderer, const resource::Font* font, const std::string& text,
                                    Color colour, int uiScale) {
  if (!font || !font->get() || text.empty()) return std::nullopt;
  const Texture* texture = renderer.text(*font, text, colour);
  if (!texture) return std::nullopt;
  const int scale = uiScaleDivisor(uiScale);
  return TextImage{texture, texture->width() / scale, texture->height() / scale};
}

// Integer rounding, half up: a * b / c.
int roundedRatio(int a, int b, int c) {
  // Doubling, adding 1 and halving rounds half up for non-negative values: a=3, b=5, c=2 gives
  // 30/2=15, then (15+1)/2=8, so 7.5 becomes 8; the 64-bit product keeps a*b from overflowing int.
  return static_cast<int>((2LL * a * b / c + 1) / 2);
}

}  // namespace

// Story pages and the new-character screen replace everything else; otherwise the title menu goes
// first and the form, change-password dialog, message box and disconnected dialog are drawn over
// it in that order.
void Application::renderLoginScreens() {
  if (loginScreens->storyMode != 0) {
    renderStoryPages();
    return;
  }
  if (newCharacterScreen->open) {
    renderNewCharacterScreen();
    return;
  }
  renderTitleMenu();
  if (loginScreens->loginFormOpen) renderLoginForm();
  if (changePasswordDialog->open) renderChangePasswordForm();
  renderLoginMessageBox();
  if (confirmations->disconnectedNoticeShown) renderDisconnectedDialog();
}

void Application::renderTitleMenu() {
  if (!renderer) return;
  // Plain fills stand in for pictures that failed to load or were released.
  if (loginScreens->loginBackgroundTexture) {
    renderer->drawScaled(*loginScreens->loginBackgroundTexture, 0, 0, kCanvasWidth, kCanvasHeight);
  } else {
    renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(24, 26, 36));
  }
  const resource::Font* font = uiFont.get();
  for (int i = 0; i < kTitleEntries; ++i) {
    const SDL_Rect box{kTitleButtonX, kTitleButtonY + kTitleButtonStep * i, kTitleButtonW, kTitleButtonH};
    if (loginScreens->loginButtonTexture) {
      renderer->drawScaled(*loginScreens->loginButtonTexture, box.x, box.y, box.w, box.h);
    } else {
      renderer->fillRect(box.x, box.y, box.w, box.h, rgba(90, 70, 40));
    }
    // While logging in, the button for entry 1, which opens the login form, reads "CONNECTING...".
    const char* label = (i == 1 && screenState == kScreenLoggingIn) ? "CONNECTING..." : kTitleLabels[i];
    // The selected entry is drawn light and the others dark.
    const Color colour = i == loginScreens->titleSelection ? rgba(248, 244, 232) : rgba(60, 30, 10);
    if (auto text = renderLine(*renderer, font, label, colour, uiScale)) {
      drawTextTexture(*text->texture, box.x + (box.w - text->w) / 2, box.y + (box.h - text->h) / 2);
    }
  }
  // The status line under the menu shows only while the form is closed; the form draws its own
  // message line.
  if (!loginScreens->loginFormOpen && !loginScreens->loginFormMessage.empty()) {
    const Color colour = loginScreens->loginStatusOk ? rgba(140, 235, 150) : rgba(230, 90, 70);
    if (auto text = renderLine(*renderer, font, loginScreens->loginFormMessage, colour, uiScale)) {
      drawTextTexture(*text->texture, titleStatusX(text->w), kTitleStatusY);
    }
  }
}

void Application::renderLoginForm() {
  if (!renderer) return;
  // A half-transparent shade dims the title menu behind the form.
  renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(0, 0, 0, 90));
  const SDL_Rect& form = kLoginFormRect;
  if (loginScreens->dialogBoxTexture) {
    renderer->drawScaled(*loginScreens->dialogBoxTexture, form.x, form.y, form.w, form.h);
  } else {
    renderer->fillRect(form.x, form.y, form.w, form.h, rgba(58, 40, 22, 235));
    renderer->drawRect(form.x, form.y, form.w, form.h, rgba(170, 120, 55));
  }
  const resource::Font* font = uiFont && uiFont->get() ? uiFont.get() : nullptr;
  if (font) {
    // Only the focused field shows its caret and selection.
    const TextCaret idCaret = loginScreens->loginFocus == 0 ? loginScreens->loginIdCaret : TextCaret{loginScreens->loginIdCaret.caret, kNoAnchor};
    const TextCaret passwordCaret =
        loginScreens->loginFocus == 1 ? loginScreens->loginPasswordCaret : TextCaret{loginScreens->loginPasswordCaret.caret, kNoAnchor};
    drawEditBox(font, loginScreens->loginId, idCaret, kLoginIdField, kLoginFieldPadding, rgba(40, 25, 10), loginScreens->loginFocus == 0);
    // The password is drawn as one '*' per byte, the same mask placeLoginCaret measures.
    drawEditBox(font, std::string(loginScreens->loginPassword.size(), '*'), passwordCaret, kLoginPasswordField,
                kLoginFieldPadding, rgba(40, 25, 10), loginScreens->loginFocus == 1);
  }
  const bool connecting = screenState == kScreenLoggingIn;
  // While logging in, the form shows "Connecting..." in place of the status message, centred at
  // the fixed y 380.
  const std::string line = connecting ? std::string("Connecting...") : loginScreens->loginFormMessage;
  const Color colour = connecting ? rgba(70, 50, 20) : rgba(200, 40, 25);
  if (auto text = renderLine(*renderer, font, line, colour, uiScale)) {
    drawTextTexture(*text->texture, form.x + (form.w - text->w) / 2, 380);
  }
}

// A modal box with the status message and a "Press any key" hint, in the bold face of smallFont or
// else uiFont; with neither font loaded nothing is drawn.
void Application::renderLoginMessageBox() {
  if (!renderer || loginScreens->loginFormMessage.empty()) return;
  const resource::Font* font = smallFont && smallFont->get() ? smallFont.get()
                               : uiFont && uiFont->get()     ? uiFont.get()
                                                             : nullptr;
  if (!font) return;
  const resource::Font* bold = &font->bold();
  auto status = renderLine(*renderer, bold, loginScreens->loginFormMessage,
                           loginScreens->loginStatusOk ? rgba(22, 92, 32) : rgba(200, 28, 28),
                           uiScale);
  auto hint = renderLine(*renderer, bold, "Press any key", rgba(90, 60, 40), uiScale);
  const int statusW = status ? status->w : 0;
  const int statusH = status ? status->h : 0;
  const int hintW = hint ? hint->w : 0;
  const int hintH = hint ? hint->h : 0;

  // The inner panel is the wider line plus 52 pixels, at least 220, and as tall as both lines plus
  // 52; the outer box adds 8 pixels on each side, so a 200-wide status and 100-wide hint give
  // d=252 and w=268.
  const int d = std::max(std::max(statusW, hintW) + 52, 220);
  const int e = statusH + hintH;
  const int w = d + 16;
  const int h = e + 68;
  const int x = (1264 - d) / 2;
  const int y = (652 - e) / 2;
  const Color light = rgba(188, 138, 78);
  const Color dark = rgba(104, 66, 30);
  const Color edge = rgba(60, 38, 18);

  // Screen dimmed, then a shadow offset by 4,5, the outer frame with a raised bevel, and the inner
  // panel with a sunken bevel (light and dark swapped).
  renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(0, 0, 0, 130));
  renderer->fillRect(x + 4, y + 5, w, h, rgba(0, 0, 0, 90));
  renderer->fillRect(x, y, w, h, rgba(150, 101, 48));
  drawBevelBorder(*this, x, y, w, h, light, dark, 2);
  renderer->drawRect(x, y, w, h, edge);
  renderer->fillRect(x + 8, y + 8, d, e + 52, rgba(214, 193, 151));
  renderer->drawRect(x + 8, y + 8, d, e + 52, rgba(198, 175, 132));
  drawBevelBorder(*this, x + 8, y + 8, d, e + 52, dark, light, 1);
  renderer->drawRect(x + 7, y + 7, d + 2, e + 54, edge);
  // The status sits 28 pixels below the top, and the hint 32 pixels below the status's bottom
  // inside the panel.
  if (status) drawTextTexture(*status->texture, x + (w - statusW) / 2, y + 28);
  if (hint) drawTextTexture(*hint->texture, x + (w - hintW) / 2, y + 8 + statusH + 32);
}

void Application::renderStoryPages() {
  if (!renderer) return;
  renderer->fillRect(0, 0, kCanvasWidth, kCanvasHeight, rgba(32, 18, 4));
  const std::array<Texture*, 3>& pages = loginScreens->storyMode == 2 ? loginScreens->creditsPages : loginScreens->storyPages;
  // A page number outside 1..3 draws no picture, only the background and the hint.
  const Texture* page =
      (loginScreens->storyPage >= 1 && loginScreens->storyPage <= 3) ? pages[static_cast<std::size_t>(loginScreens->storyPage - 1)] : nullptr;
  if (page && page->width() > 0 && page->height() > 0) {
    int w = kCanvasWidth;
    // The page is scaled to canvas width with its aspect kept, or to canvas height if that would
    // be too tall; on an 800x600 canvas a 1000x500 page gets h=400, while a 500x1000 page gets
    // h=600 and w=300.
    int h = roundedRatio(page->height(), kCanvasWidth, page->width());
    if (h > kCanvasHeight) {
      h = kCanvasHeight;
      w = roundedRatio(page->width(), kCanvasHeight, page->height());
    }
    renderer->drawScaled(*page, (kCanvasWidth - w) / 2, (kCanvasHeight - h) / 2, w, h);
  }
  const resource::Font* font = uiFont.get();
  if (auto text = renderLine(*renderer, font, "Click or press any key to continue", rgba(230, 220, 200, 220), uiScale)) {
    const int x = (kCanvasWidth - text->w) / 2;
    renderer->fillRoundedRect(x - 14, 655, text->w + 28, text->h + 10, 6, rgba(16, 9, 2, 140));
    drawTextTexture(*text->texture, x, 660);
  }
}

}  // namespace tavrin::core
